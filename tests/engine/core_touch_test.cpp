/*
 * Checks which listeners the event dispatcher asks about a touch, in what order, and who hears the
 * rest of it. Listeners are attached to nodes, and a new touch is offered from the topmost drawn
 * node down until one both claims and swallows it. Moves and the end then go only to those that
 * claimed the beginning. Recorder turns the calls into one string, so a single comparison covers
 * order, repeats and omissions alike. The fixture's touch() runs a frame after queueing, which
 * delivers the event.
 */
#include <string>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Node;
using eng::Vec2;
using Phase = eng::EventDispatcher::Phase;

// Records every call as "<name><phase letter>" into a shared trace.
struct Recorder {
    std::string trace;
    // Claiming and swallowing are set apart: claim is what on_began returns, swallow is a property
    // of the listener. The callbacks point back at this Recorder, so it must outlive the delivery
    // of touches.
    eng::TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        eng::TouchListener* l = eng::TouchListener::create();
        l->swallow = swallow;
        l->on_began = [this, name, claim](const eng::Touch&) {
            trace += name + "b ";
            return claim;
        };
        l->on_moved = [this, name](const eng::Touch&) { trace += name + "m "; };
        l->on_ended = [this, name](const eng::Touch&) { trace += name + "e "; };
        eng::Director::instance().event_dispatcher().add_listener(l, node);
        return l;
    }
};

class CoreTouch : public CoreTest {
protected:
    static void touch(Phase phase, int id = 1, Vec2 view = Vec2(100.f, 100.f)) {
        director().queue_touch(phase, id, view);
        frames(1);
    }
    static Node* child(Node* parent, int z) {
        Node* node = Node::create();
        parent->add_child(node, z);
        return node;
    }
    Recorder rec;
};

TEST_F(CoreTouch, WhatIsDrawnOnTopIsAskedFirst) {
    eng::Scene* scene = run_scene();
    Node* screen = child(scene, 0);
    Node* below = child(screen, -1);  // drawn before its parent
    Node* above = child(screen, 1);
    Node* overlay = child(scene, 5);
    Node* late_sibling = child(scene, 0);  // same z, arrived later: on top of screen
    rec.listen(screen, "screen", false, false);
    rec.listen(below, "below", false, false);
    rec.listen(above, "above", false, false);
    rec.listen(overlay, "overlay", false, false);
    rec.listen(late_sibling, "late", false, false);
    touch(Phase::began);
    // Drawing goes below, screen, above, late, overlay, and touches are offered in exactly the
    // reverse order. Nothing is claimed here, so every listener gets asked.
    EXPECT_EQ(rec.trace, "overlayb lateb aboveb screenb belowb ");

    // A reorder moves the listener with its node.
    rec.trace.clear();
    // The new z of 9 lifts the screen over the overlay's 5, and its children go up with it. They
    // keep their own order around it.
    scene->reorder_child(screen, 9);
    touch(Phase::began, 2);
    EXPECT_EQ(rec.trace, "aboveb screenb belowb overlayb lateb ");
}

TEST_F(CoreTouch, SwallowingClaimHidesTheTouchFromListenersBelow) {
    eng::Scene* scene = run_scene();
    Node* low = child(scene, 0);
    Node* mid = child(scene, 1);
    Node* top = child(scene, 2);
    rec.listen(low, "low", true, false);
    rec.listen(mid, "mid", true, true);
    rec.listen(top, "top", false, true);  // swallows only what it claims
    touch(Phase::began);
    touch(Phase::moved);
    touch(Phase::ended);
    // "top" is asked first but declines, so its swallow flag does nothing. "mid" claims and
    // swallows, which keeps "low" from hearing even the beginning.
    EXPECT_EQ(rec.trace, "topb midb midm mide ");
}

TEST_F(CoreTouch, ClaimedTouchKeepsItsMovesAndEndUnderANewOverlay) {
    eng::Scene* scene = run_scene();
    Node* screen = child(scene, 0);
    rec.listen(screen, "screen", true, false);
    touch(Phase::began);
    Node* overlay = child(scene, 10);
    rec.listen(overlay, "overlay", true, true);
    touch(Phase::moved);
    touch(Phase::ended);
    // The claim made at the beginning decides who hears the rest. The overlay was not there to be
    // asked, so it gets nothing, although it is on top and would swallow.
    EXPECT_EQ(rec.trace, "screenb screenm screene ");
    // A new touch meets the overlay first, and it swallows.
    rec.trace.clear();
    touch(Phase::began, 2);
    EXPECT_EQ(rec.trace, "overlayb ");
}

TEST_F(CoreTouch, TouchClaimedByAReleasedListenerGoesNowhere) {
    eng::Scene* scene = run_scene();
    Node* base = child(scene, 0);
    Node* doomed = child(scene, 1);
    rec.listen(base, "base", true, false);
    rec.listen(doomed, "doomed", true, true);
    frames(1);  // the scene holds the only references now
    touch(Phase::began);
    doomed->remove_from_parent();
    // The listener went with its node. "base" remains, but it was never asked about this touch
    // because "doomed" swallowed it, so the move and the end are not handed down to it.
    EXPECT_EQ(director().event_dispatcher().listener_count(), 1u);
    touch(Phase::moved);
    touch(Phase::ended);
    EXPECT_EQ(rec.trace, "doomedb ");
}

