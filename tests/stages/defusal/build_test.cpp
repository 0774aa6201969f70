// The close-up as the build lays it out: the drawn wire and its hint, the
// children in order, their places and scales on two window sizes, what the
// stand-in sizes make of it, and what each level's build does to the
// counters and Level_Selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "stages/defusal/defusal_tables.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/level_facts.h"

namespace {

// One scripted random value with the wire and hint picture it must lead to. Wires are numbered 0
// red, 1 green and 2 blue.
struct DrawCase {
    std::uint32_t value;
    int wire;
    const char* hint;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of DrawCase. A
// failing case is then printed by its draw instead of as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << "draw " << c.value; }

class DefusalBuildDraw : public DefusalHarness, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DefusalBuildDraw, DrawsTheWireWithUnsignedModuloAndHintsIt) {
    const DrawCase& c = GetParam();
    // The second argument is the raw random value for this build. The stage has to reduce it to a
    // wire itself.
    open_stage(1, c.value);
    DefusalStage* s = stage();
    EXPECT_EQ(s->chosenWire, c.wire);
    EXPECT_EQ(s->wireCount, 3);
    EXPECT_EQ(image_of(s->hint), c.hint);
    // The three flags are compared with the same wire number, so exactly one of them may be set.
    EXPECT_EQ(s->redChosen, c.wire == 0);
    EXPECT_EQ(s->greenChosen, c.wire == 1);
    EXPECT_EQ(s->blueChosen, c.wire == 2);
    EXPECT_FALSE(s->redCut || s->greenCut || s->blueCut || s->cutterHeld);
    // The log line carries the wire number after the modulo, not the raw draw: a draw of 3 logs 0.
    EXPECT_TRUE(logged("Random No : " + std::to_string(c.wire)));
}

INSTANTIATE_TEST_SUITE_P(Draws, DefusalBuildDraw,
                         ::testing::Values(DrawCase{0, 0, "Wire_red.png"}, DrawCase{1, 1, "Wire_green.png"},
                                           DrawCase{2, 2, "Wire_blue.png"}, DrawCase{3, 0, "Wire_red.png"},
                                           // With the top bit set a signed remainder would be negative.
                                           DrawCase{0x80000000u, 2, "Wire_blue.png"},
                                           DrawCase{0xfffffffeu, 2, "Wire_blue.png"},
                                           DrawCase{0xffffffffu, 0, "Wire_red.png"}),
                         PrintedName());

// One expected child of the stage. Points are in the 1024 x 768 design space and are scaled to the
// window by the test, so one table serves all window sizes.
struct Child {
    const char* image;  // or the label's text
    bool label;
    float x, y;
    // Hidden means an opacity of 0. The node is still a child with a place and a size, which is
    // what lets an unseen hit box be tested for overlap.
    bool hidden;
    // Multiplies the window's scale rather than replacing it: a factor of 0.5 on a window of twice
    // the design size gives a scale of 1.
    float factor = 1.f;  // of the design scale
};

// Level 1's children in the order they are added; the hint is the red one.
const std::vector<Child> kLevel1Children = {
    {"View1_Bomb_Bg.png", false, 512, 384, false},
    {"View1_Bomb_1.png", false, 512, 384, false},
    {"View3_wire_Red_1.png", false, 767, 392, false},
    {"CloseSelected.png", false, 773, 448, true},
    {"View1_Wire_Red_2.png", false, 766, 385, true},
    {"View1_Wire_Red_3.png", false, 774, 385, true},
    {"View1_Wire_Green_1.png", false, 769, 435, false},
    {"CloseSelected.png", false, 800, 399, true},
    {"View4_Wire_Green_2.png", false, 778, 438, true},
    {"View4_Wire_Green_3.png", false, 774, 434, true},
    {"View1_Wire_Blue_1.png", false, 818, 421, false},
    {"CloseSelected.png", false, 842, 342, true},
    {"View1_Wire_Blue_2.png", false, 813, 420, true},
    {"View1_Wire_Blue_3.png", false, 818, 424, true},
    {"View1_Bomb_3.png", false, 572, 388, false},
    {"View1_Bomb_2.png", false, 638, 342, false},
    {"puase.png", false, 963, 638, false},
    {"Wire_red.png", false, 136, 637, false},
    {"00", true, 626, 332, false},
    {":", true, 652, 332, false},
    {"00", true, 677, 332, false},
    {"Cutter_1.png", false, 739, 123, false},
    {"CloseSelected.png", false, -1000, -1000, true},
};

// Level 3: the first bomb art on points of its own.
const std::vector<Child> kLevel3Children = {
    {"Vie3_Bomb_Bg.png", false, 512, 384, false},
    {"View1_Bomb_1.png", false, 455, 256, false},
    {"View1_Wire_Red_1.png", false, 717, 262, false},
    {"CloseSelected.png", false, 727, 317, true},
    {"View1_Wire_Red_2.png", false, 721, 265, true},
    {"View1_Wire_Red_3.png", false, 717, 258, true},
    {"View4_Wire_Green_1.png", false, 719, 302, false},
    {"CloseSelected.png", false, 778, 287, true},
    {"View4_Wire_Green_2.png", false, 714, 298, true},
    {"View4_Wire_Green_3.png", false, 722, 301, true},
    {"View1_Wire_Blue_1.png", false, 758, 299, false},
    {"CloseSelected.png", false, 860, 254, true},
    {"View1_Wire_Blue_2.png", false, 752, 297, true},
    {"View1_Wire_Blue_3.png", false, 760, 296, true},
    {"View1_Bomb_3.png", false, 497, 259, false},
    {"View1_Bomb_2.png", false, 567, 217, false},
    {"puase.png", false, 963, 638, false},
    {"Wire_red.png", false, 136, 637, false},
    {"00", true, 561, 202, false},
    {":", true, 586, 202, false},
    {"00", true, 608, 202, false},
    {"Cutter_1.png", false, 863, 94, false},
    {"CloseSelected.png", false, -1000, -1000, true},
};

// Level 6: the second bomb art, its hit boxes at half the design scale and
// its cut box at a fifth.
const std::vector<Child> kLevel6Children = {
    {"View6_Bomb_Bg.png", false, 512, 384, false},
    {"View6_Bomb_1.png", false, 512, 384, false},
    {"View6_Wire_red_1.png", false, 689, 360, false},
    {"CloseSelected.png", false, 738, 274, true, 0.5f},
    {"View6_Wire_red_2.png", false, 729, 291, true},
    {"View6_Wire_red_3.png", false, 792, 382, true},
    {"View6_Wire_Green_1.png", false, 699, 380, false},
    {"CloseSelected.png", false, 739, 353, true, 0.5f},
    {"View6_Wire_Green_2.png", false, 676, 331, true},
    {"View6_Wire_Green_3.png", false, 774, 416, true},
    {"View6_Wire_Blue_1.png", false, 729, 369, false},
    {"CloseSelected.png", false, 829, 393, true, 0.5f},
    {"View6_Wire_Blue_2.png", false, 690, 437, true},
    {"View6_Wire_Blue_3.png", false, 803, 351, true},
    {"View6_Bomb_3.png", false, 512, 386, false},
    {"View6_Bomb_2.png", false, 508, 371, false},
    {"puase.png", false, 963, 638, false},
    {"Wire_red.png", false, 136, 637, false},
    {"00", true, 452, 373, false},
    {":", true, 504, 373, false},
    {"00", true, 567, 373, false},
    {"Cutter_1.png", false, 739, 123, false},
    {"CloseSelected.png", false, -1000, -1000, true, 0.2f},
};

// Level 10: the second bomb art on points of its own.
const std::vector<Child> kLevel10Children = {
    {"View10_Bomb_Bg.png", false, 512, 384, false},
    {"View6_Bomb_1.png", false, 541, 246, false},
    {"View6_Wire_red_1.png", false, 721, 227, false},
    {"CloseSelected.png", false, 805, 146, true, 0.5f},
    {"View6_Wire_red_2.png", false, 692, 177, true},
    {"View6_Wire_red_3.png", false, 815, 277, true},
    {"View6_Wire_Green_1.png", false, 728, 249, false},
    {"CloseSelected.png", false, 786, 235, true, 0.5f},
    {"View6_Wire_Green_2.png", false, 692, 195, true},
    {"View6_Wire_Green_3.png", false, 803, 292, true},
    {"View6_Wire_Blue_1.png", false, 756, 229, false},
    {"CloseSelected.png", false, 855, 251, true, 0.5f},
    {"View6_Wire_Blue_2.png", false, 710, 294, true},
    {"View6_Wire_Blue_3.png", false, 829, 210, true},
    {"View6_Bomb_3.png", false, 535, 247, false},
    {"View6_Bomb_2.png", false, 529, 239, false},
    {"puase.png", false, 963, 638, false},
    {"Wire_red.png", false, 136, 637, false},
    {"00", true, 468, 241, false},
    {":", true, 523, 241, false},
    {"00", true, 586, 241, false},
    {"Cutter_1.png", false, 879, 77, false},
    {"CloseSelected.png", false, -1000, -1000, true, 0.2f},
};

constexpr std::size_t kBackgroundRow = 0, kRedWholeRow = 2, kGreenWholeRow = 6, kFirstBlueHalfRow = 12, kHintRow = 17;
// Indexed by the draw modulo 3, so the order must match the wire numbers.
const char* const kHints[3] = {"Wire_red.png", "Wire_green.png", "Wire_blue.png"};

// The clock sizes stand in the order the labels are added: minutes, colon, seconds. All three
// labels share one colour.
struct CloseUp {
    std::vector<Child> children;
    float clock_sizes[3];
    eng::Color3B clock_colour;
};

// What the player sees of each level's close-up: level 1's, 3's, 6's or 10's
// with the level's own background and whole wires, and level 5's moved cut
// half.
CloseUp expected_close_up(int level, std::uint32_t draw) {
    const bool second_art = level >= 6;
    CloseUp want{level == 3    ? kLevel3Children
                 : level == 10 ? kLevel10Children
                 : second_art  ? kLevel6Children
                               : kLevel1Children,
                 {24.f, 24.f, 24.f},
                 eng::Color3B::black()};
    if (second_art) {
        want.clock_sizes[0] = 50.f;
        want.clock_sizes[1] = 48.f;
        want.clock_sizes[2] = 50.f;
        want.clock_colour = eng::Color3B::white();
    }
    const char* const backgrounds[] = {
        "View1_Bomb_Bg.png", "View2_Bomb_Bg.png", "Vie3_Bomb_Bg.png",  "View4_Bomb_Bg.png", "View5_Bomb_Bg.png",
        "View6_Bomb_Bg.png", "View7_Bomb_Bg.png", "View8_Bomb_Bg.png", "View9_Bomb_Bg.png", "View10_Bomb_Bg.png"};
    want.children[kBackgroundRow].image = backgrounds[level - 1];
    if (level == 4) {
        want.children[kRedWholeRow].image = "View1_Wire_Red_1.png";
        want.children[kGreenWholeRow].image = "View4_Wire_Green_1.png";
    }
    if (level == 5) want.children[kFirstBlueHalfRow].y = 424;
    want.children[kHintRow].image = kHints[draw % 3];
    return want;
}

// A level, a window and the raw draw. Cases that leave the draw out get 0, which is the red hint.
struct LayoutCase {
    int level;
    float width, height;
    std::uint32_t draw = 0;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "level " << c.level << ' ' << c.width << 'x' << c.height; }

class DefusalBuildLayout : public DefusalHarness, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DefusalBuildLayout, AddsTheChildrenInOrderAtTheirDesignPointsScaled) {
    const LayoutCase w = GetParam();
    // The window has to be set before the stage opens, because the build computes places and
    // scales from the size it finds.
    set_window(w.width, w.height);
    open_stage(w.level, w.draw);
    const CloseUp close_up = expected_close_up(w.level, w.draw);
    const std::vector<Child>& expected = close_up.children;
    // A window of 2048 x 1536 gives 2 and 2, while 1280 x 720 gives 1.25 and 0.9375. With two
    // different factors, a build that mixed up the axes would fail.
    const float sx = w.width / 1024.f, sy = w.height / 768.f;
    const std::vector<eng::Node*>& children = stage()->children();
    // This must stop the test on a mismatch, since the loop uses the index of a child to read the
    // expected row.
    ASSERT_EQ(children.size(), expected.size());
    // Counts the labels met so far, not the children, so that it can index the three clock sizes.
    int label = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i + 1));
        const Child& want = expected[i];
        const eng::Node* got = children[i];
        if (want.label) {
            const auto* label_node = dynamic_cast<const eng::Label*>(got);
            ASSERT_NE(label_node, nullptr);
            EXPECT_EQ(label_node->string(), want.image);
            EXPECT_EQ(label_node->font_file(), "AlphaMaleModern");
            // The index moves on here, once per label. A second use of it in this block would read
            // the wrong size.
            EXPECT_EQ(label_node->font_size(), close_up.clock_sizes[label++]);
            EXPECT_EQ(label_node->color(), close_up.clock_colour);
            EXPECT_EQ(label_node->h_align(), eng::TextHAlign::center);
            EXPECT_EQ(label_node->v_align(), eng::TextVAlign::top);
        } else {
            // Hit boxes and the cut box are sprites with a picture as well, so they go through the
            // same check as the visible art.
            EXPECT_EQ(image_of(got), want.image);
        }
        // With all children on one z level, what is drawn on top depends on the order of adding
        // alone. The picture test below relies on that.
        EXPECT_EQ(got->local_z(), 0);
        EXPECT_FLOAT_EQ(got->position().x, want.x * sx);
        EXPECT_FLOAT_EQ(got->position().y, want.y * sy);
        EXPECT_FLOAT_EQ(got->scale_x(), want.factor * sx);
        EXPECT_FLOAT_EQ(got->scale_y(), want.factor * sy);
        EXPECT_EQ(got->opacity(), want.hidden ? 0 : 255);
    }
    // The hit boxes and the cut box grow with the window like everything else.
    EXPECT_FLOAT_EQ(stage()->cutBox->bounding_box().size.width, 40.f * sx * expected.back().factor);
    // The one hint sets its wire's chosen flag alone.
    for (int wire = 0; wire < kWireCount; ++wire) {
        // The expected side is true for one wire, so a flag wrongly left on for another wire fails
        // as well as a missing one.
        EXPECT_EQ(stage()->chosen_flag(wire), wire == static_cast<int>(w.draw % 3)) << wire;
    }
    // Every image the build names has its size in the asset manifest.
    for (const std::string& line : log_lines()) EXPECT_NE(line.rfind("missing asset", 0), 0u) << line;
}

