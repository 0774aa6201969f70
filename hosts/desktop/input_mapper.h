#pragma once
// Turns the window's mouse and finger events into one-by-one touches in the
// engine's view coordinates (origin top left, y down, the game's window
// units). The window may have another size than the game (resized,
// maximised, fullscreen, shrunk to fit the desktop): points are mapped back
// through the game's area of it (hosts/common/letterbox.h), and a point in
// a black bar or outside the window counts at the area's nearest edge.
#include <SDL.h>

#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"
#include "hosts/common/letterbox.h"
#include "hosts/common/touch_tracker.h"

namespace desktop {

using TouchEvent = ::TouchEvent;

class InputMapper {
public:
    // window: the SDL window's size in its event coordinates; view: the
    // engine's window size.
    void set_sizes(const eng::Size& window, const eng::Size& view);

    // Window event coordinates -> view coordinates, clipped.
    eng::Vec2 window_to_view(float x, float y) const { return letterbox_.window_to_view(x, y); }
    // Finger coordinates (0..1 across the window) -> view coordinates, clipped.
    eng::Vec2 finger_to_view(float x, float y) const;
    // View coordinates -> the window point drawn there (for scripted touches).
    eng::Vec2 view_to_window(float x, float y) const { return letterbox_.view_to_window(x, y); }

    // The touches an event makes (none for most events).
    std::vector<TouchEvent> handle(const SDL_Event& event);
    // Ends every held touch as cancelled (focus lost, window gone).
    std::vector<TouchEvent> cancel_all();
    bool touching() const { return touches_.touching(); }

    // Touch id of the mouse; fingers take the smallest free id above it.
    static constexpr int kMouseTouchId = TouchTracker::kMouseTouchId;

private:
    Letterbox letterbox_;
    TouchTracker touches_;
};

}  // namespace desktop
