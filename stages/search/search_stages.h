#pragma once
// The search stages of the levels, the first stage of each level: thin named
// classes over the one search stage in search_stage.h, each driven by its
// level's table in search_levels.h. The level map opens them through scene(),
// and every stage's restart button opens its level's search stage anew.
#include "stages/search/search_stage.h"

// The members every search stage class carries under its own prefix ("view1"
// in View_1, the class name in the others): the two factories, the pause
// overlay's four actions, the game-over action and the two light blinks.
// Their bodies are the same in every class and are written once, by
// SEARCH_STAGE_DEFINITIONS in search_stages.cpp.
#define SEARCH_STAGE_MEMBERS(Class, prefix)          \
public:                                              \
    static Class* create();                          \
    static eng::Scene* scene();                      \
                                                     \
    void prefix##_pause_action();                    \
    void prefix##_pause_play_action();               \
    void prefix##_pause_refresh_action();            \
    void prefix##_pause_map_action();                \
    void prefix##_game_over_action(float elapsed);   \
    void prefix##_red_light_action(float elapsed);   \
    void prefix##_green_light_action(float elapsed); \
                                                     \
    void stage_game_over(float elapsed) override;    \
                                                     \
protected:                                           \
    void pause_action() override;                    \
                                                     \
private:                                             \
    template <class T>                               \
    friend T* create_screen();                       \
    Class();

// Level 1: one bomb among six hiding places, one of them in the dustbin.
class View_1 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View_1, view1)
};

// Level 2: two bombs with three hiding places each.
class View2 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View2, View2)
};

// Level 3: one bomb among five hiding places, one of them in the dustbin;
// object taps are not shut off by the sixth miss.
class View3 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View3, View3)
};

// Level 4: one bomb among five hiding places; two objects answer through
// invisible tap areas over them.
class View4 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View4, View4)
};

// Level 5: two bombs with three hiding places each, two of them inside
// two-part objects.
class View5 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View5, View5)
};

// Level 6: three bombs with two hiding places each, one inside a two-part
// object.
class View6 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View6, View6)
};

// Level 7: four bombs with two hiding places each, one under a lid that
// slides aside and turns over.
class View7 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View7, View7)
};

// Level 8: three bombs with four, four and two hiding places.
class View8 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View8, View8)
};

// Level 9: four bombs with three, three, two and two hiding places.
class View9 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View9, View9)
};

// Level 10: three bombs with three, two and two hiding places, one inside a
// two-part object.
class View10 : public SearchStage {
    SEARCH_STAGE_MEMBERS(View10, View10)
};
