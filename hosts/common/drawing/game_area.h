#pragma once
// Where the game's frame lies on an output of any size. Drawing and touches
// use the same area, so a touch lands where its point is drawn.
#include "engine/geometry.h"

namespace drawing {

// Whole output pixels, y down from the output's top left corner.
struct GameArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The part of an output (width x height pixels) that shows the game's
// frame: the largest rectangle of the game's shape that fits, centred, in
// whole pixels; the rest is black bars on two opposite sides. An empty game
// or output gives the whole output.
GameArea game_area(const eng::Size& game, int width, int height);

}  // namespace drawing
