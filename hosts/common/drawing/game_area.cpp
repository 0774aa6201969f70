/*
 * Scales the game by the smaller of the two axis ratios, so both sides fit, and centres the
 * result.
 */
#include "hosts/common/drawing/game_area.h"

#include <algorithm>
#include <cmath>

namespace drawing {

GameArea game_area(const eng::Size& game, int width, int height) {
    // The negated tests send NaN sizes here too.
    if (!(game.width > 0.f) || !(game.height > 0.f) || width <= 0 || height <= 0) return GameArea{0, 0, width, height};
    const double scale = std::min(width / static_cast<double>(game.width), height / static_cast<double>(game.height));
    const int w = std::clamp(static_cast<int>(std::lround(game.width * scale)), 1, width);
    const int h = std::clamp(static_cast<int>(std::lround(game.height * scale)), 1, height);
    // A 1024x768 game on 1920x1080 scales by 1.40625 to 1440x1080 at x 240.
    return GameArea{(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace drawing
