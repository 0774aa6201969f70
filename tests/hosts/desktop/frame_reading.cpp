/*
 * Reads colours back out of a drawn SDL surface. Both surface queries go through one pixel walk,
 * which hands their callbacks each pixel's centre in y-up coordinates with its colour, so
 * rectangles and results share the scene's axes. Naming a single colour needs no surface.
 */
#include "tests/hosts/desktop/frame_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

drawing::NamedColour reads_as(const Rgb& c) {
    const int channels[3] = {c.r, c.g, c.b};
    const int top = static_cast<int>(std::max_element(channels, channels + 3) - channels);
    int second = 0;
    for (int i = 0; i < 3; ++i)
        if (i != top) second = std::max(second, channels[i]);
    // The lead is taken over the runner-up: (70, 20, 10) leads by 50 and reads red, (200, 160, 0)
    // by only 40 and reads none, as does any tie for the top.
    if (channels[top] < 64 || channels[top] - second < 48) return drawing::NamedColour::none;
    return top == 0 ? drawing::NamedColour::red : top == 1 ? drawing::NamedColour::green : drawing::NamedColour::blue;
}

namespace {

// Every pixel of the surface, row by row (row 0 at the top).
template <typename F>
void each_pixel(SDL_Surface* s, F visit) {
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row) {
        // Rows are pitch bytes apart, which can be more than the width's worth of pixels.
        const Uint8* line = static_cast<const Uint8*>(s->pixels) + row * s->pitch;
        for (int col = 0; col < s->w; ++col) {
            Uint32 value = 0;
            std::memcpy(&value, line + col * s->format->BytesPerPixel, s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(value, s->format, &r, &g, &b);
            // With a height of 768, row 0 gets y 767.5 and row 767 gets 0.5.
            visit(eng::Vec2(col + 0.5f, s->h - row - 0.5f), Rgb{r, g, b});
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

std::vector<eng::Vec2> pixels_of(SDL_Surface* surface, const Rgb& colour, int tolerance, const eng::Rect& outside) {
    std::vector<eng::Vec2> found;
    // A rectangle without area excludes nothing.
    const bool skip = outside.size.width > 0.f && outside.size.height > 0.f;
    each_pixel(surface, [&](const eng::Vec2& p, const Rgb& c) {
        if (skip && outside.contains_point(p)) return;
        if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
            std::abs(c.b - colour.b) <= tolerance)
            found.push_back(p);
    });
    return found;
}

Rgb main_colour(SDL_Surface* surface, const eng::Rect& box) {
    std::map<long, int> counts;
    each_pixel(surface, [&](const eng::Vec2& p, const Rgb& c) {
        if (box.contains_point(p)) ++counts[(long(c.r) << 16) | (c.g << 8) | c.b];
    });
    // No pixel centre fell inside the box; -1 matches no real channel.
    if (counts.empty()) return Rgb{-1, -1, -1};
    // On equal counts the smallest packed colour wins, since the map is ordered and the first
    // maximum is kept.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return Rgb{static_cast<int>(most->first >> 16), static_cast<int>((most->first >> 8) & 0xff),
               static_cast<int>(most->first & 0xff)};
}
