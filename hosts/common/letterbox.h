#pragma once
// Where the game's frame lies in a window of any size, and how window
// points map back to the game's view. The game keeps its own size; its
// frame is scaled to the largest area of its shape that fits the window,
// centred, with black bars on two opposite sides. Drawing and touches use
// the same area, so a touch lands where its point is drawn; a point outside
// the area (in a bar, or outside the window) is held at the area's nearest
// edge, so a drag that leaves it goes on along the edge and still ends.
#include "engine/geometry.h"

// A rectangle of whole window units, from the window's top left.
struct GameArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The part of a window (width x height units) that shows a game of that
// size. An empty game or window gives the whole window.
GameArea game_area(const eng::Size& game, int width, int height);

class Letterbox {
public:
    // window: the window's size in its own units; view: the game's.
    void set_sizes(const eng::Size& window, const eng::Size& view);
    const eng::Size& window() const { return window_; }
    const eng::Size& view() const { return view_; }
    const GameArea& area() const { return area_; }

    // A window point (origin top left, y down) -> the view point under it
    // (the same orientation), held inside the view.
    eng::Vec2 window_to_view(float x, float y) const;
    // A view point -> the window point drawn there.
    eng::Vec2 view_to_window(float x, float y) const;

private:
    eng::Size window_{1024.f, 768.f};
    eng::Size view_{1024.f, 768.f};
    GameArea area_{0, 0, 1024, 768};
};
