/*
 * Tests the screen's stored touch against the button, so touchPoint must be set first; a miss
 * changes nothing and shows no ad.
 */
#include "common/more_games.h"

#include "common/scale_pulse.h"
#include "common/screen.h"

namespace {

constexpr float kPressFactor = 0.9f;
constexpr float kPressTime = 0.1f;  // in, and again out

}  // namespace

bool press_more_games(const ScreenLayer& screen, eng::Sprite* button) {
    if (!button->bounding_box().contains_point(screen.touchPoint)) return false;
    eng::Ads::instance().show_full_screen();
    scale_pulse(screen, button, kPressFactor, kPressTime, kPressTime);
    return true;
}
