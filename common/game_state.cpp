/*
 * Holds the values the screens share. Each changeable one has its starting value twice, in its
 * definition and in reset_game_state, and the two must change together.
 */
#include "common/game_state.h"

std::int32_t MUSIC = 1;
std::int32_t TIME = 60;
std::int32_t Level_Selection = 0;
std::int32_t Current_Level_Int = 0;
// The header's extern declarations give these two constants external linkage; const alone would
// keep them local to this file.
const std::int32_t Default_Level = 0;
const std::int32_t Current_Level = 1;
std::int32_t view1_Minutes = 0;
std::int32_t view1_Second = 0;
std::int32_t view2_bomb_count = 0;
std::int32_t View7_bomb_count = 0;
unsigned char play_touch = 0;

void reset_game_state() {
    MUSIC = 1;
    TIME = 60;
    Level_Selection = 0;
    Current_Level_Int = 0;
    view1_Minutes = 0;
    view1_Second = 0;
    view2_bomb_count = 0;
    View7_bomb_count = 0;
    play_touch = 0;
}
