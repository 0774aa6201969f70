// The build: draws, log lines, where the bombs lie and in which layer, and
// the heads-up display.
#include <cstdint>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"

namespace {

using SearchBuild = SearchHarness;

struct DrawCase {
    std::uint32_t value;
    int place;  // value % placeCount on unsigned values
};

// Level 1 draws among six places; values with the top bit set must not go
// negative before the remainder is taken.
const DrawCase kLevel1Draws[] = {
    {0, 0},           {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0},
    {0x80000000u, 2},  // 2147483648 % 6
    {0xFFFFFFFFu, 3},  // 4294967295 % 6
    {0x80000003u, 5},
};

const eng::Vec2 kLevel1Places[6] = {{60, 259}, {85, 164}, {519, 214}, {66, 121}, {438, 195}, {298, 138}};
const char* const kLevel1Covers[6] = {"View1_Obj_dustbin_3.png", "Object1_View1.png", "Object2_View1.png",
                                      "Object3_View1.png",       "Object4_View1.png", "Object5_View1.png"};

class SearchLevel1Draw : public SearchHarness, public testing::WithParamInterface<DrawCase> {};

TEST_P(SearchLevel1Draw, PlacesTheBombAtItsDrawnPlaceUnderItsCover) {
    const DrawCase c = GetParam();
    SearchStage* s = start(1, {c.value});
    ASSERT_NE(s, nullptr);

    EXPECT_EQ(s->bombDraw[0], c.place);
    EXPECT_EQ(s->placeCount[0], 6);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(s->placed[0][p], p == c.place) << "place " << p;
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().front(), "Random No : " + std::to_string(c.place));

    eng::Node* bomb = find_image("View1_Obj_bomb.png");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(design_position(bomb), kLevel1Places[c.place]);
    EXPECT_EQ(bomb->local_z(), 0);
    // Drawn over the dustbin back and under every object, its cover included.
    EXPECT_GT(draw_index(bomb), draw_index(find_image("View1_Obj_dustbin_1.png")));
    EXPECT_LT(draw_index(bomb), draw_index(find_image(kLevel1Covers[c.place])));
    EXPECT_LT(draw_index(bomb), draw_index(find_image("View1_Obj_dustbin_3.png")));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel1Draw, testing::ValuesIn(kLevel1Draws),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                             return eng::format("Draw0x%08X", info.param.value);
                         });

// Level 2: every one of the nine combinations of places, each reached once
// by a small and once by a large value.
struct PairCase {
    std::uint32_t first, second;
};

std::vector<PairCase> level2_pairs() {
    const std::uint32_t small[3] = {0, 1, 5};                       // % 3 = 0, 1, 2
    const std::uint32_t large[3] = {0xFFFFFFFFu, 4, 0x80000000u};  // % 3 = 0, 1, 2
    std::vector<PairCase> out;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            out.push_back({small[a], large[b]});
            out.push_back({large[a], small[b]});
        }
    }
    return out;
}

class SearchLevel2Draw : public SearchHarness, public testing::WithParamInterface<PairCase> {};

TEST_P(SearchLevel2Draw, DrawsBothBombsThenLogsBoth) {
    const eng::Vec2 places[2][3] = {{{140, 385}, {885, 240}, {791, 285}}, {{799, 597}, {257, 387}, {392, 624}}};
    const char* const covers[2][3] = {{"View2_Obj_1.png", "View2_Obj_2.png", "View2_Obj_3.png"},
                                      {"View2_Obj_4.png", "View2_Obj_5.png", "View2_Obj_6.png"}};
    const PairCase c = GetParam();
    const int pa = static_cast<int>(c.first % 3u), pb = static_cast<int>(c.second % 3u);
    SearchStage* s = start(2, {c.first, c.second});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bombDraw[0], pa);
    EXPECT_EQ(s->bombDraw[1], pb);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(s->placed[0][p], p == pa);
        EXPECT_EQ(s->placed[1][p], p == pb);
    }
    ASSERT_GE(log_lines().size(), 2u);
    EXPECT_EQ(log_lines()[0], "Random No----- : " + std::to_string(pa));
    EXPECT_EQ(log_lines()[1], "Random No++++++ : " + std::to_string(pb));

    eng::Node* bomb1 = find_image("View2_Obj_bomb_1.png");
    eng::Node* bomb2 = find_image("View2_Obj_bomb_2.png");
    EXPECT_EQ(design_position(bomb1), places[0][pa]);
    EXPECT_EQ(design_position(bomb2), places[1][pb]);
    EXPECT_LT(draw_index(bomb1), draw_index(find_image(covers[0][pa])));
    EXPECT_LT(draw_index(bomb2), draw_index(find_image(covers[1][pb])));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel2Draw, testing::ValuesIn(level2_pairs()),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return eng::format("Draws0x%08X_0x%08X", info.param.first, info.param.second);
                         });

