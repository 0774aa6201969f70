#pragma once
// Each level's defusal table, as its close-up is laid out, and the two bomb
// arts and the close-ups the levels share: constants that the compiler
// builds, before the level list (stages/levels.h) joins each table to its
// level's search stage; the stages run on the joined tables.
#include "common/game_state.h"
#include "stages/defusal/defusal_levels.h"

// The bomb and wire images of levels 1 to 5. Their hit and cut boxes are
// scaled like everything else, and the clock on the bomb is small and black.
inline constexpr DefusalBombArt kFirstBombArt = {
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

// Level 6's bomb and wire images, drawn in levels 6 to 10. The hit boxes are
// half and the cut box a fifth of the design scale, so the cut point is
// small and must be brought onto the wire with care; the clock is large and
// white.
inline constexpr DefusalBombArt kSecondBombArt = {
    "View6_Bomb_1.png",
    {"View6_Bomb_3.png", "View6_Bomb_2.png"},
    "View6_Wire_Blue_1.png",
    {
        {"View6_Wire_red_2.png", "View6_Wire_red_3.png"},
        {"View6_Wire_Green_2.png", "View6_Wire_Green_3.png"},
        {"View6_Wire_Blue_2.png", "View6_Wire_Blue_3.png"},
    },
    0.5f,
    0.2f,
    eng::Color3B::white(),
    {50.f, 48.f, 50.f},
};

// The close-ups, where the parts of a bomb art stand. Level 1's serves levels
// 2 and 4; level 5 moves one cut half of it. Level 6's serves levels 7 to 9.
// Levels 3 and 10 have their own. Each wire: {whole wire, hit box, {first
// cut half, second cut half}}.
inline constexpr DefusalLayout kLevel1BombLayout = {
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

// Level 1's, with the first blue cut half on the second's height.
inline constexpr DefusalLayout kLevel5BombLayout = [] {
    DefusalLayout layout = kLevel1BombLayout;
    layout.wires[kBlueWire].cut_halves[0] = eng::Vec2(813.f, 424.f);
    return layout;
}();

// The first bomb art lower on the canvas and left of level 1's.
inline constexpr DefusalLayout kLevel3BombLayout = {
    {455.f, 256.f},
    {
        {{717.f, 262.f}, {727.f, 317.f}, {{721.f, 265.f}, {717.f, 258.f}}},
        {{719.f, 302.f}, {778.f, 287.f}, {{714.f, 298.f}, {722.f, 301.f}}},
        {{758.f, 299.f}, {860.f, 254.f}, {{752.f, 297.f}, {760.f, 296.f}}},
    },
    {{497.f, 259.f}, {567.f, 217.f}},
    {{561.f, 202.f}, {586.f, 202.f}, {608.f, 202.f}},
    {863.f, 94.f},
};

inline constexpr DefusalLayout kLevel6BombLayout = {
    {512.f, 384.f},
    {
        {{689.f, 360.f}, {738.f, 274.f}, {{729.f, 291.f}, {792.f, 382.f}}},
        {{699.f, 380.f}, {739.f, 353.f}, {{676.f, 331.f}, {774.f, 416.f}}},
        {{729.f, 369.f}, {829.f, 393.f}, {{690.f, 437.f}, {803.f, 351.f}}},
    },
    {{512.f, 386.f}, {508.f, 371.f}},
    {{452.f, 373.f}, {504.f, 373.f}, {567.f, 373.f}},
    {739.f, 123.f},
};

// The second bomb art lower on the canvas, the cutter in the bottom right.
inline constexpr DefusalLayout kLevel10BombLayout = {
    {541.f, 246.f},
    {
        {{721.f, 227.f}, {805.f, 146.f}, {{692.f, 177.f}, {815.f, 277.f}}},
        {{728.f, 249.f}, {786.f, 235.f}, {{692.f, 195.f}, {803.f, 292.f}}},
        {{756.f, 229.f}, {855.f, 251.f}, {{710.f, 294.f}, {829.f, 210.f}}},
    },
    {{535.f, 247.f}, {529.f, 239.f}},
    {{468.f, 241.f}, {523.f, 241.f}, {586.f, 241.f}},
    {879.f, 77.f},
};

namespace defusal_tables {

// What every level's defusal stage shares: its countdown is bomb_timer, it
// has no red light, its pause stops nothing and its overlays lie at z 0; the
// time-out writes its line, and the level-complete panel logs the minutes.
constexpr DefusalLevel shared_level() {
    DefusalLevel level;
    level.panel_log = PanelLogValue::minutes;
    level.progress = ProgressRule::next_level;
    StageRules& rules = level.rules;
    rules.search_stage = false;
    rules.countdown_key = "bomb_timer";
    rules.red_light_key = nullptr;
    rules.pause_z = 0;
    rules.game_over_z = 0;
    rules.time_out_log = "+++++++++++++++++++";
    return level;
}

// Level 1's picture: the first bomb art at level 1's points.
constexpr void draw_first_art(DefusalLevel& level, const char* background) {
    level.art = &kFirstBombArt;
    level.layout = &kLevel1BombLayout;
    level.background = background;
    level.whole_red_wire = "View3_wire_Red_1.png";
    level.whole_green_wire = "View1_Wire_Green_1.png";
}

// Level 6's picture: the second bomb art at level 6's points.
constexpr void draw_second_art(DefusalLevel& level, const char* background) {
    level.art = &kSecondBombArt;
    level.layout = &kLevel6BombLayout;
    level.background = background;
    level.whole_red_wire = "View6_Wire_red_1.png";
    level.whole_green_wire = "View6_Wire_Green_1.png";
}

// A level of several bombs: the counter numbers them, and the restart sets
// it back to 0.
constexpr void count_bombs(DefusalLevel& level, int bombs, std::int32_t* counter) {
    level.bombs = bombs;
    level.bomb_counter = counter;
    level.rules.restart_counter = counter;
}

constexpr DefusalLevel level1() {
    DefusalLevel level = shared_level();
    draw_first_art(level, "View1_Bomb_Bg.png");
    level.panel_log = PanelLogValue::time_left;
    level.rules.stops_all_effects = true;
    level.rules.restart_resets_time = true;
    return level;
}

constexpr DefusalLevel level2() {
    DefusalLevel level = shared_level();
    draw_first_art(level, "View2_Bomb_Bg.png");
    count_bombs(level, 2, &view2_bomb_count);
    level.rules.stops_all_effects = true;
    level.rules.extra_pause_sound = "button-11.mp3";
    return level;
}

// The only level whose time-out writes no line.
constexpr DefusalLevel level3() {
    DefusalLevel level = shared_level();
    draw_first_art(level, "Vie3_Bomb_Bg.png");
    level.layout = &kLevel3BombLayout;
    level.whole_red_wire = "View1_Wire_Red_1.png";
    level.whole_green_wire = "View4_Wire_Green_1.png";
    level.rules.time_out_log = nullptr;
    return level;
}

constexpr DefusalLevel level4() {
    DefusalLevel level = shared_level();
    draw_first_art(level, "View4_Bomb_Bg.png");
    level.whole_red_wire = "View1_Wire_Red_1.png";
    level.whole_green_wire = "View4_Wire_Green_1.png";
    return level;
}

constexpr DefusalLevel level5() {
    DefusalLevel level = shared_level();
    draw_first_art(level, "View5_Bomb_Bg.png");
    level.layout = &kLevel5BombLayout;
    count_bombs(level, 2, &view2_bomb_count);
    return level;
}

// Its game-over overlay lies over everything the stage adds later, the
// level-complete panel included.
constexpr DefusalLevel level6() {
    DefusalLevel level = shared_level();
    draw_second_art(level, "View6_Bomb_Bg.png");
    count_bombs(level, 3, &view2_bomb_count);
    level.rules.game_over_z = 200;
    return level;
}

// Four bombs on a counter of its own, logged as it rises.
constexpr DefusalLevel level7() {
    DefusalLevel level = shared_level();
    draw_second_art(level, "View7_Bomb_Bg.png");
    count_bombs(level, 4, &View7_bomb_count);
    level.logs_counter = true;
    return level;
}

constexpr DefusalLevel level8() {
    DefusalLevel level = shared_level();
    draw_second_art(level, "View8_Bomb_Bg.png");
    count_bombs(level, 3, &view2_bomb_count);
    return level;
}

constexpr DefusalLevel level9() {
    DefusalLevel level = shared_level();
    draw_second_art(level, "View9_Bomb_Bg.png");
    count_bombs(level, 4, &view2_bomb_count);
    return level;
}

constexpr DefusalLevel level10() {
    DefusalLevel level = shared_level();
    draw_second_art(level, "View10_Bomb_Bg.png");
    level.layout = &kLevel10BombLayout;
    count_bombs(level, 3, &view2_bomb_count);
    return level;
}

}  // namespace defusal_tables

inline constexpr DefusalLevel kDefusalLevel1 = defusal_tables::level1();
inline constexpr DefusalLevel kDefusalLevel2 = defusal_tables::level2();
inline constexpr DefusalLevel kDefusalLevel3 = defusal_tables::level3();
inline constexpr DefusalLevel kDefusalLevel4 = defusal_tables::level4();
inline constexpr DefusalLevel kDefusalLevel5 = defusal_tables::level5();
inline constexpr DefusalLevel kDefusalLevel6 = defusal_tables::level6();
inline constexpr DefusalLevel kDefusalLevel7 = defusal_tables::level7();
inline constexpr DefusalLevel kDefusalLevel8 = defusal_tables::level8();
inline constexpr DefusalLevel kDefusalLevel9 = defusal_tables::level9();
inline constexpr DefusalLevel kDefusalLevel10 = defusal_tables::level10();
