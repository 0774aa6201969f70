#pragma once
// The title screen: a burning scene with four falling titles, the play
// button (to the level map, with its intro), the sound switch, and the
// more-games button (a full-screen ad).
#include "common/screen.h"

class Home_Screen : public Screen<Home_Screen> {
public:
    static constexpr const char* kClassName = "Home_Screen";
    bool build();

    // Starts the two-frame flame, repeated for the life of the screen.
    void flame_aimation();

    eng::Sprite* moreGamesButton = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* soundButton = nullptr;
    eng::Sprite* titleImages[4] = {};
    eng::Sprite* fireSprites[4] = {};
    eng::Sprite* flame = nullptr;
    eng::ParticleSystem* smokeEffects[2] = {};

protected:
    void touch_pressed() override;

private:
    void show_sound_state();
};
