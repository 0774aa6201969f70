#include "hosts/desktop/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/letterbox.h"

namespace desktop {

SDL_Rect game_area(const eng::Size& game, int width, int height) {
    const GameArea area = ::game_area(game, width, height);
    return SDL_Rect{area.x, area.y, area.w, area.h};
}

eng::Size fit_inside(const eng::Size& wanted, const eng::Size& room) {
    if (!(room.width > 0.f) || !(room.height > 0.f)) return wanted;
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    const double scale =
        std::min(room.width / static_cast<double>(wanted.width), room.height / static_cast<double>(wanted.height));
    // Rounding error must not take a unit off an exact fit: 1920 x 1080 in
    // a room 1280 wide is 1280 x 720.
    auto side = [scale](float length) { return static_cast<float>(std::max(1.0, std::floor(length * scale + 1e-6))); };
    return eng::Size(side(wanted.width), side(wanted.height));
}

}  // namespace desktop
