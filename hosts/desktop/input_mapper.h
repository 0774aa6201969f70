#pragma once
// Turns the window's mouse and finger events into one-by-one touches in the
// engine's view coordinates (origin top left, y down, the game's window
// units). The window may have another size than the game (resized,
// maximised, fullscreen, shrunk to fit the desktop): the game's frame fills
// as much of it as its shape allows, with black bars beside it (see
// window_geometry.h), and points are mapped back through that same area. A
// point outside the game's area, in a bar or outside the window, is clipped
// to the area's edge, so a drag that leaves it goes on along the edge and
// still ends.
#include <SDL.h>

#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"

namespace desktop {

struct TouchEvent {
    eng::EventDispatcher::Phase phase;
    int id;
    eng::Vec2 view_location;
};

class InputMapper {
public:
    // window: the SDL window's size in its event coordinates; view: the
    // engine's window size.
    void set_sizes(const eng::Size& window, const eng::Size& view);

    // Window event coordinates -> view coordinates, clipped.
    eng::Vec2 window_to_view(float x, float y) const;
    // Finger coordinates (0..1 across the window) -> view coordinates, clipped.
    eng::Vec2 finger_to_view(float x, float y) const;
    // View coordinates -> the window point drawn there (for scripted touches).
    eng::Vec2 view_to_window(float x, float y) const;

    // The touches an event makes (none for most events).
    std::vector<TouchEvent> handle(const SDL_Event& event);
    // Ends every held touch as cancelled (focus lost, window gone).
    std::vector<TouchEvent> cancel_all();
    bool touching() const { return mouse_down_ || !fingers_.empty(); }

    // Touch id of the mouse; fingers take the smallest free id above it.
    static constexpr int kMouseTouchId = 0;

private:
    int finger_id(SDL_FingerID finger, bool assign);
    eng::Size window_{1024.f, 768.f};
    eng::Size view_{1024.f, 768.f};
    SDL_Rect area_{0, 0, 1024, 768};  // the game's part of the window
    bool mouse_down_ = false;
    eng::Vec2 mouse_last_;
    struct Finger {
        SDL_FingerID finger;
        int id;
        eng::Vec2 last;
    };
    std::vector<Finger> fingers_;
};

}  // namespace desktop