// Every level on the design window and on one twice its size; the draws
// give each level's hint a turn; levels 6 and 10 also on a window whose two
// scales differ.
INSTANTIATE_TEST_SUITE_P(
    Windows, DefusalBuildLayout,
    ::testing::Values(LayoutCase{1, 1024, 768}, LayoutCase{1, 2048, 1536}, LayoutCase{2, 1024, 768},
                      LayoutCase{2, 2048, 1536}, LayoutCase{3, 1024, 768, 1}, LayoutCase{3, 2048, 1536, 2},
                      LayoutCase{4, 1024, 768, 2}, LayoutCase{4, 2048, 1536, 1}, LayoutCase{5, 1024, 768, 0},
                      LayoutCase{5, 2048, 1536, 1}, LayoutCase{6, 1024, 768, 1}, LayoutCase{6, 2048, 1536, 2},
                      LayoutCase{6, 1280, 720, 0}, LayoutCase{7, 1024, 768, 2}, LayoutCase{7, 2048, 1536, 0},
                      LayoutCase{8, 1024, 768, 0}, LayoutCase{8, 2048, 1536, 1}, LayoutCase{9, 1024, 768, 1},
                      LayoutCase{9, 2048, 1536, 2}, LayoutCase{10, 1024, 768, 2}, LayoutCase{10, 2048, 1536, 0},
                      LayoutCase{10, 1280, 720, 1}),
    PrintedName());