// The scene as the player sees it before the heads-up display: every sprite
// in draw order, at its design point, scaled by the design factors, at z 0,
// visible and opaque (a 2048 x 1536 window, so the scale shows).
struct SceneRow {
    const char* image;
    eng::Vec2 at;
};

struct SceneCase {
    int level;
    std::vector<std::uint32_t> draws;
    std::vector<SceneRow> rows;
};

const SceneCase kScenes[] = {
    {1,
     {0},
     {{"View1_BG.png", {512, 384}},
      {"View1_Obj_dustbin_1.png", {59, 306}},
      {"View1_Obj_bomb.png", {60, 259}},
      {"View1_Obj_dustbin_3.png", {59, 306}},
      {"Object1_View1.png", {85, 164}},
      {"Object2_View1.png", {519, 214}},
      {"Object3_View1.png", {66, 121}},
      {"Object4_View1.png", {438, 195}},
      {"Object5_View1.png", {298, 138}}}},
    {2,
     {0, 0},
     {{"View2_BG.png", {512, 384}},
      {"View2_Obj_bomb_1.png", {140, 385}},
      {"View2_Obj_bomb_2.png", {799, 597}},
      {"View2_Obj_1.png", {140, 385}},
      {"View2_Obj_2.png", {885, 240}},
      {"View2_Obj_3.png", {791, 285}},
      {"View2_Obj_4.png", {799, 597}},
      {"View2_Obj_5.png", {257, 387}},
      {"View2_Obj_6.png", {392, 624}}}},
};

class SearchScene : public SearchHarness, public testing::WithParamInterface<SceneCase> {};

TEST_P(SearchScene, DrawsTheLevelsSpritesInOrderAtTheirPoints) {
    const SceneCase& c = GetParam();
    set_window(2048.f, 1536.f);
    SearchStage* s = start(c.level, c.draws);
    const std::vector<eng::Node*>& children = s->children();
    ASSERT_GT(children.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE(c.rows[i].image);
        eng::Node* node = children[i];
        EXPECT_EQ(image_of(node), c.rows[i].image);
        EXPECT_EQ(design_position(node), c.rows[i].at);
        EXPECT_FLOAT_EQ(node->scale_x(), 2.f);
        EXPECT_FLOAT_EQ(node->scale_y(), 2.f);
        EXPECT_EQ(node->local_z(), 0);
        EXPECT_TRUE(node->visible());
        EXPECT_EQ(node->opacity(), 255);
    }
    EXPECT_EQ(image_of(children[c.rows.size()]), "Light_1.png") << "the heads-up display follows";
}

