#pragma once
// One-by-one touch listeners, registered at the scene-graph priority of a
// node: the listener of what is drawn on top is asked first. A listener
// whose began returns true receives that touch's moves and end, also when an
// overlay appears later. A swallowing listener that claims a touch hides it
// from the listeners below. A touch claimed by a listener whose node has
// gone is delivered nowhere. At most kMaxHeldTouches touches are held at
// once: one that begins beyond them lets go of the oldest, as a touch whose
// end was lost.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    // Where the touch is, in view coordinates (origin top left, y down).
    Vec2 view_location;
    // The same point in drawing coordinates (origin bottom left, y up).
    Vec2 location;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();
    bool init() { return true; }
    std::function<bool(const Touch&)> on_began;
    std::function<void(const Touch&)> on_moved;
    std::function<void(const Touch&)> on_ended;
    std::function<void(const Touch&)> on_cancelled;
    bool swallow = false;
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;
    Node* node_ = nullptr;
    bool removed_ = false;
};

class EventDispatcher {
public:
    enum class Phase { began, moved, ended, cancelled };
    static constexpr std::size_t kMaxHeldTouches = 10;
    // Retains the listener; it is removed when its node is destroyed.
    void add_listener(TouchListener* listener, Node* node);
    void remove_listener(TouchListener* listener);
    void remove_listeners_for(Node* node);
    // Delivers one touch event to the listeners of running nodes under root.
    void dispatch(Phase phase, const Touch& touch, Node* root);
    void clear();
    std::size_t listener_count() const;

private:
    struct Claim {
        int touch_id;
        TouchListener* listener;
    };
    void collect(Node* node, std::vector<TouchListener*>& out) const;
    void drop_claims(int touch_id);
    // Distinct touches that listeners hold.
    std::size_t held_touches() const;
    std::vector<TouchListener*> listeners_;
    std::vector<Claim> claims_;
    std::vector<TouchListener*> order_;  // scratch, reused between touches
    bool dispatching_ = false;
};

}  // namespace eng
