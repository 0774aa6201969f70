#pragma once
// The defusal stages of the levels, the second stage of each level: thin
// named classes over the one defusal stage in defusal_stage.h, each driven by
// its level's table in defusal_levels.h. A search stage opens its level's
// defusal stage at its last find through the class's scene().
#include "stages/defusal/defusal_stage.h"
#include "stages/levels.h"

// One level's class: its factories and its named members, each the shared
// code run for this stage. The pause button, the time-out and the last cut
// reach the shared code through the named members.
#define DEFUSAL_STAGE_CLASS(Class, level_table, PauseAction, PlayAction, RefreshAction, MapAction, \
                            GameOverAction, LevelCompleted)                                        \
    class Class : public DefusalStage {                                                            \
    public:                                                                                        \
        static Class* create() { return create_screen<Class>(); }                                  \
        static eng::Scene* scene() { return make_screen_scene<Class>(#Class); }                    \
                                                                                                   \
        void PauseAction() { stage_pause_action(*this); }                                          \
        void PlayAction() { stage_pause_play_action(*this); }                                      \
        void RefreshAction() { stage_pause_refresh_action(*this); }                                \
        void MapAction() { stage_pause_map_action(*this); }                                        \
        void GameOverAction(float) { stage_game_over_action(*this); }                              \
        void LevelCompleted(float) { stage_Level_Completed(); }                                    \
                                                                                                   \
    protected:                                                                                     \
        void pause_action() override { PauseAction(); }                                            \
        void stage_game_over(float elapsed) override { GameOverAction(elapsed); }                  \
        void level_completed(float elapsed) override { LevelCompleted(elapsed); }                  \
                                                                                                   \
    private:                                                                                       \
        template <class T>                                                                         \
        friend T* create_screen();                                                                 \
        Class() : DefusalStage(level_table) {}                                                     \
    }

// Levels 2 to 10 name their members after the class: View2_1_pause_action,
// View2_1_game_over_action, View2_1_Level_Completed and so on.
#define NUMBERED_DEFUSAL_STAGE_CLASS(Class, level_table)                                           \
    DEFUSAL_STAGE_CLASS(Class, level_table, Class##_pause_action, Class##_pause_play_action,       \
                        Class##_pause_refresh_action, Class##_pause_map_action,                   \
                        Class##_game_over_action, Class##_Level_Completed)

// Level 1 names its members after the level.
DEFUSAL_STAGE_CLASS(View_1_1, *defusal_level(1), view1_pause_action, view1_pause_play_action,
                    view1_pause_refresh_action, view1_pause_map_action, view1_1_game_over_action,
                    View1_Level_Completed);
// Two bombs counted in view2_bomb_count; the stage opens itself again for
// the second.
NUMBERED_DEFUSAL_STAGE_CLASS(View2_1, *defusal_level(2));
// One bomb, the first bomb art at points of its own.
NUMBERED_DEFUSAL_STAGE_CLASS(View3_1, *defusal_level(3));
// One bomb on level 1's close-up.
NUMBERED_DEFUSAL_STAGE_CLASS(View4_1, *defusal_level(4));
// Two bombs on level 1's close-up, counted in view2_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View5_1, *defusal_level(5));
// Three bombs on the second bomb art, counted in view2_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View6_1, *defusal_level(6));
// Four bombs on level 6's close-up, counted in View7_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View7_1, *defusal_level(7));
// Three bombs on level 6's close-up, counted in view2_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View8_1, *defusal_level(8));
// Four bombs on level 6's close-up, counted in view2_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View9_1, *defusal_level(9));
// Three bombs on the second bomb art at points of its own, counted in
// view2_bomb_count.
NUMBERED_DEFUSAL_STAGE_CLASS(View10_1, *defusal_level(10));
