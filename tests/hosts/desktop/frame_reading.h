#pragma once
// Reading a drawn frame as a player reads the screen: which colour a pixel
// reads as and where a colour shows.
#include <SDL.h>

#include <vector>

#include "engine/geometry.h"
#include "hosts/common/drawing/stand_in.h"
#include "tests/hosts/desktop/drawing_fixture.h"

// Red, green or blue when one channel clearly leads the other two (by 48 or
// more, and at 64 or more), else none: what a player would call the colour,
// dark shades included.
drawing::NamedColour reads_as(const Rgb& c);

// Pixel centres in drawing coordinates (y up) of the surface's pixels whose
// every channel lies within tolerance of the colour, outside an area.
std::vector<eng::Vec2> pixels_of(SDL_Surface* surface, const Rgb& colour, int tolerance,
                                 const eng::Rect& outside = eng::Rect());
// The most common colour of the pixels inside a rectangle (drawing
// coordinates): the fill of a labelled stand-in.
Rgb main_colour(SDL_Surface* surface, const eng::Rect& box);
