#pragma once
// The search stages of the levels, the first stage of each level: thin named
// classes over the one search stage in search_stage.h, each driven by its
// level's row in search_levels.h. The level map opens them through scene(),
// and every stage's restart button opens its level's search stage anew.
#include "stages/search/search_stage.h"

// Level 1: one bomb among six hiding places, one of them in the dustbin.
class View_1 : public SearchStage {
public:
    static View_1* create();
    static eng::Scene* scene();

    void view1_pause_action();
    void view1_pause_play_action();
    void view1_pause_refresh_action();
    void view1_pause_map_action();
    void view1_game_over_action(float elapsed);
    void view1_red_light_action(float elapsed);
    void view1_green_light_action(float elapsed);

    void stage_game_over(float elapsed) override;

protected:
    void pause_action() override;

private:
    template <class T>
    friend T* create_screen();
    View_1();
};

// Level 2: two bombs with three hiding places each.
class View2 : public SearchStage {
public:
    static View2* create();
    static eng::Scene* scene();

    void View2_pause_action();
    void View2_pause_play_action();
    void View2_pause_refresh_action();
    void View2_pause_map_action();
    void View2_game_over_action(float elapsed);
    void View2_red_light_action(float elapsed);
    void View2_green_light_action(float elapsed);

    void stage_game_over(float elapsed) override;

protected:
    void pause_action() override;

private:
    template <class T>
    friend T* create_screen();
    View2();
};
