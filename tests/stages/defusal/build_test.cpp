// The close-up as the build lays it out: the drawn wire and its hint, the
// children in order, their places and scales on two window sizes, and what
// levels 1 and 2 do differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/defusal/defusal_fixture.h"

namespace {

struct DrawCase {
    std::uint32_t value;
    int wire;
    const char* hint;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << "draw " << c.value; }

class DefusalBuildDraw : public DefusalHarness, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DefusalBuildDraw, DrawsTheWireWithUnsignedModuloAndHintsIt) {
    const DrawCase& c = GetParam();
    open_stage(1, c.value);
    DefusalStage* s = stage();
    EXPECT_EQ(s->chosenWire, c.wire);
    EXPECT_EQ(s->wireCount, 3);
    EXPECT_EQ(image_of(s->hint), c.hint);
    EXPECT_EQ(s->redChosen, c.wire == 0);
    EXPECT_EQ(s->greenChosen, c.wire == 1);
    EXPECT_EQ(s->blueChosen, c.wire == 2);
    EXPECT_FALSE(s->redCut || s->greenCut || s->blueCut || s->cutterHeld);
    EXPECT_TRUE(logged("Random No : " + std::to_string(c.wire)));
}

INSTANTIATE_TEST_SUITE_P(Draws, DefusalBuildDraw,
                         ::testing::Values(DrawCase{0, 0, "Wire_red.png"}, DrawCase{1, 1, "Wire_green.png"},
                                           DrawCase{2, 2, "Wire_blue.png"}, DrawCase{3, 0, "Wire_red.png"},
                                           // With the top bit set a signed remainder would be negative.
                                           DrawCase{0x80000000u, 2, "Wire_blue.png"},
                                           DrawCase{0xfffffffeu, 2, "Wire_blue.png"},
                                           DrawCase{0xffffffffu, 0, "Wire_red.png"}));

struct Child {
    const char* image;  // or the label's text
    bool label;
    float x, y;
    bool hidden;
};

// Level 1's children in the order they are added; the hint is the red one.
const std::vector<Child> kLevel1Children = {
    {"View1_Bomb_Bg.png", false, 512, 384, false},   {"View1_Bomb_1.png", false, 512, 384, false},
    {"View3_wire_Red_1.png", false, 767, 392, false}, {"CloseSelected.png", false, 773, 448, true},
    {"View1_Wire_Red_2.png", false, 766, 385, true},  {"View1_Wire_Red_3.png", false, 774, 385, true},
    {"View1_Wire_Green_1.png", false, 769, 435, false}, {"CloseSelected.png", false, 800, 399, true},
    {"View4_Wire_Green_2.png", false, 778, 438, true}, {"View4_Wire_Green_3.png", false, 774, 434, true},
    {"View1_Wire_Blue_1.png", false, 818, 421, false}, {"CloseSelected.png", false, 842, 342, true},
    {"View1_Wire_Blue_2.png", false, 813, 420, true},  {"View1_Wire_Blue_3.png", false, 818, 424, true},
    {"View1_Bomb_3.png", false, 572, 388, false},     {"View1_Bomb_2.png", false, 638, 342, false},
    {"puase.png", false, 963, 638, false},            {"Wire_red.png", false, 136, 637, false},
    {"00", true, 626, 332, false},                    {":", true, 652, 332, false},
    {"00", true, 677, 332, false},                    {"Cutter_1.png", false, 739, 123, false},
    {"CloseSelected.png", false, -1000, -1000, true},
};

struct LayoutCase {
    int level;
    float width, height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "level " << c.level << ' ' << c.width << 'x' << c.height; }

class DefusalBuildLayout : public DefusalHarness, public ::testing::WithParamInterface<LayoutCase> {};

// Level 2 shows level 1's close-up on a background of its own.
TEST_P(DefusalBuildLayout, AddsTheChildrenInOrderAtTheirDesignPointsScaled) {
    const LayoutCase w = GetParam();
    set_window(w.width, w.height);
    open_stage(w.level, 0);
    std::vector<Child> expected = kLevel1Children;
    if (w.level == 2) expected[0].image = "View2_Bomb_Bg.png";
    const float sx = w.width / 1024.f, sy = w.height / 768.f;
    const std::vector<eng::Node*>& children = stage()->children();
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i + 1));
        const Child& want = expected[i];
        const eng::Node* got = children[i];
        if (want.label) {
            const auto* label = dynamic_cast<const eng::Label*>(got);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->string(), want.image);
            EXPECT_EQ(label->font_file(), "AlphaMaleModern");
            EXPECT_EQ(label->font_size(), 24.f);
            EXPECT_EQ(label->color(), eng::Color3B::black());
            EXPECT_EQ(label->h_align(), eng::TextHAlign::center);
            EXPECT_EQ(label->v_align(), eng::TextVAlign::top);
        } else {
            EXPECT_EQ(image_of(got), want.image);
        }
        EXPECT_EQ(got->local_z(), 0);
        EXPECT_FLOAT_EQ(got->position().x, want.x * sx);
        EXPECT_FLOAT_EQ(got->position().y, want.y * sy);
        EXPECT_FLOAT_EQ(got->scale_x(), sx);
        EXPECT_FLOAT_EQ(got->scale_y(), sy);
        EXPECT_EQ(got->opacity(), want.hidden ? 0 : 255);
    }
    // The hit boxes and the cut box grow with the window like everything else.
    EXPECT_FLOAT_EQ(stage()->cutBox->bounding_box().size.width, 40.f * sx);
}

