/*
 * Gives the stage classes of levels 1 and 2 their constructors, factories and named members. Each
 * constructor hands its level's table to DefusalStage, and each named member passes the stage
 * itself to the shared stage code, so the levels differ here only in table and names.
 */
#include "stages/defusal/defusal_stages.h"

// --- level 1 -------------------------------------------------------------------

View_1_1::View_1_1() : DefusalStage(kDefusalLevel1) {}
View_1_1* View_1_1::create() { return create_screen<View_1_1>(); }
// The string matches the class name, as in the other levels' scene().
eng::Scene* View_1_1::scene() { return make_screen_scene<View_1_1>("View_1_1"); }

void View_1_1::view1_pause_action() { stage_pause_action(*this); }
void View_1_1::view1_pause_play_action() { stage_pause_play_action(*this); }
void View_1_1::view1_pause_refresh_action() { stage_pause_refresh_action(*this); }
void View_1_1::view1_pause_map_action() { stage_pause_map_action(*this); }
void View_1_1::view1_1_game_over_action(float) { stage_game_over_action(*this); }
// Runs through the level_completed hook when the timer set after the last cut fires; the elapsed
// time is not used.
void View_1_1::View1_Level_Completed(float) { stage_Level_Completed(); }

// --- level 2 -------------------------------------------------------------------

View2_1::View2_1() : DefusalStage(kDefusalLevel2) {}
View2_1* View2_1::create() { return create_screen<View2_1>(); }
eng::Scene* View2_1::scene() { return make_screen_scene<View2_1>("View2_1"); }

void View2_1::View2_1_pause_action() { stage_pause_action(*this); }
void View2_1::View2_1_pause_play_action() { stage_pause_play_action(*this); }
void View2_1::View2_1_pause_refresh_action() { stage_pause_refresh_action(*this); }
void View2_1::View2_1_pause_map_action() { stage_pause_map_action(*this); }
void View2_1::View2_1_game_over_action(float) { stage_game_over_action(*this); }
void View2_1::View2_1_Level_Completed(float) { stage_Level_Completed(); }
