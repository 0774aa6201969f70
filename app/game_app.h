#pragma once
// The game's application object: the one object through which the engine
// hands control to the game. It configures the engine, puts the loading
// screen up, prepares the saved progress and starts the background music.
#include "engine/application.h"

class GameApp : public eng::Application {
public:
    GameApp() = default;
    ~GameApp() override = default;

    bool app_started() override;
    void app_to_background() override;
    void app_to_foreground() override;
    void view_attributes() override;
};
