/*
 * Runs the engine's actions on nodes in a live scene and checks the state after an exact number of
 * fixed 1/60 s frames, so 30 frames stand for half a second. Most tests get a node from
 * running_node(), start actions on it, step the director with frames() and then read back
 * position, scale or the count of running actions. Values in mid-flight are compared with a
 * tolerance, while end values are mostly compared exactly, because an action has to land on its
 * target and not merely near it. Several tests also depend on reference counts, since a node
 * without a parent lives only as long as something retains it.
 */
#include <string>
#include <vector>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Node;
using eng::Vec2;

class CoreActions : public CoreTest {
protected:
    // Starts a scene only when none is running, so a test that calls this in a loop gathers its
    // nodes in one scene. The returned pointer is not retained for the caller: once the pool
    // drains, the scene's reference keeps the node alive.
    Node* running_node(float x = 0.f, float y = 0.f) {
        eng::Scene* scene = director().running_scene() ? director().running_scene() : run_scene();
        Node* node = Node::create();
        node->set_position(x, y);
        scene->add_child(node);
        return node;
    }
};

TEST_F(CoreActions, MoveEndsExactlyOnTargetAtItsDuration) {
    Node* node = running_node(10.f, 20.f);
    node->run_action(eng::MoveTo::create(1.f, Vec2(70.f, -40.f)));
    // Halfway: 10 + 60 * 0.5 = 40 and 20 - 60 * 0.5 = -10.
    frames(30);
    EXPECT_NEAR(node->position().x, 40.f, 1e-3);
    EXPECT_NEAR(node->position().y, -10.f, 1e-3);
    frames(29);
    // After 59 of 60 frames the move must still be running, which pins its end to the last frame
    // and not an earlier one.
    EXPECT_EQ(node->running_action_count(), 1u);
    frames(1);
    EXPECT_EQ(node->position(), Vec2(70.f, -40.f));
    EXPECT_EQ(node->running_action_count(), 0u);
}

// Two moves on one node. The first starts at once, the second after the given number of frames,
// and the durations decide which of them finishes last.
struct OverlapCase {
    const char* what;
    float first_duration;
    int second_after_frames;
    float second_duration;
};

TEST_F(CoreActions, OverlappingMovesEndOnTheTargetOfTheOneStartedLast) {
    const OverlapCase cases[] = {
        {"later one ends first", 1.f, 15, 0.25f},
        {"later one ends last", 0.5f, 15, 1.f},
        {"same frame, same length", 0.5f, 0, 0.5f},
    };
    for (const OverlapCase& c : cases) {
        Node* node = running_node();
        node->run_action(eng::MoveTo::create(c.first_duration, Vec2(100.f, 0.f)));
        frames(c.second_after_frames);
        node->run_action(eng::MoveTo::create(c.second_duration, Vec2(0.f, 100.f)));
        // Two seconds outlast each case; the longest needs 0.25 + 1.0 = 1.25 s. In the first case
        // the older move has until 1 s while the newer one ends at 0.5 s, and the older must not
        // pull the node back to (100, 0) in between.
        frames(120);
        EXPECT_EQ(node->position(), Vec2(0.f, 100.f)) << c.what;
        EXPECT_EQ(node->running_action_count(), 0u) << c.what;
    }
}

// Three actions on separate properties share the same half second, and each must reach its own
// target, so starting one may not replace another.
TEST_F(CoreActions, RunningAnActionNeverStopsTheOthers) {
    Node* node = running_node();
    node->run_action(eng::MoveTo::create(0.5f, Vec2(50.f, 0.f)));
    node->run_action(eng::ScaleTo::create(0.5f, 2.f, 3.f));
    node->run_action(eng::RotateTo::create(0.5f, 180.f));
    frames(30);
    EXPECT_EQ(node->position(), Vec2(50.f, 0.f));
    EXPECT_EQ(node->scale_x(), 2.f);
    EXPECT_EQ(node->scale_y(), 3.f);
    EXPECT_EQ(node->rotation(), 180.f);
}

