#pragma once
// Where the game's frame lies in a window of any size, and how large a
// window of the game's shape can open on a desktop. Drawing and touches use
// the same area, so a touch lands where its point is drawn.
#include <SDL.h>

#include "engine/geometry.h"

namespace desktop {

// The part of a window (width x height units) that shows the game's frame
// (hosts/common/letterbox.h), as SDL takes a rectangle.
SDL_Rect game_area(const eng::Size& game, int width, int height);

// The wanted size when it fits into room, else the largest size of its
// shape that does (whole units, at least 1). A room with no area fits
// anything: nothing is known of it.
eng::Size fit_inside(const eng::Size& wanted, const eng::Size& room);

}  // namespace desktop
