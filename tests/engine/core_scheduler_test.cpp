/*
 * Checks when a node's timers fire by running a counted number of frames and comparing the
 * director's clock, or a count of calls, with the expected moment. A frame lasts 1/60 s unless
 * frames() is given a length, so 60 frames make one second. Timers are kept per node under a name,
 * advance only while the node is in the running scene, and go when the node does. The callbacks
 * capture test locals by reference, so frames may run only while those locals exist.
 */
#include <vector>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Node;

class CoreScheduler : public CoreTest {
protected:
    // A node on a running scene.
    Node* running_node() {
        eng::Scene* scene = director().running_scene() ? director().running_scene() : run_scene();
        Node* node = Node::create();
        scene->add_child(node);
        return node;
    }
    static double now() { return eng::Director::instance().time(); }
};

TEST_F(CoreScheduler, FirstCallComesOneIntervalAfterTheNodeRuns) {
    frames(30);  // the clock is at 0.5 s before anything runs
    eng::Scene* scene = eng::Scene::create();
    scene->retain();  // kept out of the pool while it waits
    Node* node = Node::create();
    scene->add_child(node);
    std::vector<double> calls;
    node->schedule(
        "tick", [&](float) { calls.push_back(now()); }, 1.0f);
    frames(120);  // not running: nothing advances
    EXPECT_TRUE(calls.empty());

    const double start = now();
    director().run_with_scene(scene);
    // The running director keeps the scene alive from here on, so the reference taken while it
    // waited can go.
    scene->release();
    frames(59);
    EXPECT_TRUE(calls.empty());
    frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], start + 1.0, 1e-9);
    frames(60);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[1], start + 2.0, 1e-9);
}

TEST_F(CoreScheduler, RepeatingTimerDoesNotDrift) {
    Node* node = running_node();
    int calls = 0;
    double hundred_first = -1.0;
    node->schedule(
        "tick",
        [&](float elapsed) {
            EXPECT_NEAR(elapsed, 0.1f, 1e-6);
            if (++calls == 101) hundred_first = now();
        },
        0.1f);
    // 605 frames end at 10.083 s, past the 100th call at 10.0 s but short of the 101st. As a
    // float, 0.1 is about 1.5e-9 too large, which adds up to 1.5e-7 s over 101 intervals; the call
    // must still land in frame 606 and not slip to 607.
    frames(605);
    EXPECT_EQ(calls, 100);
    frames(1);  // frame 606 ends at 10.1 s
    EXPECT_EQ(calls, 101);
    EXPECT_NEAR(hundred_first, 10.1, 1e-9);
}

TEST_F(CoreScheduler, LongFrameCatchesUpEveryCallItCovers) {
    Node* node = running_node();
    std::vector<float> elapsed;
    node->schedule(
        "tick", [&](float e) { elapsed.push_back(e); }, 0.3f);
    // A single frame of one second covers the calls due at 0.3, 0.6 and 0.9 s. Each is told its
    // own interval of 0.3 s, not the length of the frame.
    frames(1, 1.0);
    ASSERT_EQ(elapsed.size(), 3u);
    for (float e : elapsed) EXPECT_NEAR(e, 0.3f, 1e-6);
    frames(1, 0.15);  // 1.15 s: the fourth call is due at 1.2 s
    EXPECT_EQ(elapsed.size(), 3u);
    frames(1, 0.05);
    EXPECT_EQ(elapsed.size(), 4u);
}

TEST_F(CoreScheduler, SchedulingAgainChangesOnlyTheInterval) {
    Node* node = running_node();
    std::vector<double> first, second;
    node->schedule(
        "tick", [&](float) { first.push_back(now()); }, 1.0f);
    frames(66);  // 1.1 s, one call made at 1.0 s
    ASSERT_EQ(first.size(), 1u);
    node->schedule(
        "tick", [&](float) { second.push_back(now()); }, 0.5f);
    frames(54);  // 2.0 s
    // The next calls come at the last call plus the new interval, and the
    // callback is still the first one.
    ASSERT_EQ(first.size(), 3u);
    // The last call came at 1.0 s, so the next is due at 1.0 + 0.5. Counting from the moment of
    // rescheduling, 1.1 s, would give 1.6 instead.
    EXPECT_NEAR(first[1], 1.5, 1e-9);
    EXPECT_NEAR(first[2], 2.0, 1e-9);
    EXPECT_TRUE(second.empty());
}

TEST_F(CoreScheduler, CallbacksMayUnscheduleThemselvesAndOthers) {
    Node* node = running_node();
    int self_calls = 0, victim_calls = 0, after_calls = 0;
    node->schedule(
        "self",
        [&](float) {
            ++self_calls;
            node->unschedule("self");
            // Timers due together fire in scheduling order, so "self" runs first and can still
            // cancel "victim" in the same frame. Unscheduling an unknown name has no effect.
            node->unschedule("victim");  // due in this very frame
            node->unschedule("never scheduled");
        },
        0.5f);
    node->schedule(
        "victim", [&](float) { ++victim_calls; }, 0.5f);
    node->schedule(
        "after", [&](float) { ++after_calls; }, 0.5f);
    frames(120);
    EXPECT_EQ(self_calls, 1);
    EXPECT_EQ(victim_calls, 0);
    EXPECT_EQ(after_calls, 4);
    EXPECT_FALSE(node->is_scheduled("self"));
    EXPECT_TRUE(node->is_scheduled("after"));
}