TEST_F(CoreActions, ActionRunBeforeTheNodeIsAddedStartsOnItsFirstFrame) {
    eng::Scene* scene = run_scene();
    frames(10);
    Node* node = Node::create();
    // The node has no parent yet, so without this reference the pool would destroy it during the
    // frames that follow.
    node->retain();
    node->run_action(eng::MoveTo::create(1.f, Vec2(70.f, 0.f)));
    node->set_position(10.f, 0.f);  // the start is read when the move starts
    frames(10);
    EXPECT_EQ(node->position(), Vec2(10.f, 0.f));
    scene->add_child(node);
    // The scene holds its own reference by now, so the one taken above can go.
    node->release();
    frames(30);
    // The ten frames spent outside the scene do not count. Half of the move from 10 to 70 gives 10
    // + 60 * 0.5 = 40.
    EXPECT_NEAR(node->position().x, 40.f, 1e-3);
    frames(30);
    EXPECT_EQ(node->position(), Vec2(70.f, 0.f));
}

// Both the sequence and the second timer are started inside one timer callback and last 0.5 s.
// They have to finish in the same frame, so neither may gain or lose a frame by being started in
// the middle of a step.
TEST_F(CoreActions, ActionRunInACallbackEndsWithATimerOfTheSameLength) {
    Node* node = running_node();
    std::uint64_t move_done = 0, timer_done = 0;
    node->schedule_once(
        "go",
        [&](float) {
            node->run_action(eng::Sequence::create({eng::MoveTo::create(0.5f, Vec2(1.f, 1.f)),
                                                    eng::CallFunc::create([&] { move_done = director().frames(); })}));
            node->schedule_once(
                "same", [&](float) { timer_done = director().frames(); }, 0.5f);
        },
        0.25f);
    frames(120);
    // Had neither callback run, both numbers would still be 0 and the comparison below would pass.
    EXPECT_NE(move_done, 0u);
    EXPECT_EQ(move_done, timer_done);
}

TEST_F(CoreActions, SequenceRunsInstantAndZeroLengthPartsInOrder) {
    Node* node = running_node();
    std::string trace;
    // The letter is captured by value because the parameter is gone once mark() returns; trace is
    // captured by reference and outlives the frames stepped here.
    auto mark = [&](char c) { return eng::CallFunc::create([&trace, c] { trace += c; }); };
    node->run_action(eng::Sequence::create({
        mark('a'),
        eng::Hide::create(),
        eng::MoveTo::create(0.f, Vec2(5.f, 5.f)),
        mark('b'),
        eng::MoveTo::create(0.5f, Vec2(50.f, 5.f)),
        eng::DelayTime::create(0.f),
        mark('c'),
        eng::Show::create(),
        eng::DelayTime::create(0.25f),
        mark('d'),
    }));
    // One frame runs through both marks, the hide and the zero-length move, then goes on into the
    // 0.5 s move. Parts that take no time must not cost a frame each.
    frames(1);
    EXPECT_EQ(trace, "ab");
    EXPECT_FALSE(node->visible());
    frames(29);  // 0.5 s
    EXPECT_EQ(trace, "abc");
    EXPECT_EQ(node->position(), Vec2(50.f, 5.f));
    EXPECT_TRUE(node->visible());
    // 15 more frames make up the 0.25 s delay, so the last mark falls on frame 45.
    frames(15);
    EXPECT_EQ(trace, "abcd");
    EXPECT_EQ(node->running_action_count(), 0u);
}

TEST_F(CoreActions, SequenceOfOnlyInstantPartsCompletesInOneFrame) {
    Node* node = running_node();
    int calls = 0;
    node->run_action(eng::Sequence::create({eng::Hide::create(), eng::CallFunc::create([&] { ++calls; }),
                                            eng::Show::create(), eng::CallFunc::create([&] { ++calls; })}));
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(node->visible());
    EXPECT_EQ(node->running_action_count(), 0u);
}

