/*
 * Runs what the stages share around their play: the clock, the countdown that ends in an
 * explosion, and the pause and game-over overlays. Each tick spends the global TIME; at zero the
 * time-out sets off the explosion and schedules the stage's own stage_game_over after a delay.
 * Both overlays are rows of menus whose pointers are kept in the stage, and the resume moves the
 * ones the pause created. Where stages differ, the functions read StageRules instead of asking for
 * the stage's type.
 */
#include "stages/stage_frame.h"

#include "common/game_state.h"
#include "common/hud_label.h"
#include "common/scene_links.h"
#include "common/sound.h"

namespace {

// Design points of the pause overlay's panel (x only: it lies at the window's
// centre) and three buttons, which the resume moves up, and of the game-over
// overlay's two buttons.
constexpr float kPanelX = 512.f;
// The x values serve twice, for placing the buttons and as the resume's targets, so a button moved
// here still leaves along its own column.
constexpr float kPlayX = 307.f, kPlayY = 367.f;
constexpr float kMapX = 529.f, kMapY = 316.f;
constexpr float kRefreshX = 728.f, kRefreshY = 368.f;
constexpr float kHomeX = 405.f, kHomeY = 318.f;
constexpr float kGameOverRefreshX = 669.f, kGameOverRefreshY = 308.f;

constexpr const char* kOverlayBackImage = "pause_screen_back.png";
constexpr const char* kPausePanelImage = "pause_screen_1.png";
constexpr const char* kPausePlayImage = "Pause_screen_play.png";
constexpr const char* kPauseMapImage = "Pause_screen_map.png";
constexpr const char* kRefreshImage = "Pause_screen_refresh.png";
constexpr const char* kGameOverTitleImage = "Game_Over_1.png";
constexpr const char* kGameOverHomeImage = "Game_Over_home.png";

// The red light is optional: a stage without one leaves its key null, whereas the countdown key is
// used unchecked.
void stop_countdown_and_light(StageLayer& stage) {
    const StageRules& rules = stage.stage_rules();
    stage.unschedule(rules.countdown_key);
    if (rules.red_light_key) stage.unschedule(rules.red_light_key);
}

}  // namespace

const StageClockStyle kSearchClockStyle = {
    {eng::Vec2(166.f, 653.f), eng::Vec2(188.f, 653.f), eng::Vec2(206.f, 653.f)},
    {24.f, 24.f, 24.f},
    eng::Color3B::white(),
};

// The style's arrays are read in the order minutes, colon, seconds. The double pointers let one
// loop fill three separate label fields of the stage, which must be set before the first tick
// writes to secondsLabel.
void stage_clock(StageLayer& stage, const StageClockStyle& style) {
    const char* texts[3] = {"00", ":", "00"};
    eng::Label** fields[3] = {&stage.minutesLabel, &stage.colonLabel, &stage.secondsLabel};
    for (int i = 0; i < 3; ++i) {
        *fields[i] = add_hud_label(stage, texts[i], kClockFont, style.font_sizes[i], style.positions[i].x,
                                   style.positions[i].y, style.colour);
    }
}

// The tick that takes TIME from 1 to 0 still beeps and shows 00; the explosion comes one tick
// later. A negative TIME does nothing.
void stage_countdown_tick(StageLayer& stage) {
    if (TIME > 0) {
        play_sound_effect(kBeepSound);
        TIME = TIME - 1;
        if (stage.stage_rules().writes_view1_clock) {
            // With TIME at 75 after the decrement this gives second 15 and minute 1, while the
            // label below shows the whole count, 75.
            view1_Second = TIME % 60;
            view1_Minutes = (TIME / 60) % 60;
        }
        stage.secondsLabel->set_string(eng::format("%02d", TIME));
    } else if (TIME == 0) {
        stage_time_out(stage);
    }
}

void stage_time_out(StageLayer& stage) {
    const StageRules& rules = stage.stage_rules();
    if (rules.time_out_log) eng::log("%s", rules.time_out_log);
    // Must come before the explosion sound, which it would otherwise cut off.
    if (rules.stops_all_effects) eng::AudioEngine::instance().stop_all_effects();
    play_sound_effect(kExplosionSound);
    stage.stage_on_explosion();
    stage.explosionParticle = eng::ParticleSystem::create(kExplosionParticleFile);
    // In window units: the effect is not scaled to the design canvas.
    stage.explosionParticle->set_position(stage.window_centre());
    stage.add_child(stage.explosionParticle, 0);
    // TIME stays at 0, so a countdown left running would set off another explosion on its next
    // tick.
    stage.unschedule(rules.countdown_key);
    StageLayer* self = &stage;
    stage.schedule_once(
        stage.stage_game_over_key(), [self](float elapsed) { self->stage_game_over(elapsed); }, kGameOverDelay);
}

