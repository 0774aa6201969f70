#pragma once
// How an image the asset folder lacks is drawn: a filled rectangle of the
// image's size with a darker two-pixel outline and the file name written
// small in its top left corner.
//
// The fill colour is a pure function of the file name, so anyone can tell
// what a stand-in will look like: h = 32-bit FNV-1a of the name's bytes
// (offset basis 2166136261, prime 16777619), then
//   red   = 64 + ((h      ) & 0xff) / 2
//   green = 64 + ((h >>  8) & 0xff) / 2
//   blue  = 64 + ((h >> 16) & 0xff) / 2
// which keeps every channel between 64 and 191, light enough for the dark
// outline and dark enough for the white name. The outline is the fill halved.
#include <cstdint>
#include <string>

#include "engine/geometry.h"

namespace desktop {

std::uint32_t fnv1a(const std::string& text);
eng::Color3B stand_in_fill(const std::string& file);
eng::Color3B stand_in_outline(const std::string& file);
constexpr int kStandInOutline = 2;  // pixels of the outline, inside the rectangle

}  // namespace desktop
