#include "stages/search/search_stages.h"

// --- level 1 -------------------------------------------------------------------

View_1::View_1() : SearchStage(*search_level(1)) {}
View_1* View_1::create() { return create_screen<View_1>(); }
eng::Scene* View_1::scene() { return make_screen_scene<View_1>("View_1"); }

void View_1::view1_pause_action() { stage_pause_action(*this); }
void View_1::view1_pause_play_action() { stage_pause_play_action(*this); }
void View_1::view1_pause_refresh_action() { stage_pause_refresh_action(*this); }
void View_1::view1_pause_map_action() { stage_pause_map_action(*this); }
void View_1::view1_game_over_action(float) { search_game_over_action(); }
void View_1::view1_red_light_action(float) { red_light_action(); }
void View_1::view1_green_light_action(float) { green_light_action(); }
void View_1::stage_game_over(float elapsed) { view1_game_over_action(elapsed); }
void View_1::pause_action() { view1_pause_action(); }

// --- level 2 -------------------------------------------------------------------

View2::View2() : SearchStage(*search_level(2)) {}
View2* View2::create() { return create_screen<View2>(); }
eng::Scene* View2::scene() { return make_screen_scene<View2>("View2"); }

void View2::View2_pause_action() { stage_pause_action(*this); }
void View2::View2_pause_play_action() { stage_pause_play_action(*this); }
void View2::View2_pause_refresh_action() { stage_pause_refresh_action(*this); }
void View2::View2_pause_map_action() { stage_pause_map_action(*this); }
void View2::View2_game_over_action(float) { search_game_over_action(); }
void View2::View2_red_light_action(float) { red_light_action(); }
void View2::View2_green_light_action(float) { green_light_action(); }
void View2::stage_game_over(float elapsed) { View2_game_over_action(elapsed); }
void View2::pause_action() { View2_pause_action(); }