void StageLayer::pause_action() { stage_pause_action(*this); }

void stage_pause_action(StageLayer& stage) {
    const StageRules& rules = stage.stage_rules();
    // Other stages keep their countdown scheduled as far as this function goes; the resume makes
    // the same distinction.
    if (rules.search_stage) stop_countdown_and_light(stage);
    if (rules.extra_pause_sound) play_sound_effect(rules.extra_pause_sound);

    StageLayer* self = &stage;
    const int z = rules.pause_z;
    const eng::Vec2 centre = stage.window_centre();
    // Back and panel get no callback; they are menus like the buttons, so the resume can move them
    // the same way.
    stage.pauseBackMenu = stage.add_image_menu(kOverlayBackImage, centre, nullptr, &stage.pauseBackItem, z);
    stage.pausePanelMenu = stage.add_image_menu(kPausePanelImage, centre, nullptr, &stage.pausePanelItem, z);
    stage.pausePlayMenu = stage.add_image_menu(
        kPausePlayImage, stage.design_point(kPlayX, kPlayY), [self](eng::Node*) { stage_pause_play_action(*self); },
        &stage.pausePlayItem, z);
    stage.pauseMapMenu = stage.add_image_menu(
        kPauseMapImage, stage.design_point(kMapX, kMapY), [self](eng::Node*) { stage_pause_map_action(*self); },
        &stage.pauseMapItem, z);
    stage.pauseRefreshMenu = stage.add_image_menu(
        kRefreshImage, stage.design_point(kRefreshX, kRefreshY),
        [self](eng::Node*) { stage_pause_refresh_action(*self); }, &stage.pauseRefreshItem, z);
}

void stage_pause_play_action(StageLayer& stage) {
    play_sound_effect(kClickSound);
    if (stage.stage_rules().search_stage) stage.stage_restart_countdown(kResumeInterval);

    // The back jumps away at once, while the panel and the buttons glide. All of these pointers
    // come from the pause, which must have run first.
    stage.pauseBackMenu->set_position(0.f, kResumeBackY);
    // Above the canvas on every window: the target height follows the
    // window's scale, so a tall window does not leave the overlay in view.
    const float y = kResumeTargetY * stage.designScaleY;
    struct Target {
        eng::Menu* menu;
        float x;
    };
    const Target targets[4] = {{stage.pausePanelMenu, kPanelX},
                               {stage.pausePlayMenu, kPlayX},
                               {stage.pauseMapMenu, kMapX},
                               {stage.pauseRefreshMenu, kRefreshX}};
    for (const Target& t : targets) {
        const eng::Vec2 to(stage.windowSize.width / kDesignWidth * t.x, y);
        t.menu->run_action(eng::EaseBackInOut::create(eng::MoveTo::create(kResumeMoveTime, to)));
    }
}

void stage_pause_refresh_action(StageLayer& stage) {
    play_sound_effect(kClickSound);
    const StageRules& rules = stage.stage_rules();
    // Time and counter are set before the new scene is built, so its set-up already finds the
    // fresh values. A null counter means there is none to clear.
    if (rules.restart_resets_time) TIME = 60;
    if (rules.restart_counter) *rules.restart_counter = 0;
    show_scene(linked_scene(rules.restart_scene, "search stage"));
}

void stage_pause_map_action(StageLayer&) {
    play_sound_effect(kClickSound);
    show_scene(level_map_scene());
}

void stage_game_over_action(StageLayer& stage) {
    // Stops both timers whatever the kind of stage, unlike the pause. After a time-out the
    // countdown is already gone, but the red light may still be running.
    stop_countdown_and_light(stage);

    StageLayer* self = &stage;
    const int z = stage.stage_rules().game_over_z;
    const eng::Vec2 centre = stage.window_centre();
    stage.gameOverBackMenu = stage.add_image_menu(kOverlayBackImage, centre, nullptr, &stage.gameOverBackItem, z);
    stage.gameOverTitleMenu = stage.add_image_menu(kGameOverTitleImage, centre, nullptr, &stage.gameOverTitleItem, z);
    // Both buttons reuse the pause overlay's actions, so a change to those alters the game-over
    // overlay too.
    stage.gameOverHomeMenu = stage.add_image_menu(
        kGameOverHomeImage, stage.design_point(kHomeX, kHomeY), [self](eng::Node*) { stage_pause_map_action(*self); },
        &stage.gameOverHomeItem, z);
    stage.gameOverRefreshMenu = stage.add_image_menu(
        kRefreshImage, stage.design_point(kGameOverRefreshX, kGameOverRefreshY),
        [self](eng::Node*) { stage_pause_refresh_action(*self); }, &stage.gameOverRefreshItem, z);
}
