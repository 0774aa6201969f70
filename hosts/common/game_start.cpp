/*
 * Creates the GameApp and runs its start calls in order, with the optional view hook between them.
 */
#include "hosts/common/game_start.h"

#include <new>

#include "app/game_app.h"
#include "engine/log.h"

GameApp* launch_game(const std::function<void()>& make_view) {
    eng::log_tag("main", "creating the application");
    GameApp* app = new GameApp();
    app->view_attributes();
    if (make_view) make_view();
    app->app_started();
    return app;
}
