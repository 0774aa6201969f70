#pragma once
// What tells one level's defusal stage from another's: the bomb art, where
// its parts stand on the canvas, the background and whole-wire images, how
// many bombs the level has and which counter numbers them, and the few flags
// in which the stages' countdown, pause and panel differ. The tables are
// constants (defusal_tables.h).
#include <cstdint>

#include "common/scene_links.h"
#include "engine/geometry.h"
#include "stages/stage_frame.h"

// The wires, in the order the cut tests them.
enum DefusalWire { kRedWire = 0, kGreenWire = 1, kBlueWire = 2, kWireCount = 3 };

// One of the two bomb arts: the images that every level using it shares, how
// its invisible hit and cut boxes are scaled, and its clock's look.
struct DefusalBombArt {
    const char* bomb_body;
    const char* front_parts[2];  // drawn over the wires, in this order
    const char* whole_blue_wire;
    const char* cut_halves[kWireCount][2];
    float hit_box_factor;  // times the design factors
    float cut_box_factor;
    eng::Color3B clock_color;
    float clock_sizes[3];  // minutes, colon, seconds
};

// Where one wire's sprites stand, in design points.
struct DefusalWireLayout {
    eng::Vec2 whole;
    eng::Vec2 hit_box;
    eng::Vec2 cut_halves[2];
};

// Design points of the bomb's parts. The pause button, the hint and the
// off-screen cut box stand at the same points in every level.
struct DefusalLayout {
    eng::Vec2 bomb_body;
    DefusalWireLayout wires[kWireCount];
    eng::Vec2 front_parts[2];
    eng::Vec2 clock[3];
    eng::Vec2 cutter;
};

// How the panel's "%d++++++" line is filled.
enum class PanelLogValue { time_left, minutes };
// What a completion saves: every level but the last moves the frontier on;
// the last level keeps it where it is.
enum class ProgressRule { next_level, last_level };

struct DefusalLevel {
    int number = 0;  // set by the level list

    const DefusalBombArt* art = nullptr;
    const DefusalLayout* layout = nullptr;
    const char* background = "";
    const char* whole_red_wire = "";
    const char* whole_green_wire = "";

    int bombs = 1;
    std::int32_t* bomb_counter = nullptr;  // null for a level with one bomb
    bool logs_counter = false;             // "++++++++++++++++%d" after raising it
    // Written to Level_Selection, in memory only, by every build; 0: none.
    // The level list sets it, and the progress rule, for the last level.
    std::int32_t build_level_selection = 0;
    SceneFactory own_scene = nullptr;  // opens the next bomb's stage (set by the list)

    PanelLogValue panel_log = PanelLogValue::minutes;
    ProgressRule progress = ProgressRule::next_level;

    // The countdown, pause and game-over overlays as the shared stage code
    // runs them for this level (the list sets the restart's scene).
    StageRules rules;
};

// Fixed points of every level's close-up, in design points (the pause
// button's is every stage's, pause_button.h).
constexpr float kDefusalHintX = 136.f, kDefusalHintY = 637.f;
constexpr float kCutBoxStartX = -1000.f, kCutBoxStartY = -1000.f;
// The cut point lies this far left of the finger, in window units.
constexpr float kCutBoxOffset = 100.f;
