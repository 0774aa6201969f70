#include "app/game_app.h"

#include "app/scene_wiring.h"
#include "common/game_state.h"
#include "common/progress.h"
#include "common/sound.h"
#include "engine/engine.h"
#include "screens/loading_screen.h"
#include "stages/levels.h"

namespace {

// The first-run flag and both progress defaults go out in one flush: a
// process that ends in between must never leave the flag without the
// progress, or progress would never be saved again. A store that lost only
// its flag (a damaged line) keeps the progress it still holds.
void set_first_run_defaults(eng::SettingsStore& store) {
    store.set_bool(kKeyRunMoreThanOnce, true);
    if (!store.has_key(kKeyLevel)) store.set_int(kKeyLevel, Default_Level);
    if (!store.has_key(kKeyCurrentLevel)) store.set_int(kKeyCurrentLevel, Current_Level);
}

}  // namespace

void GameApp::view_attributes() {
    eng::ViewAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    eng::GLView::set_view_attributes(attributes);
}

bool GameApp::app_started() {
    wire_scenes();
    eng::Director& director = eng::Director::instance();
    if (!director.view()) director.set_view(eng::GLView::create("My Game"));
    director.set_display_stats(false);
    director.set_animation_interval(1.0 / 60.0);

    // The loading screen is up before any setting is read.
    if (eng::Scene* scene = LoadingScreen::createScene()) director.run_with_scene(scene);

    // The host opened the store with the game's rules (app/game_settings.h).
    eng::SettingsStore& store = eng::SettingsStore::instance();
    const int levels = level_count();
    const bool first_run = !store.get_bool(kKeyRunMoreThanOnce, false);
    if (first_run) set_first_run_defaults(store);
    // A broken pair is mended in the same flush as the first-run defaults.
    if (mend_progress(store, levels) || first_run) store.flush();

    Level_Selection = store.get_int(kKeyLevel, 0);
    eng::log("Get_Level============================================%d", Level_Selection);
    Current_Level_Int = store.get_int(kKeyCurrentLevel, 0);
    eng::log("Current_Level_Int========================================%d", Current_Level_Int);

    // The sound switch is applied by the title screen; every process starts
    // with it on.
    eng::AudioEngine::instance().play_background_music(kBackgroundMusic, true);
    return true;
}

void GameApp::app_to_background() {
    eng::Director::instance().pause();
    eng::AudioEngine::instance().pause_background_music();
}

void GameApp::app_to_foreground() {
    eng::Director::instance().resume();
    eng::AudioEngine::instance().resume_background_music();
}
