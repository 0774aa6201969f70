// Finding the bombs: the object chain, the reveal, repeat finds, the lights
// and the fade into the defusal stage.
#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"
#include "tests/support/case_names.h"

namespace {

// Every hiding place of every level, found by tapping the object that hides
// it at that object's design point.
class SearchPlaceFind : public SearchHarness, public testing::WithParamInterface<PlaceCase> {};

TEST_P(SearchPlaceFind, TappingTheCoverRevealsTheBomb) {
    const PlaceCase& c = GetParam();
    const LevelFacts& facts = level_facts(c.level);
    const PlaceFacts& place = place_facts(c);
    SearchStage* s = start_at(c);
    eng::Sprite* bomb = s->bombs[c.bomb];
    eng::Node* cover = find_image(place.cover);
    clear_records();
    const std::size_t starts = scene_starts().size();
    tap_place(c.level, c.bomb, c.place);

    EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
    EXPECT_EQ(count_log("FInd++++++++"), 1);
    EXPECT_TRUE(s->found[c.bomb]);
    EXPECT_EQ(s->tries, 5);
    if (place.raised) {
        EXPECT_EQ(bomb->local_z(), 100);
        EXPECT_GT(draw_index(bomb), draw_index(find_image("moregames.png"))) << "over the heads-up display";
    } else {
        EXPECT_EQ(bomb->local_z(), 0);
        EXPECT_LT(draw_index(bomb), draw_index(cover)) << "it stays under " << place.cover;
    }
    if (facts.bombs.size() == 1) {
        expect_last_find(c.level, starts, place.fade);
    } else {
        expect_set_not_complete(starts);
    }

    step_seconds(0.5);
    EXPECT_FLOAT_EQ(bomb->scale_x(), place.scale);
    EXPECT_FLOAT_EQ(bomb->scale_y(), place.scale);
    if (place.move <= 0.5f) {
        EXPECT_EQ(design_position(bomb), place.reveal);
    } else {
        EXPECT_NE(design_position(bomb), place.reveal) << "still rising";
    }

    if (facts.bombs.size() == 1) {
        // Both countdowns lower TIME while the fade runs: the search stage's
        // at its own interval, the defusal stage's every second.
        const int before = TIME;
        step_seconds(2.0);
        const int ticks = static_cast<int>(2.0 / facts.interval) + 2;
        EXPECT_LE(TIME, before - ticks + 1);
        step_seconds(place.fade);
        EXPECT_EQ(running_screen_name(), facts.defusal);
        EXPECT_EQ(eng::Director::instance().outgoing_scene(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchPlaceFind, testing::ValuesIn(every_place()), PrintedName());

using SearchFind = SearchHarness;

// Levels 1 and 3: a tap on the dustbin opens it, found or not, and pulses
// nothing; the image stays open.
struct DustbinCase {
    int level;
    const char* back;
    const char* opened;
};

void PrintTo(const DustbinCase& c, std::ostream* os) { *os << level_name(c.level); }

class SearchDustbin : public SearchHarness, public testing::WithParamInterface<DustbinCase> {};

TEST_P(SearchDustbin, AnEmptyDustbinOpensCostsATryAndPulsesNothing) {
    const DustbinCase& c = GetParam();
    SearchStage* s = start(c.level, {2});
    eng::Node* back = find_image(c.back);
    clear_records();
    tap_place(c.level, 0, 0);
    EXPECT_EQ(image_of(back), c.opened);
    for (eng::Sprite* sprite : s->sceneSprites) EXPECT_EQ(sprite->running_action_count(), 0u) << image_of(sprite);
    EXPECT_EQ(s->tries, 4);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    tap_place(c.level, 0, 0);
    EXPECT_EQ(image_of(back), c.opened);
    EXPECT_EQ(s->tries, 3);
}

TEST_P(SearchDustbin, AFindInTheDustbinKeepsTheBombBetweenBackAndFront) {
    const DustbinCase& c = GetParam();
    SearchStage* s = start(c.level, {0});
    eng::Node* back = find_image(c.back);
    eng::Node* front = find_image(level_facts(c.level).bombs[0].places[0].cover);
    tap_place(c.level, 0, 0);
    EXPECT_EQ(image_of(back), c.opened);
    EXPECT_EQ(s->bombs[0]->local_z(), 0);
    EXPECT_GT(draw_index(s->bombs[0]), draw_index(back));
    EXPECT_LT(draw_index(s->bombs[0]), draw_index(front));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchDustbin,
                         testing::Values(DustbinCase{1, "View1_Obj_dustbin_1.png", "View1_Obj_dustbin_2.png"},
                                         DustbinCase{3, "View3_Obj_dustbin_1.png", "View3_Obj_dustbin_2.png"}),
                         PrintedName());

struct OverlapCase {
    int level;
    std::vector<std::uint32_t> draws;
    eng::Vec2 point;
    const char* first;   // earlier in the chain: takes the touch
    const char* second;  // later: neither pulsed nor tested
    bool finds;
};

// The level, its draws and whether the tap finds: Level4Draws2Miss.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << level_name(c.level) << "Draws";
    for (std::uint32_t d : c.draws) *os << d;
    *os << (c.finds ? "Find" : "Miss");
}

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

INSTANTIATE_TEST_SUITE_P(Search, SearchOverlap,
                         testing::Values(
                             // The bomb lies under the later object: the earlier one's miss.
                             OverlapCase{1, {3}, {70, 140}, "Object1_View1.png", "Object3_View1.png", false},
                             OverlapCase{1, {1}, {70, 140}, "Object1_View1.png", "Object3_View1.png", true},
                             OverlapCase{2, {2, 0}, {835, 260}, "View2_Obj_2.png", "View2_Obj_3.png", false},
                             OverlapCase{2, {1, 0}, {835, 260}, "View2_Obj_2.png", "View2_Obj_3.png", true},
                             // The fourth object's lower edge over the dustbin's top: the dustbin,
                             // tested last, does not open.
                             OverlapCase{3, {0}, {700, 297}, "View3_Obj_4.png", "View3_Obj_dustbin_3.png", false},
                             OverlapCase{3, {4}, {700, 297}, "View3_Obj_4.png", "View3_Obj_dustbin_3.png", true},
                             // The first object reaches into both tap areas.
                             OverlapCase{4, {2}, {675, 220}, "View4_Obj_1.png", "View4_Obj_3.png", false},
                             OverlapCase{4, {0}, {675, 220}, "View4_Obj_1.png", "View4_Obj_3.png", true},
                             OverlapCase{4, {4}, {673, 290}, "View4_Obj_1.png", "View4_Obj_5.png", false},
                             OverlapCase{5, {0, 1}, {900, 222}, "View5_Obj_5.png", "View5_Obj_6.png", false},
                             OverlapCase{5, {0, 0}, {900, 222}, "View5_Obj_5.png", "View5_Obj_6.png", true},
                             OverlapCase{7, {0, 0, 0, 0}, {975, 240}, "View7_Obj_2.png", "View7_Obj_3.png", false},
                             OverlapCase{7, {1, 0, 0, 0}, {975, 240}, "View7_Obj_2.png", "View7_Obj_3.png", true},
                             OverlapCase{8, {1, 1, 0}, {150, 85}, "View8_Obj_1.png", "View8_Obj_6.png", false},
                             OverlapCase{8, {0, 1, 0}, {150, 85}, "View8_Obj_1.png", "View8_Obj_6.png", true},
                             OverlapCase{8, {0, 0, 1}, {790, 105}, "View8_Obj_9.png", "View8_Obj_10.png", false},
                             OverlapCase{9, {0, 2, 0, 0}, {830, 60}, "View9_Obj_4.png", "View9_Obj_6.png", false},
                             OverlapCase{9, {0, 0, 0, 0}, {830, 60}, "View9_Obj_4.png", "View9_Obj_6.png", true},
                             OverlapCase{10, {0, 0, 1}, {65, 290}, "View10_Obj_7.png", "View10_Obj_8.png", false},
                             OverlapCase{10, {0, 0, 0}, {65, 290}, "View10_Obj_7.png", "View10_Obj_8.png", true}),
                         PrintedName());

// A sprite that is drawn but never tested takes no tap of its own: outside
// every tested box a tap on it is a background miss, also over a hidden bomb.
struct UntestedCase {
    int level;
    std::vector<std::uint32_t> draws;
    eng::Vec2 point;
    const char* sprite;
    int bomb_under;  // the bomb whose box also holds the point, or -1
};

// The untested sprite: View4_Obj_3.
void PrintTo(const UntestedCase& c, std::ostream* os) {
    const std::string sprite = c.sprite;
    *os << sprite.substr(0, sprite.rfind('.'));
}

class SearchUntested : public SearchHarness, public testing::WithParamInterface<UntestedCase> {};

TEST_P(SearchUntested, ATapOnIsABackgroundMiss) {
    const UntestedCase& c = GetParam();
    SearchStage* s = start(c.level, c.draws);
    const eng::Vec2 at = design_to_window(c.point.x, c.point.y);
    ASSERT_TRUE(find_image(c.sprite)->bounding_box().contains_point(at));
    if (c.bomb_under >= 0) {
        ASSERT_TRUE(s->bombs[c.bomb_under]->bounding_box().contains_point(at));
    }
    clear_records();
    press(c.point.x, c.point.y);
    for (eng::Sprite* sprite : s->sceneSprites) EXPECT_EQ(sprite->running_action_count(), 0u) << image_of(sprite);
    release(c.point.x, c.point.y);
    EXPECT_EQ(s->tries, 4);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    EXPECT_EQ(count_log("FInd++++++++"), 0);
    for (std::size_t b = 0; b < level_facts(c.level).bombs.size(); ++b) EXPECT_FALSE(s->found[b]);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchUntested,
                         testing::Values(
                             // Level 4's third and fifth objects outside their tap areas.
                             UntestedCase{4, {2}, {658, 245}, "View4_Obj_3.png", 0},
                             UntestedCase{4, {4}, {655, 260}, "View4_Obj_5.png", 0},
                             // The box of the box under level 7's lid, below the lid.
                             UntestedCase{7, {0, 0, 0, 1}, {250, 305}, "View7_Obj_8.png", -1}),
                         PrintedName());

// Levels 5 and 6: the back of a two-part object frames its front, so a tap
// anywhere on the front, near its edge too, is the back's tap: it pulses
// back and front and finds the bomb between them.
struct FrontCase {
    int level;
    std::vector<std::uint32_t> draws;
    eng::Vec2 point;
    const char* back;
    const char* front;
    int bomb;  // hidden between them by the draws
};

void PrintTo(const FrontCase& c, std::ostream* out) {
    *out << level_name(c.level) << " at " << c.point.x << "," << c.point.y;
}

class SearchFrontInsideBack : public SearchHarness, public testing::WithParamInterface<FrontCase> {};

TEST_P(SearchFrontInsideBack, ATapOnTheFrontIsTheBacksTap) {
    const FrontCase& c = GetParam();
    SearchStage* s = start(c.level, c.draws);
    const eng::Vec2 at = design_to_window(c.point.x, c.point.y);
    eng::Node* back = find_image(c.back);
    eng::Node* front = find_image(c.front);
    ASSERT_TRUE(front->bounding_box().contains_point(at));
    ASSERT_TRUE(back->bounding_box().contains_point(at));
    clear_records();
    press(c.point.x, c.point.y);
    EXPECT_GT(back->running_action_count(), 0u);
    EXPECT_GT(front->running_action_count(), 0u);
    release(c.point.x, c.point.y);
    EXPECT_EQ(s->tries, 5);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
    EXPECT_TRUE(s->found[c.bomb]);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchFrontInsideBack,
                         testing::Values(FrontCase{5, {1, 0}, {740, 130}, "View5_Obj_2.png", "View5_Obj_3.png", 0},
                                         FrontCase{5, {0, 2}, {386, 94}, "View5_Obj_7.png", "View5_Obj_8.png", 1},
                                         FrontCase{6, {0, 0, 0}, {412, 304}, "View6_Obj_5.png", "View6_Obj_6.png", 2}),
                         [](const testing::TestParamInfo<FrontCase>& info) {
                             return level_name(info.param.level) + "Bomb" + std::to_string(info.param.bomb + 1);
                         });

// Levels 5, 6 and 10: one tap pulses the back and the front of a two-part
// object; the bomb between them is found without being raised.
struct TwoPartCase {
    int level, bomb, place;
    const char* back;
    const char* front;
};

void PrintTo(const TwoPartCase& c, std::ostream* os) { *os << level_name(c.level) << "Bomb" << c.bomb + 1; }

class SearchTwoPart : public SearchHarness, public testing::WithParamInterface<TwoPartCase> {};

TEST_P(SearchTwoPart, OneTapPulsesBackAndFront) {
    const TwoPartCase& c = GetParam();
    const std::size_t bombs = level_facts(c.level).bombs.size();
    for (bool hidden_there : {false, true}) {
        SCOPED_TRACE(hidden_there ? "bomb inside" : "empty");
        std::vector<std::uint32_t> draws(bombs, 0);
        const std::uint32_t elsewhere = static_cast<std::uint32_t>(c.place) + 1;  // one place on
        draws[static_cast<std::size_t>(c.bomb)] = hidden_there ? static_cast<std::uint32_t>(c.place) : elsewhere;
        SearchStage* s = start(c.level, draws);
        eng::Node* back = find_image(c.back);
        eng::Node* front = find_image(c.front);
        clear_records();
        tap_place(c.level, c.bomb, c.place);
        EXPECT_GT(back->running_action_count(), 0u);
        EXPECT_GT(front->running_action_count(), 0u);
        step_frames(3);
        EXPECT_GT(back->scale_x(), 1.f);
        EXPECT_GT(front->scale_x(), 1.f);
        step_seconds(0.5);
        EXPECT_FLOAT_EQ(back->scale_x(), 1.f);
        EXPECT_FLOAT_EQ(front->scale_x(), 1.f);
        EXPECT_EQ(s->tries, hidden_there ? 5 : 4);
        EXPECT_EQ(s->found[c.bomb], hidden_there);
        if (hidden_there) {
            eng::Sprite* bomb = s->bombs[c.bomb];
            EXPECT_EQ(bomb->local_z(), 0);
            EXPECT_GT(draw_index(bomb), draw_index(back));
            EXPECT_LT(draw_index(bomb), draw_index(front));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchTwoPart,
                         testing::Values(TwoPartCase{5, 0, 1, "View5_Obj_2.png", "View5_Obj_3.png"},
                                         TwoPartCase{5, 1, 2, "View5_Obj_7.png", "View5_Obj_8.png"},
                                         TwoPartCase{6, 2, 0, "View6_Obj_5.png", "View6_Obj_6.png"},
                                         TwoPartCase{10, 1, 1, "View10_Obj_5.png", "View10_Obj_6.png"}),
                         PrintedName());

// Level 7's lid slides aside and turns over on every tap, found or not,
// while the box under it pulses; its box follows it.
TEST_F(SearchFind, Level7LidMovesAndTurnsOnEveryTapAndItsBoxFollows) {
    SearchStage* s = start(7, {0, 0, 0, 0});  // the lid is empty
    eng::Node* lid = find_image("View7_Obj_9.png");
    eng::Node* box = find_image("View7_Obj_8.png");
    clear_records();
    tap(231, 356);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    EXPECT_EQ(s->tries, 4);
    EXPECT_GT(box->running_action_count(), 0u) << "the box under the lid pulses";
    step_frames(3);
    EXPECT_GT(box->scale_x(), 1.f);
    EXPECT_FLOAT_EQ(lid->scale_x(), 1.f) << "the lid itself does not pulse";
    step_seconds(0.3);
    EXPECT_EQ(design_position(lid), eng::Vec2(215, 356));
    EXPECT_FLOAT_EQ(lid->rotation(), 180.f);

    // A second tap on the moved lid: the same answer, and the lid stays put.
    clear_records();
    tap(231, 356);
    EXPECT_EQ(s->tries, 3);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    step_seconds(0.3);
    EXPECT_EQ(design_position(lid), eng::Vec2(215, 356));
    EXPECT_FLOAT_EQ(lid->rotation(), 180.f);

    // Where the lid lay before, beside where it lies now: a background miss.
    clear_records();
    press(265, 356);
    EXPECT_EQ(lid->running_action_count(), 0u);
    EXPECT_EQ(box->running_action_count(), 0u);
    release(265, 356);
    EXPECT_EQ(s->tries, 2);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
}

TEST_F(SearchFind, Level7BombUnderTheLidRisesOverIt) {
    SearchStage* s = start(7, {0, 0, 0, 1});
    eng::Node* lid = find_image("View7_Obj_9.png");
    tap_place(7, 3, 1);
    EXPECT_TRUE(s->found[3]);
    EXPECT_EQ(s->bombs[3]->local_z(), 100);
    step_seconds(0.5);
    EXPECT_EQ(design_position(s->bombs[3]), eng::Vec2(232, 380));
    EXPECT_EQ(design_position(lid), eng::Vec2(215, 356));
    EXPECT_FLOAT_EQ(lid->rotation(), 180.f);
}

// Level 4's third place: the bomb takes 4.0 s to rise, while it grows in
// 0.5 s, and the object under the tap area pulses.
TEST_F(SearchFind, Level4ThirdPlaceRisesForFourSeconds) {
    SearchStage* s = start(4, {2});
    eng::Sprite* bomb = s->bombs[0];
    eng::Node* object = find_image("View4_Obj_3.png");
    tap_place(4, 0, 2);
    EXPECT_GT(object->running_action_count(), 0u);
    step_seconds(0.5);
    EXPECT_FLOAT_EQ(bomb->scale_x(), 1.5f);
    step_seconds(1.5);
    EXPECT_NEAR(design_position(bomb).x, 658.f, 0.01f);
    EXPECT_NEAR(design_position(bomb).y, 233.f, 0.3f) << "half way after two seconds";
}

// The levels with several bombs: only the find that completes the set leads
// on, whatever the order; a bomb found again costs nothing and, however often,
// never stands for another bomb (level 5's first find, for one, does not fade).
struct SetFind {
    int level;
    std::vector<int> places;  // the drawn place of each bomb
    std::vector<int> order;   // the bombs in the order they are found
    float fade;               // of the completing find
};

void PrintTo(const SetFind& c, std::ostream* os) {
    *os << level_name(c.level) << "Order";
    for (int b : c.order) *os << b + 1;
    *os << "Places";
    for (int p : c.places) *os << p;
}

std::vector<SetFind> set_finds() {
    std::vector<SetFind> out = {// Level 2's longer fade comes only when the completing find is at its sixth object.
                                {2, {0, 0}, {0, 1}, 3.0f},
                                {2, {2, 2}, {0, 1}, 5.0f},
                                {2, {2, 2}, {1, 0}, 3.0f},
                                {2, {1, 1}, {1, 0}, 3.0f}};
    for (int level : multi_bomb_levels()) {
        if (level == 2) continue;
        const std::vector<BombFacts>& bombs = level_facts(level).bombs;
        SetFind first{level, {}, {}, 3.0f}, last{level, {}, {}, 3.0f};
        for (std::size_t b = 0; b < bombs.size(); ++b) {
            first.places.push_back(0);
            first.order.push_back(static_cast<int>(b));
            last.places.push_back(static_cast<int>(bombs[b].places.size()) - 1);
            last.order.insert(last.order.begin(), static_cast<int>(b));
        }
        out.push_back(first);
        out.push_back(last);
    }
    return out;
}

class SearchSetFind : public SearchHarness, public testing::WithParamInterface<SetFind> {};

TEST_P(SearchSetFind, OnlyTheFindThatCompletesTheSetLeadsOn) {
    const SetFind& c = GetParam();
    const LevelFacts& facts = level_facts(c.level);
    SearchStage* s = start(c.level, draws_for(c.places));
    const std::size_t starts = scene_starts().size();
    const std::size_t bombs = facts.bombs.size();
    for (std::size_t i = 0; i + 1 < bombs; ++i) {
        const int bomb = c.order[i];
        SCOPED_TRACE(testing::Message() << "find " << i + 1 << ": bomb " << bomb + 1);
        tap_place(c.level, bomb, c.places[static_cast<std::size_t>(bomb)]);
        EXPECT_TRUE(s->found[bomb]);
        expect_set_not_complete(starts);
        if (i == 0) {
            // Found again, as often as there are bombs: no try, no scene change.
            for (std::size_t again = 1; again < bombs; ++again) {
                clear_records();
                tap_place(c.level, bomb, c.places[static_cast<std::size_t>(bomb)]);
                EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
                EXPECT_EQ(log_lines(), std::vector<std::string>{"FInd++++++++"});
                expect_set_not_complete(starts);
            }
        }
        step_seconds(0.6);  // the bomb finishes its reveal
    }
    EXPECT_EQ(s->tries, 5);

    clear_records();
    const int last = c.order.back();
    tap_place(c.level, last, c.places[static_cast<std::size_t>(last)]);
    EXPECT_EQ(s->tries, 5);
    EXPECT_EQ(count_log("FInd++++++++"), 1);
    expect_last_find(c.level, starts, c.fade);
    step_seconds(0.5);
    for (std::size_t b = 0; b < bombs; ++b) {
        const PlaceFacts& place = facts.bombs[b].places[static_cast<std::size_t>(c.places[b])];
        EXPECT_TRUE(s->found[b]);
        EXPECT_EQ(design_position(s->bombs[b]), place.reveal) << "bomb " << b + 1;
        EXPECT_FLOAT_EQ(s->bombs[b]->scale_x(), 1.5f);
        EXPECT_EQ(s->bombs[b]->local_z(), place.raised ? 100 : 0);
    }
    // The defusal stage counts its first bomb.
    if (facts.counter == Counter::view2) {
        EXPECT_EQ(view2_bomb_count, 1);
    }
    if (facts.counter == Counter::view7) {
        EXPECT_EQ(View7_bomb_count, 1);
    }
    step_seconds(c.fade);
    EXPECT_EQ(running_screen_name(), facts.defusal);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchSetFind, testing::ValuesIn(set_finds()), PrintedName());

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
    const LevelFacts& facts = level_facts(level);
    SearchStage* s = start(level, std::vector<std::uint32_t>(facts.bombs.size(), 1));
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) tap_place(level, static_cast<int>(b), 1);
    ASSERT_EQ(scene_starts().size(), 2u);
    const float fade = scene_starts()[1].fade;
    step_seconds(0.5);
    clear_records();
    for (std::size_t row = 0; row < chain_taps(level).size(); ++row) tap_row(level, static_cast<int>(row));
    tap_background(level);
    tap_pause();
    tap(100, 500);
    // Only the countdown, which runs on through the fade, is heard.
    for (const std::string& sound : sounds()) EXPECT_EQ(sound, "beep-21.mp3");
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_EQ(count_log("FInd++++++++"), 0);
    EXPECT_EQ(s->tries, 5);
    EXPECT_FALSE(s->gameOver);
    EXPECT_EQ(scene_starts().size(), 2u);
    step_seconds(fade);
    EXPECT_EQ(scene_starts().size(), 2u);
    EXPECT_EQ(running_screen_name(), facts.defusal);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchFadeTouches, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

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

// A search stage on a table that a test made (keep the table alive while the
// stage runs).
class TableSearchStage : public SearchStage {
public:
    explicit TableSearchStage(const SearchLevel& level) : SearchStage(level) {}
    static eng::Scene* scene(const SearchLevel& level) {
        auto* stage = new TableSearchStage(level);
        EXPECT_TRUE(stage->build());
        stage->autorelease();
        return wrap_in_scene(stage, "TableSearchStage");
    }
};

// A level whose table has no defusal stage joined to it: the last find says
// so and the stage plays on, its lights switched, its countdown running.
TEST_F(SearchFind, ALastFindWithoutADefusalStageLogsAndStays) {
    SearchLevel table = *search_level(1);
    table.defusalScene = nullptr;
    script_random({1});
    run_scene(TableSearchStage::scene(table));
    SearchStage* s = stage();
    ASSERT_NE(s, nullptr);
    const std::size_t starts = scene_starts().size();
    clear_records();
    tap_place(1, 0, 1);
    EXPECT_TRUE(s->found[0]);
    EXPECT_TRUE(logged("no defusal stage is linked; keeping the running screen"));
    EXPECT_TRUE(logged("FInd++++++++"));
    step_seconds(4.0);
    EXPECT_EQ(scene_starts().size(), starts);
    EXPECT_EQ(running_screen_name(), "TableSearchStage");
    EXPECT_TRUE(s->is_scheduled("green_light_action"));
    EXPECT_FALSE(s->is_scheduled("red_light_action"));
    EXPECT_TRUE(s->is_scheduled("timer"));
    EXPECT_EQ(seconds_text(), "52");
}

}  // namespace
