#pragma once
// The shape of every named stage class: View_1 to View10 over the one search
// stage, View_1_1 to View10_1 over the one defusal stage. A class derives
// from NamedStage<itself, the stage>, which gives it its factories and its
// constructor, and adds only its named members through SEARCH_STAGE_MEMBERS
// or DEFUSAL_STAGE_MEMBERS (search_stages.h, defusal_stages.h say which of
// them the game calls); those also write kClassName, the name its scene runs
// under. The class carries no level number: it runs on the tables of the
// level whose entry in the level list names it.
#include "common/screen.h"

// Its factories are a screen's (Screen, common/screen.h): create() is null
// when the build fails, also when no entry of the level list names this
// class, and scene() then keeps the running scene.
template <class Self, class Stage>
class NamedStage : public Screen<Self, Stage> {
protected:
    // The stage on the tables of the level the list names this class for.
    NamedStage() : Screen<Self, Stage>(&NamedStage::scene, Self::kClassName) {}
};

// A member's name as text: the key under which a stage schedules it.
#define STAGE_MEMBER_NAME(member) #member
