#include "touch.h"

#include <algorithm>

#include "node.h"

namespace eng {

TouchListener* TouchListener::create() {
    TouchListener* listener = new (std::nothrow) TouchListener();
    if (listener) listener->autorelease();
    return listener;
}

void EventDispatcher::add_listener(TouchListener* listener, Node* node) {
    if (!listener || !node) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listener->retain();
    listener->node_ = node;
    listener->removed_ = false;
    listeners_.push_back(listener);
}

void EventDispatcher::remove_listener(TouchListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    claims_.erase(
        std::remove_if(claims_.begin(), claims_.end(), [listener](const Claim& c) { return c.listener == listener; }),
        claims_.end());
    listener->removed_ = true;
    listener->node_ = nullptr;
    // A dispatch in progress holds its own reference.
    listener->release();
}

void EventDispatcher::remove_listeners_for(Node* node) {
    for (std::size_t i = listeners_.size(); i-- > 0;) {
        if (i < listeners_.size() && listeners_[i]->node_ == node) remove_listener(listeners_[i]);
    }
}

void EventDispatcher::collect(Node* node, std::vector<TouchListener*>& out) const {
    // Drawing order: children below (z < 0), the node, children above.
    const std::vector<Node*>& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i) collect(children[i], out);
    if (node->running()) {
        for (TouchListener* l : listeners_) {
            if (l->node_ == node) out.push_back(l);
        }
    }
    for (; i < children.size(); ++i) collect(children[i], out);
}

void EventDispatcher::drop_claims(int touch_id) {
    claims_.erase(
        std::remove_if(claims_.begin(), claims_.end(), [touch_id](const Claim& c) { return c.touch_id == touch_id; }),
        claims_.end());
}

std::size_t EventDispatcher::held_touches() const {
    std::size_t held = 0;
    for (std::size_t i = 0; i < claims_.size(); ++i) {
        bool first = true;
        for (std::size_t j = 0; j < i && first; ++j) first = claims_[j].touch_id != claims_[i].touch_id;
        held += first;
    }
    return held;
}

void EventDispatcher::dispatch(Phase phase, const Touch& touch, Node* root) {
    // Re-entry (a callback that dispatches) gets a list of its own.
    std::vector<TouchListener*> nested;
    std::vector<TouchListener*>& order = dispatching_ ? nested : order_;
    const bool outer = !dispatching_;
    dispatching_ = true;
    order.clear();

    if (phase == Phase::began) {
        // A new touch with this id: whatever still held the id (its end was
        // lost, for example during a fade) lets go.
        drop_claims(touch.id);
        // A screen holds so many fingers; past them the oldest touch still
        // held lets go, so a touch whose end never comes costs nothing
        // later on.
        if (held_touches() >= kMaxHeldTouches) drop_claims(claims_.front().touch_id);
        if (root) collect(root, order);
        // What is drawn last is on top and is asked first.
        std::reverse(order.begin(), order.end());
    } else {
        for (const Claim& c : claims_) {
            if (c.touch_id == touch.id) order.push_back(c.listener);
        }
        if (phase != Phase::moved) drop_claims(touch.id);
    }
    // Held for the whole delivery: a callback may remove any listener.
    for (TouchListener* l : order) l->retain();

    for (TouchListener* l : order) {
        if (l->removed_) continue;  // its node has gone
        if (phase == Phase::began) {
            if (!l->on_began) continue;
            const bool claimed = l->on_began(touch);
            if (!claimed || l->removed_) continue;
            claims_.push_back(Claim{touch.id, l});
            if (l->swallow) break;
        } else if (phase == Phase::moved) {
            if (l->on_moved) l->on_moved(touch);
        } else if (phase == Phase::ended) {
            if (l->on_ended) l->on_ended(touch);
        } else {
            if (l->on_cancelled) l->on_cancelled(touch);
        }
    }

    for (TouchListener* l : order) l->release();
    order.clear();
    if (outer) dispatching_ = false;
}

void EventDispatcher::clear() {
    std::vector<TouchListener*> listeners;
    listeners.swap(listeners_);
    claims_.clear();
    for (TouchListener* l : listeners) {
        l->removed_ = true;
        l->node_ = nullptr;
        l->release();
    }
}

std::size_t EventDispatcher::listener_count() const { return listeners_.size(); }

}  // namespace eng