// What the asset manifest's sizes make of each close-up: three wires on the
// bomb, each reaching its hit box, none hidden under what is drawn later.
// An image the manifest gives a shape (the wires' bands) covers only that
// shape of its box; the desktop tests check from the drawn frame that each
// band shows where it crosses its hit box.
class DefusalBuildPicture : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_P(DefusalBuildPicture, ShowsThreeWiresOnTheBombEachReachingItsHitBox) {
    open_stage(GetParam(), 0);
    const DefusalStage* s = stage();
    const std::vector<eng::Node*>& children = s->children();
    for (int wire = 0; wire < kWireCount; ++wire) {
        SCOPED_TRACE("wire " + std::to_string(wire));
        const eng::Rect whole = s->wires[wire].wholeWire->bounding_box();
        EXPECT_TRUE(whole.intersects_rect(s->bombBody->bounding_box()));
        EXPECT_TRUE(whole.intersects_rect(s->wires[wire].hitBox->bounding_box()));
        // Some corner of the wire is drawn over by nothing added after it.
        const auto at = std::find(children.begin(), children.end(), s->wires[wire].wholeWire);
        const eng::Vec2 corners[] = {{whole.min_x() + 1, whole.min_y() + 1},
                                     {whole.max_x() - 1, whole.min_y() + 1},
                                     {whole.min_x() + 1, whole.max_y() - 1},
                                     {whole.max_x() - 1, whole.max_y() - 1}};
        bool seen = false;
        for (const eng::Vec2& corner : corners) {
            bool covered = false;
            for (auto later = at + 1; later != children.end(); ++later) {
                const bool shaped = !eng::Assets::instance().manifest_shape(image_of(*later)).empty();
                covered =
                    covered || ((*later)->opacity() > 0 && !shaped && (*later)->bounding_box().contains_point(corner));
            }
            seen = seen || !covered;
        }
        EXPECT_TRUE(seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalBuildPicture, ::testing::Range(1, level_count() + 1), LevelNumberName());

using DefusalBuild = DefusalHarness;

TEST_F(DefusalBuild, NamedFieldsPointAtTheirSprites) {
    open_stage(1, 1);
    DefusalStage* s = stage();
    EXPECT_EQ(image_of(s->wires[kRedWire].wholeWire), "View3_wire_Red_1.png");
    // Index 1 is the second cut half, whose picture name ends in 3. The whole wire has the picture
    // ending in 1.
    EXPECT_EQ(image_of(s->wires[kGreenWire].cutHalves[1]), "View4_Wire_Green_3.png");
    EXPECT_EQ(image_of(s->wires[kBlueWire].wholeWire), "View1_Wire_Blue_1.png");
    EXPECT_EQ(s->minutesLabel->string(), "00");
    EXPECT_EQ(s->colonLabel->string(), ":");
    EXPECT_EQ(s->secondsLabel->string(), "00");
    EXPECT_EQ(image_of(s->cutter), "Cutter_1.png");
    // A fresh stage has no explosion particle, and the field must be null rather than left unset.
    EXPECT_EQ(s->explosionParticle, nullptr);
}

TEST_F(DefusalBuild, LevelTwoHasItsOwnBackgroundAndRaisesTheCounterWhateverItHolds) {
    // Three starting values tell a true increment from a build that sets the counter to a fixed
    // number. The stage is opened anew for each of them.
    for (std::int32_t before : {0, 1, 5}) {
        SCOPED_TRACE(before);
        view2_bomb_count = before;
        open_stage(2, 0);
        EXPECT_EQ(view2_bomb_count, before + 1);
        EXPECT_EQ(image_of(stage()->background), "View2_Bomb_Bg.png");
        EXPECT_EQ(stage()->children().size(), kLevel1Children.size());
        EXPECT_EQ(stage()->chosenWire, 0);
    }
}

TEST_F(DefusalBuild, LevelOneLeavesTheCountersAlone) {
    // The two counters get different values other than zero, so a reset, an increment or a mix-up
    // of the two would show.
    view2_bomb_count = 1;
    View7_bomb_count = 2;
    const int time_before = TIME;
    open_stage(1, 0);
    EXPECT_EQ(view2_bomb_count, 1);
    EXPECT_EQ(View7_bomb_count, 2);
    EXPECT_EQ(TIME, time_before);
}

TEST_F(DefusalBuild, AFailedLayerStepGivesNoStageAndRaisesNoCounter) {
    // The count of draws is taken first to show that the layer step comes before the random draw.
    // A build that fails there uses up no random value.
    const std::uint64_t draws = eng::RandomSource::instance().draws();
    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(View2_1::create(), nullptr);
    EXPECT_EQ(view2_bomb_count, 0);
    EXPECT_EQ(eng::RandomSource::instance().draws(), draws);
    // The next build works again.
    EXPECT_NE(View2_1::scene(), nullptr);
    // The value is 1 and not 2, so the failed attempt has left nothing behind for this build to
    // add to.
    EXPECT_EQ(view2_bomb_count, 1);
}

// Levels 3 on (levels 1 and 2: the two tests above): which counter the
// build raises, whatever it holds, the counter's log line where the level
// logs it, and the last level's Level_Selection, set in memory only.
class DefusalBuildCounter : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_P(DefusalBuildCounter, RaisesTheLevelsOwnCounterAndLeavesTheOtherAlone) {
    const LevelFacts& facts = level_facts(GetParam());
    const std::int32_t* counter = counter_variable(facts.counter);
    const bool last = facts.number == level_count();
    for (std::int32_t before : {0, 1, 5}) {
        SCOPED_TRACE(before);
        view2_bomb_count = before;
        View7_bomb_count = before + 10;
        Level_Selection = 4;
        clear_records();
        open_stage(facts.number, 2);
        const std::int32_t view2_after = counter == &view2_bomb_count ? before + 1 : before;
        const std::int32_t view7_after = counter == &View7_bomb_count ? before + 11 : before + 10;
        EXPECT_EQ(view2_bomb_count, view2_after);
        EXPECT_EQ(View7_bomb_count, view7_after);
        EXPECT_EQ(Level_Selection, last ? level_count() : 4);
        EXPECT_FALSE(eng::SettingsStore::instance().has_key("Get_Level"));
        // The counter line comes right after the counter rises, before the
        // draw's line.
        std::vector<std::string> expected_lines;
        if (facts.counter_logged) expected_lines.push_back("++++++++++++++++" + std::to_string(view7_after));
        expected_lines.push_back("Random No : 2");
        EXPECT_EQ(log_lines(), expected_lines);
    }
}

std::vector<int> levels_from_the_third() {
    std::vector<int> levels = all_levels();
    levels.erase(levels.begin(), levels.begin() + 2);
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalBuildCounter, ::testing::ValuesIn(levels_from_the_third()), LevelNumberName());

class DefusalBuildFailure : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_P(DefusalBuildFailure, AFailedLayerStepChangesNoGlobalAndLogsNothing) {
    // The globals start from values other than zero, so a build that cleared them before failing
    // would be caught too.
    view2_bomb_count = 1;
    View7_bomb_count = 1;
    Level_Selection = 3;
    const std::uint64_t draws = eng::RandomSource::instance().draws();
    eng::Layer::fail_next_inits(1);
    clear_records();
    // The scene is asked for through the level's table entry, so one test body covers all levels.
    // A failed layer step must come back as null, not as an empty scene.
    EXPECT_EQ(defusal_level(GetParam())->own_scene(), nullptr);
    EXPECT_EQ(view2_bomb_count, 1);
    EXPECT_EQ(View7_bomb_count, 1);
    EXPECT_EQ(Level_Selection, 3);
    EXPECT_EQ(eng::RandomSource::instance().draws(), draws);
    // The counter's line is recognised by its run of plus signs, whatever number follows them.
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("++++"), std::string::npos) << line;
}

// Level 1, levels of each counter, and the last level, whose build sets
// Level_Selection.
INSTANTIATE_TEST_SUITE_P(Levels, DefusalBuildFailure, ::testing::Values(1, 5, 6, 7, level_count()), LevelNumberName());

// What levels beyond the first two add is data: a frame test with a level
// table of that kind (own counter with its log line, a build that sets
// Level_Selection, smaller hit and cut boxes, a white clock, a game-over
// overlay at z 200).
TEST_F(DefusalBuild, ALevelTableCarriesWhatLaterLevelsChange) {
    // The art and the level are copies, so the changes stay within this test and the shared tables
    // keep their values for the others.
    DefusalBombArt art = kFirstBombArt;
    art.hit_box_factor = 0.5f;
    art.cut_box_factor = 0.2f;
    art.clock_color = eng::Color3B::white();
    art.clock_sizes[0] = 50.f;
    art.clock_sizes[1] = 48.f;
    art.clock_sizes[2] = 50.f;
    DefusalLevel level = kDefusalLevel2;
    // The level stores a pointer to the art, not a copy. The local art must therefore outlive the
    // use of the table by the stage.
    level.art = &art;
    // The copied table pointed at level 2's counter. After this the build must raise
    // View7_bomb_count from 2 to 3 and leave view2_bomb_count at 0.
    level.bomb_counter = &View7_bomb_count;
    level.logs_counter = true;
    level.build_level_selection = 10;
    level.rules.game_over_z = 200;

    View7_bomb_count = 2;
    set_window(2048, 1536);
    // The draw happens during the build, so the value has to be scripted before the scene is made.
    script_random({1});
    run_scene(TableStage::scene(level));
    DefusalStage* s = stage();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(View7_bomb_count, 3);
    EXPECT_EQ(view2_bomb_count, 0);
    EXPECT_EQ(Level_Selection, 10);
    // The counter line comes before the draw's.
    const auto& lines = log_lines();
    const auto counter_line = std::find(lines.begin(), lines.end(), "++++++++++++++++3");
    ASSERT_NE(counter_line, lines.end());
    // The search starts at the counter's line, so it succeeds only if the draw's line comes after
    // it.
    EXPECT_NE(std::find(counter_line, lines.end(), "Random No : 1"), lines.end());
    // The window is twice the design size, so 0.5 x 2 gives 1 for the hit box and 0.2 x 2 gives
    // 0.4 for the cut box. The cut halves take no factor and stay at 2.
    EXPECT_FLOAT_EQ(s->wires[kRedWire].hitBox->scale_x(), 1.f);
    EXPECT_FLOAT_EQ(s->cutBox->scale_y(), 0.4f);
    EXPECT_FLOAT_EQ(s->wires[kRedWire].cutHalves[0]->scale_x(), 2.f);
    EXPECT_EQ(s->colonLabel->font_size(), 48.f);
    EXPECT_EQ(s->secondsLabel->color(), eng::Color3B::white());

    // With no time left, the next 1.5 s are enough for the stage to bring up the game-over
    // picture.
    TIME = 0;
    step_seconds(1.5);
    ASSERT_TRUE(shows("Game_Over_1.png"));
    // The z value from the rules belongs to the node that holds the picture, so it is read from
    // the parent and not from the picture itself.
    EXPECT_EQ(find_image("Game_Over_1.png")->parent()->local_z(), 200);
}

}  // namespace
