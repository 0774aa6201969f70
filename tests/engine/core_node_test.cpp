/*
 * Checks the order of children, who owns a node, and when nodes enter and exit. A node from
 * create() has one reference that the autorelease pool gives up when it drains, by hand or in a
 * director step, and a parent adds one of its own. The ownership tests drain first, so that only
 * the tree or an explicit retain() is left holding a node, and then watch the probe records to see
 * when it is destroyed. Refused operations are counted through the fixture's captured log.
 */
#include <string>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Node;

class CoreNode : public CoreTest {};

// Joins the children's names in stored order, so a whole drawing order can be compared as one
// string. This needs one-letter names to be unambiguous.
std::string order_of(const Node* parent) {
    std::string out;
    for (const Node* child : parent->children()) out += child->name();
    return out;
}

Node* named(const char* name) {
    Node* node = Node::create();
    node->set_name(name);
    return node;
}

TEST_F(CoreNode, ChildrenDrawByZThenArrival) {
    Node* parent = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    Node* d = named("d");
    Node* e = named("e");
    parent->add_child(a, 0);
    parent->add_child(b, -1);
    parent->add_child(c, 0);
    parent->add_child(d, 2);
    parent->add_child(e, -1);
    // Lowest z first, arrival order within a z: b and e at -1, a and c at 0, d at 2.
    EXPECT_EQ(order_of(parent), "beacd");

    // A reorder counts as a new arrival among equal z.
    parent->reorder_child(a, 0);
    // The z of a is unchanged, but it now stands behind c.
    EXPECT_EQ(order_of(parent), "becad");
    parent->reorder_child(d, -5);
    EXPECT_EQ(order_of(parent), "dbeca");
    EXPECT_EQ(d->local_z(), -5);
    parent->remove_child(b);
    EXPECT_EQ(order_of(parent), "deca");
}

TEST_F(CoreNode, TagsAndDefaults) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->add_child(child, 3, 42);
    EXPECT_EQ(parent->child_by_tag(42), child);
    EXPECT_EQ(parent->child_by_tag(7), nullptr);
    EXPECT_EQ(child->local_z(), 3);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->anchor_point(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(parent->opacity(), 255);
    EXPECT_TRUE(parent->visible());
}

TEST_F(CoreNode, PoolReleasesWhatNobodyKeeps) {
    Probe::Record& kept = records[0];
    Probe::Record& dropped = records[1];
    Probe::Record& child = records[2];
    Probe* keeper = Probe::create(&kept);
    keeper->retain();
    Probe::create(&dropped);
    keeper->add_child(Probe::create(&child));
    // One reference from create(), which the pool has yet to give up, and one from retain().
    // Adding a child does not change the parent's count.
    EXPECT_EQ(keeper->reference_count(), 2u);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(dropped.destroyed, 1);
    EXPECT_EQ(kept.destroyed, 0);
    EXPECT_EQ(child.destroyed, 0);  // its parent holds it
    EXPECT_EQ(keeper->reference_count(), 1u);
    keeper->release();
    EXPECT_EQ(kept.destroyed, 1);
    EXPECT_EQ(child.destroyed, 1);  // released with its parent
}

TEST_F(CoreNode, RemovingAChildReleasesIt) {
    Probe::Record& gone = records[0];
    Probe::Record& stays = records[1];
    Node* parent = Node::create();
    parent->retain();
    Probe* a = Probe::create(&gone);
    Probe* b = Probe::create(&stays);
    parent->add_child(a);
    parent->add_child(b);
    // Without this the pool would still hold both probes, and removing one would not destroy it at
    // once.
    eng::AutoreleasePool::instance().drain();
    a->remove_from_parent();
    EXPECT_EQ(gone.destroyed, 1);
    // Keeps b alive through the removal, so the test can see that its parent pointer was cleared.
    b->retain();
    parent->remove_all_children();
    EXPECT_EQ(stays.destroyed, 0);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(parent->children().empty());
    b->release();
    EXPECT_EQ(stays.destroyed, 1);
    parent->release();
}

TEST_F(CoreNode, DirectorDrainsThePoolEveryFrame) {
    Probe::Record& record = records[0];
    Probe::create(&record);
    EXPECT_EQ(record.destroyed, 0);
    frames(1);
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(eng::AutoreleasePool::instance().size(), 0u);
}

TEST_F(CoreNode, BadAddsAreRefusedWithAMessage) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* other = Node::create();
    parent->add_child(child);
    other->add_child(child);  // already has a parent
    EXPECT_EQ(child->parent(), parent);
    child->add_child(parent);  // would make a loop
    EXPECT_EQ(parent->parent(), nullptr);
    parent->add_child(nullptr);
    // One message for each of the three refusals. The first add was valid and logs nothing.
    EXPECT_EQ(log_lines.size(), 3u);
}

TEST_F(CoreNode, RunningFollowsTheRunningScene) {
    Probe::Record& before = records[0];
    Probe::Record& after = records[1];
    Probe::Record& grandchild = records[2];
    Node* layer = Node::create();
    Probe* early = Probe::create(&before);
    // Added while nothing runs, so entering waits until the scene is started and then happens
    // once.
    layer->add_child(early);
    eng::Scene* scene = eng::Scene::create();
    scene->add_child(layer);
    EXPECT_FALSE(early->running());

    director().run_with_scene(scene);
    EXPECT_TRUE(scene->running());
    EXPECT_TRUE(early->running());
    EXPECT_EQ(before.entered, 1);

    // Added to a running parent: runs at once, with its own children.
    Probe* late = Probe::create(&after);
    // The parent is not running yet, so the grandchild does not enter here but together with it,
    // when both join the running layer.
    late->add_child(Probe::create(&grandchild));
    layer->add_child(late);
    EXPECT_TRUE(late->running());
    EXPECT_EQ(grandchild.entered, 1);

    // Keeps the probe usable after it leaves the tree. Removal makes the whole subtree exit, not
    // just its top node.
    late->retain();
    late->remove_from_parent();
    EXPECT_FALSE(late->running());
    EXPECT_EQ(after.exited, 1);
    EXPECT_EQ(grandchild.exited, 1);
    late->release();
    // No frame has run in this test yet, so the pool still holds a reference after the release
    // above. This step drains it, and the grandchild goes with its parent.
    frames(1);
    EXPECT_EQ(after.destroyed, 1);
    EXPECT_EQ(grandchild.destroyed, 1);
}

TEST_F(CoreNode, LayersAndScenesFillTheWindow) {
    // Differs from the default 1024 x 768 and is set before the creates, so a fixed size or the
    // default would fail the checks.
    director().set_window_size(eng::Size(800.f, 480.f));
    EXPECT_EQ(eng::Layer::create()->content_size(), eng::Size(800.f, 480.f));
    EXPECT_EQ(eng::Scene::create()->content_size(), eng::Size(800.f, 480.f));
    EXPECT_EQ(eng::Layer::create()->anchor_point(), eng::Vec2(0.f, 0.f));
}

TEST_F(CoreNode, LayerInitCanBeMadeToFail) {
    // Each create() uses up one failure and returns null, so the third call succeeds.
    eng::Layer::fail_next_inits(2);
    EXPECT_EQ(eng::Layer::create(), nullptr);
    EXPECT_EQ(eng::Layer::create(), nullptr);
    EXPECT_NE(eng::Layer::create(), nullptr);
    eng::Layer::fail_next_inits(1);
    // One failure is still pending here. Clearing it keeps it from spilling over into whichever
    // test runs next.
    eng::reset_engine();  // puts the counter back
    EXPECT_NE(eng::Layer::create(), nullptr);
}

}  // namespace
