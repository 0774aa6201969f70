#pragma once
// The more-games button of the title screen and of the search stages.
class ScreenLayer;
namespace eng {
class Sprite;
}

constexpr const char* kMoreGamesImage = "moregames.png";

// When the screen's last touch lies on the button: the full-screen ad, and
// the button pressed in and out again (no sound). Returns whether it did.
bool press_more_games(const ScreenLayer& screen, eng::Sprite* button);