TEST_F(CoreActions, SpawnRunsItsPartsTogether) {
    Node* node = running_node();
    node->run_action(eng::Spawn::create({eng::MoveTo::create(0.5f, Vec2(50.f, 0.f)), eng::ScaleTo::create(1.f, 3.f)}));
    frames(30);
    EXPECT_EQ(node->position(), Vec2(50.f, 0.f));
    // The move is over after 0.5 s but the scale is only halfway from 1 to 3. The spawn counts as
    // one running action until its longest part ends.
    EXPECT_NEAR(node->scale_x(), 2.f, 1e-3);
    EXPECT_EQ(node->running_action_count(), 1u);
    frames(30);
    EXPECT_EQ(node->scale_x(), 3.f);
    EXPECT_EQ(node->running_action_count(), 0u);
}

TEST_F(CoreActions, RepeatForeverKeepsItsPeriodWhateverTheFrameLength) {
    Node* node = running_node();
    node->run_action(eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveTo::create(0.25f, Vec2(100.f, 0.f)), eng::MoveTo::create(0.25f, Vec2(0.f, 0.f))})));
    // Frames of 0.3 s: leftover time carries into the next round.
    const float expected[] = {80.f, 40.f, 40.f, 80.f, 0.f};  // at 0.3, 0.6, 0.9, 1.2, 1.5
    // A round lasts 0.5 s, out to 100 and back. At 0.3 s the way back is 0.05 s old, so x = 100 -
    // 100 * 0.05 / 0.25 = 80; at 0.6 s the second round is 0.1 s old, so x = 40. Dropping the
    // leftover at the end of a round would shift the later values.
    for (float x : expected) {
        frames(1, 0.3);
        EXPECT_NEAR(node->position().x, x, 1e-2) << director().time();
    }
    EXPECT_EQ(node->running_action_count(), 1u);
}

