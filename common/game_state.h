#pragma once
// The game-state globals every screen shares. Only the first-run flag and the
// progress are persisted (in the settings store); these are their in-memory
// copies and the state of the level being played.
#include <cstdint>

extern std::int32_t MUSIC;                // sound switch: 1 on, 0 off
extern std::int32_t TIME;                 // ticks left of the level's countdown
extern std::int32_t Level_Selection;      // highest level cleared ("Get_Level")
extern std::int32_t Current_Level_Int;    // next level to clear ("Get_Current_Level")
extern const std::int32_t Default_Level;  // "Get_Level" on the first run
extern const std::int32_t Current_Level;  // "Get_Current_Level" on the first run
extern std::int32_t view1_Minutes;
extern std::int32_t view1_Second;
extern std::int32_t view2_bomb_count;  // bomb counter of levels 2, 5, 6, 8, 9, 10
extern std::int32_t View7_bomb_count;  // bomb counter of level 7
extern unsigned char play_touch;       // set by the title's play button

// Settings keys.
constexpr const char* kKeyRunMoreThanOnce = "isRunMoreThanOnce";
constexpr const char* kKeyLevel = "Get_Level";
constexpr const char* kKeyCurrentLevel = "Get_Current_Level";

// Puts every global back to its value at process start (tests, new runs).
void reset_game_state();
