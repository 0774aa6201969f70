/*
 * Checks when the director swaps scenes, how a fade keeps two of them alive, and what pausing and
 * resetting do. Probe scenes write their enter, exit and destruction counts into the fixture's
 * records, so a test can still read them after the scene is gone. A replacement is only a request:
 * the tests ask for it, step frames and then look at which scene runs and what became of the
 * other. Touches are queued in the same way and reach a listener during a later step.
 */
#include <string>
#include <vector>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Node;
using eng::Vec2;
using Phase = eng::EventDispatcher::Phase;

class CoreDirector : public CoreTest {
protected:
    // A listener on the whole scene that claims every touch.
    static void listen(eng::Scene* scene, int* began) {
        // The counter is captured as a pointer, so the caller's int must stay alive as long as
        // touches can reach this scene.
        eng::TouchListener* l = eng::TouchListener::create();
        l->on_began = [began](const eng::Touch&) {
            ++*began;
            return true;
        };
        director().event_dispatcher().add_listener(l, scene);
    }
};

TEST_F(CoreDirector, ReplacementAskedInACallbackTakesEffectAfterIt) {
    Probe::Record& old_record = records[0];
    Probe::Record& new_record = records[1];
    eng::Scene* old_scene = ProbeScene::create(&old_record);
    director().run_with_scene(old_scene);
    eng::Scene* new_scene = ProbeScene::create(&new_record);
    // Keeps the new scene alive until the callback hands it over, and keeps the pointer valid for
    // the checks at the end.
    new_scene->retain();
    bool ran_on_old = false;
    old_scene->schedule_once(
        "go",
        [&](float) {
            director().replace_scene(new_scene);
            // Read straight after the request, while still inside the old scene's callback: that
            // scene must remain the running one, or the callback would be working on a scene that
            // has already been left.
            ran_on_old = director().running_scene() == old_scene && old_scene->running();
        },
        0.f);
    frames(1);
    EXPECT_TRUE(ran_on_old);
    EXPECT_EQ(director().running_scene(), new_scene);
    EXPECT_TRUE(new_scene->running());
    EXPECT_EQ(old_record.exited, 1);
    // The old scene is destroyed within the same frame as the swap, so nothing may still hold a
    // reference to it.
    EXPECT_EQ(old_record.destroyed, 1);
    EXPECT_EQ(new_record.entered, 1);
    new_scene->release();
}

TEST_F(CoreDirector, TheLastRequestInAFrameWins) {
    Probe::Record& b = records[0];
    Probe::Record& c = records[1];
    run_scene();
    director().replace_scene(ProbeScene::create(&b));
    director().replace_scene_fade(1.f, ProbeScene::create(&c));
    // Two scenes share record c. One entry and one destruction together mean that the faded scene
    // was dropped without ever entering, while this last one entered and is alive.
    director().replace_scene(ProbeScene::create(&c));
    frames(1);
    EXPECT_EQ(b.entered, 0);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(c.entered, 1);  // the faded request was overridden too
    EXPECT_EQ(c.destroyed, 1);
    EXPECT_FALSE(director().in_transition());
}

TEST_F(CoreDirector, FadeRunsBothScenesBlocksTouchesAndReleasesTheOutgoingOne) {
    Probe::Record& out_record = records[0];
    Probe::Record& in_record = records[1];
    eng::Scene* out = ProbeScene::create(&out_record);
    director().run_with_scene(out);
    int out_ticks = 0, in_ticks = 0, out_touches = 0, in_touches = 0;
    out->schedule(
        "tick", [&](float) { ++out_ticks; }, 0.1f);
    listen(out, &out_touches);
    // An action on the outgoing scene runs on through the fade.
    Node* leaving = Node::create();
    out->add_child(leaving);
    leaving->run_action(eng::MoveTo::create(0.5f, Vec2(0.f, 80.f)));
    std::vector<std::pair<eng::Scene*, float>> started;
    // The vector is declared before the observer that writes to it, so it is destroyed after it.
    const eng::SceneStartObserver watch(director().on_scene_started, [&](eng::Scene* s, float fade) {
        started.push_back({s, fade});
    });

    eng::Scene* in = ProbeScene::create(&in_record);
    in->schedule(
        "tick", [&](float) { ++in_ticks; }, 0.1f);
    Node* mover = Node::create();
    in->add_child(mover);
    mover->run_action(eng::MoveTo::create(0.5f, Vec2(50.f, 0.f)));
    listen(in, &in_touches);
    director().replace_scene_fade(1.f, in);
    frames(1);
    // The incoming scene runs from the start of the fade.
    EXPECT_TRUE(director().in_transition());
    EXPECT_EQ(director().running_scene(), in);
    EXPECT_EQ(director().outgoing_scene(), out);
    EXPECT_TRUE(in->running());
    EXPECT_TRUE(out->running());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, in);
    EXPECT_EQ(started[0].second, 1.f);

    // Sent in the middle of the fade. Both scenes have listeners that would claim it, so a sum of
    // zero below shows that neither was offered the touch.
    director().queue_touch(Phase::began, 1, Vec2(10.f, 10.f));
    frames(30);
    // Half a second into a one-second fade the screen is at its darkest. The incoming scene has
    // ticked five times at 0.1 s, and both half-second moves are done.
    EXPECT_NEAR(director().fade_black(), 1.f, 0.05f);
    EXPECT_EQ(out_touches + in_touches, 0);
    EXPECT_EQ(in_ticks, 5);
    EXPECT_GE(out_ticks, 5);
    EXPECT_EQ(mover->position(), Vec2(50.f, 0.f));
    EXPECT_EQ(leaving->position(), Vec2(0.f, 80.f));
    EXPECT_EQ(out_record.destroyed, 0);

    // Brings the total to 61 frames, just past the end of the fade. Only now may the outgoing
    // scene exit and be destroyed.
    frames(30);
    EXPECT_FALSE(director().in_transition());
    EXPECT_EQ(out_record.exited, 1);
    EXPECT_EQ(out_record.destroyed, 1);
    EXPECT_EQ(director().fade_black(), 0.f);
    // A touch at the same point as before now arrives, and only at the scene that remains.
    director().queue_touch(Phase::began, 2, Vec2(10.f, 10.f));
    frames(1);
    EXPECT_EQ(in_touches, 1);
    EXPECT_EQ(out_touches, 0);
}

