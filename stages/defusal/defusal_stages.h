#pragma once
// The defusal stages of the levels, the second stage of each level: thin
// named classes over the one defusal stage in defusal_stage.h, each driven by
// its level's table in defusal_levels.h. A search stage opens its level's
// defusal stage at its last find through the class's scene().
#include "stages/defusal/defusal_stage.h"

// Level 1: one bomb, no bomb counter.
class View_1_1 : public DefusalStage {
public:
    static View_1_1* create();
    static eng::Scene* scene();

    void view1_pause_action();
    void view1_pause_play_action();
    void view1_pause_refresh_action();
    void view1_pause_map_action();
    void view1_1_game_over_action(float elapsed);
    void View1_Level_Completed(float elapsed);

private:
    template <class T>
    friend T* create_screen();
    View_1_1();
};

// Level 2: two bombs counted in view2_bomb_count; the stage opens itself
// again for the second bomb.
class View2_1 : public DefusalStage {
public:
    static View2_1* create();
    static eng::Scene* scene();

    void View2_1_pause_action();
    void View2_1_pause_play_action();
    void View2_1_pause_refresh_action();
    void View2_1_pause_map_action();
    void View2_1_game_over_action(float elapsed);
    void View2_1_Level_Completed(float elapsed);

private:
    template <class T>
    friend T* create_screen();
    View2_1();
};
