// Finding the bombs: the object chain, the reveal, repeat finds, the lights
// and the fade into the defusal stage.
#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"

namespace {

struct Level1Find {
    int place;
    eng::Vec2 reveal;
    float scale;
    bool raised;
    float fade;
};

const Level1Find kLevel1Finds[] = {
    {0, {60, 300}, 1.1f, false, 5.0f},  {1, {85, 210}, 1.5f, true, 3.0f},  {2, {519, 230}, 1.5f, true, 3.0f},
    {3, {66, 140}, 1.5f, true, 3.0f},   {4, {438, 210}, 1.5f, true, 3.0f}, {5, {298, 150}, 1.5f, true, 3.0f},
};

class SearchLevel1Find : public SearchHarness, public testing::WithParamInterface<Level1Find> {};

TEST_P(SearchLevel1Find, RevealsTheBombAndFadesIntoTheDefusalStage) {
    const Level1Find& c = GetParam();
    SearchStage* s = start(1, {static_cast<std::uint32_t>(c.place)});
    eng::Node* bomb = find_image("View1_Obj_bomb.png");
    eng::Node* front = find_image("View1_Obj_dustbin_3.png");
    eng::Node* back = find_image("View1_Obj_dustbin_1.png");
    clear_records();
    tap_row(1, row_for(1, 0, c.place));

    EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
    // The defusal stage is built at once, within the tap.
    EXPECT_EQ(log_lines(), (std::vector<std::string>{"Random No : 0", "FInd++++++++"}));
    EXPECT_TRUE(s->found[0]);
    EXPECT_EQ(s->tries, 5);
    if (c.raised) {
        EXPECT_EQ(bomb->local_z(), 100);
        EXPECT_GT(draw_index(bomb), draw_index(find_image("moregames.png"))) << "over the heads-up display";
    } else {
        EXPECT_EQ(bomb->local_z(), 0);
        EXPECT_GT(draw_index(bomb), draw_index(back));
        EXPECT_LT(draw_index(bomb), draw_index(front));
        EXPECT_EQ(image_of(back), "View1_Obj_dustbin_2.png");
    }
    ASSERT_EQ(scene_starts().size(), 2u);
    EXPECT_EQ(scene_starts()[1].name, "View_1_1");
    EXPECT_FLOAT_EQ(scene_starts()[1].fade, c.fade);
    EXPECT_TRUE(s->is_scheduled("green_light_action"));
    EXPECT_FALSE(s->is_scheduled("red_light_action"));
    EXPECT_TRUE(s->is_scheduled("timer")) << "the countdown runs on through the fade";

    step_seconds(0.5);
    EXPECT_EQ(design_position(bomb), c.reveal);
    EXPECT_FLOAT_EQ(bomb->scale_x(), c.scale);
    EXPECT_FLOAT_EQ(bomb->scale_y(), c.scale);

    // Both countdowns lower TIME while the fade runs.
    const int before = TIME;
    step_seconds(2.0);
    EXPECT_LE(TIME, before - 4 - 1);
    step_seconds(c.fade);
    EXPECT_EQ(running_screen_name(), "View_1_1");
    EXPECT_EQ(eng::Director::instance().outgoing_scene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel1Find, testing::ValuesIn(kLevel1Finds),
                         [](const testing::TestParamInfo<Level1Find>& info) {
                             return "Place" + std::to_string(info.param.place);
                         });

using SearchFind = SearchHarness;

TEST_F(SearchFind, Level1EmptyDustbinOpensCostsATryAndPulsesNothing) {
    SearchStage* s = start(1, {2});
    eng::Node* front = find_image("View1_Obj_dustbin_3.png");
    clear_records();
    tap_row(1, 5);
    EXPECT_EQ(image_of(s->sceneSprites[1]), "View1_Obj_dustbin_2.png");
    EXPECT_EQ(front->running_action_count(), 0u);
    EXPECT_EQ(s->tries, 4);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    tap_row(1, 5);
    EXPECT_EQ(image_of(s->sceneSprites[1]), "View1_Obj_dustbin_2.png");
    EXPECT_EQ(s->tries, 3);
}

struct OverlapCase {
    int level;
    std::vector<std::uint32_t> draws;
    eng::Vec2 point;
    const char* first;   // earlier in the chain: takes the touch
    const char* second;  // later: neither pulsed nor tested
    bool finds;
};

class SearchOverlap : public SearchHarness, public testing::WithParamInterface<OverlapCase> {};

TEST_P(SearchOverlap, TheEarlierObjectInTheChainTakesTheTouch) {
    const OverlapCase& c = GetParam();
    SearchStage* s = start(c.level, c.draws);
    eng::Node* first = find_image(c.first);
    eng::Node* second = find_image(c.second);
    ASSERT_TRUE(first->bounding_box().contains_point(design_to_window(c.point.x, c.point.y)));
    ASSERT_TRUE(second->bounding_box().contains_point(design_to_window(c.point.x, c.point.y)));
    press(c.point.x, c.point.y);
    EXPECT_GT(first->running_action_count(), 0u);
    EXPECT_EQ(second->running_action_count(), 0u);
    release(c.point.x, c.point.y);
    EXPECT_EQ(s->tries, c.finds ? 5 : 4);
    EXPECT_EQ(count_log("FInd++++++++"), c.finds ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Search, SearchOverlap,
    testing::Values(
        // The bomb lies under the later object: the earlier one's miss.
        OverlapCase{1, {3}, {70, 140}, "Object1_View1.png", "Object3_View1.png", false},
        OverlapCase{1, {1}, {70, 140}, "Object1_View1.png", "Object3_View1.png", true},
        OverlapCase{2, {2, 0}, {835, 260}, "View2_Obj_2.png", "View2_Obj_3.png", false},
        OverlapCase{2, {1, 0}, {835, 260}, "View2_Obj_2.png", "View2_Obj_3.png", true}));

struct PairFind {
    std::vector<std::uint32_t> draws;
    int first_row, second_row;
    float fade;
};

class SearchLevel2Pair : public SearchHarness, public testing::WithParamInterface<PairFind> {};

TEST_P(SearchLevel2Pair, OnlyTheFindThatCompletesThePairFades) {
    const PairFind& c = GetParam();
    SearchStage* s = start(2, c.draws);
    tap_row(2, c.first_row);
    EXPECT_EQ(scene_starts().size(), 1u);
    EXPECT_TRUE(s->is_scheduled("timer")) << "the countdown goes on after the first find";
    EXPECT_TRUE(s->is_scheduled("red_light_action"));
    EXPECT_FALSE(s->is_scheduled("green_light_action"));
    EXPECT_EQ(count_log("FInd++++++++"), 1);

    // Finding it again costs nothing and starts nothing.
    clear_records();
    tap_row(2, c.first_row);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
    EXPECT_EQ(log_lines(), std::vector<std::string>{"FInd++++++++"});
    EXPECT_EQ(s->tries, 5);
    EXPECT_EQ(scene_starts().size(), 1u);

    step_seconds(2);  // the first bomb finishes its reveal
    tap_row(2, c.second_row);
    EXPECT_EQ(s->tries, 5);
    ASSERT_EQ(scene_starts().size(), 2u);
    EXPECT_EQ(scene_starts()[1].name, "View2_1");
    EXPECT_FLOAT_EQ(scene_starts()[1].fade, c.fade);
    EXPECT_EQ(view2_bomb_count, 1) << "the defusal stage counts its first bomb";
    for (eng::Sprite* bomb : {s->bombs[0], s->bombs[1]}) EXPECT_EQ(bomb->local_z(), 100);
    step_seconds(0.5);
    const eng::Vec2 reveals[2][3] = {{{140, 400}, {885, 260}, {791, 300}}, {{799, 610}, {257, 400}, {392, 640}}};
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(design_position(s->bombs[b]), reveals[b][s->bombDraw[b]]);
        EXPECT_FLOAT_EQ(s->bombs[b]->scale_x(), 1.5f);
    }
    step_seconds(c.fade);
    EXPECT_EQ(running_screen_name(), "View2_1");
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel2Pair,
                         testing::Values(PairFind{{0, 0}, 0, 3, 3.0f}, PairFind{{2, 2}, 2, 5, 5.0f},
                                         PairFind{{2, 2}, 5, 2, 3.0f}, PairFind{{1, 1}, 4, 1, 3.0f}));

// A revealed bomb is no tap target: what counts is the object box under the
// touch. Bomb 2 grows out of "View2_Obj_6.png" at its reveal point, so its top
// edge lies above the object's box.
TEST_F(SearchFind, ARevealedBombIsNoTapTarget) {
    SearchStage* s = start(2, {0, 2});
    tap_row(2, 5);
    step_seconds(0.6);
    eng::Sprite* bomb = s->bombs[1];
    eng::Node* cover = find_image("View2_Obj_6.png");
    const eng::Vec2 above(392, 683);
    ASSERT_TRUE(bomb->bounding_box().contains_point(design_to_window(above.x, above.y)));
    ASSERT_FALSE(cover->bounding_box().contains_point(design_to_window(above.x, above.y)));

    clear_records();
    tap(above.x, above.y);
    EXPECT_EQ(s->tries, 4) << "over no object it is a background miss";
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    EXPECT_EQ(count_log("FInd++++++++"), 0);

    clear_records();
    tap(392, 660);  // on the bomb, inside its cover's box: the cover's find again
    EXPECT_EQ(s->tries, 4);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
    EXPECT_EQ(scene_starts().size(), 1u);
}

// No touch reaches the fading stage, so nothing can be found, missed or
// faded a second time while the defusal stage fades in.
class SearchFadeTouches : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchFadeTouches, ATouchDuringTheFadeIsNotDelivered) {
    const int level = GetParam();
    SearchStage* s = start(level, {1, 1});
    if (level == 2) tap_row(2, 1);
    tap_row(level, level == 1 ? 0 : 4);  // the last find
    ASSERT_EQ(scene_starts().size(), 2u);
    const float fade = scene_starts()[1].fade;
    step_seconds(0.5);
    clear_records();
    for (int row = 0; row < 6; ++row) tap_row(level, row);
    tap_background(level);
    tap_pause();
    tap(100, 500);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_EQ(count_log("FInd++++++++"), 0);
    EXPECT_EQ(s->tries, 5);
    EXPECT_FALSE(s->gameOver);
    EXPECT_EQ(scene_starts().size(), 2u);
    step_seconds(fade);
    EXPECT_EQ(scene_starts().size(), 2u);
    EXPECT_EQ(running_screen_name(), level == 1 ? "View_1_1" : "View2_1");
}

INSTANTIATE_TEST_SUITE_P(Search, SearchFadeTouches, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

TEST_F(SearchFind, TheLightsSwitchOnlyAtTheLastFind) {
    SearchStage* s = start(2, {0, 0});
    EXPECT_TRUE(s->greenLight->visible());
    EXPECT_FALSE(s->redLight->visible());
    step_seconds(1.1);
    EXPECT_TRUE(s->redLight->visible()) << "the red light blinks from one second on";
    step_seconds(0.5);
    EXPECT_FALSE(s->redLight->visible());
    EXPECT_TRUE(s->greenLight->visible()) << "the green light stands still";

    tap_row(2, 0);
    step_seconds(1.0);
    EXPECT_FALSE(s->redLight->visible()) << "it still blinks after the first find";
    step_seconds(0.5);
    EXPECT_TRUE(s->redLight->visible());

    tap_row(2, 3);  // the last find, while the red light is on
    step_seconds(0.6);
    EXPECT_FALSE(s->redLight->visible()) << "the running blink ends hidden";
    EXPECT_TRUE(s->greenLight->visible());
    step_seconds(0.5);
    EXPECT_TRUE(s->greenLight->visible());
    step_seconds(0.5);
    EXPECT_FALSE(s->greenLight->visible()) << "now the green light blinks";
    step_seconds(0.5);
    EXPECT_TRUE(s->greenLight->visible());
    EXPECT_FALSE(s->redLight->visible());
}

}  // namespace