INSTANTIATE_TEST_SUITE_P(Search, SearchScene, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// At every hiding place the bomb lies wholly inside the box of the object
// that covers it, so a hidden bomb never peeks out and every tap on it
// lands on its cover.
TEST_F(SearchBuild, EveryHiddenBombLiesInsideItsCover) {
    for (int level = 1; level <= 2; ++level) {
        const SearchLevel* table = search_level(level);
        ASSERT_NE(table, nullptr);
        for (const SearchObjectRow& row : table->chain) {
            SCOPED_TRACE(testing::Message() << "level " << level << " bomb " << row.bomb << " place " << row.place);
            std::vector<std::uint32_t> draws(table->bombs.size(), 0);
            draws[static_cast<std::size_t>(row.bomb)] = static_cast<std::uint32_t>(row.place);
            SearchStage* s = start(level, draws);
            const eng::Rect bomb = s->bombs[row.bomb]->bounding_box();
            const eng::Rect cover = s->sceneSprites[static_cast<std::size_t>(row.tested)]->bounding_box();
            EXPECT_GE(bomb.min_x(), cover.min_x());
            EXPECT_LE(bomb.max_x(), cover.max_x());
            EXPECT_GE(bomb.min_y(), cover.min_y());
            EXPECT_LE(bomb.max_y(), cover.max_y());
            EXPECT_LT(draw_index(s->bombs[row.bomb]), draw_index(s->sceneSprites[static_cast<std::size_t>(row.tested)]));
        }
    }
}

TEST_F(SearchBuild, SetsTheCountdownTriesAndLevelTwosCounter) {
    TIME = 3;
    view2_bomb_count = 2;  // left by a defusal stage quit through the map
    View7_bomb_count = 3;
    view1_Minutes = 7;
    SearchStage* s = start(1, {0});
    EXPECT_EQ(TIME, 60);
    EXPECT_EQ(s->tries, 5);
    EXPECT_FALSE(s->gameOver);
    EXPECT_FALSE(s->found[0]);
    EXPECT_EQ(view2_bomb_count, 2) << "level 1 has no bomb counter";
    EXPECT_EQ(view1_Minutes, 7);

    start(2, {0, 0});
    EXPECT_EQ(view2_bomb_count, 0);
    EXPECT_EQ(View7_bomb_count, 3);
    EXPECT_EQ(view1_Minutes, 7);
}

class SearchHud : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchHud, FollowsTheSceneInOrder) {
    const int level = GetParam();
    {
        set_window(2048.f, 1536.f);
        SearchStage* s = start(level, {0, 0});
        const std::vector<eng::Node*>& children = s->children();
        const std::size_t scene_count = s->level().sprites.size();
        ASSERT_EQ(children.size(), scene_count + 11);
        const char* const images[] = {"Light_1.png", "Light_3.png", "Light_2.png", "puase.png", "Time_panal.png"};
        const eng::Vec2 points[] = {{971, 508}, {971, 507}, {971, 511}, {963, 638}, {121, 653}};
        for (int i = 0; i < 5; ++i) {
            eng::Node* node = children[scene_count + i];
            EXPECT_EQ(image_of(node), images[i]);
            EXPECT_EQ(design_position(node), points[i]) << images[i];
            EXPECT_FLOAT_EQ(node->scale_x(), 2.f);
            EXPECT_EQ(node->local_z(), 0);
        }
        EXPECT_FALSE(children[scene_count + 1]->visible()) << "the red light starts hidden";
        EXPECT_TRUE(children[scene_count + 2]->visible());

        const char* const clock[] = {"00", ":", "00"};
        const eng::Vec2 clock_points[] = {{166, 653}, {188, 653}, {206, 653}};
        for (int i = 0; i < 3; ++i) {
            auto* label = dynamic_cast<eng::Label*>(children[scene_count + 5 + i]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->string(), clock[i]);
            EXPECT_EQ(label->font_file(), "AlphaMaleModern");
            EXPECT_FLOAT_EQ(label->font_size(), 24.f);
            EXPECT_EQ(label->h_align(), eng::TextHAlign::center);
            EXPECT_EQ(label->v_align(), eng::TextVAlign::top);
            EXPECT_TRUE(label->color() == eng::Color3B::white());
            EXPECT_EQ(design_position(label), clock_points[i]);
            EXPECT_FLOAT_EQ(label->scale_x(), 2.f);
            EXPECT_FLOAT_EQ(label->scale_y(), 2.f);
            EXPECT_EQ(label->local_z(), 0);
        }
        EXPECT_EQ(s->minutesLabel, children[scene_count + 5]);
        EXPECT_EQ(s->secondsLabel, children[scene_count + 7]);

        EXPECT_EQ(image_of(children[scene_count + 8]), "try_1.png");
        EXPECT_EQ(design_position(children[scene_count + 8]), eng::Vec2(137, 593));
        auto* tries = dynamic_cast<eng::Label*>(children[scene_count + 9]);
        ASSERT_NE(tries, nullptr);
        EXPECT_EQ(tries->string(), "05");
        EXPECT_EQ(tries->font_file(), "AlphaMaleModern");
        EXPECT_FLOAT_EQ(tries->font_size(), 24.f);
        EXPECT_EQ(tries->h_align(), eng::TextHAlign::center);
        EXPECT_EQ(tries->v_align(), eng::TextVAlign::top);
        EXPECT_FLOAT_EQ(tries->scale_x(), 2.f);
        EXPECT_FLOAT_EQ(tries->scale_y(), 2.f);
        EXPECT_EQ(tries->local_z(), 0);
        EXPECT_EQ(design_position(tries), eng::Vec2(186, 594));
        EXPECT_TRUE(tries->color() == eng::Color3B::white());
        EXPECT_EQ(image_of(children[scene_count + 10]), "moregames.png");
        EXPECT_EQ(design_position(children[scene_count + 10]), eng::Vec2(100, 500));
        for (std::size_t i : {scene_count + 8, scene_count + 10}) {
            EXPECT_FLOAT_EQ(children[i]->scale_x(), 2.f);
            EXPECT_FLOAT_EQ(children[i]->scale_y(), 2.f);
            EXPECT_EQ(children[i]->local_z(), 0);
        }

        // The background is centred on the window.
        EXPECT_EQ(world_position(children[0]), eng::Vec2(1024.f, 768.f));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchHud, testing::Values(1, 2));

TEST_F(SearchBuild, AFailedLayerStepBuildsNothing) {
    TIME = 12;
    const std::uint64_t draws = eng::RandomSource::instance().draws();
    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(View_1::create(), nullptr);
    EXPECT_EQ(TIME, 12);
    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(View2::scene(), nullptr);
    EXPECT_EQ(eng::RandomSource::instance().draws(), draws);
}

TEST_F(SearchBuild, ADragOnlyLogsWhereItIs) {
    SearchStage* s = start(1, {1});
    press(700, 500);
    move(710, 505);
    release(710, 505);
    EXPECT_TRUE(logged(eng::format("X==>%f,Y==%f", 710.f, 505.f)));
    EXPECT_EQ(s->touchPoint, eng::Vec2(710.f, 505.f));
    EXPECT_EQ(tries_text(), "04") << "the press alone is one background miss";
}

}  // namespace

