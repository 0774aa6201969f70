#pragma once
// Keeps the touches a window holds: the mouse's left button as one finger,
// and each finger of a touch screen, known by the key its window system
// gives it. Each becomes one engine touch with a small id of its own for as
// long as it is held, and every event of it is a touch event of that id in
// view coordinates (a host maps its points through its letterbox first).
// Events of a finger that is not held, and a second press of a held one,
// make nothing, so the game always sees a touch begin, move and end in
// order.
#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"

struct TouchEvent {
    eng::EventDispatcher::Phase phase;
    int id;
    eng::Vec2 view_location;
};

class TouchTracker {
public:
    using Events = std::vector<TouchEvent>;

    // Touch id of the mouse; fingers take the smallest free id above it.
    static constexpr int kMouseTouchId = 0;

    void mouse_press(const eng::Vec2& view_point, Events* out);
    void mouse_move(const eng::Vec2& view_point, Events* out);
    void mouse_release(const eng::Vec2& view_point, Events* out);

    void finger_down(std::int64_t key, const eng::Vec2& view_point, Events* out);
    void finger_move(std::int64_t key, const eng::Vec2& view_point, Events* out);
    void finger_up(std::int64_t key, const eng::Vec2& view_point, Events* out);
    // The system took the finger away (a gesture of its own, a call): the
    // touch ends as cancelled where it last was.
    void finger_cancel(std::int64_t key, Events* out);

    // Ends every held touch as cancelled (focus lost, window hidden).
    void cancel_all(Events* out);
    bool touching() const { return mouse_down_ || !fingers_.empty(); }

private:
    struct Finger {
        std::int64_t key;
        int id;
        eng::Vec2 last;
    };
    int free_id() const;
    // The held finger of that key, or null.
    Finger* held(std::int64_t key);
    void lift(std::int64_t key, eng::EventDispatcher::Phase phase, const eng::Vec2* at, Events* out);

    bool mouse_down_ = false;
    eng::Vec2 mouse_last_;
    std::vector<Finger> fingers_;
};
