#include "hosts/desktop/input_mapper.h"

#include <algorithm>
#include <cmath>

#include "hosts/desktop/window_geometry.h"

namespace desktop {

using Phase = eng::EventDispatcher::Phase;

void InputMapper::set_sizes(const eng::Size& window, const eng::Size& view) {
    window_ = window;
    view_ = view;
    area_ = game_area(view, static_cast<int>(std::lround(window.width)), static_cast<int>(std::lround(window.height)));
}

eng::Vec2 InputMapper::window_to_view(float x, float y) const {
    const float sx = area_.w > 0 ? view_.width / static_cast<float>(area_.w) : 1.f;
    const float sy = area_.h > 0 ? view_.height / static_cast<float>(area_.h) : 1.f;
    return eng::Vec2(std::clamp((x - static_cast<float>(area_.x)) * sx, 0.f, view_.width),
                     std::clamp((y - static_cast<float>(area_.y)) * sy, 0.f, view_.height));
}

eng::Vec2 InputMapper::finger_to_view(float x, float y) const {
    return window_to_view(std::clamp(x, 0.f, 1.f) * window_.width, std::clamp(y, 0.f, 1.f) * window_.height);
}

eng::Vec2 InputMapper::view_to_window(float x, float y) const {
    const float sx = view_.width > 0.f ? static_cast<float>(area_.w) / view_.width : 1.f;
    const float sy = view_.height > 0.f ? static_cast<float>(area_.h) / view_.height : 1.f;
    return eng::Vec2(static_cast<float>(area_.x) + x * sx, static_cast<float>(area_.y) + y * sy);
}

int InputMapper::finger_id(SDL_FingerID finger, bool assign) {
    for (const Finger& f : fingers_)
        if (f.finger == finger) return f.id;
    if (!assign) return -1;
    int id = kMouseTouchId + 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const Finger& f : fingers_)
            if (f.id == id) {
                taken = true;
                ++id;
            }
    }
    fingers_.push_back(Finger{finger, id, eng::Vec2()});
    return id;
}

std::vector<TouchEvent> InputMapper::handle(const SDL_Event& e) {
    std::vector<TouchEvent> out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; the finger events stand for them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouse_down_) break;
            mouse_down_ = true;
            mouse_last_ = window_to_view(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back({Phase::began, kMouseTouchId, mouse_last_});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
            mouse_last_ = window_to_view(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            out.push_back({Phase::moved, kMouseTouchId, mouse_last_});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
            mouse_down_ = false;
            mouse_last_ = window_to_view(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back({Phase::ended, kMouseTouchId, mouse_last_});
            break;
        case SDL_FINGERDOWN: {
            if (finger_id(e.tfinger.fingerId, false) >= 0) break;
            const int id = finger_id(e.tfinger.fingerId, true);
            const eng::Vec2 p = finger_to_view(e.tfinger.x, e.tfinger.y);
            fingers_.back().last = p;
            out.push_back({Phase::began, id, p});
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
                if (it->finger != e.tfinger.fingerId) continue;
                it->last = finger_to_view(e.tfinger.x, e.tfinger.y);
                const bool up = e.type == SDL_FINGERUP;
                out.push_back({up ? Phase::ended : Phase::moved, it->id, it->last});
                if (up) fingers_.erase(it);
                break;
            }
            break;
        default:
            break;
    }
    return out;
}

std::vector<TouchEvent> InputMapper::cancel_all() {
    std::vector<TouchEvent> out;
    if (mouse_down_) out.push_back({Phase::cancelled, kMouseTouchId, mouse_last_});
    mouse_down_ = false;
    for (const Finger& f : fingers_) out.push_back({Phase::cancelled, f.id, f.last});
    fingers_.clear();
    return out;
}

}  // namespace desktop
