/*
 * Fits the game's shape into a window and converts points both ways. set_sizes computes the area
 * once, and both conversions read it, so it has to run again after either size changes.
 */
#include "hosts/common/letterbox.h"

#include <algorithm>
#include <cmath>

GameArea game_area(const eng::Size& game, int width, int height) {
    if (!(game.width > 0.f) || !(game.height > 0.f) || width <= 0 || height <= 0) return GameArea{0, 0, width, height};
    // The tighter side sets the scale: 1024x768 in 1920x1080 gives min(1.875, 1.40625), so the
    // area is 1440x1080 at x 240, y 0.
    const double scale = std::min(width / static_cast<double>(game.width), height / static_cast<double>(game.height));
    // Rounding could reach 0 in a very thin window; the clamp keeps at least one unit.
    const int w = std::clamp(static_cast<int>(std::lround(game.width * scale)), 1, width);
    const int h = std::clamp(static_cast<int>(std::lround(game.height * scale)), 1, height);
    return GameArea{(width - w) / 2, (height - h) / 2, w, h};
}

void Letterbox::set_sizes(const eng::Size& window, const eng::Size& view) {
    window_ = window;
    view_ = view;
    area_ = game_area(view, static_cast<int>(std::lround(window.width)), static_cast<int>(std::lround(window.height)));
}

eng::Vec2 Letterbox::window_to_view(float x, float y) const {
    const float sx = area_.w > 0 ? view_.width / static_cast<float>(area_.w) : 1.f;
    const float sy = area_.h > 0 ? view_.height / static_cast<float>(area_.h) : 1.f;
    return eng::Vec2(std::clamp((x - static_cast<float>(area_.x)) * sx, 0.f, view_.width),
                     std::clamp((y - static_cast<float>(area_.y)) * sy, 0.f, view_.height));
}

// Unlike window_to_view, this doesn't clamp: a point outside the view lands outside the area.
eng::Vec2 Letterbox::view_to_window(float x, float y) const {
    const float sx = view_.width > 0.f ? static_cast<float>(area_.w) / view_.width : 1.f;
    const float sy = view_.height > 0.f ? static_cast<float>(area_.h) / view_.height : 1.f;
    return eng::Vec2(static_cast<float>(area_.x) + x * sx, static_cast<float>(area_.y) + y * sy);
}
