#pragma once
// Draws what the director shows into an SDL renderer: the frame walk that
// every host shares (hosts/common/drawing/frame_walk.h says what a frame
// shows) on the SDL back end (sdl_backend.h). Works on any SDL renderer,
// the software one on a plain surface included, which is how screenshots
// and tests draw. An output of another size than the game's window shows
// the frame scaled to the largest area of the game's shape, between black
// bars.
#include <SDL.h>

#include <string>

#include "hosts/common/drawing/frame_walk.h"
#include "hosts/desktop/sdl_backend.h"

namespace eng {
class Node;
}

namespace desktop {

class FrameRenderer {
public:
    // The renderer is not owned and must outlive this object.
    explicit FrameRenderer(SDL_Renderer* renderer, std::string fallback_font = kFallbackFont);
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Clears to black and draws the running scene (in the first half of a
    // fade, the outgoing one) and the fade's black over it.
    void draw_frame() { walk_.draw_frame(); }
    // Draws one tree over what is there, in the director's window units.
    void draw_tree(const eng::Node* root);
    // Since the start of the last draw_frame (or draw_tree outside a frame).
    const DrawStats& stats() const { return backend_.stats(); }

private:
    // Declared first: the walk frees its images through it.
    SdlBackend backend_;
    drawing::FrameWalk walk_;
};

}  // namespace desktop
