/*
 * Logs one line, creates the GameApp and makes its two start calls in order, view_attributes
 * before app_started.
 */
#include "hosts/headless/game_start.h"

#include <new>

#include "app/game_app.h"
#include "engine/log.h"

GameApp* launch_game() {
    eng::log_tag("main", "creating the application");
    GameApp* app = new GameApp();
    app->view_attributes();
    app->app_started();
    return app;
}