TEST_F(CoreDirector, ReplacingDuringAFadeEndsThatFadeFirst) {
    Probe::Record& a = records[0];
    Probe::Record& b = records[1];
    Probe::Record& c = records[2];
    director().run_with_scene(ProbeScene::create(&a));
    director().replace_scene_fade(1.f, ProbeScene::create(&b));
    // About 0.17 s into the one-second fade, so scene a is still alive as the outgoing one.
    frames(10);
    ASSERT_TRUE(director().in_transition());
    director().replace_scene_fade(0.5f, ProbeScene::create(&c));
    frames(1);
    // Only two scenes can take part in a fade. The unfinished one is closed at once, which
    // destroys a, and b changes from incoming to outgoing without having exited yet.
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(director().outgoing_scene() != nullptr, true);
    EXPECT_EQ(b.exited, 0);
    frames(30);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(c.entered, 1);
    EXPECT_FALSE(director().in_transition());
}

// Half a second runs, two seconds pass while paused, then another half second runs. Timers,
// actions and the clock must behave as if the pause had not happened.
TEST_F(CoreDirector, NothingAdvancesWhilePaused) {
    eng::Scene* scene = run_scene();
    int ticks = 0, touches = 0;
    scene->schedule(
        "tick", [&](float) { ++ticks; }, 0.1f);
    Node* node = Node::create();
    scene->add_child(node);
    node->run_action(eng::MoveTo::create(1.f, Vec2(60.f, 0.f)));
    listen(scene, &touches);
    frames(30);
    director().pause();
    const double paused_at = director().time();
    director().queue_touch(Phase::began, 1, Vec2(1.f, 1.f));
    Probe::Record& dropped = records[0];
    // The result is dropped on purpose: the pool holds the only reference, so a destruction proves
    // that it drained while paused.
    Probe::create(&dropped);
    frames(120);
    EXPECT_TRUE(director().paused());
    EXPECT_EQ(director().time(), paused_at);
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(node->position().x, 30.f, 1e-3);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(dropped.destroyed, 1);  // the pool still drains
    director().resume();
    frames(1);
    EXPECT_EQ(touches, 1);  // the queued touch is delivered after resume
    frames(29);
    // 30 frames before the pause and 30 after make 10 ticks. Catching up on the two paused seconds
    // would have added 20 more.
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(node->position(), Vec2(60.f, 0.f));
}

TEST_F(CoreDirector, WindowAndConversionAndReset) {
    director().set_window_size(eng::Size(800.f, 600.f));
    // The vertical axis is flipped against the window height: 600 - 20 = 580.
    EXPECT_EQ(director().convert_to_gl(Vec2(10.f, 20.f)), Vec2(10.f, 580.f));
    EXPECT_EQ(director().visible_size(), eng::Size(800.f, 600.f));
    // These settings are moved away from the values checked after reset(), so the checks show that
    // it restores them.
    director().set_display_stats(false);
    director().set_animation_interval(1.0 / 30.0);
    director().pause();
    run_scene();
    frames(3);
    director().reset();
    EXPECT_EQ(director().window_size(), eng::Size(1024.f, 768.f));
    EXPECT_TRUE(director().display_stats());
    EXPECT_EQ(director().animation_interval(), 1.0 / 60.0);
    EXPECT_FALSE(director().paused());
    EXPECT_EQ(director().time(), 0.0);
    EXPECT_EQ(director().running_scene(), nullptr);
}

}  // namespace
