#pragma once
// What every stage of a level shares, search and defusal alike: the clock
// labels, the countdown tick and its explosion, the pause overlay with its
// three buttons, and the game-over overlay. Written once; a stage tells the
// shared code how it differs through a StageRules table and a few hooks.
//
// How a stage uses it (SearchStage and DefusalStage do):
//   - derive from StageLayer (not ScreenLayer) and pass its constructor a
//     StageRules that outlives the stage (keep it in the level table); the
//     level list sets the restart's scene, the level's search stage;
//   - in build: read_design_scale() before it lays anything out, later
//     stage_clock(*this, its style), and schedule its countdown under
//     rules.countdown_key;
//   - its countdown callback (timer, bomb_timer) calls stage_countdown_tick;
//   - override stage_game_over(float) to run its own game-over action, whose
//     body is stage_game_over_action(*this); the time-out schedules it once,
//     kGameOverDelay after the explosion, under stage_game_over_key();
//   - add its pause button with add_pause_button and test it in its touch
//     with press_pause_button (pause_button.h): the click, then
//     pause_action(), by default stage_pause_action(*this); the overlay's
//     buttons are bound to the shared resume, map and restart;
//   - override stage_on_explosion() for anything it does between the
//     explosion sound and the particle system (every defusal stage sets
//     `exploded` there).
#include <cstdint>

#include "common/scene_links.h"
#include "common/screen.h"

namespace eng {
class Label;
class Menu;
class MenuItemImage;
class ParticleSystem;
class Scene;
}  // namespace eng

// Font, file and timing shared by every stage.
constexpr const char* kClockFont = "AlphaMaleModern";
constexpr const char* kExplosionParticleFile = "trnwk_particl.plist";
constexpr float kGameOverDelay = 0.5f;    // explosion -> game-over overlay
constexpr float kResumeInterval = 1.0f;   // search countdown and red light after a resume
constexpr float kResumeMoveTime = 2.0f;   // the dismissed pause overlay's move
constexpr float kResumeTargetY = 1000.f;  // design y of the dismissed overlay
constexpr float kResumeBackY = 100000.f;  // window y the back jumps to

// Where a stage shows its clock: the design centres and font sizes of the
// minutes, colon and seconds labels, and one colour for the three.
struct StageClockStyle {
    eng::Vec2 positions[3];
    float font_sizes[3];
    eng::Color3B colour;
};
// On the search stages' time panel.
extern const StageClockStyle kSearchClockStyle;

// How one stage class differs in the shared code.
struct StageRules {
    // A search stage's pause stops its countdown and red light and the resume
    // starts them again; a defusal stage's pause stops nothing.
    bool search_stage = false;
    // Scheduler keys: the countdown ("timer" or "bomb_timer"), the red light
    // (null in a stage without one), and the one-shot game-over action of a
    // stage that does not name its own (stage_game_over_key: the defusal
    // stages schedule it under their named member's name).
    const char* countdown_key = "timer";
    const char* red_light_key = nullptr;
    const char* game_over_key = "game_over_action";
    int pause_z = 0;      // z of the pause overlay's five menus
    int game_over_z = 0;  // z of the game-over overlay's four menus
    // The explosion first silences every sound effect still playing.
    bool stops_all_effects = false;
    // Debug line written first at the time-out, or null.
    const char* time_out_log = nullptr;
    // The countdown tick also writes view1_Second and view1_Minutes.
    bool writes_view1_clock = false;
    // Played by the pause after the pause button's own click, or null.
    const char* extra_pause_sound = nullptr;
    // What the restart button sets before it opens the level's search stage.
    bool restart_resets_time = false;
    std::int32_t* restart_counter = nullptr;  // set to 0 when not null
    SceneFactory restart_scene = nullptr;     // without one the restart logs and stays
};

class StageLayer : public ScreenLayer {
public:
    // --- the clock (stage_clock) and the explosion (stage_time_out) -------------
    eng::Label* minutesLabel = nullptr;
    eng::Label* colonLabel = nullptr;
    eng::Label* secondsLabel = nullptr;
    eng::ParticleSystem* explosionParticle = nullptr;

    // --- the pause overlay: the newest one; earlier ones stay where they are ----
    eng::MenuItemImage* pauseBackItem = nullptr;
    eng::MenuItemImage* pausePanelItem = nullptr;
    eng::MenuItemImage* pauseMapItem = nullptr;
    eng::MenuItemImage* pausePlayItem = nullptr;
    eng::MenuItemImage* pauseRefreshItem = nullptr;
    eng::Menu* pauseBackMenu = nullptr;
    eng::Menu* pausePanelMenu = nullptr;
    eng::Menu* pauseMapMenu = nullptr;
    eng::Menu* pausePlayMenu = nullptr;
    eng::Menu* pauseRefreshMenu = nullptr;

    // --- the game-over overlay: the newest one ------------------------------------
    eng::MenuItemImage* gameOverBackItem = nullptr;
    eng::MenuItemImage* gameOverTitleItem = nullptr;
    eng::MenuItemImage* gameOverHomeItem = nullptr;
    eng::MenuItemImage* gameOverRefreshItem = nullptr;
    eng::Menu* gameOverBackMenu = nullptr;
    eng::Menu* gameOverTitleMenu = nullptr;
    eng::Menu* gameOverHomeMenu = nullptr;
    eng::Menu* gameOverRefreshMenu = nullptr;

    const StageRules& stage_rules() const { return rules_; }

    // --- hooks of the shared code -------------------------------------------------
    // The stage's own pause action, run by its pause button after the click
    // (stage_pause_action unless the stage names its own).
    virtual void pause_action();
    // The stage's own game-over action, scheduled once by the time-out under
    // this key.
    virtual void stage_game_over(float elapsed) = 0;
    virtual const char* stage_game_over_key() const { return rules_.game_over_key; }
    // Between the explosion sound and the particle system.
    virtual void stage_on_explosion() {}
    // Search stages: schedule the countdown and the red light again, both
    // every `interval` (the resume).
    virtual void stage_restart_countdown(float /*interval*/) {}

protected:
    explicit StageLayer(const StageRules& rules) : rules_(rules) {}

private:
    const StageRules& rules_;
};

// Adds the minutes, colon and seconds labels ("00" ":" "00") at z 0 and
// stores them in the stage. Needs the stage's design scales.
void stage_clock(StageLayer& stage, const StageClockStyle& style);
// One tick: while TIME is above 0 the beep, TIME lowered and shown in the
// seconds label; at 0 the explosion; below 0 nothing.
void stage_countdown_tick(StageLayer& stage);
// The explosion at the window's centre, the countdown stopped, the stage's
// game-over action kGameOverDelay later.
void stage_time_out(StageLayer& stage);

// The pause overlay (the caller has played the click).
void stage_pause_action(StageLayer& stage);
// Resume: the click, the overlay sent up and away, a search stage's
// countdown and red light again every kResumeInterval.
void stage_pause_play_action(StageLayer& stage);
// Restart: the click, what the rules reset, the level's search stage at once.
void stage_pause_refresh_action(StageLayer& stage);
// Level map: the click, the level map at once; no global changes.
void stage_pause_map_action(StageLayer& stage);
// The game-over overlay, after stopping the countdown (and red light).
void stage_game_over_action(StageLayer& stage);