namespace {

// Every level in the table fits the stage's fixed arrays and names only
// sprites and places it has, so a row added later cannot reach outside them.
TEST(SearchLevelTable, EveryLevelStaysInsideItsOwnSpritesAndPlaces) {
    int levels = 0;
    for (int number = 1; number <= 10; ++number) {
        const SearchLevel* level = search_level(number);
        if (!level) continue;
        ++levels;
        SCOPED_TRACE(number);
        EXPECT_EQ(level->number, number);
        ASSERT_GE(level->bombs.size(), 1u);
        ASSERT_LE(level->bombs.size(), static_cast<std::size_t>(kMaxSearchBombs));
        std::vector<int> slots(level->bombs.size(), 0);
        for (const SearchBomb& bomb : level->bombs) {
            EXPECT_GE(bomb.places.size(), 2u);
            EXPECT_LE(bomb.places.size(), static_cast<std::size_t>(kMaxHidingPlaces));
        }
        const int sprites = static_cast<int>(level->sprites.size());
        for (const SearchSceneSprite& sprite : level->sprites) {
            if (sprite.bomb == kNoSprite) continue;
            ASSERT_LT(sprite.bomb, static_cast<int>(level->bombs.size()));
            ++slots[sprite.bomb];
        }
        for (int count : slots) EXPECT_EQ(count, 1) << "each bomb is drawn exactly once";
        for (const SearchObjectRow& row : level->chain) {
            EXPECT_TRUE(row.tested >= 0 && row.tested < sprites);
            for (int p : row.pulsed) EXPECT_TRUE(p >= 0 && p < sprites);
            EXPECT_TRUE(row.swapSprite == kNoSprite || (row.swapSprite < sprites && row.swapImage));
            EXPECT_TRUE(row.motion.sprite == kNoSprite || row.motion.sprite < sprites);
            ASSERT_LT(row.bomb, static_cast<int>(level->bombs.size()));
            EXPECT_LT(row.place, static_cast<int>(level->bombs[row.bomb].places.size()));
        }
        for (const SearchDrawLog& line : level->drawLogs) {
            EXPECT_LT(line.bomb, static_cast<int>(level->bombs.size()));
        }
        EXPECT_NE(level->defusalScene, nullptr);
        EXPECT_NE(level->stage.restart_scene, nullptr);
    }
    EXPECT_GE(levels, 2);
}

}  // namespace
