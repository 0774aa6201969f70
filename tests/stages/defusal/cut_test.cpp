// Grabbing the cutter, dragging it, the cut of the hinted wire, and the
// bombs of each level one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/level_facts.h"

namespace {

using DefusalGrab = DefusalHarness;

TEST_F(DefusalGrab, ATouchOnTheCutterEdgeGrabsIt) {
    open_stage(1, 0);
    const eng::Rect box = stage()->cutter->bounding_box();
    press_window(box.max_x(), box.max_y());
    EXPECT_TRUE(stage()->cutterHeld);
}

TEST_F(DefusalGrab, ATouchJustOutsideTheCutterLeavesItFree) {
    open_stage(1, 0);
    const eng::Rect box = stage()->cutter->bounding_box();
    const eng::Vec2 before = stage()->cutter->position();
    press_window(box.max_x() + 0.5f, box.mid_y());
    move_window(500, 500);
    EXPECT_FALSE(stage()->cutterHeld);
    // A move while the cutter is free only records and logs the touch.
    EXPECT_EQ(stage()->cutter->position(), before);
    EXPECT_EQ(stage()->cutBox->position(), eng::Vec2(-1000, -1000));
    EXPECT_EQ(stage()->touchPoint, eng::Vec2(500, 500));
    EXPECT_TRUE(logged("X==>500.000000,Y==500.000000"));
}

TEST_F(DefusalGrab, ThePauseButtonIsTestedBeforeTheCutter) {
    open_stage(1, 0);
    stage()->cutter->set_position(stage()->pauseButton->position());
    const eng::Vec2 at = centre_of(stage()->pauseButton);
    press_window(at.x, at.y);
    EXPECT_FALSE(stage()->cutterHeld);
    EXPECT_TRUE(shows("pause_screen_1.png"));
    EXPECT_EQ(count_sounds("button-3.mp3"), 1);
}

TEST_F(DefusalGrab, OnceGrabbedAnyLaterTouchDragsTheCutter) {
    open_stage(1, 0);
    grab_cutter();
    release_window(0, 0);
    EXPECT_TRUE(stage()->cutterHeld);
    press_window(10, 700);
    move_window(300, 600);
    EXPECT_EQ(stage()->cutter->position(), eng::Vec2(300, 600));
    EXPECT_EQ(stage()->cutBox->position(), eng::Vec2(200, 600));
}

struct OffsetCase {
    float width, height;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

class DefusalCutPoint : public DefusalHarness, public ::testing::WithParamInterface<OffsetCase> {};

// The cut point lies 100 window units left of the finger whatever the window,
// so on a window twice as wide it is 50 design points away.
TEST_P(DefusalCutPoint, LiesAHundredWindowUnitsLeftOfTheFinger) {
    set_window(GetParam().width, GetParam().height);
    open_stage(1, 0);
    grab_cutter();
    move_window(900, 400);
    EXPECT_EQ(stage()->cutter->position(), eng::Vec2(900, 400));
    EXPECT_EQ(stage()->cutBox->position(), eng::Vec2(800, 400));
}

INSTANTIATE_TEST_SUITE_P(Windows, DefusalCutPoint, ::testing::Values(OffsetCase{1024, 768}, OffsetCase{2048, 1536}),
                         PrintedName());

using DefusalCut = DefusalHarness;

TEST_F(DefusalCut, TheHintedWireIsCutWhereTheCutPointMeetsItsHitBox) {
    open_stage(1, 2);  // blue
    grab_cutter();
    drag_cut_point_to(kRedWire);
    drag_cut_point_to(kGreenWire);
    EXPECT_FALSE(stage()->blueCut);
    EXPECT_EQ(stage()->wires[kRedWire].wholeWire->opacity(), 255);
    drag_cut_point_to(kBlueWire);
    DefusalStage* s = stage();
    EXPECT_TRUE(s->redCut && s->greenCut && s->blueCut);
    EXPECT_EQ(s->wires[kBlueWire].wholeWire->opacity(), 0);
    EXPECT_EQ(s->wires[kBlueWire].cutHalves[0]->opacity(), 255);
    EXPECT_EQ(s->wires[kBlueWire].cutHalves[1]->opacity(), 255);
    EXPECT_EQ(s->wires[kRedWire].wholeWire->opacity(), 255);
    EXPECT_EQ(s->wires[kRedWire].cutHalves[0]->opacity(), 0);
    // No sound on a cut.
    EXPECT_TRUE(sounds().empty());
}

// A 2048 x 1536 window: everything doubles except the 100-unit offset.
TEST_F(DefusalCut, WorksOnALargeWindowWithTheOffsetUnscaled) {
    set_window(2048, 1536);
    open_stage(1, 0);
    grab_cutter();
    const eng::Vec2 hit = centre_of(stage()->wires[kRedWire].hitBox);
    // 200 window units right of the hit box: the cut point misses it.
    move_window(hit.x + 200.f, hit.y);
    EXPECT_FALSE(stage()->redCut);
    move_window(hit.x + 100.f, hit.y);
    EXPECT_TRUE(stage()->redCut);
}

TEST_F(DefusalCut, BoxesThatOnlyTouchAlongAnEdgeIntersect) {
    open_stage(1, 0);
    grab_cutter();
    const eng::Rect hit = stage()->wires[kRedWire].hitBox->bounding_box();
    const float half_cut = stage()->cutBox->bounding_box().size.width / 2;
    // Cut box's right edge half a unit short of the hit box's left edge.
    move_window(hit.min_x() - half_cut + 100.f - 0.5f, hit.mid_y());
    EXPECT_FALSE(stage()->redCut);
    move_window(hit.min_x() - half_cut + 100.f, hit.mid_y());
    EXPECT_EQ(stage()->cutBox->bounding_box().max_x(), hit.min_x());
    EXPECT_TRUE(stage()->redCut);
}

struct OverlapCase {
    std::uint32_t hinted;
    int cut;  // -1: nothing
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << "hinted " << c.hinted; }

class DefusalCutOverlap : public DefusalHarness, public ::testing::WithParamInterface<OverlapCase> {};

// A cut point over the red and the green hit boxes at once cuts whichever of
// the two is hinted, and nothing when the hint is blue.
TEST_P(DefusalCutOverlap, CutsTheHintedWireOfTheTwoUnderTheCutPoint) {
    open_stage(1, GetParam().hinted);
    grab_cutter();
    const eng::Rect red = stage()->wires[kRedWire].hitBox->bounding_box();
    const eng::Rect green = stage()->wires[kGreenWire].hitBox->bounding_box();
    const float x = (std::max(red.min_x(), green.min_x()) + std::min(red.max_x(), green.max_x())) / 2;
    const float y = (red.min_y() + green.max_y()) / 2;
    move_window(x + 100.f, y);
    ASSERT_TRUE(stage()->cutBox->bounding_box().intersects_rect(red));
    ASSERT_TRUE(stage()->cutBox->bounding_box().intersects_rect(green));
    for (int w = 0; w < kWireCount; ++w) {
        EXPECT_EQ(stage()->wires[w].wholeWire->opacity(), w == GetParam().cut ? 0 : 255) << w;
    }
    EXPECT_EQ(stage()->redCut, GetParam().cut >= 0);
}

INSTANTIATE_TEST_SUITE_P(Hints, DefusalCutOverlap,
                         ::testing::Values(OverlapCase{0, kRedWire}, OverlapCase{1, kGreenWire}, OverlapCase{2, -1}),
                         PrintedName());

TEST_F(DefusalCut, NothingIsCutTwiceAndTheCutterFollowsOn) {
    open_stage(1, 0);
    grab_cutter();
    drag_cut_point_to(kRedWire);
    ASSERT_TRUE(stage()->redCut);
    const std::size_t actions = stage()->cutter->running_action_count();
    move_window(100, 100);
    drag_cut_point_to(kRedWire);
    EXPECT_EQ(stage()->cutter->running_action_count(), actions);
    EXPECT_EQ(stage()->wires[kRedWire].cutHalves[0]->opacity(), 255);
    EXPECT_EQ(stage()->cutter->position(), stage()->touchPoint);
    // One panel only, 1.0 s after the single cut.
    step_seconds(1.0);
    EXPECT_EQ(find_by_image("Level_Completd_back.png").size(), 1u);
}

TEST_F(DefusalCut, TheCutterClosesAndOpensAgain) {
    open_stage(1, 0);
    grab_cutter();
    drag_cut_point_to(kRedWire);
    EXPECT_EQ(image_of(stage()->cutter), "Cutter_2.png");
    step_seconds(0.6);
    EXPECT_EQ(image_of(stage()->cutter), "Cutter_2.png");
    step_seconds(0.2);
    EXPECT_EQ(image_of(stage()->cutter), "Cutter_1.png");
    // It follows the finger while the animation plays.
    move_window(400, 300);
    EXPECT_EQ(stage()->cutter->position(), eng::Vec2(400, 300));
    step_seconds(0.7);
    EXPECT_EQ(stage()->cutter->running_action_count(), 0u);
    EXPECT_EQ(image_of(stage()->cutter), "Cutter_1.png");
}

TEST_F(DefusalCut, AFastDragThatSkipsTheHitBoxCutsNothing) {
    open_stage(1, 0);
    grab_cutter();
    const eng::Vec2 hit = centre_of(stage()->wires[kRedWire].hitBox);
    move_window(hit.x + 100.f - 200.f, hit.y);
    move_window(hit.x + 100.f + 200.f, hit.y);
    EXPECT_FALSE(stage()->redCut);
}

// Level 2: the first cut builds the second bomb's stage inside the move and
// fades to it over 1.0 s; the second cut ends the level.
TEST_F(DefusalCut, LevelTwoOpensTheNextBombThenEndsAtTheSecond) {
    open_stage(2, 1);
    ASSERT_EQ(view2_bomb_count, 1);
    DefusalStage* first = stage();
    script_random({2});
    grab_cutter();
    drag_cut_point_to(kGreenWire);
    // Built within the move: counter raised, wire drawn, fade begun.
    EXPECT_EQ(view2_bomb_count, 2);
    EXPECT_TRUE(eng::Director::instance().in_transition());
    EXPECT_FLOAT_EQ(eng::Director::instance().transition_duration(), 1.0f);
    DefusalStage* second = stage();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->chosenWire, 2);
    EXPECT_FALSE(second->cutterHeld);
    EXPECT_EQ(second->cutter->position(), second->design_point(739, 123));
    step_seconds(1.0);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    EXPECT_EQ(stage(), second);
    // The finger that cut does not drag the new cutter.
    move_window(300, 300);
    EXPECT_EQ(second->cutter->position(), second->design_point(739, 123));