// A round of zero length uses up no time, so carrying leftover time over would repeat it without
// end. One run per frame is the limit.
TEST_F(CoreActions, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* node = running_node();
    int calls = 0;
    node->run_action(eng::RepeatForever::create(eng::CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(CoreActions, EaseBackInOutOvershootsBothWaysAndEndsOnTarget) {
    using eng::EaseBackInOut;
    EXPECT_EQ(EaseBackInOut::curve(0.f), 0.f);
    EXPECT_EQ(EaseBackInOut::curve(1.f), 1.f);
    EXPECT_NEAR(EaseBackInOut::curve(0.5f), 0.5f, 1e-6);
    // The overshoot constant of the standard back easing, enlarged for the in-out form. The first
    // half of the curve runs on doubled time, so 0.2 becomes t = 0.4 and the result is about
    // -0.093, already below the start.
    const float s = 1.70158f * 1.525f;
    const float t = 0.2f * 2.f;
    EXPECT_NEAR(EaseBackInOut::curve(0.2f), t * t * ((s + 1.f) * t - s) / 2.f, 1e-6);
    EXPECT_LT(EaseBackInOut::curve(0.15f), 0.f);
    EXPECT_GT(EaseBackInOut::curve(0.85f), 1.f);
    // The second half mirrors the first about the point (0.5, 0.5).
    EXPECT_NEAR(EaseBackInOut::curve(0.85f), 1.f - EaseBackInOut::curve(0.15f), 1e-5);

    Node* node = running_node();
    node->run_action(EaseBackInOut::create(eng::MoveTo::create(1.f, Vec2(100.f, 0.f))));
    // Frame 9 is time 0.15 and frame 51 is time 0.85, the two points checked on the bare curve
    // above, so x is first below 0 and later above 100.
    frames(9);
    EXPECT_LT(node->position().x, 0.f);
    frames(42);
    EXPECT_GT(node->position().x, 100.f);
    frames(9);
    EXPECT_EQ(node->position(), Vec2(100.f, 0.f));
}

TEST_F(CoreActions, AnimateShowsFramesAndRestoresTheFirstImage) {
    run_scene();
    for (bool restore : {true, false}) {
        eng::Sprite* sprite = eng::Sprite::create("core_still.png");
        director().running_scene()->add_child(sprite);
        // Three images of 0.1 s shown twice make 0.6 s. The first image is up from the start,
        // which is why the sample at 0.1 s already finds the second.
        eng::Animation* animation = eng::Animation::create({"core_f1.png", "core_f2.png", "core_f3.png"}, 0.1f, 2);
        animation->set_restore_original_frame(restore);
        sprite->run_action(eng::Animate::create(animation));
        std::vector<std::string> shown;
        for (int i = 0; i < 6; ++i) {
            frames(6);  // 0.1 s
            shown.push_back(sprite->image_file());
        }
        // Frames at 0.1 .. 0.5 s, then the end at 0.6 s.
        const std::vector<std::string> expected = {"core_f2.png", "core_f3.png",
                                                   "core_f1.png", "core_f2.png",
                                                   "core_f3.png", restore ? "core_still.png" : "core_f3.png"};
        EXPECT_EQ(shown, expected) << "restore " << restore;
        EXPECT_EQ(sprite->running_action_count(), 0u);
    }
}

TEST_F(CoreActions, StoppedActionsStopAndUnschedulingLeavesActionsAlone) {
    Node* node = running_node();
    eng::Action* move = node->run_action(eng::MoveTo::create(1.f, Vec2(60.f, 0.f)));
    node->run_action(eng::ScaleTo::create(1.f, 2.f));
    node->schedule(
        "tick", [](float) {}, 0.1f);
    frames(30);
    node->unschedule_all();
    // Only the move is stopped, at x = 30. The scale has to go on to 2 although the timers were
    // cleared and its neighbour was stopped.
    node->stop_action(move);
    EXPECT_EQ(node->running_action_count(), 1u);
    frames(30);
    EXPECT_NEAR(node->position().x, 30.f, 1e-3);
    EXPECT_EQ(node->scale_x(), 2.f);
    node->run_action(eng::MoveTo::create(1.f, Vec2(0.f, 0.f)));
    // Called before the new move has had a frame, so the node must not shift from 30 at all.
    node->stop_all_actions();
    frames(30);
    EXPECT_NEAR(node->position().x, 30.f, 1e-3);
}

TEST_F(CoreActions, NodeRemovedByItsOwnSequenceStopsItCleanly) {
    Node* node = running_node();
    // Without this the pool would still own a reference, and removing the node would not destroy
    // it in the middle of its own action.
    eng::AutoreleasePool::instance().drain();  // the scene holds the only reference
    bool after = false;
    node->run_action(eng::RepeatForever::create(eng::Sequence::create(
        {eng::CallFunc::create([node] { node->remove_from_parent(); }), eng::MoveTo::create(0.f, Vec2(9.f, 9.f)),
         eng::CallFunc::create([&] { after = true; })})));
    frames(3);
    // The removal has to end the sequence there: the later parts must not run, nor may the repeat
    // begin another round on a node that is gone.
    EXPECT_FALSE(after);
    EXPECT_EQ(director().running_scene()->children().size(), 0u);
}

TEST_F(CoreActions, ActionsOfNodesOutOfTheSceneWait) {
    Node* node = running_node();
    // Removing the node drops the scene's reference, so this one carries it through the frames it
    // spends outside.
    node->retain();
    node->run_action(eng::MoveTo::create(1.f, Vec2(60.f, 0.f)));
    frames(30);
    eng::Scene* scene = director().running_scene();
    node->remove_from_parent();
    frames(120);
    EXPECT_NEAR(node->position().x, 30.f, 1e-3);
    scene->add_child(node);
    node->release();
    frames(15);
    // 30 frames before the removal and 15 after the return make 0.75 s, so x = 60 * 0.75 = 45. The
    // two seconds outside the scene add nothing.
    EXPECT_NEAR(node->position().x, 45.f, 1e-3);
}

}  // namespace
