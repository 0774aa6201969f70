// The build: draws, log lines, where the bombs lie and in which layer, and
// the heads-up display.
#include <gtest/gtest-spi.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/file_text.h"

namespace {

using SearchBuild = SearchHarness;

// Starts search stages with chosen random values and compares the built node tree, the log and the
// shared globals with tables of expected facts. A value given to start becomes a bomb's draw, its
// remainder by the number of places picks the hiding place, and the place fixes the bomb's point
// and the cover drawn above it. Children stand in draw order, the scene first and the heads-up
// display after it, so several tests find nodes by index. The last test needs no stage: it checks
// that the indexes inside the level table stay in range, which the stage's fixed arrays depend on.
struct DrawCase {
    std::uint32_t value;
    int place;  // value % placeCount on unsigned values
};

// The value is padded to eight hex digits, so 6 prints as Draw0x00000006 and the cases with the
// top bit set are easy to pick out.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << eng::format("Draw0x%08X", c.value); }

// Level 1 draws among six places; values with the top bit set must not go
// negative before the remainder is taken.
const DrawCase kLevel1Draws[] = {
    {0, 0},           {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {0x80000000u, 2},  // 2147483648 % 6
    {0xFFFFFFFFu, 3},                                                                    // 4294967295 % 6
    {0x80000003u, 5},
};

// Indexed by place, in step with kLevel1Covers below: a bomb drawn to place 2 lies at 519, 214
// under Object2_View1.png. Reordering one array means reordering the other.
const eng::Vec2 kLevel1Places[6] = {{60, 259}, {85, 164}, {519, 214}, {66, 121}, {438, 195}, {298, 138}};
const char* const kLevel1Covers[6] = {"View1_Obj_dustbin_3.png", "Object1_View1.png", "Object2_View1.png",
                                      "Object3_View1.png",       "Object4_View1.png", "Object5_View1.png"};

class SearchLevel1Draw : public SearchHarness, public testing::WithParamInterface<DrawCase> {};

TEST_P(SearchLevel1Draw, PlacesTheBombAtItsDrawnPlaceUnderItsCover) {
    const DrawCase c = GetParam();
    // The case's value is the one draw this level makes, so it alone decides the place.
    SearchStage* s = start(1, {c.value});
    ASSERT_NE(s, nullptr);

    EXPECT_EQ(s->bombDraw[0], c.place);
    EXPECT_EQ(s->placeCount[0], 6);
    // Exactly one flag of the six may be set, the one of the drawn place.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(s->placed[0][p], p == c.place) << "place " << p;
    ASSERT_FALSE(log_lines().empty());
    // The draw must be the first line logged, so anything the build logs earlier breaks this.
    EXPECT_EQ(log_lines().front(), "Random No : " + std::to_string(c.place));

    eng::Node* bomb = find_image("View1_Obj_bomb.png");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(design_position(bomb), kLevel1Places[c.place]);
    EXPECT_EQ(bomb->local_z(), 0);
    // Drawn over the dustbin back and under every object, its cover included.
    EXPECT_GT(draw_index(bomb), draw_index(find_image("View1_Obj_dustbin_1.png")));
    // For place 0 the cover is the dustbin's front, so this check and the next are then the same
    // one.
    EXPECT_LT(draw_index(bomb), draw_index(find_image(kLevel1Covers[c.place])));
    // Holds for every place: the bomb keeps its layer between the two dustbin halves even when it
    // lies under another object.
    EXPECT_LT(draw_index(bomb), draw_index(find_image("View1_Obj_dustbin_3.png")));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchLevel1Draw, testing::ValuesIn(kLevel1Draws), PrintedName());

// Every level: every combination of hiding places, each reached once by
// small values and once by values with the top bit set, and a build whose
// every draw is 4294967295. A remainder taken on signed values would put a
// bomb at a negative place.
struct DrawsCase {
    // One draw per bomb, in the order the stage draws them.
    int level;
    std::vector<std::uint32_t> draws;
    std::string name;
};

void PrintTo(const DrawsCase& c, std::ostream* os) { *os << c.name; }

// The largest 32-bit value that draws place p among n.
std::uint32_t largest_drawing(int p, int n) {
    // The remainder is taken on unsigned values throughout, as in the build under test.
    const std::uint32_t count = static_cast<std::uint32_t>(n);
    const std::uint32_t top = 0xFFFFFFFFu;
    // Steps down from the top by the distance to the nearest value with remainder p. For p = 2 and
    // n = 6: top % 6 is 3, (3 + 6 - 2) % 6 is 1, and 4294967294 % 6 is 2. Adding count before
    // taking p away keeps the unsigned difference from wrapping when p is larger than top % count,
    // as with p = 5.
    return top - (top % count + count - static_cast<std::uint32_t>(p)) % count;
}

// Runs while the suite is being instantiated, before any fixture exists, so it reads only the fact
// tables and never a stage.
std::vector<DrawsCase> draw_cases() {
    std::vector<DrawsCase> out;
    for (int level : all_levels()) {
        const std::vector<BombFacts>& bombs = level_facts(level).bombs;
        // The product of the place counts: two bombs with 2 and 3 places give 6 combinations.
        int combinations = 1;
        for (const BombFacts& bomb : bombs) combinations *= static_cast<int>(bomb.places.size());
        for (int c = 0; c < combinations; ++c) {
            std::string places;
            std::vector<int> chosen;
            // Reads c as a number whose digits have the bombs' place counts as bases, the first
            // bomb lowest. With 2 and 3 places, c = 5 gives 5 % 2 = 1, then 5 / 2 = 2 and 2 % 3 =
            // 2, so the places are 1 and 2 and the name gets _1_2.
            for (int rest = c, b = 0; b < static_cast<int>(bombs.size()); ++b) {
                const int n = static_cast<int>(bombs[static_cast<std::size_t>(b)].places.size());
                chosen.push_back(rest % n);
                rest /= n;
                places += "_" + std::to_string(chosen.back());
            }
            // Two builds for each combination, so that every bomb meets each of its places with a
            // small and with a large value.
            for (int variant = 0; variant < 2; ++variant) {
                std::vector<std::uint32_t> draws;
                for (std::size_t b = 0; b < bombs.size(); ++b) {
                    const int n = static_cast<int>(bombs[b].places.size());
                    // Neighbouring bombs take opposite kinds: variant 0 gives the second bomb the
                    // large value, variant 1 the first. A draw used for the wrong bomb is then
                    // more likely to show.
                    const bool large = (static_cast<int>(b) + variant) % 2 == 1;
                    draws.push_back(large ? largest_drawing(chosen[b], n) : static_cast<std::uint32_t>(chosen[b]));
                }
                // The closing a or b keeps the names of the two variants apart; googletest
                // requires unique names within a suite.
                out.push_back({level, draws, level_name(level) + "Places" + places + (variant ? "b" : "a")});
            }
        }
        // One more build per level with the same top value for every bomb; a bomb with six places
        // then lies at place 3.
        out.push_back({level, std::vector<std::uint32_t>(bombs.size(), 0xFFFFFFFFu), level_name(level) + "AllTop"});
    }
    return out;
}

class SearchDraws : public SearchHarness, public testing::WithParamInterface<DrawsCase> {};

TEST_P(SearchDraws, DrawsEveryBombThenLogsTheDrawsAndHidesEachUnderItsCover) {
    const DrawsCase& c = GetParam();
    const LevelFacts& facts = level_facts(c.level);
    SearchStage* s = start(c.level, c.draws);
    ASSERT_NE(s, nullptr);
    // Guards the indexing of the log in the loop below, which takes line b for bomb b.
    ASSERT_GE(log_lines().size(), facts.bombs.size());
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) {
        SCOPED_TRACE(testing::Message() << "bomb " << b + 1);
        const BombFacts& bomb = facts.bombs[b];
        const int count = static_cast<int>(bomb.places.size());
        // The remainder is taken before the cast to int. Casting first would turn 4294967295 into
        // -1 and expect a negative place.
        const int place = static_cast<int>(c.draws[b] % static_cast<std::uint32_t>(count));
        EXPECT_EQ(s->placeCount[b], count);
        EXPECT_EQ(s->bombDraw[b], place);
        // Runs to the array's full length and not just to this bomb's count, so the unused slots
        // behind its last place must be false too.
        for (int p = 0; p < kMaxHidingPlaces; ++p) EXPECT_EQ(s->placed[b][p], p == place) << "place " << p;
        EXPECT_FALSE(s->found[b]);
        // The lines come after all the draws, one per bomb in order.
        EXPECT_EQ(log_lines()[b], eng::format(bomb.log, place));

        const eng::Sprite* sprite = s->bombs[b];
        ASSERT_NE(sprite, nullptr);
        const PlaceFacts& at = bomb.places[static_cast<std::size_t>(place)];
        EXPECT_EQ(image_of(sprite), bomb.image);
        EXPECT_EQ(design_position(sprite), at.at);
        EXPECT_EQ(sprite->local_z(), 0);
        // The order is what hides the bomb: both sprites are at z 0, so the cover has to be added
        // after it.
        EXPECT_LT(draw_index(sprite), draw_index(find_image(at.cover))) << "under " << at.cover;
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchDraws, testing::ValuesIn(draw_cases()), PrintedName());

// The scene as the player sees it before the heads-up display: every sprite
// in draw order, at its design point, scaled by the design factors, at z 0,
// visible and opaque but for level 4's tap areas (a 2048 x 1536 window, so
// the scale shows). Every bomb lies at its first hiding place. No image is
// missing from the asset manifest.
struct SceneRow {
    // Rows are opaque unless they say otherwise; the two tap areas of level 4 give 0.
    const char* image;
    eng::Vec2 at;
    int opacity = 255;
};

struct SceneCase {
    int level;
    std::vector<SceneRow> rows;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << level_name(c.level); }

// The order of the rows is the order of the stage's children, so a sprite added to a level needs
// its row at the same position. Image names do not identify a row: a level may show one bomb image
// several times, and levels 5 and 10 use bomb images named for levels 4 and 6.
const SceneCase kScenes[] = {
    {1,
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
     {{"View2_BG.png", {512, 384}},
      {"View2_Obj_bomb_1.png", {140, 385}},
      {"View2_Obj_bomb_2.png", {799, 597}},
      {"View2_Obj_1.png", {140, 385}},
      {"View2_Obj_2.png", {885, 240}},
      {"View2_Obj_3.png", {791, 285}},
      {"View2_Obj_4.png", {799, 597}},
      {"View2_Obj_5.png", {257, 387}},
      {"View2_Obj_6.png", {392, 624}}}},
    {3,
     {{"View3_BG.png", {512, 384}},
      {"View3_Obj_dustbin_1.png", {727, 228}},
      {"View3_Obj_bomb.png", {730, 182}},
      {"View3_Obj_dustbin_3.png", {727, 228}},
      {"View3_Obj_1.png", {95, 184}},
      {"View3_Obj_2.png", {917, 193}},
      {"View3_Obj_3.png", {282, 315}},
      {"View3_Obj_4.png", {677, 341}}}},
    {4,
     {{"View4_BG.png", {512, 384}},
      {"View4_Obj_bomb.png", {756, 286}},
      {"View4_Obj_1.png", {755, 265}},
      {"View4_Obj_2.png", {312, 61}},
      {"View4_Obj_3.png", {658, 226}},
      {"CloseSelected.png", {659, 218}, 0},
      {"View4_Obj_4.png", {464, 284}},
      {"View4_Obj_5.png", {655, 280}},
      {"CloseSelected.png", {657, 287}, 0}}},
    {5,
     {{"View5_BG.png", {512, 384}},
      {"View5_Obj_2.png", {732, 166}},
      {"View4_Obj_bomb.png", {348, 365}},
      {"View5_Obj_3.png", {740, 153}},
      {"View5_Obj_1.png", {348, 365}},
      {"View5_Obj_4.png", {594, 164}},
      {"View5_Obj_7.png", {442, 94}},
      {"View4_Obj_bomb.png", {871, 186}},
      {"View5_Obj_8.png", {437, 94}},
      {"View5_Obj_5.png", {871, 186}},
      {"View5_Obj_6.png", {935, 260}}}},
    {6,
     {{"View6_BG.png", {512, 384}},
      {"View6_Obj_bomb.png", {97, 204}},
      {"View6_Obj_1.png", {97, 204}},
      {"View6_Obj_2.png", {992, 344}},
      {"View6_Obj_bomb.png", {687, 365}},
      {"View6_Obj_3.png", {687, 365}},
      {"View6_Obj_4.png", {595, 127}},
      {"View6_Obj_5.png", {409, 280}},
      {"View6_Obj_bomb.png", {412, 282}},
      {"View6_Obj_6.png", {411, 285}},
      {"View6_Obj_7.png", {204, 309}}}},
    {7,
     {{"View7_BG.png", {512, 384}},
      {"View7_Obj_bomb.png", {760, 214}},
      {"View7_Obj_1.png", {760, 214}},
      {"View7_Obj_2.png", {998, 276}},
      {"View7_Obj_bomb.png", {940, 204}},
      {"View7_Obj_3.png", {945, 228}},
      {"View7_Obj_4.png", {377, 238}},
      {"View7_Obj_bomb.png", {655, 229}},
      {"View7_Obj_5.png", {655, 229}},
      {"View7_Obj_6.png", {159, 180}},
      {"View7_Obj_8.png", {231, 328}},
      {"View7_Obj_bomb.png", {177, 311}},
      {"View7_Obj_9.png", {231, 356}},
      {"View7_Obj_7.png", {177, 311}}}},
    {8,
     {{"View8_BG.png", {512, 384}},
      {"View8_Obj_bomb_1.png", {171, 56}},
      {"View8_Obj_1.png", {171, 56}},
      {"View8_Obj_2.png", {931, 50}},
      {"View8_Obj_3.png", {696, 96}},
      {"View8_Obj_4.png", {302, 474}},
      {"View8_Obj_bomb_2.png", {45, 99}},
      {"View8_Obj_5.png", {45, 99}},
      {"View8_Obj_6.png", {138, 106}},
      {"View8_Obj_7.png", {401, 129}},
      {"View8_Obj_8.png", {538, 129}},
      {"View8_Obj_bomb_1.png", {821, 80}},
      {"View8_Obj_9.png", {821, 80}},
      {"View8_Obj_10.png", {767, 134}}}},
    {9,
     {{"View9_BG.png", {512, 384}},
      {"View9_Obj_bomb_1.png", {301, 251}},
      {"View9_Obj_1.png", {301, 251}},
      {"View9_Obj_2.png", {760, 192}},
      {"View9_Obj_3.png", {474, 105}},
      {"View9_Obj_bomb_1.png", {799, 72}},
      {"View9_Obj_4.png", {799, 72}},
      {"View9_Obj_5.png", {52, 56}},
      {"View9_Obj_6.png", {861, 49}},
      {"View9_Obj_bomb_1.png", {144, 71}},
      {"View9_Obj_7.png", {144, 71}},
      {"View9_Obj_8.png", {444, 236}},
      {"View9_Obj_bomb_1.png", {709, 45}},
      {"View9_Obj_9.png", {709, 45}},
      {"View9_Obj_10.png", {585, 105}}}},
    {10,
     {{"View10_BG.png", {512, 384}},
      {"View6_Obj_bomb.png", {234, 482}},
      {"View10_Obj_1.png", {234, 482}},
      {"View10_Obj_2.png", {72, 64}},
      {"View10_Obj_3.png", {885, 354}},
      {"View10_Obj_5.png", {510, 292}},
      {"View6_Obj_bomb.png", {320, 220}},
      {"View10_Obj_6.png", {511, 291}},
      {"View10_Obj_4.png", {320, 220}},
      {"View6_Obj_bomb.png", {105, 270}},
      {"View10_Obj_7.png", {105, 270}},
      {"View10_Obj_8.png", {34, 339}}}},
};

class SearchScene : public SearchHarness, public testing::WithParamInterface<SceneCase> {};

TEST_P(SearchScene, DrawsTheLevelsSpritesInOrderAtTheirPoints) {
    const SceneCase& c = GetParam();
    // Twice the 1024 x 768 design size on both axes, which is where the scale of 2 below comes
    // from.
    set_window(2048.f, 1536.f);
    SearchStage* s = start(c.level, {});
    const std::vector<eng::Node*>& children = s->children();
    // Strictly more children than rows, because the check after the loop reads the child just
    // behind the last row.
    ASSERT_GT(children.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE(c.rows[i].image);
        // Taken by index and not by image name, since names repeat within a level.
        eng::Node* node = children[i];
        EXPECT_EQ(image_of(node), c.rows[i].image);
        EXPECT_EQ(design_position(node), c.rows[i].at);
        EXPECT_FLOAT_EQ(node->scale_x(), 2.f);
        EXPECT_FLOAT_EQ(node->scale_y(), 2.f);
        EXPECT_EQ(node->local_z(), 0);
        EXPECT_TRUE(node->visible());
        EXPECT_EQ(node->opacity(), c.rows[i].opacity);
    }
    // An extra sprite at the end of the scene would push this light back, so the check also proves
    // that the table is complete.
    EXPECT_EQ(image_of(children[c.rows.size()]), "Light_1.png") << "the heads-up display follows";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test: npos means the line does not begin with the words.
    for (const std::string& line : log_lines()) EXPECT_EQ(line.rfind("missing asset", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Search, SearchScene, testing::ValuesIn(kScenes), PrintedName());

// At every hiding place the bomb lies wholly inside the box of the sprite
// drawn over it, so a hidden bomb never peeks out, also where the place lies
// well off its cover's centre.
TEST_F(SearchBuild, EveryHiddenBombLiesInsideItsCover) {
    // Every place of every bomb gets a stage of its own, as a bomb lies at only one place per
    // build.
    for (const PlaceCase& c : every_place()) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bomb " << c.bomb + 1 << " place " << c.place);
        SearchStage* s = start_at(c);
        // Both boxes are measured in the stage's space, as bomb and cover are both its children,
        // so their edges compare directly.
        const eng::Rect bomb = s->bombs[c.bomb]->bounding_box();
        eng::Node* cover = find_image(place_facts(c).cover);
        ASSERT_NE(cover, nullptr);
        const eng::Rect box = cover->bounding_box();
        // Touching edges are allowed: a bomb exactly as wide as its cover still counts as hidden.
        EXPECT_GE(bomb.min_x(), box.min_x());
        EXPECT_LE(bomb.max_x(), box.max_x());
        EXPECT_GE(bomb.min_y(), box.min_y());
        EXPECT_LE(bomb.max_y(), box.max_y());
        EXPECT_LT(draw_index(s->bombs[c.bomb]), draw_index(cover));
    }
}

// An image of a level that the manifest lacks is drawn as a small stand-in,
// and every box measured from it is wrong: a test that fails on such a box
// also names the image to add.
TEST_F(SearchBuild, AnImageTheManifestLacksIsNamedByATestThatFails) {
    const std::string lacking = "View10_Obj_1.png";
    std::istringstream manifest(file_text(std::string(DEFUSE_ASSETS_DIR) + "/manifest.txt"));
    std::string without;
    // Drops the one line that starts with the image's name and a space. The space ends the name,
    // so a longer name with the same beginning would be kept.
    for (std::string line; std::getline(manifest, line);)
        if (line.rfind(lacking + " ", 0) != 0) without += line + "\n";
    ASSERT_TRUE(write_text_file(temp_dir() + "/manifest.txt", without));
    // Emptied before the shortened text is read, so that the entry left out of it cannot remain
    // from the earlier load.
    eng::Assets::instance().clear_manifest();
    ASSERT_TRUE(eng::Assets::instance().load_manifest(temp_dir() + "/manifest.txt"));

    testing::TestPartResultArray failures;
    {
        // Failures raised while this object lives go into the array instead of failing this test.
        // It lives only to the end of the inner block, so the checks after it report as usual.
        const testing::ScopedFakeTestPartResultReporter caught(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        start(10, {});
        name_missing_images();  // as the test ends, had a box check failed
    }
    // Exactly one failure is expected, and the check must stop the test otherwise, as the next
    // line reads the first entry.
    ASSERT_EQ(failures.size(), 1);
    const std::string said = failures.GetTestPartResult(0).message();
    EXPECT_NE(said.find(lacking + " has no line in assets/manifest.txt"), std::string::npos) << said;
}

// What the build sets before the first draw, whatever an earlier level left:
// the countdown, the tries, the level's bomb counter and view1_Minutes where
// the level has them; and it draws once per bomb.
class SearchBuildConstants : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchBuildConstants, SetTheCountdownTriesAndTheLevelsCounters) {
    const LevelFacts& facts = level_facts(GetParam());
    // Each global starts at a value the build would not set, so a reset and an untouched value can
    // be told apart.
    TIME = 3;
    view2_bomb_count = 2;  // left by a defusal stage quit through the map
    View7_bomb_count = 3;
    view1_Minutes = 7;
    // The random source is shared and its count keeps growing, so only the difference across the
    // build is meaningful.
    const std::uint64_t before = eng::RandomSource::instance().draws();
    SearchStage* s = start(facts.number, {});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(eng::RandomSource::instance().draws() - before, facts.bombs.size());
    EXPECT_EQ(TIME, 60);
    EXPECT_EQ(s->tries, 5);
    EXPECT_FALSE(s->gameOver);
    for (std::size_t b = 0; b < facts.bombs.size(); ++b) EXPECT_FALSE(s->found[b]);
    // A level resets its own counter and must leave the other alone: one that uses
    // view2_bomb_count turns 2 into 0 and keeps View7_bomb_count at 3.
    EXPECT_EQ(view2_bomb_count, facts.counter == Counter::view2 ? 0 : 2);
    EXPECT_EQ(View7_bomb_count, facts.counter == Counter::view7 ? 0 : 3);
    EXPECT_EQ(view1_Minutes, facts.resets_minutes ? 0 : 7);
    EXPECT_TRUE(s->is_scheduled("timer"));
    // The build starts only the red light's step; the green one must not be waiting yet.
    EXPECT_TRUE(s->is_scheduled("red_light_action"));
    EXPECT_FALSE(s->is_scheduled("green_light_action"));
}

INSTANTIATE_TEST_SUITE_P(Search, SearchBuildConstants, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

class SearchHud : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchHud, FollowsTheSceneInOrder) {
    const int level = GetParam();
    {
        set_window(2048.f, 1536.f);
        SearchStage* s = start(level, {0, 0});
        const std::vector<eng::Node*>& children = s->children();
        // The display's nodes come straight after the scene, so this count is the index of the
        // first of them in every level.
        const std::size_t scene_count = s->level().sprites.size();
        // Five images, three clock labels, the tries picture with its label, and the more-games
        // picture make eleven.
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

        // The clock reads 00:00 after the build although TIME is already 60, because no tick has
        // written to the labels yet.
        const char* const clock[] = {"00", ":", "00"};
        const eng::Vec2 clock_points[] = {{166, 653}, {188, 653}, {206, 653}};
        for (int i = 0; i < 3; ++i) {
            // The cast gives null for a node that is not a label, so the assertion after it also
            // checks the node's type.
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
        // The stage must write to the very labels on the screen. The colon between them, at
        // scene_count + 6, is fixed text.
        EXPECT_EQ(s->minutesLabel, children[scene_count + 5]);
        EXPECT_EQ(s->secondsLabel, children[scene_count + 7]);

        EXPECT_EQ(image_of(children[scene_count + 8]), "try_1.png");
        EXPECT_EQ(design_position(children[scene_count + 8]), eng::Vec2(137, 593));
        auto* tries = dynamic_cast<eng::Label*>(children[scene_count + 9]);
        ASSERT_NE(tries, nullptr);
        // Five tries are shown with a leading zero, a padding the later texts keep, such as 04
        // after one miss.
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
        // The two pictures around the tries label; the label's own scale and z are checked above.
        for (std::size_t i : {scene_count + 8, scene_count + 10}) {
            EXPECT_FLOAT_EQ(children[i]->scale_x(), 2.f);
            EXPECT_FLOAT_EQ(children[i]->scale_y(), 2.f);
            EXPECT_EQ(children[i]->local_z(), 0);
        }

        // The background is centred on the window.
        EXPECT_EQ(world_position(children[0]), eng::Vec2(1024.f, 768.f));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchHud, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

TEST_F(SearchBuild, AFailedLayerStepBuildsNothing) {
    // None of these is a value the build sets, so a build that went on after the failure would
    // show in at least one of them.
    TIME = 12;
    view2_bomb_count = 2;
    View7_bomb_count = 3;
    view1_Minutes = 7;
    const std::uint64_t draws = eng::RandomSource::instance().draws();
    // Fails just the next layer's init, so it has to be armed again before each attempt in the
    // loop.
    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(View_1::create(), nullptr);
    EXPECT_EQ(TIME, 12);
    for (int level : all_levels()) {
        SCOPED_TRACE(level);
        eng::Layer::fail_next_inits(1);
        // A failed stage must also leave its scene factory with null, not with an empty scene.
        EXPECT_EQ(level_facts(level).scene(), nullptr);
    }
    EXPECT_EQ(TIME, 12);
    EXPECT_EQ(view2_bomb_count, 2);
    EXPECT_EQ(View7_bomb_count, 3);
    EXPECT_EQ(view1_Minutes, 7);
    // No draw may be used up, or the bombs of the next stage would be placed by different values.
    EXPECT_EQ(eng::RandomSource::instance().draws(), draws);
}

TEST_F(SearchBuild, ADragOnlyLogsWhereItIs) {
    SearchStage* s = start(1, {1});
    // This point lies on no object, so the press costs a try; the move and the release must not
    // cost another.
    press(700, 500);
    move(710, 505);
    release(710, 505);
    // The line carries the window point with six decimals: 710 is logged as 710.000000.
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
    for (int number = 1; number <= kLevelCount; ++number) {
        const SearchLevel* level = search_level(number);
        // A missing level is passed over here, but the count compared after the loop then falls
        // short and the test fails.
        if (!level) continue;
        ++levels;
        SCOPED_TRACE(number);
        EXPECT_EQ(level->number, number);
        // Asserted and not just expected, since the checks below index by bomb.
        ASSERT_GE(level->bombs.size(), 1u);
        ASSERT_LE(level->bombs.size(), static_cast<std::size_t>(kMaxSearchBombs));
        // Counts how many sprites show each bomb. None would leave a bomb that cannot be seen, and
        // two would compete for the one sprite pointer the stage keeps per bomb.
        std::vector<int> slots(level->bombs.size(), 0);
        for (const SearchBomb& bomb : level->bombs) {
            // With a single place the remainder would always be 0 and the draw would decide
            // nothing.
            EXPECT_GE(bomb.places.size(), 2u);
            EXPECT_LE(bomb.places.size(), static_cast<std::size_t>(kMaxHidingPlaces));
        }
        const int sprites = static_cast<int>(level->sprites.size());
        for (const SearchSceneSprite& sprite : level->sprites) {
            // The mark of a sprite that is plain scenery and so takes no bomb's slot.
            if (sprite.bomb == kNoSprite) continue;
            ASSERT_LT(sprite.bomb, static_cast<int>(level->bombs.size()));
            ++slots[sprite.bomb];
        }
        for (int count : slots) EXPECT_EQ(count, 1) << "each bomb is drawn exactly once";
        for (const SearchObjectRow& row : level->chain) {
            // The chain refers to sprites by their index in this level's list, so adding or
            // removing a sprite shifts the numbers these rows must use.
            EXPECT_TRUE(row.tested >= 0 && row.tested < sprites);
            for (int p : row.pulsed) EXPECT_TRUE(p >= 0 && p < sprites);
            // A row either swaps nothing or names both a sprite and the image it changes to; a
            // sprite without an image fails.
            EXPECT_TRUE(row.swapSprite == kNoSprite || (row.swapSprite < sprites && row.swapImage));
            EXPECT_TRUE(row.motion.sprite == kNoSprite || row.motion.sprite < sprites);
            // Has to stop the test, because the next line uses this index to reach the bomb's
            // places.
            ASSERT_LT(row.bomb, static_cast<int>(level->bombs.size()));
            // Measured against this bomb's own number of places, which may be smaller than
            // kMaxHidingPlaces.
            EXPECT_LT(row.place, static_cast<int>(level->bombs[row.bomb].places.size()));
        }
        for (const SearchDrawLog& line : level->drawLogs) {
            EXPECT_LT(line.bomb, static_cast<int>(level->bombs.size()));
        }
        EXPECT_NE(level->defusalScene, nullptr);
        EXPECT_EQ(level->stage.restart_scene, level_facts(number).scene) << "the restart opens the level again";
    }
    // Together with the skip above, this requires every number from 1 to kLevelCount to have a
    // search level.
    EXPECT_EQ(levels, kLevelCount);
    EXPECT_EQ(search_level(0), nullptr);
    // The numbers just outside both ends must give null, so a caller stepping past the last level
    // gets no table.
    EXPECT_EQ(search_level(kLevelCount + 1), nullptr);
}

}  // namespace