    cut_hinted_wire();
    EXPECT_EQ(view2_bomb_count, 0);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    step_seconds(0.9);
    EXPECT_FALSE(shows("Level_Completd_back.png"));
    step_seconds(0.1);
    EXPECT_TRUE(shows("Level_Completd_back.png"));
}

// The cut stops no countdown: through the 1.0 s fade to the next bomb the
// stage that was cut and the new one both tick on the same TIME, the new one
// from the moment the fade starts.
TEST_F(DefusalCut, BothBombsTickThroughTheFadeBetweenThem) {
    open_stage(2, 0);
    DefusalStage* first = stage();
    TIME = 30;
    step_seconds(0.5);
    script_random({0});
    grab_cutter();
    drag_cut_point_to(kRedWire);
    ASSERT_TRUE(eng::Director::instance().in_transition());
    DefusalStage* second = stage();
    ASSERT_NE(second, first);
    const double cut_at = now();
    // The first stage's tick, half a second after the cut.
    step_seconds(0.75);
    EXPECT_EQ(TIME, 29);
    EXPECT_EQ(first->secondsLabel->string(), "29");
    EXPECT_EQ(second->secondsLabel->string(), "00");
    // The second stage's first tick, 1.0 s after the fade began.
    step_seconds(cut_at + 1.25 - now());
    EXPECT_EQ(TIME, 28);
    EXPECT_EQ(second->secondsLabel->string(), "28");
    EXPECT_EQ(stage(), second);
}

// Every level from its first bomb, as its search stage leaves the counters:
// each build raises the level's counter, each cut but the last opens the
// same stage behind a 1.0 s fade, and the last sets the counter to 0 and
// shows the panel 1.0 s later. Level 7 logs its counter as it rises.
class DefusalSequence : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_P(DefusalSequence, EachCutOpensTheNextBombUntilTheLastShowsThePanel) {
    const LevelFacts& facts = level_facts(GetParam());
    const int bombs = static_cast<int>(facts.bombs.size());
    std::int32_t* counter = counter_variable(facts.counter);
    std::int32_t* other = counter == &View7_bomb_count ? &view2_bomb_count : &View7_bomb_count;
    open_stage(facts.number, 0);
    for (int bomb = 1; bomb <= bombs; ++bomb) {
        SCOPED_TRACE("bomb " + std::to_string(bomb));
        ASSERT_EQ(screen_name(), facts.defusal);
        if (counter) {
            EXPECT_EQ(*counter, bomb);
        }
        const std::size_t started = scene_starts().size();
        script_random({static_cast<std::uint32_t>(bomb)});
        cut_hinted_wire();
        if (bomb < bombs) {
            ASSERT_EQ(scene_starts().size(), started + 1);
            EXPECT_EQ(scene_starts().back().name, facts.defusal);
            EXPECT_FLOAT_EQ(scene_starts().back().fade, 1.0f);
            EXPECT_EQ(stage()->chosenWire, bomb % 3);
            step_seconds(1.0);
            EXPECT_FALSE(eng::Director::instance().in_transition());
        } else {
            if (counter) {
                EXPECT_EQ(*counter, 0);
            }
            step_seconds(0.9);
            EXPECT_FALSE(shows("Level_Completd_back.png"));
            step_seconds(0.1);
            EXPECT_TRUE(shows("Level_Completd_back.png"));
            EXPECT_EQ(scene_starts().size(), started);
        }
    }
    EXPECT_EQ(*other, 0);
    std::vector<std::string> counter_lines;
    for (const std::string& line : log_lines()) {
        if (line.rfind("++++++++++++++++", 0) == 0 && line.find_first_not_of('+') != std::string::npos)
            counter_lines.push_back(line);
    }
    std::vector<std::string> expected_lines;
    for (int bomb = 1; facts.counter_logged && bomb <= bombs; ++bomb) {
        expected_lines.push_back("++++++++++++++++" + std::to_string(bomb));
    }
    EXPECT_EQ(counter_lines, expected_lines);
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalSequence, ::testing::ValuesIn(all_levels()), LevelNumberName());

// A counter that matches none of the level's values (only ever set by hand:
// the search stages reset the counters) ends the cut with the wire shown
// cut and nothing more.
TEST_F(DefusalCut, ACounterPastTheLevelsBombsLeadsNowhere) {
    view2_bomb_count = 3;  // level 6's last bomb; level 2's build makes it 4
    open_stage(2, 0);
    cut_hinted_wire();
    EXPECT_TRUE(stage()->redCut);
    EXPECT_EQ(view2_bomb_count, 4);
    step_seconds(2.0);
    EXPECT_FALSE(shows("Level_Completd_back.png"));
    EXPECT_EQ(screen_name(), "View2_1");
}

// The drag a player makes: from the cutter's place, across the hinted wire's
// hit box, one move a frame. It cuts the wire in every level, for every
// wire, on the design window and on a wide one, with the sizes the asset
// manifest gives the boxes.
struct DragCase {
    int level;
    int wire;
    float width, height;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "level " << c.level << " wire " << c.wire << ' ' << c.width << 'x' << c.height;
}

class DefusalDrag : public DefusalHarness, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DefusalDrag, ACutterDraggedAcrossTheHintedWireCutsIt) {
    const DragCase& c = GetParam();
    set_window(c.width, c.height);
    open_stage(c.level, static_cast<std::uint32_t>(c.wire));
    DefusalStage* s = stage();
    drag_cutter_across(c.wire);
    EXPECT_TRUE(s->cutterHeld);
    EXPECT_TRUE(s->cut_flag(c.wire));
    EXPECT_EQ(s->wires[c.wire].wholeWire->opacity(), 0);
    EXPECT_EQ(s->wires[c.wire].cutHalves[0]->opacity(), 255);
    EXPECT_EQ(s->wires[c.wire].cutHalves[1]->opacity(), 255);
}

std::vector<DragCase> every_level_and_wire() {
    std::vector<DragCase> cases;
    for (int level = 1; level <= level_count(); ++level) {
        for (int wire = 0; wire < kWireCount; ++wire) {
            cases.push_back({level, wire, 1024, 768});
            cases.push_back({level, wire, 1280, 720});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalDrag, ::testing::ValuesIn(every_level_and_wire()), PrintedName());

}  // namespace
