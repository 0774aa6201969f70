#pragma once
// The shape of every named stage class: View_1 to View10 over the one search
// stage, View_1_1 to View10_1 over the one defusal stage. A class derives
// from NamedStage<itself, the stage, its level number>, which gives it its
// factories and its constructor, and adds only its named members through
// SEARCH_STAGE_MEMBERS or DEFUSAL_STAGE_MEMBERS (search_stages.h,
// defusal_stages.h say which of them the game calls); those also write
// kClassName, the name its scene runs under.
#include "common/screen.h"

// Its factories are a screen's (Screen, common/screen.h): create() is null
// when the build fails, also when the level list holds no level Number, and
// scene() then keeps the running scene.
template <class Self, class Stage, int Number>
class NamedStage : public Screen<Self, Stage> {
protected:
    // The stage of level Number, on its table in the level list.
    NamedStage() : Screen<Self, Stage>(Number) {}
};

// A member's name as text: the key under which a stage schedules it.
#define STAGE_MEMBER_NAME(member) #member
