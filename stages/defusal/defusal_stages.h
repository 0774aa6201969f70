#pragma once
// The defusal stages of the levels, the second stage of each level: thin
// named classes over the one defusal stage in defusal_stage.h, each run on
// its level's table from the level list. A search stage opens its level's
// defusal stage at its last find through the class's scene().
#include "stages/defusal/defusal_stage.h"
#include "stages/named_stage.h"

// The members every defusal stage class carries under its prefixes: the
// pause overlay's four actions (pause_prefix), the game-over action
// (game_over_prefix) and the level-complete callback (completed_prefix), each
// only the shared code run for this stage, and kClassName; level 1 names them
// after the level. The game reaches the stage through three of them: its
// pause button runs the pause action (pause_action), and the time-out and the
// last cut schedule the game-over action and the level-complete callback once,
// each under its own name (the keys the tests look for). The other three are
// there so that every stage answers to its own member names; nothing in the
// game calls them: the overlay's buttons run the shared code directly.
#define DEFUSAL_STAGE_MEMBERS(Class, pause_prefix, game_over_prefix, completed_prefix)             \
public:                                                                                            \
    static constexpr const char* kClassName = #Class;                                              \
    void pause_prefix##_pause_action() { stage_pause_action(*this); }                              \
    void pause_prefix##_pause_play_action() { stage_pause_play_action(*this); }                    \
    void pause_prefix##_pause_refresh_action() { stage_pause_refresh_action(*this); }              \
    void pause_prefix##_pause_map_action() { stage_pause_map_action(*this); }                      \
    void game_over_prefix##_game_over_action(float) { stage_game_over_action(*this); }             \
    void completed_prefix##_Level_Completed(float) { stage_Level_Completed(); }                    \
                                                                                                   \
protected:                                                                                         \
    void pause_action() override { pause_prefix##_pause_action(); }                                \
    void stage_game_over(float elapsed) override { game_over_prefix##_game_over_action(elapsed); } \
    const char* stage_game_over_key() const override {                                             \
        return STAGE_MEMBER_NAME(game_over_prefix##_game_over_action);                             \
    }                                                                                              \
    void level_completed(float elapsed) override { completed_prefix##_Level_Completed(elapsed); }  \
    const char* level_completed_key() const override { return STAGE_MEMBER_NAME(completed_prefix##_Level_Completed); }

// Levels 2 to 10 name every member after the class: View2_1_pause_action,
// View2_1_game_over_action, View2_1_Level_Completed and so on.
#define NUMBERED_DEFUSAL_STAGE_MEMBERS(Class) DEFUSAL_STAGE_MEMBERS(Class, Class, Class, Class)

// One bomb on the first bomb art.
class View_1_1 : public NamedStage<View_1_1, DefusalStage> {
    DEFUSAL_STAGE_MEMBERS(View_1_1, view1, view1_1, View1)
};

// Two bombs counted in view2_bomb_count; the stage opens itself again for
// the second.
class View2_1 : public NamedStage<View2_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View2_1)
};

// One bomb, the first bomb art at points of its own.
class View3_1 : public NamedStage<View3_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View3_1)
};

// One bomb on level 1's close-up.
class View4_1 : public NamedStage<View4_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View4_1)
};

// Two bombs on level 1's close-up, counted in view2_bomb_count.
class View5_1 : public NamedStage<View5_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View5_1)
};

// Three bombs on the second bomb art, counted in view2_bomb_count.
class View6_1 : public NamedStage<View6_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View6_1)
};

// Four bombs on level 6's close-up, counted in View7_bomb_count.
class View7_1 : public NamedStage<View7_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View7_1)
};

// Three bombs on level 6's close-up, counted in view2_bomb_count.
class View8_1 : public NamedStage<View8_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View8_1)
};

// Four bombs on level 6's close-up, counted in view2_bomb_count.
class View9_1 : public NamedStage<View9_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View9_1)
};

// Three bombs on the second bomb art at points of its own, counted in
// view2_bomb_count.
class View10_1 : public NamedStage<View10_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View10_1)
};
