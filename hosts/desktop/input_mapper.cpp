/*
 * Sorts SDL events into mouse and finger calls on one touch tracker, which appends the resulting
 * touches to a list made fresh for each call. Positions pass through the letterbox first, so
 * set_sizes has to run before events are mapped and again when the window changes size.
 */
#include "hosts/desktop/input_mapper.h"

#include <algorithm>

namespace desktop {

void InputMapper::set_sizes(const eng::Size& window, const eng::Size& view) { letterbox_.set_sizes(window, view); }

eng::Vec2 InputMapper::finger_to_view(float x, float y) const {
    const eng::Size& window = letterbox_.window();
    // Finger positions are fractions of the window: in one 800 wide, x = 0.25 gives 200, and x =
    // 1.2 is clamped to 1 and gives 800.
    return window_to_view(std::clamp(x, 0.f, 1.f) * window.width, std::clamp(y, 0.f, 1.f) * window.height);
}

std::vector<TouchEvent> InputMapper::handle(const SDL_Event& e) {
    std::vector<TouchEvent> out;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; the finger events stand for them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const eng::Vec2 p = window_to_view(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                touches_.mouse_press(p, &out);
            else
                touches_.mouse_release(p, &out);
            break;
        }
        case SDL_MOUSEMOTION:
            // Without this check a finger's drag would reach the tracker a second time, as mouse
            // movement.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            touches_.mouse_move(window_to_view(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), &out);
            break;
        case SDL_FINGERDOWN:
            touches_.finger_down(e.tfinger.fingerId, finger_to_view(e.tfinger.x, e.tfinger.y), &out);
            break;
        case SDL_FINGERMOTION:
            touches_.finger_move(e.tfinger.fingerId, finger_to_view(e.tfinger.x, e.tfinger.y), &out);
            break;
        case SDL_FINGERUP:
            touches_.finger_up(e.tfinger.fingerId, finger_to_view(e.tfinger.x, e.tfinger.y), &out);
            break;
        default:
            break;
    }
    return out;
}

std::vector<TouchEvent> InputMapper::cancel_all() {
    std::vector<TouchEvent> out;
    touches_.cancel_all(&out);
    return out;
}

}  // namespace desktop
