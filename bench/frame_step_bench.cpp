// One frame of a stage-sized scene: about 40 sprites, 10 repeating action
// cycles, 3 repeating timers, a running particle system and a few labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"

namespace {

// Bumped by all three timers of the scene, so their callbacks have a visible effect.
int g_ticks = 0;

// Set by build_stage; read once timing is over but before the closing engine reset.
eng::ParticleSystem* g_particles = nullptr;

eng::Scene* build_stage() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->add_child(layer);
    layer->add_child(eng::Sprite::create("bench_back.png"), -1);
    // The names repeat every eight sprites, so 40 sprites share 8 image names, five to each. They
    // stand from x 20 to 956 and spread over z orders 0 to 2.
    for (int i = 0; i < 40; ++i) {
        eng::Sprite* sprite = eng::Sprite::create("bench_piece_" + std::to_string(i % 8) + ".png");
        sprite->set_position(20.f + 24.f * i, 100.f + 10.f * (i % 7));
        layer->add_child(sprite, i % 3);
        if (i < 10) {
            // The start position is kept so that the cycle can end where it began, at scale 1 and
            // rotation 0; repeats then never drift. One cycle lasts 2.1 seconds.
            const eng::Vec2 home = sprite->position();
            sprite->run_action(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveTo::create(0.5f, home + eng::Vec2(30.f, 0.f)),
                 eng::EaseBackInOut::create(eng::ScaleTo::create(0.3f, 1.2f)), eng::RotateTo::create(0.2f, 90.f),
                 eng::DelayTime::create(0.1f), eng::MoveTo::create(0.5f, home), eng::ScaleTo::create(0.3f, 1.f),
                 eng::RotateTo::create(0.2f, 0.f)})));
        }
    }
    for (int i = 0; i < 3; ++i) {
        eng::Label* label = eng::Label::create_ttf("00", "fonts/bench.ttf", 32.f);
        label->set_position(900.f, 700.f - 40.f * i);
        layer->add_child(label, 5);
    }
    // Together the three timers add about 13 ticks per simulated second: 1, 2 and 10.
    layer->schedule(
        "tick", [](float) { ++g_ticks; }, 1.0f);
    layer->schedule(
        "light", [](float) { ++g_ticks; }, 0.5f);
    layer->schedule(
        "dots", [](float) { ++g_ticks; }, 0.1f);
    // A missing file still gives a running default emitter.
    g_particles = eng::ParticleSystem::create("bench_missing.plist");
    layer->add_child(g_particles, 10);
    return scene;
}

void BM_FrameStep(benchmark::State& state) {
    eng::reset_engine();
    // Installed after the reset, since the log is among the things a reset puts back.
    const eng::LogSink quiet = eng::install_log_sink([](const std::string&, const std::string&) {});
    eng::Director& director = eng::Director::instance();
    director.run_with_scene(build_stage());
    // 120 steps of 1/60 make 2 simulated seconds, so each timer has fired before timing starts.
    for (int i = 0; i < 120; ++i) director.step(1.0 / 60.0);  // reach a steady state
    for (auto _ : state) {
        director.step(1.0 / 60.0);
        benchmark::DoNotOptimize(g_ticks);
    }
    state.counters["particles"] = static_cast<double>(g_particles->particle_count());
    eng::reset_engine();
}
BENCHMARK(BM_FrameStep);

}  // namespace

BENCHMARK_MAIN();