TEST_F(CoreScheduler, CallsComeInTheOrderTheyWereScheduled) {
    Node* node = running_node();
    std::string order;
    node->schedule(
        "b", [&](float) { order += 'b'; }, 0.25f);
    node->schedule(
        "a", [&](float) { order += 'a'; }, 0.25f);
    node->schedule_once(
        "c", [&](float) { order += 'c'; }, 0.25f);
    // 30 frames make 0.5 s. At 0.25 s all three are due and give "bac"; at 0.5 s only the two
    // repeating timers are left and add "ba". Names play no part in the order.
    frames(30);
    EXPECT_EQ(order, "bacba");
}

TEST_F(CoreScheduler, OnceWithNoDelayRunsOnTheNextUpdateOnly) {
    Node* node = running_node();
    int calls = 0;
    int nested_calls = 0;
    std::uint64_t nested_frame = 0;
    node->schedule_once(
        "now",
        [&](float elapsed) {
            ++calls;
            EXPECT_NEAR(elapsed, 1.0 / 60.0, 1e-6);  // the time since it was scheduled
            // Scheduled while timers fire: waits for the next frame.
            node->schedule_once(
                "nested",
                [&](float) {
                    ++nested_calls;
                    nested_frame = director().frames();
                },
                0.f);
            EXPECT_EQ(nested_calls, 0);
        },
        0.f);
    EXPECT_EQ(calls, 0);  // never inside schedule_once
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nested_calls, 0);
    frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(nested_calls, 1);
    // The director's counter rises at the end of a frame, so it still reads 1 while the second
    // frame is running.
    EXPECT_EQ(nested_frame, 1u);  // fired in the second frame (frames counts after)
    EXPECT_FALSE(node->is_scheduled("now"));
}

TEST_F(CoreScheduler, OnceAfterADelay) {
    Node* node = running_node();
    std::vector<double> calls;
    node->schedule_once(
        "later", [&](float) { calls.push_back(now()); }, 0.5f);
    frames(29);
    EXPECT_TRUE(calls.empty());
    // Frame 30 brings the one call at 0.5 s. Running on to frame 69 passes 1.0 s, where a
    // repeating timer would have fired again.
    frames(40);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.5, 1e-9);
}

TEST_F(CoreScheduler, TimersEndWithTheirNode) {
    Node* node = running_node();
    int calls = 0;
    node->schedule(
        "tick", [&](float) { ++calls; }, 0.1f);
    node->schedule_once(
        "once", [&](float) { ++calls; }, 0.1f);
    EXPECT_EQ(director().scheduler().size(), 2u);
    node->remove_from_parent();  // the last reference goes
    frames(60);
    EXPECT_EQ(calls, 0);
    // The entries themselves are gone, not merely silent. A node that is removed but still
    // retained keeps its timers, as ClocksHoldWhileTheNodeIsOutOfTheScene shows.
    EXPECT_EQ(director().scheduler().size(), 0u);
}

TEST_F(CoreScheduler, NodeDestroyedByItsOwnCallbackStopsCleanly) {
    Node* node = running_node();
    int calls = 0, others = 0;
    node->schedule(
        "tick",
        [&](float) {
            ++calls;
            node->remove_from_parent();
        },
        0.1f);
    node->schedule(
        "other", [&](float) { ++others; }, 0.1f);
    // The catch-up for a long frame has to notice after each call that the node has gone: nine
    // more calls of "tick" and all ten of "other" are dropped.
    frames(1, 1.0);  // due ten times, but the node is gone after the first
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(others, 0);
}

TEST_F(CoreScheduler, ClocksHoldWhileTheNodeIsOutOfTheScene) {
    Node* node = running_node();
    // This reference keeps the node, and with it the timer, alive between leaving the scene and
    // being added again.
    node->retain();
    std::vector<double> calls;
    node->schedule(
        "tick", [&](float) { calls.push_back(now()); }, 1.0f);
    frames(30);
    eng::Scene* scene = director().running_scene();
    node->remove_from_parent();
    frames(300);  // five seconds away
    EXPECT_TRUE(calls.empty());
    scene->add_child(node);
    node->release();
    frames(29);
    EXPECT_TRUE(calls.empty());
    frames(1);
    ASSERT_EQ(calls.size(), 1u);
    // Half a second ran before the removal and half after the return, which makes up the 1 s
    // interval. The director's clock went on meanwhile, so it reads 0.5 + 5 + 0.5 = 6.0.
    EXPECT_NEAR(calls[0], 6.0, 1e-9);
}

}  // namespace
