#include "stages/defusal/defusal_levels.h"

#include "common/game_state.h"
#include "stages/defusal/defusal_stages.h"
#include "stages/search/search_stages.h"

// The bomb and wire images of levels 1 to 5. Their hit and cut boxes are
// scaled like everything else, and the clock on the bomb is small and black.
const DefusalBombArt kFirstBombArt = {
    "View1_Bomb_1.png",
    {"View1_Bomb_3.png", "View1_Bomb_2.png"},
    "View1_Wire_Blue_1.png",
    {
        {"View1_Wire_Red_2.png", "View1_Wire_Red_3.png"},
        {"View4_Wire_Green_2.png", "View4_Wire_Green_3.png"},
        {"View1_Wire_Blue_2.png", "View1_Wire_Blue_3.png"},
    },
    1.0f,
    1.0f,
    eng::Color3B::black(),
    {24.f, 24.f, 24.f},
};

// Level 1's close-up; levels 2 and 4 share it.
const DefusalLayout kLevel1BombLayout = {
    {512.f, 384.f},
    {
        {{767.f, 392.f}, {773.f, 448.f}, {{766.f, 385.f}, {774.f, 385.f}}},
        {{769.f, 435.f}, {800.f, 399.f}, {{778.f, 438.f}, {774.f, 434.f}}},
        {{818.f, 421.f}, {842.f, 342.f}, {{813.f, 420.f}, {818.f, 424.f}}},
    },
    {{572.f, 388.f}, {638.f, 342.f}},
    {{626.f, 332.f}, {652.f, 332.f}, {677.f, 332.f}},
    {739.f, 123.f},
};

namespace {

// What every defusal stage tells the shared stage code alike: its countdown
// is bomb_timer, it has no red light, and its pause stops nothing.
StageRules defusal_rules(const char* game_over_action, eng::Scene* (*search_scene)()) {
    StageRules rules;
    rules.search_stage = false;
    rules.countdown_key = "bomb_timer";
    rules.red_light_key = nullptr;
    rules.game_over_key = game_over_action;
    rules.pause_z = 0;
    rules.game_over_z = 0;
    rules.time_out_log = "+++++++++++++++++++";
    rules.restart_scene = search_scene;
    return rules;
}

}  // namespace

const DefusalLevel kDefusalLevel1 = [] {
    DefusalLevel level;
    level.number = 1;
    level.class_name = "View_1_1";
    level.level_completed = "View1_Level_Completed";
    level.art = &kFirstBombArt;
    level.layout = &kLevel1BombLayout;
    level.background = "View1_Bomb_Bg.png";
    level.whole_red_wire = "View3_wire_Red_1.png";
    level.whole_green_wire = "View1_Wire_Green_1.png";
    level.bombs = 1;
    level.own_scene = &View_1_1::scene;
    level.panel_log = PanelLogValue::time_left;
    level.rules = defusal_rules("view1_1_game_over_action", &View_1::scene);
    level.rules.stops_all_effects = true;
    level.rules.restart_resets_time = true;
    return level;
}();

const DefusalLevel kDefusalLevel2 = [] {
    DefusalLevel level;
    level.number = 2;
    level.class_name = "View2_1";
    level.level_completed = "View2_1_Level_Completed";
    level.art = &kFirstBombArt;
    level.layout = &kLevel1BombLayout;
    level.background = "View2_Bomb_Bg.png";
    level.whole_red_wire = "View3_wire_Red_1.png";
    level.whole_green_wire = "View1_Wire_Green_1.png";
    level.bombs = 2;
    level.bomb_counter = &view2_bomb_count;
    level.own_scene = &View2_1::scene;
    level.panel_log = PanelLogValue::minutes;
    level.rules = defusal_rules("View2_1_game_over_action", &View2::scene);
    level.rules.stops_all_effects = true;
    level.rules.extra_pause_sound = "button-11.mp3";
    level.rules.restart_counter = &view2_bomb_count;
    return level;
}();
