/*
 * Holds a tree of retained nodes, composes their transforms up to the root, and passes actions,
 * timers and per-frame updates to the Director's services under the node's own pointer. Adding a
 * child to a running parent starts its subtree from the top down; removing it stops the subtree
 * from the bottom up. Changes to the child list only mark it dirty, and the next read through
 * children() sorts it.
 */
#include "node.h"

#include <algorithm>
#include <cmath>

#include "actions.h"
#include "director.h"
#include "log.h"
#include "scene.h"

namespace eng {
namespace {

// Global so that arrival orders compare across parents and reorders.
std::uint64_t g_next_arrival = 0;

// Z decides first: z 0 with arrival 5 comes before z 1 with arrival 2. Arrival only breaks ties.
bool draws_before(const Node* x, const Node* y) {
    if (x->local_z() != y->local_z()) return x->local_z() < y->local_z();
    return x->order_of_arrival() < y->order_of_arrival();
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    Director& director = Director::instance();
    // The services know this node by its pointer, so its registrations go before the node does.
    director.remove_update_node(this);
    director.scheduler().unschedule_all(this);
    director.action_manager().remove_all_for(this);
    director.event_dispatcher().remove_listeners_for(this);
    std::vector<Node*> children;
    // Releasing a child can run its destructor; the swap keeps the list being walked out of reach
    // of such code.
    children.swap(children_);
    for (Node* child : children) {
        // A child retained elsewhere outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() {
    Node* node = new (std::nothrow) Node();
    if (!node) return nullptr;
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    // The caller gets no reference of its own: to keep the node, add it to a parent or retain it.
    node->autorelease();
    return node;
}

// --- transform ---------------------------------------------------------------

Affine Node::node_to_parent_transform() const {
    // Scale, then rotate clockwise, then put the anchor point on position.
    const double radians = double(rotation_) * 3.14159265358979323846 / 180.0;
    double cs = std::cos(radians);
    double sn = std::sin(radians);
    // Quarter turns come out exact, so boxes of turned nodes stay whole.
    if (std::fabs(cs) < 1e-12) cs = 0.0;
    if (std::fabs(sn) < 1e-12) sn = 0.0;
    Affine t;
    t.a = static_cast<float>(cs * scale_x_);
    // At 90 degrees and scale 1, a and d are 0, b is -1 and c is 1: the point (1, 0) turns to (0,
    // -1), clockwise with y pointing up.
    t.b = static_cast<float>(-sn * scale_x_);
    t.c = static_cast<float>(sn * scale_y_);
    t.d = static_cast<float>(cs * scale_y_);
    const float ax = anchor_.x * content_size_.width;
    const float ay = anchor_.y * content_size_.height;
    // Solves for the translation that lands the anchor on position. Size 100 x 50, anchor (0.5,
    // 0.5), scale 2 and position (200, 100) give tx = 200 - 100 = 100 and ty = 100 - 50 = 50, so
    // the box runs from (100, 50) to (300, 150).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::node_to_world_transform() const {
    Affine t = node_to_parent_transform();
    // concat applies its argument first, so each ancestor's transform acts on the result of the
    // levels below it.
    for (const Node* p = parent_; p; p = p->parent_) t = p->node_to_parent_transform().concat(t);
    return t;
}

// Nothing is cached: the whole chain of parents is composed again on each call, so the answer fits
// where the nodes stand now.
Vec2 Node::convert_to_node_space(const Vec2& world) const { return node_to_world_transform().inverse().apply(world); }

Vec2 Node::convert_to_world_space(const Vec2& local) const { return node_to_world_transform().apply(local); }

Rect Node::bounding_box() const {
    return node_to_parent_transform().apply(Rect(0.f, 0.f, content_size_.width, content_size_.height));
}

// --- tree --------------------------------------------------------------------

void Node::add_child(Node* child) { add_child(child, child ? child->local_z_ : 0); }

// The shorter overloads keep the child's own z and tag. A null child passes through with
// placeholder values, to be refused below.
void Node::add_child(Node* child, int z) { add_child(child, z, child ? child->tag_ : -1); }

void Node::add_child(Node* child, int z, int tag) {
    if (!child) {
        log_tag(kEngineLogTag, "add_child: null child ignored");
        return;
    }
    if (child->parent_) {
        log_tag(kEngineLogTag, "add_child: node already has a parent; ignored");
        return;
    }
    // Starts at this node, so adding a node to itself is caught too. A cycle would make the walks
    // along parent_ endless.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log_tag(kEngineLogTag, "add_child: a node cannot hold itself or an ancestor; ignored");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->local_z_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_next_arrival;
    children_.push_back(child);
    children_dirty_ = true;
    // Comes last because on_enter can run overriding code, which should find the child linked,
    // ordered and retained.
    if (running_ && !child->running_) child->on_enter();
}

void Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Runs while the child is still linked, so an overriding on_exit can still reach its parent
    // and scene.
    if (child->running_) child->on_exit();
    // on_exit may have changed the list.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Gives back the reference taken by add_child. This may destroy the child, so nothing uses it
    // afterwards.
    child->release();
}

void Node::remove_all_children() {
    std::vector<Node*> children;
    // With the list emptied first, a remove_child call from some child's on_exit finds nothing
    // here and returns, leaving the local list intact.
    children.swap(children_);
    for (Node* child : children) {
        if (child->running_) child->on_exit();
        child->parent_ = nullptr;
    }
    // A separate pass, so these references are held until every on_exit above has returned.
    for (Node* child : children) child->release();
}

void Node::remove_from_parent() {
    if (parent_) parent_->remove_child(this);
}

void Node::reorder_child(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->local_z_ = z;
    // With siblings at z 0 and arrivals 1 and 2, reordering the first to z 0 gives it arrival 3,
    // and it now draws last.
    child->arrival_ = ++g_next_arrival;
    children_dirty_ = true;
}

void Node::sort_children() const {
    if (!children_dirty_) return;
    // Arrival orders are unique, so the order is total and std::sort (which,
    // unlike stable_sort, never allocates) gives the same result every time.
    std::sort(children_.begin(), children_.end(), draws_before);
    children_dirty_ = false;
}

// Returns the live list, not a copy: adding, removing or reordering children during a walk can
// invalidate iterators or shift positions.
const std::vector<Node*>& Node::children() const {
    sort_children();
    return children_;
}

Node* Node::child_by_tag(int tag) const {
    // When several children share a tag, the first in drawing order wins. The default tag is -1,
    // so looking up -1 finds untagged children.
    for (Node* child : children()) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Scene* Node::scene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- running -----------------------------------------------------------------

void Node::on_enter() {
    if (running_) return;
    // Set before the children start, so that a child added from one of their on_enter calls is
    // started by add_child at once.
    running_ = true;
    Director& director = Director::instance();
    director.scheduler().node_started_running(this, director.time());
    // A child's on_enter may add, remove or reorder children: go by index
    // and look again until every child present runs.
    bool again = true;
    while (again && running_) {
        again = false;
        // children() sorts again on each test, so the index below reads an ordered list. running_
        // is tested again because a child's on_enter may take this node out of the scene.
        for (std::size_t i = 0; i < children().size() && running_; ++i) {
            Node* child = children_[i];
            if (!child->running_) {
                child->on_enter();
                again = true;
            }
        }
    }
}

void Node::on_exit() {
    if (!running_) return;
    bool again = true;
    // running_ stays true during this loop, so a child added by some on_exit is started by
    // add_child; another round then stops it.
    while (again) {
        again = false;
        for (std::size_t i = 0; i < children().size(); ++i) {
            Node* child = children_[i];
            if (child->running_) {
                child->on_exit();
                again = true;
            }
        }
    }
    running_ = false;
    Director& director = Director::instance();
    director.scheduler().node_stopped_running(this, director.time());
}

void Node::set_running_recursive(bool running) {
    if (running)
        on_enter();
    else
        on_exit();
}

// --- actions -----------------------------------------------------------------

Action* Node::run_action(Action* action) {
    if (!action) return nullptr;
    Director::instance().action_manager().add(action, this);
    return action;
}

void Node::stop_action(Action* action) {
    if (action) Director::instance().action_manager().remove(action);
}

void Node::stop_all_actions() { Director::instance().action_manager().stop_all_for(this); }

std::size_t Node::running_action_count() const { return Director::instance().action_manager().count_for(this); }

// Once serial 7 has claimed position, serial 5 is refused, while 7 may claim it again on later
// frames because equal serials pass. Each property has its own record, so 5 can still claim scale.
bool Node::claim(Animated what, std::uint64_t action_serial) {
    std::uint64_t& last = claims_[static_cast<int>(what)];
    if (action_serial < last) return false;
    last = action_serial;
    return true;
}

// --- scheduler ---------------------------------------------------------------

void Node::schedule(const std::string& key, Callback callback, float interval) {
    Director& director = Director::instance();
    director.scheduler().schedule(this, key, std::move(callback), interval, true, director.time());
}

void Node::schedule_once(const std::string& key, Callback callback, float delay) {
    Director& director = Director::instance();
    // Differs from schedule() in the flag and in passing the delay as the interval; unschedule()
    // and is_scheduled() take the key the same way for both.
    director.scheduler().schedule(this, key, std::move(callback), delay, false, director.time());
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }

void Node::unschedule_all() { Director::instance().scheduler().unschedule_all(this); }

bool Node::is_scheduled(const std::string& key) const {
    return Director::instance().scheduler().is_scheduled(this, key);
}

// The destructor takes the node off the update list, so unschedule_update() is needed only to stop
// earlier.
void Node::schedule_update() { Director::instance().add_update_node(this); }

void Node::unschedule_update() { Director::instance().remove_update_node(this); }

}  // namespace eng
