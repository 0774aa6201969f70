#pragma once
// The search stage: a scene strewn with objects, the level's bombs hidden
// under some of them by random draws, the heads-up display (lights, pause,
// time panel and clock, tries, more games), five tries, and the fade into
// the level's defusal stage once every bomb is found. One implementation for
// every level; the level's table (search_levels.h) holds what differs, and the
// thin named classes of search_stages.h give it the names the game uses.
#include <cstdint>
#include <vector>

#include "common/screen.h"
#include "stages/search/search_levels.h"
#include "stages/stage_frame.h"

// Scheduler keys of the search stage's callbacks.
constexpr const char* kTimerKey = "timer";
constexpr const char* kRedLightKey = "red_light_action";
constexpr const char* kGreenLightKey = "green_light_action";
constexpr const char* kGameOverKey = "game_over_action";

constexpr int kStartTries = 5;
constexpr int kRaisedBombZ = 100;
constexpr int kSearchGameOverZ = 200;
constexpr float kLightInterval = 1.0f;
constexpr float kLightOnTime = 0.5f;
constexpr float kRevealScaleTime = 0.5f;

class SearchStage : public StageLayer {
public:
    // --- the hunt: per bomb, and per bomb and hiding place --------------------------
    std::int32_t tries = 0;
    bool gameOver = false;
    std::int32_t placeCount[kMaxSearchBombs] = {};
    std::int32_t bombDraw[kMaxSearchBombs] = {};
    bool placed[kMaxSearchBombs][kMaxHidingPlaces] = {};
    bool found[kMaxSearchBombs] = {};

    // --- the scene, in the level's draw order (bomb slots hold their bomb) ----------
    std::vector<eng::Sprite*> sceneSprites;
    eng::Sprite* bombs[kMaxSearchBombs] = {};

    // --- the heads-up display ---------------------------------------------------------
    eng::Sprite* lightSprite = nullptr;  // "Light_1.png", never changed
    eng::Sprite* redLight = nullptr;
    eng::Sprite* greenLight = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* timePanel = nullptr;
    eng::Sprite* triesIcon = nullptr;
    eng::Label* triesLabel = nullptr;
    eng::Sprite* moreGamesButton = nullptr;

    const SearchLevel& level() const { return level_; }

    bool build();
    // The countdown callback, under kTimerKey.
    void timer(float elapsed);

    void stage_restart_countdown(float interval) override;

protected:
    // A stage on a level table that outlives it.
    explicit SearchStage(const SearchLevel& level);
    // The stage of the level whose search stage (defusal stage) the scene
    // factory opens, on its table in the level list. For a class the list
    // does not name the build fails, with a log line naming it.
    SearchStage(SceneFactory listed_as, const char* class_name);

    // The shared bodies of the named members.
    void red_light_action();
    void green_light_action();
    void search_game_over_action();

    void touch_pressed() override;
    void stage_game_over(float) override { search_game_over_action(); }

private:
    void add_scene();
    void add_heads_up_display();
    void schedule_red_light(float interval);
    void run_row(const SearchObjectRow& row);
    void find(const SearchObjectRow& row);
    void miss();
    bool all_found() const;

    const SearchLevel& level_;
    const char* unlistedClass_ = nullptr;  // a class the level list does not name
};
