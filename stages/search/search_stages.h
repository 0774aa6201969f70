#pragma once
// The search stages of the levels, the first stage of each level: thin named
// classes over the one search stage in search_stage.h, each run on its
// level's table from the level list. The level map opens them through
// scene(), and every stage's restart button opens its level's search stage
// anew.
#include "stages/named_stage.h"
#include "stages/search/search_stage.h"

// The members every search stage class carries under its own prefix ("view1"
// in View_1, the class name in the others): the pause overlay's four
// actions, the game-over action and the two light blinks, each only the
// shared code run for this stage, and kClassName. The game reaches the stage
// through two of them: its pause button runs the pause action
// (pause_action) and the sixth miss the game-over action (stage_game_over).
// The other five are there so that every stage answers to its own member
// names; nothing in the game calls them: the overlay's buttons and the light
// timers run the shared code directly.
#define SEARCH_STAGE_MEMBERS(Class, prefix)                                     \
public:                                                                         \
    static constexpr const char* kClassName = #Class;                           \
    void prefix##_pause_action() { stage_pause_action(*this); }                 \
    void prefix##_pause_play_action() { stage_pause_play_action(*this); }       \
    void prefix##_pause_refresh_action() { stage_pause_refresh_action(*this); } \
    void prefix##_pause_map_action() { stage_pause_map_action(*this); }         \
    void prefix##_game_over_action(float) { search_game_over_action(); }        \
    void prefix##_red_light_action(float) { red_light_action(); }               \
    void prefix##_green_light_action(float) { green_light_action(); }           \
                                                                                \
protected:                                                                      \
    void pause_action() override { prefix##_pause_action(); }                   \
    void stage_game_over(float elapsed) override { prefix##_game_over_action(elapsed); }

// Levels 2 to 10 name every member after the class: View2_pause_action,
// View2_game_over_action and so on.
#define NUMBERED_SEARCH_STAGE_MEMBERS(Class) SEARCH_STAGE_MEMBERS(Class, Class)

// Level 1: one bomb among six hiding places, one of them in the dustbin.
class View_1 : public NamedStage<View_1, SearchStage> {
    SEARCH_STAGE_MEMBERS(View_1, view1)
};

// Level 2: two bombs with three hiding places each.
class View2 : public NamedStage<View2, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View2)
};

// Level 3: one bomb among five hiding places, one of them in the dustbin;
// object taps are not shut off by the sixth miss.
class View3 : public NamedStage<View3, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View3)
};

// Level 4: one bomb among five hiding places; two objects answer through
// invisible tap areas over them.
class View4 : public NamedStage<View4, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View4)
};

// Level 5: two bombs with three hiding places each, two of them inside
// two-part objects.
class View5 : public NamedStage<View5, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View5)
};

// Level 6: three bombs with two hiding places each, one inside a two-part
// object.
class View6 : public NamedStage<View6, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View6)
};

// Level 7: four bombs with two hiding places each, one under a lid that
// slides aside and turns over.
class View7 : public NamedStage<View7, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View7)
};

// Level 8: three bombs with four, four and two hiding places.
class View8 : public NamedStage<View8, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View8)
};

// Level 9: four bombs with three, three, two and two hiding places.
class View9 : public NamedStage<View9, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View9)
};

// Level 10: three bombs with three, two and two hiding places, one inside a
// two-part object.
class View10 : public NamedStage<View10, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View10)
};