TEST_F(CoreTouch, EachEventIsDeliveredOnceToEachClaimant) {
    eng::Scene* scene = run_scene();
    rec.listen(child(scene, 0), "a", true, false);
    rec.listen(child(scene, 1), "b", true, false);
    touch(Phase::began);
    touch(Phase::moved);
    touch(Phase::ended);
    touch(Phase::ended);  // a repeated end finds no claim
    touch(Phase::moved);
    // Neither listener swallows, so both claim, and each event reaches b, on the higher node,
    // before a. The first end closes the claims, which leaves the repeated end and the late move
    // without a receiver.
    EXPECT_EQ(rec.trace, "bb ab bm am be ae ");
}

TEST_F(CoreTouch, OnlyRunningNodesOfTheRunningSceneAreAsked) {
    eng::Scene* scene = run_scene();
    Node* detached = Node::create();
    rec.listen(detached, "detached", true, false);
    eng::Scene* other = eng::Scene::create();
    rec.listen(other, "other", true, false);
    rec.listen(scene, "scene", true, false);
    // All three listeners would claim without swallowing, so a missing name can only mean that the
    // listener was not asked.
    touch(Phase::began);
    EXPECT_EQ(rec.trace, "sceneb ");
}

TEST_F(CoreTouch, LocationIsInDrawingCoordinates) {
    director().set_window_size(eng::Size(800.f, 600.f));
    eng::Scene* scene = run_scene();
    eng::Touch seen;
    eng::TouchListener* l = eng::TouchListener::create();
    l->on_began = [&seen](const eng::Touch& t) {
        // Copied out because the reference is only good for the length of the call, while the
        // checks run after the frame.
        seen = t;
        return true;
    };
    director().event_dispatcher().add_listener(l, scene);
    touch(Phase::began, 7, Vec2(30.f, 100.f));
    EXPECT_EQ(seen.id, 7);
    EXPECT_EQ(seen.view_location, Vec2(30.f, 100.f));
    // Only y is turned over: 600 - 100 = 500 in the window of height 600, and x stays 30.
    EXPECT_EQ(seen.location, Vec2(30.f, 500.f));
}

TEST_F(CoreTouch, ListenerMayRemoveItsOwnNodeWhileHandlingATouch) {
    eng::Scene* scene = run_scene();
    Node* node = child(scene, 1);
    rec.listen(child(scene, 0), "under", true, false);
    // Empties the pool, so that the removal inside on_began drops the node's last reference while
    // its listener is still being called.
    frames(1);
    eng::TouchListener* l = eng::TouchListener::create();
    l->on_began = [node](const eng::Touch&) {
        node->remove_from_parent();
        return true;
    };
    director().event_dispatcher().add_listener(l, node);
    touch(Phase::began);
    touch(Phase::ended);
    // Losing a node in the middle of the round does not cut the round short: the listener below is
    // still asked, claims, and gets the end.
    EXPECT_EQ(rec.trace, "underb undere ");
}

// A touch whose end never comes (a finger the host lost) must not cost
// every later touch more: a screen holds ten fingers, and the eleventh
// lets go of the oldest, which then hears nothing more.
TEST_F(CoreTouch, TouchesHeldPastTenLetGoOfTheOldest) {
    eng::Scene* scene = run_scene();
    // Indexed by touch id, 1 to 12; slot 0 stays unused.
    int moves[13] = {};
    eng::TouchListener* l = eng::TouchListener::create();
    l->on_began = [](const eng::Touch&) { return true; };
    l->on_moved = [&moves](const eng::Touch& t) { ++moves[t.id]; };
    director().event_dispatcher().add_listener(l, scene);
    // All twelve begin in one frame. Touch 11 pushes out 1 and touch 12 pushes out 2, which leaves
    // 3 to 12 held.
    for (int id = 1; id <= 12; ++id) director().queue_touch(Phase::began, id, Vec2(100.f, 100.f));
    frames(1);
    for (int id = 1; id <= 12; ++id) director().queue_touch(Phase::moved, id, Vec2(110.f, 100.f));
    frames(1);
    EXPECT_EQ(moves[1], 0);
    EXPECT_EQ(moves[2], 0);
    for (int id = 3; id <= 12; ++id) EXPECT_EQ(moves[id], 1) << "touch " << id;
    // A held touch that ends frees its place: the next one takes it and
    // the ten others are kept.
    director().queue_touch(Phase::ended, 12, Vec2(110.f, 100.f));
    // Ending 12 leaves nine held, 3 to 11, so touch 1 comes back as the tenth and nobody is pushed
    // out.
    director().queue_touch(Phase::began, 1, Vec2(100.f, 100.f));
    frames(1);
    for (int id = 1; id <= 11; ++id) director().queue_touch(Phase::moved, id, Vec2(120.f, 100.f));
    frames(1);
    EXPECT_EQ(moves[1], 1);
    EXPECT_EQ(moves[2], 0);
    // One move from each round. Touch 1 counts only the second round, and touch 2, never begun
    // again, counts neither.
    for (int id = 3; id <= 11; ++id) EXPECT_EQ(moves[id], 2) << "touch " << id;
}

}  // namespace
