#pragma once
// The shape of every named stage class: View_1 to View10 over the one search
// stage, View_1_1 to View10_1 over the one defusal stage. A class derives
// from NamedStage<itself, the stage>, which gives it its factories and its
// constructor, and adds only the members the game names, through
// SEARCH_STAGE_MEMBERS or DEFUSAL_STAGE_MEMBERS; those also write kClassName,
// the name its scene runs under. The class carries no level number: it runs
// on the table of the level whose entry in the level list names it.
#include "common/screen.h"

template <class Self, class Stage>
class NamedStage : public Stage {
public:
    // Null when the build fails, also when the level list names no level
    // with this class; the scene factory then keeps the running scene.
    static Self* create() { return create_screen<Self>(); }
    static eng::Scene* scene() { return make_screen_scene<Self>(Self::kClassName); }

protected:
    // The stage on the table of the level the list names this class for.
    NamedStage() : Stage(&NamedStage::scene, Self::kClassName) {}
};

// A member's name as text: the key under which a stage schedules it.
#define STAGE_MEMBER_NAME(member) #member
