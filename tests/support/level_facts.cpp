/*
 * Holds, level by level, the numbers and names that tests compare the game with, and hands them
 * out by level, bomb and place. One function per level starts from the common values of level_of,
 * under and between, then overrides what differs. level_facts gathers the results in a table built
 * once and checks each request; the lookups below go through it, so a gap in the table shows up as
 * its exception. Levels count from 1, bombs and places from 0.
 */
#include "tests/support/level_facts.h"

#include <ostream>
#include <stdexcept>

#include "common/game_state.h"
#include "stages/search/search_stages.h"

namespace {

// A place under a single object: the bomb rises over everything, grows to
// 1.5 times in 0.5 s, and the fade, when it completes the set, takes 3.0 s.
PlaceFacts under(int row, eng::Vec2 at, const char* cover, eng::Vec2 reveal) {
    // Filled by position, so the values must stay in the order PlaceFacts declares its members;
    // swapping two of its float members would mix up scale and times without an error.
    return {row, at, cover, reveal, true, 1.5f, 0.5f, 3.0f};
}

// A place between the back and the front of an object: the found bomb
// stays between them.
PlaceFacts between(int row, eng::Vec2 at, const char* front, eng::Vec2 reveal) {
    // Starts from under so both kinds share the same scale and times; only the rise over
    // everything is taken back.
    PlaceFacts p = under(row, at, front, reveal);
    p.raised = false;
    return p;
}

// One-bomb levels use the first text, levels with two or three bombs the kLog texts in bomb order,
// and levels with four the kLongLog texts. GameHarness::logged compares whole lines, so the run of
// signs has to match to the character: kLog1 with 2 reads "Random No----- : 2".
constexpr const char* kOneBombLog = "Random No : %d";
constexpr const char* kLog1 = "Random No----- : %d";
constexpr const char* kLog2 = "Random No++++++ : %d";
constexpr const char* kLog3 = "Random No******* : %d";
constexpr const char* kLongLog1 = "Random No------------ : %d";
constexpr const char* kLongLog2 = "Random No++++++++++++++ : %d";
constexpr const char* kLongLog3 = "Random No****************** : %d";
constexpr const char* kLongLog4 = "Random No/*/*/*/*/*/*/*/*/*/*/* : %d";

// A level as most levels are: a countdown every half second, the pause
// overlay at z 0, clicks on background misses, object tests shut off by the
// sixth miss, no bomb counter.
LevelFacts level_of(int number, const char* stage, eng::Scene* (*scene)(), const char* defusal, ChainTap button) {
    // Members not set here keep the defaults of LevelFacts, and bombs and chain stay empty until
    // the level's function fills them. The scene is kept as a function pointer, so building the
    // table creates no scene.
    LevelFacts f;
    f.number = number;
    f.button = button;
    f.stage = stage;
    f.scene = scene;
    f.defusal = defusal;
    return f;
}

LevelFacts level1() {
    // The dustbin is the first place in the list but has row 5, so place and row differ in this
    // level: place 0 is row 5, place 1 is row 0.
    PlaceFacts dustbin = between(5, {60, 259}, "View1_Obj_dustbin_3.png", {60, 300});
    dustbin.scale = 1.1f;
    dustbin.fade = 5.0f;
    LevelFacts f = level_of(1, "View_1", &View_1::scene, "View_1_1", {756, 284});
    f.bombs = {
        {"View1_Obj_bomb.png",
         kOneBombLog,
         {dustbin, under(0, {85, 164}, "Object1_View1.png", {85, 210}),
          under(1, {519, 214}, "Object2_View1.png", {519, 230}), under(2, {66, 121}, "Object3_View1.png", {66, 140}),
          under(3, {438, 195}, "Object4_View1.png", {438, 210}),
          under(4, {298, 138}, "Object5_View1.png", {298, 150})}}};
    // Taps stand in row order, not place order: the sixth, (59, 306), belongs to the dustbin of
    // row 5. A tap need not equal the place, as the dustbin's bomb lies at (60, 259).
    f.chain = {{85, 164}, {519, 214}, {66, 121}, {438, 195}, {298, 138}, {59, 306}};
    f.background_click = false;
    f.levels_one_two_clock = true;
    f.restart_resets_time = true;
    return f;
}

LevelFacts level2() {
    // Only the fade differs from the usual: 5.0 s instead of 3.0 s when this place completes the
    // set.
    PlaceFacts last = under(5, {392, 624}, "View2_Obj_6.png", {392, 640});
    last.fade = 5.0f;
    LevelFacts f = level_of(2, "View2", &View2::scene, "View2_1", {618, 351});
    // Rows run on from one bomb to the next while places start again at 0, so the second bomb's
    // place 0 is row 3.
    f.bombs = {
        {"View2_Obj_bomb_1.png",
         kLog1,
         {under(0, {140, 385}, "View2_Obj_1.png", {140, 400}), under(1, {885, 240}, "View2_Obj_2.png", {885, 260}),
          under(2, {791, 285}, "View2_Obj_3.png", {791, 300})}},
        {"View2_Obj_bomb_2.png",
         kLog2,
         {under(3, {799, 597}, "View2_Obj_4.png", {799, 610}), under(4, {257, 387}, "View2_Obj_5.png", {257, 400}),
          last}}};
    f.chain = {{140, 385}, {885, 240}, {791, 285}, {799, 597}, {257, 387}, {392, 624}};
    // This level counts down once a second, not every half second.
    f.interval = 1.0;
    f.counter = Counter::view2;
    f.levels_one_two_clock = true;
    return f;
}

LevelFacts level3() {
    // As in level 1, the dustbin is place 0 with the highest row, here 4. It shares the smaller
    // scale of 1.1 but keeps the usual fade of 3.0 s.
    PlaceFacts dustbin = between(4, {730, 182}, "View3_Obj_dustbin_3.png", {730, 200});
    dustbin.scale = 1.1f;
    LevelFacts f = level_of(3, "View3", &View3::scene, "View3_1", {437, 445});
    f.bombs = {
        {"View3_Obj_bomb.png",
         kOneBombLog,
         {dustbin, under(0, {95, 184}, "View3_Obj_1.png", {95, 200}),
          under(1, {917, 193}, "View3_Obj_2.png", {917, 210}), under(2, {282, 315}, "View3_Obj_3.png", {282, 330}),
          under(3, {677, 341}, "View3_Obj_4.png", {677, 361})}}};
    f.chain = {{95, 184}, {917, 193}, {282, 315}, {677, 341}, {727, 228}};
    // The exception to the rule in level_of: here the sixth miss does not shut off the object
    // tests.
    f.objects_after_game_over = true;
    f.restart_resets_time = true;
    return f;
}

LevelFacts level4() {
    PlaceFacts third = under(2, {658, 226}, "View4_Obj_3.png", {658, 240});
    // This place alone takes 4.0 in place of the usual 0.5.
    third.move = 4.0f;
    LevelFacts f = level_of(4, "View4", &View4::scene, "View4_1", {618, 530});
    f.bombs = {
        {"View4_Obj_bomb.png",
         kOneBombLog,
         {under(0, {756, 286}, "View4_Obj_1.png", {756, 300}), under(1, {312, 61}, "View4_Obj_2.png", {312, 80}), third,
          under(3, {464, 284}, "View4_Obj_4.png", {464, 300}), under(4, {655, 280}, "View4_Obj_5.png", {655, 300})}}};
    // The third and fifth objects are hit inside the tap areas over them.
    f.chain = {{755, 265}, {312, 61}, {658, 226}, {464, 284}, {655, 280}};
    f.interval = 1.0;
    return f;
}

LevelFacts level5() {
    LevelFacts f = level_of(5, "View5", &View5::scene, "View5_1", {330, 530});
    // Both bombs show the same image, also used in level 4, so a search by image cannot tell them
    // apart; their places and log texts can. Rows count objects, not image numbers: row 1 has
    // View5_Obj_3.png as its front.
    f.bombs = {
        {"View4_Obj_bomb.png",
         kLog1,
         {under(0, {348, 365}, "View5_Obj_1.png", {348, 380}), between(1, {738, 152}, "View5_Obj_3.png", {738, 170}),
          under(2, {589, 102}, "View5_Obj_4.png", {589, 140})}},
        {"View4_Obj_bomb.png",
         kLog2,
         {under(3, {871, 186}, "View5_Obj_5.png", {871, 200}), under(4, {935, 260}, "View5_Obj_6.png", {935, 280}),
          between(5, {442, 93}, "View5_Obj_8.png", {442, 150})}}};
    // The two-part objects are hit at their fronts' points, inside their backs.
    f.chain = {{348, 365}, {740, 153}, {594, 164}, {871, 186}, {935, 260}, {437, 94}};
    f.counter = Counter::view2;
    f.resets_minutes = true;
    return f;
}

LevelFacts level6() {
    LevelFacts f = level_of(6, "View6", &View6::scene, "View6_1", {144, 545});
    f.bombs = {
        {"View6_Obj_bomb.png",
         kLog1,
         {under(0, {97, 204}, "View6_Obj_1.png", {97, 220}), under(1, {992, 334}, "View6_Obj_2.png", {992, 380})}},
        {"View6_Obj_bomb.png",
         kLog2,
         {under(2, {687, 365}, "View6_Obj_3.png", {687, 380}), under(3, {595, 127}, "View6_Obj_4.png", {595, 150})}},
        {"View6_Obj_bomb.png",
         kLog3,
         {between(4, {412, 282}, "View6_Obj_6.png", {412, 330}), under(5, {204, 309}, "View6_Obj_7.png", {204, 350})}}};
    f.chain = {{97, 204}, {992, 344}, {687, 365}, {595, 127}, {411, 285}, {204, 309}};
    // From this level on the pause overlay is at z 200 instead of 0.
    f.pause_z = 200;
    f.counter = Counter::view2;
    f.resets_minutes = true;
    return f;
}

LevelFacts level7() {
    LevelFacts f = level_of(7, "View7", &View7::scene, "View7_1", {42, 444});
    // Four bombs with two places each: bomb 3, place 1 is row 3 * 2 + 1 = 7, whose cover is
    // View7_Obj_9.png.
    f.bombs = {
        {"View7_Obj_bomb.png",
         kLongLog1,
         {under(0, {760, 214}, "View7_Obj_1.png", {760, 230}), under(1, {998, 238}, "View7_Obj_2.png", {998, 250})}},
        {"View7_Obj_bomb.png",
         kLongLog2,
         {under(2, {940, 204}, "View7_Obj_3.png", {940, 220}), under(3, {377, 238}, "View7_Obj_4.png", {377, 250})}},
        {"View7_Obj_bomb.png",
         kLongLog3,
         {under(4, {655, 229}, "View7_Obj_5.png", {655, 250}), under(5, {153, 175}, "View7_Obj_6.png", {153, 200})}},
        {"View7_Obj_bomb.png",
         kLongLog4,
         {under(6, {177, 311}, "View7_Obj_7.png", {177, 330}), under(7, {232, 355}, "View7_Obj_9.png", {232, 380})}}};
    f.chain = {{760, 214}, {998, 276}, {945, 228}, {377, 238}, {655, 229}, {159, 180}, {177, 311}, {231, 356}};
    f.pause_z = 200;
    // The one level that counts in View7_bomb_count; the others with a counter share
    // view2_bomb_count.
    f.counter = Counter::view7;
    f.counter_logged = true;
    f.resets_minutes = true;
    return f;
}

LevelFacts level8() {
    LevelFacts f = level_of(8, "View8", &View8::scene, "View8_1", {186, 296});
    // The bombs have 4, 4 and 2 places, so a place valid for the first may not exist for the
    // third. Bomb 2, place 1 is row 4 + 4 + 1 = 9. The first and third bombs share an image.
    f.bombs = {
        {"View8_Obj_bomb_1.png",
         kLog1,
         {under(0, {171, 56}, "View8_Obj_1.png", {171, 100}), under(1, {931, 50}, "View8_Obj_2.png", {931, 70}),
          under(2, {696, 96}, "View8_Obj_3.png", {696, 120}), under(3, {302, 474}, "View8_Obj_4.png", {302, 500})}},
        {"View8_Obj_bomb_2.png",
         kLog2,
         {under(4, {45, 99}, "View8_Obj_5.png", {45, 130}), under(5, {138, 106}, "View8_Obj_6.png", {138, 130}),
          under(6, {401, 129}, "View8_Obj_7.png", {401, 150}), under(7, {538, 129}, "View8_Obj_8.png", {538, 150})}},
        {"View8_Obj_bomb_1.png",
         kLog3,
         {under(8, {821, 80}, "View8_Obj_9.png", {821, 110}), under(9, {767, 134}, "View8_Obj_10.png", {767, 150})}}};
    f.chain = {{171, 56},  {931, 50},  {696, 96},  {302, 474}, {45, 99},
               {138, 106}, {401, 129}, {538, 129}, {821, 80},  {767, 134}};
    f.pause_z = 200;
    f.counter = Counter::view2;
    f.resets_minutes = true;
    return f;
}

LevelFacts level9() {
    LevelFacts f = level_of(9, "View9", &View9::scene, "View9_1", {299, 170});
    // Places are split 3, 3, 2 and 2, so bomb 3, place 1 is row 3 + 3 + 2 + 1 = 9. All four bombs
    // share one image.
    f.bombs = {
        {"View9_Obj_bomb_1.png",
         kLongLog1,
         {under(0, {301, 251}, "View9_Obj_1.png", {301, 270}), under(1, {760, 192}, "View9_Obj_2.png", {760, 220}),
          under(2, {474, 105}, "View9_Obj_3.png", {474, 130})}},
        {"View9_Obj_bomb_1.png",
         kLongLog2,
         {under(3, {799, 72}, "View9_Obj_4.png", {799, 100}), under(4, {52, 56}, "View9_Obj_5.png", {52, 80}),
          under(5, {861, 49}, "View9_Obj_6.png", {861, 80})}},
        {"View9_Obj_bomb_1.png",
         kLongLog3,
         {under(6, {144, 71}, "View9_Obj_7.png", {144, 100}), under(7, {444, 236}, "View9_Obj_8.png", {444, 250})}},
        {"View9_Obj_bomb_1.png",
         kLongLog4,
         {under(8, {709, 45}, "View9_Obj_9.png", {709, 80}), under(9, {585, 105}, "View9_Obj_10.png", {585, 120})}}};
    f.chain = {{301, 251}, {760, 192}, {474, 105}, {799, 72}, {52, 56},
               {861, 49},  {144, 71},  {444, 236}, {709, 45}, {585, 105}};
    f.pause_z = 200;
    f.counter = Counter::view2;
    f.resets_minutes = true;
    return f;
}

LevelFacts level10() {
    LevelFacts f = level_of(10, "View10", &View10::scene, "View10_1", {82, 62});
    f.bombs = {
        {"View6_Obj_bomb.png",
         kLog1,
         {under(0, {234, 482}, "View10_Obj_1.png", {234, 500}), under(1, {72, 64}, "View10_Obj_2.png", {72, 90}),
          under(2, {885, 354}, "View10_Obj_3.png", {885, 380})}},
        {"View6_Obj_bomb.png",
         kLog2,
         {under(3, {320, 220}, "View10_Obj_4.png", {320, 250}),
          between(4, {513, 282}, "View10_Obj_6.png", {513, 300})}},
        {"View6_Obj_bomb.png",
         kLog3,
         {under(5, {105, 270}, "View10_Obj_7.png", {105, 300}), under(6, {30, 281}, "View10_Obj_8.png", {30, 310})}}};
    // The last tap, (34, 339), is 58 points above its place at (30, 281); the tap and the bomb's
    // place are separate facts and must not be derived from each other.
    f.chain = {{234, 482}, {72, 64}, {885, 354}, {320, 220}, {511, 291}, {105, 270}, {34, 339}};
    f.pause_z = 200;
    f.counter = Counter::view2;
    f.resets_minutes = true;
    return f;
}

// Why a level has no facts here.
std::string no_facts(int level) {
    const std::string n = std::to_string(level);
    // Tells a number outside the list, such as 0, from a listed level whose function is still to
    // be written; only the second gets instructions.
    if (level < 1 || level > kLevelCount) return "level " + n + " is not in the level list";
    return "level " + n + " is in the level list but has no facts: write a level" + n +
           "() in tests/support/level_facts.cpp and add it to the list in level_facts() there";
}

}  // namespace

