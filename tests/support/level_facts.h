#pragma once
// What each level is as the player meets it, written from the levels'
// descriptions apart from the game's own tables, so that a wrong row there
// shows up in the tests: its stages' names, its bombs and where they hide,
// the design points that take the taps of its objects, and its button on
// the level map.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "stages/levels.h"

namespace eng {
class Scene;
}

// Read from the level list: the facts below must cover every level in it.
inline const int kLevelCount = level_count();

// A design point of the canvas.
struct ChainTap {
    float x, y;
};

// One hiding place as the player meets it.
struct PlaceFacts {
    int row;            // the object test that reveals it, in chain order
    eng::Vec2 at;       // where the bomb hides
    const char* cover;  // the sprite drawn over the bomb that hides it
    eng::Vec2 reveal;   // where the found bomb rises to
    bool raised;        // drawn over everything once found, or kept in the draw order
    float scale;        // of the found bomb, times the design scales
    float move;         // seconds the rise takes
    float fade;         // to the defusal stage, when this find completes the set
};

struct BombFacts {
    const char* image;
    const char* log;  // the debug line of its draw; %d is the drawn place
    std::vector<PlaceFacts> places;
};

enum class Counter { none, view2, view7 };

// What a level is, from its description: written apart from the game's own
// tables so that a wrong row there shows up here.
struct LevelFacts {
    int number = 0;
    const char* stage = nullptr;  // class name of the search stage
    eng::Scene* (*scene)() = nullptr;
    // Class name of the level's defusal stage.
    const char* defusal = nullptr;
    ChainTap button = {0, 0};  // on the level map, in design points
    std::vector<BombFacts> bombs;
    // A design point for each object test, in test order, that this test
    // alone takes: the design point of the object that hides its place.
    std::vector<ChainTap> chain;
    double interval = 0.5;  // of the countdown from the build
    int pause_z = 0;
    bool background_click = true;  // a background miss with tries left clicks
    bool objects_after_game_over = false;
    // The level's bomb counter: set to 0 by the search build, raised by each
    // defusal build.
    Counter counter = Counter::none;
    bool counter_logged = false;        // each defusal build logs the raised counter
    bool resets_minutes = false;        // the build sets view1_Minutes to 0
    bool levels_one_two_clock = false;  // the tick writes view1_Second; the time-out stops all effects
    bool restart_resets_time = false;   // the restart sets TIME to 60 before it opens the stage
};

// The facts of a level of the list; a level of the list with none here
// throws, naming the level and this file.
const LevelFacts& level_facts(int level);
// The game-state global a counter names; null for none.
std::int32_t* counter_variable(Counter counter);
// The level's button on the level map, in design points.
ChainTap level_button(int level);
const std::vector<ChainTap>& chain_taps(int level);
// A design point over no object and no button.
ChainTap background_point(int level);
// The chain row that reveals bomb b at hiding place p.
int row_for(int level, int bomb, int place);
// Values that draw these places, one per bomb; every draw takes the value
// modulo its bomb's number of places.
std::vector<std::uint32_t> draws_for(const std::vector<int>& places);
// One hiding place of one level.
struct PlaceCase {
    int level, bomb, place;
};
// As its case is named: Level5Bomb1Place2.
void PrintTo(const PlaceCase& c, std::ostream* os);
// Every hiding place of every level.
std::vector<PlaceCase> every_place();
const PlaceFacts& place_facts(const PlaceCase& c);
// Every level, as test parameters.
std::vector<int> all_levels();
// Levels with more than one bomb.
std::vector<int> multi_bomb_levels();
std::string level_name(int level);
