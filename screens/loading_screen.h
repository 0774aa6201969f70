#pragma once
// The first screen: the banner ad, a landscape, a bar that fills by one
// percent every 0.1 s with its percentage, and three blinking dots. When the
// bar is full the title screen fades in. The bar measures time only. It takes
// no touches: it registers no listener.
#include <cstdint>

#include "common/screen.h"

class LoadingScreen : public Screen<LoadingScreen> {
public:
    static constexpr const char* kClassName = "LoadingScreen";
    // The loading screen's scene factory goes by this name.
    static eng::Scene* createScene() { return scene(); }
    bool build();

    // Every 0.1 s: one percent more, or the change to the title when full.
    void loadingProcess(float elapsed);
    // Every 1.5 s: one blink cycle of the three dots.
    void dotAction(float elapsed);
    // Once: the title screen behind a 1.0 s fade.
    void replaceScreen(float elapsed);

    eng::Sprite* background = nullptr;
    eng::Sprite* landscape = nullptr;
    eng::Sprite* loadingDots[3] = {};
    eng::Sprite* barFrame = nullptr;
    eng::ProgressTimer* progressBar = nullptr;
    std::int32_t percent = 0;
    eng::Label* percentLabel = nullptr;
};