const LevelFacts& level_facts(int level) {
    // Built on the first call, so it is ready even when another file asks during its own static
    // initialization. It lives until the program ends, so references into it can be kept. Level n
    // must stand at index n - 1.
    static const std::vector<LevelFacts> levels = {level1(), level2(), level3(), level4(), level5(),
                                                   level6(), level7(), level8(), level9(), level10()};
    if (level < 1 || level > static_cast<int>(levels.size())) {
        // Asked while the tests are listed, this names the gap in the
        // build's error instead of a bare range error.
        throw std::out_of_range(no_facts(level));
    }
    const LevelFacts& facts = levels[static_cast<std::size_t>(level - 1)];
    // Catches a list out of order: with level3() and level4() swapped, asking for level 3 would
    // find number 4 and throw instead of testing against the wrong facts.
    if (facts.number != level) {
        throw std::logic_error("tests/support/level_facts.cpp lists level " + std::to_string(facts.number) +
                               " in the place of level " + std::to_string(level));
    }
    return facts;
}

// The pointer leads to the game's own global, so it reads the current count and a write through it
// changes the game. It is null for a level without a counter, so check before use.
std::int32_t* counter_variable(Counter counter) {
    switch (counter) {
        case Counter::view2:
            return &view2_bomb_count;
        case Counter::view7:
            return &View7_bomb_count;
        case Counter::none:
            break;
    }
    return nullptr;
}