INSTANTIATE_TEST_SUITE_P(Windows, DefusalBuildLayout,
                         ::testing::Values(LayoutCase{1, 1024, 768}, LayoutCase{1, 2048, 1536},
                                           LayoutCase{2, 1024, 768}, LayoutCase{2, 2048, 1536}));

using DefusalBuild = DefusalHarness;

TEST_F(DefusalBuild, NamedFieldsPointAtTheirSprites) {
    open_stage(1, 1);
    DefusalStage* s = stage();
    EXPECT_EQ(image_of(s->wires[kRedWire].wholeWire), "View3_wire_Red_1.png");
    EXPECT_EQ(image_of(s->wires[kGreenWire].cutHalves[1]), "View4_Wire_Green_3.png");
    EXPECT_EQ(image_of(s->wires[kBlueWire].wholeWire), "View1_Wire_Blue_1.png");
    EXPECT_EQ(s->minutesLabel->string(), "00");
    EXPECT_EQ(s->colonLabel->string(), ":");
    EXPECT_EQ(s->secondsLabel->string(), "00");
    EXPECT_EQ(image_of(s->cutter), "Cutter_1.png");
    EXPECT_EQ(s->explosionParticle, nullptr);
}

TEST_F(DefusalBuild, LevelTwoHasItsOwnBackgroundAndRaisesTheCounterWhateverItHolds) {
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
    view2_bomb_count = 1;
    View7_bomb_count = 2;
    const int time_before = TIME;
    open_stage(1, 0);
    EXPECT_EQ(view2_bomb_count, 1);
    EXPECT_EQ(View7_bomb_count, 2);
    EXPECT_EQ(TIME, time_before);
}

TEST_F(DefusalBuild, AFailedLayerStepGivesNoStageAndRaisesNoCounter) {
    const std::uint64_t draws = eng::RandomSource::instance().draws();
    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(View2_1::create(), nullptr);
    EXPECT_EQ(view2_bomb_count, 0);
    EXPECT_EQ(eng::RandomSource::instance().draws(), draws);
    // The next build works again.
    EXPECT_NE(View2_1::scene(), nullptr);
    EXPECT_EQ(view2_bomb_count, 1);
}

// What levels beyond the first two add is data: a frame test with a level
// table of that kind (own counter with its log line, a build that sets
// Level_Selection, smaller hit and cut boxes, a white clock, a game-over
// overlay at z 200).
class TableStage : public DefusalStage {
public:
    explicit TableStage(const DefusalLevel& level) : DefusalStage(level) {}
    static eng::Scene* scene(const DefusalLevel& level) {
        auto* stage = new TableStage(level);
        EXPECT_TRUE(stage->build());
        stage->autorelease();
        return wrap_in_scene(stage, "TableStage");
    }
};

TEST_F(DefusalBuild, ALevelTableCarriesWhatLaterLevelsChange) {
    DefusalBombArt art = kFirstBombArt;
    art.hit_box_factor = 0.5f;
    art.cut_box_factor = 0.2f;
    art.clock_color = eng::Color3B::white();
    art.clock_sizes[0] = 50.f;
    art.clock_sizes[1] = 48.f;
    art.clock_sizes[2] = 50.f;
    DefusalLevel level = kDefusalLevel2;
    level.art = &art;
    level.bomb_counter = &View7_bomb_count;
    level.logs_counter = true;
    level.build_level_selection = 10;
    level.rules.game_over_z = 200;

    View7_bomb_count = 2;
    set_window(2048, 1536);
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
    EXPECT_NE(std::find(counter_line, lines.end(), "Random No : 1"), lines.end());
    EXPECT_FLOAT_EQ(s->wires[kRedWire].hitBox->scale_x(), 1.f);
    EXPECT_FLOAT_EQ(s->cutBox->scale_y(), 0.4f);
    EXPECT_FLOAT_EQ(s->wires[kRedWire].cutHalves[0]->scale_x(), 2.f);
    EXPECT_EQ(s->colonLabel->font_size(), 48.f);
    EXPECT_EQ(s->secondsLabel->color(), eng::Color3B::white());

    TIME = 0;
    step_seconds(1.5);
    ASSERT_TRUE(shows("Game_Over_1.png"));
    EXPECT_EQ(find_image("Game_Over_1.png")->parent()->local_z(), 200);
}

}  // namespace
