// A steady-state frame of a stage-sized scene must not touch the heap. The
// global allocation functions are replaced in this file to count calls
// while a test asks them to.
#include <cstdlib>
#include <new>
#include <string>

#include "tests/engine/core_fixture.h"

namespace {
// The operators below serve the whole program, so counting stays off except while a test asks for
// it. Both variables have constant initialisers and are therefore ready even for allocations made
// during static initialisation.
bool g_counting = false;
long g_allocations = 0;

// Out of line so that a debugger breakpoint here shows who allocates.
__attribute__((noinline)) void alloc_seen() { ++g_allocations; }
void* counted_alloc(std::size_t size) {
    if (g_counting) alloc_seen();
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
// Does not go through counted_alloc(), because an exception leaving a noexcept function ends the
// program. Failure is reported as null instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) alloc_seen();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) alloc_seen();
    return std::malloc(size ? size : 1);
}
// Memory from the operators above comes from malloc, so it has to go back through free, which
// accepts null. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class CoreAllocation : public CoreTest {};

TEST_F(CoreAllocation, SteadyFrameOfAStageAllocatesNothing) {
    eng::Scene* scene = run_scene();
    eng::Layer* layer = eng::Layer::create();
    scene->add_child(layer);
    layer->add_child(eng::Sprite::create("core_stage_back.png"), -1);
    // Eight image names are shared by 40 sprites on three z-orders. The first eight sprites run a
    // long action cycle, the next two blink and the rest stand still.
    for (int i = 0; i < 40; ++i) {
        eng::Sprite* sprite = eng::Sprite::create("core_stage_piece_" + std::to_string(i % 8) + ".png");
        sprite->set_position(20.f + 24.f * i, 100.f + 10.f * (i % 7));
        layer->add_child(sprite, i % 3);
        if (i < 8) {
            const eng::Vec2 home = sprite->position();
            // One round takes 2.1 s and ends with the sprite back at home, at scale 1 and rotation
            // 0, so each round repeats the same work. The 180 warm-up frames are 3 s and cover it.
            sprite->run_action(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveTo::create(0.5f, home + eng::Vec2(30.f, 0.f)),
                 eng::EaseBackInOut::create(eng::ScaleTo::create(0.3f, 1.2f)), eng::RotateTo::create(0.2f, 90.f),
                 eng::Hide::create(), eng::DelayTime::create(0.1f), eng::Show::create(),
                 eng::MoveTo::create(0.5f, home), eng::ScaleTo::create(0.3f, 1.f), eng::RotateTo::create(0.2f, 0.f)})));
        } else if (i < 10) {
            // These names are too long for the inline buffer of common std::string
            // implementations, so copying one on an image change would show up as an allocation.
            eng::Animation* blink = eng::Animation::create(
                {"core_stage_light_red_long_name.png", "core_stage_light_green_long_name.png"}, 0.25f);
            blink->set_restore_original_frame(true);
            sprite->run_action(eng::RepeatForever::create(eng::Animate::create(blink)));
        }
    }
    for (int i = 0; i < 3; ++i) {
        eng::Label* label = eng::Label::create_ttf("00", "core_font.ttf", 32.f);
        label->set_position(900.f, 700.f - 40.f * i);
        layer->add_child(label, 5);
    }
    int ticks = 0;
    layer->schedule(
        "tick", [&](float) { ++ticks; }, 1.0f);
    layer->schedule(
        "light", [&](float) { ++ticks; }, 0.5f);
    layer->schedule(
        "dots", [&](float) { ++ticks; }, 0.1f);
    layer->add_child(eng::ParticleSystem::create("core_missing.plist"), 10);

    frames(180);  // every cycle has come round at least once
    g_counting = true;
    g_allocations = 0;
    frames(120);
    // Switched off before the checks so that allocations by the test framework do not count.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    // Shows that the timers really fired, since a scene that did nothing would also allocate
    // nothing.
    EXPECT_GT(ticks, 0);
}

}  // namespace