const std::vector<ChainTap>& chain_taps(int level) { return level_facts(level).chain; }

// One point serves every level, so a new level must keep its objects clear of (700, 500) for a tap
// there to stay a miss.
ChainTap background_point(int) { return {700, 500}; }

// A bomb or place beyond the lists throws std::out_of_range from at(). For level 1, bomb 0, place
// 0 the result is 5, the dustbin's row.
int row_for(int level, int bomb, int place) {
    return level_facts(level).bombs.at(static_cast<std::size_t>(bomb)).places.at(static_cast<std::size_t>(place)).row;
}

// A place's index is also the random value that picks it, so the places pass through unchanged,
// one draw each, in the form script_random takes.
std::vector<std::uint32_t> draws_for(const std::vector<int>& places) {
    return std::vector<std::uint32_t>(places.begin(), places.end());
}

// Ordered by level, then bomb, then place: level 1 gives {1, 0, 0} to {1, 0, 5}, then level 2
// follows with {2, 0, 0}.
std::vector<PlaceCase> every_place() {
    std::vector<PlaceCase> out;
    for (int level : all_levels()) {
        const LevelFacts& facts = level_facts(level);
        for (std::size_t b = 0; b < facts.bombs.size(); ++b) {
            for (std::size_t p = 0; p < facts.bombs[b].places.size(); ++p) {
                out.push_back({level, static_cast<int>(b), static_cast<int>(p)});
            }
        }
    }
    return out;
}

// GoogleTest finds this by its name and argument type and uses it to print a case. Bombs are shown
// from 1 but places from 0: {2, 1, 0} prints as Level2Bomb2Place0.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << level_name(c.level) << "Bomb" << c.bomb + 1 << "Place" << c.place;
}

const PlaceFacts& place_facts(const PlaceCase& c) {
    return level_facts(c.level).bombs.at(static_cast<std::size_t>(c.bomb)).places.at(static_cast<std::size_t>(c.place));
}

std::vector<int> all_levels() {
    std::vector<int> out;
    // Counts to kLevelCount, not to the table's size, so a listed level without facts raises the
    // error of level_facts instead of being skipped unnoticed.
    for (int level = 1; level <= kLevelCount; ++level) out.push_back(level);
    return out;
}

// Levels 1, 3 and 4 have a single bomb and are left out.
std::vector<int> multi_bomb_levels() {
    std::vector<int> out;
    for (int level : all_levels()) {
        if (level_facts(level).bombs.size() > 1) out.push_back(level);
    }
    return out;
}

ChainTap level_button(int level) { return level_facts(level).button; }

std::string level_name(int level) { return "Level" + std::to_string(level); }
