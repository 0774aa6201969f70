#pragma once
// The shape of every named stage class: View_1 to View10 over the one search
// stage, View_1_1 to View10_1 over the one defusal stage. A class derives
// from NamedStage<itself, the stage, its level number>, which gives it its
// factories and its constructor, and adds only its named members through
// SEARCH_STAGE_MEMBERS or DEFUSAL_STAGE_MEMBERS (search_stages.h,
// defusal_stages.h say which of them the game calls); those also write
// kClassName, the name its scene runs under.
#include "common/screen.h"

template <class Self, class Stage, int Number>
class NamedStage : public Stage {
public:
    // Null when the build fails, also when the level list holds no level
    // Number; the scene factory then keeps the running scene.
    static Self* create() { return create_screen<Self>(); }
    static eng::Scene* scene() { return make_screen_scene<Self>(Self::kClassName); }

protected:
    // The stage of level Number, on its table in the level list.
    NamedStage() : Stage(Number) {}
};

// A member's name as text: the key under which a stage schedules it.
#define STAGE_MEMBER_NAME(member) #member
