#include "hosts/common/touch_tracker.h"

using Phase = eng::EventDispatcher::Phase;

void TouchTracker::mouse_press(const eng::Vec2& view_point, Events* out) {
    if (mouse_down_) return;
    mouse_down_ = true;
    mouse_last_ = view_point;
    out->push_back({Phase::began, kMouseTouchId, mouse_last_});
}

void TouchTracker::mouse_move(const eng::Vec2& view_point, Events* out) {
    if (!mouse_down_) return;
    mouse_last_ = view_point;
    out->push_back({Phase::moved, kMouseTouchId, mouse_last_});
}

void TouchTracker::mouse_release(const eng::Vec2& view_point, Events* out) {
    if (!mouse_down_) return;
    mouse_down_ = false;
    mouse_last_ = view_point;
    out->push_back({Phase::ended, kMouseTouchId, mouse_last_});
}

int TouchTracker::free_id() const {
    int id = kMouseTouchId + 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const Finger& f : fingers_)
            if (f.id == id) {
                taken = true;
                ++id;
            }
    }
    return id;
}

TouchTracker::Finger* TouchTracker::held(std::int64_t key) {
    for (Finger& f : fingers_)
        if (f.key == key) return &f;
    return nullptr;
}

void TouchTracker::finger_down(std::int64_t key, const eng::Vec2& view_point, Events* out) {
    if (held(key)) return;
    const int id = free_id();
    fingers_.push_back(Finger{key, id, view_point});
    out->push_back({Phase::began, id, view_point});
}

void TouchTracker::finger_move(std::int64_t key, const eng::Vec2& view_point, Events* out) {
    Finger* f = held(key);
    if (!f) return;
    f->last = view_point;
    out->push_back({Phase::moved, f->id, view_point});
}

void TouchTracker::lift(std::int64_t key, Phase phase, const eng::Vec2* at, Events* out) {
    for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
        if (it->key != key) continue;
        if (at) it->last = *at;
        out->push_back({phase, it->id, it->last});
        fingers_.erase(it);
        return;
    }
}

void TouchTracker::finger_up(std::int64_t key, const eng::Vec2& view_point, Events* out) {
    lift(key, Phase::ended, &view_point, out);
}

void TouchTracker::finger_cancel(std::int64_t key, Events* out) { lift(key, Phase::cancelled, nullptr, out); }

void TouchTracker::cancel_all(Events* out) {
    if (mouse_down_) out->push_back({Phase::cancelled, kMouseTouchId, mouse_last_});
    mouse_down_ = false;
    for (const Finger& f : fingers_) out->push_back({Phase::cancelled, f.id, f.last});
    fingers_.clear();
}
