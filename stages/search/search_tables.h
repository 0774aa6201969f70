/*
 * Builds the ten search levels as compile-time constants, one function per level on top of a few
 * small helpers. Each function lists the bombs with their hiding places, derives the debug lines
 * from the bomb count, lists the sprites and then writes one chain row per hiding place. The parts
 * refer to each other by index: rows and slots name a bomb by its position in the bomb list, a
 * place by its position in that bomb's list and a sprite by its position in the sprite list.
 * Reordering one list therefore means updating whatever counts on it.
 */
#pragma once
// Each level's search table, as its scene is laid out: constants that the
// compiler builds, before the level list (stages/levels.h) joins each to its
// level's defusal stage; the stages run on the joined tables.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

#include "common/game_state.h"
#include "stages/search/search_levels.h"
#include "stages/search/search_stage.h"

namespace search_tables {

// No position is given; the flag, not the place in the list, is what marks the sprite as the
// background.
constexpr SearchSceneSprite background(const char* image) {
    SearchSceneSprite s;
    s.image = image;
    s.background = true;
    return s;
}

constexpr SearchSceneSprite object(const char* image, float x, float y) {
    SearchSceneSprite s;
    s.image = image;
    s.position = eng::Vec2(x, y);
    return s;
}

// The slot holds only the zero-based bomb index. Image and position are left unset because they
// depend on the bomb's own entry and on which of its places is drawn. What the slot fixes is the
// bomb's depth among the other sprites.
constexpr SearchSceneSprite bomb_slot(int bomb) {
    SearchSceneSprite s;
    s.bomb = bomb;
    return s;
}

// The order of the places is their numbering: in level 1 the point (85, 164) comes second, so it
// is place 1, and the row that answers for it must pass 1. Inserting a place in the middle shifts
// the numbers of those after it.
constexpr SearchBomb bomb(const char* image, std::initializer_list<eng::Vec2> places) {
    SearchBomb b;
    b.image = image;
    b.places = places;
    return b;
}

// The debug lines after the draws, one per bomb: levels with one bomb write
// one form, levels 7 and 9 a long one, the others a short one.
constexpr const char* kOneBombLog[] = {"Random No : %d"};
// Three lines, so this form serves levels with at most three bombs; the four bombs of levels 7 and
// 9 need the long form. Each line must keep exactly one %d for the drawn number.
constexpr const char* kShortLogs[] = {"Random No----- : %d", "Random No++++++ : %d", "Random No******* : %d"};
constexpr const char* kLongLogs[] = {"Random No------------ : %d", "Random No++++++++++++++ : %d",
                                     "Random No****************** : %d", "Random No/*/*/*/*/*/*/*/*/*/*/* : %d"};

// One line per bomb in the form's order; a form with fewer lines than the
// level has bombs stops the build of the table.
template <std::size_t Lines>
constexpr FixedList<SearchDrawLog, kMaxSearchBombs> draw_logs(const char* const (&form)[Lines], std::size_t bombs) {
    // Lines is deduced from the array passed in. A throw reached while a constexpr object is being
    // initialised is not a constant expression, so four bombs with the short form fail to compile
    // instead of reading past the array.
    if (bombs > Lines) throw std::length_error("the debug-line form has fewer lines than the level has bombs");
    FixedList<SearchDrawLog, kMaxSearchBombs> lines;
    // Line b belongs to bomb b: with two bombs the short form gives its first two lines, for bombs
    // 0 and 1, and the third is left out. The cast is needed because braces refuse to narrow
    // size_t to int.
    for (std::size_t b = 0; b < bombs; ++b) lines.push_back({form[b], static_cast<int>(b)});
    return lines;
}

// An invisible box that takes the taps of the object it lies over.
constexpr SearchSceneSprite tap_area(float x, float y) {
    // The image is never seen, since the sprite is hidden; it is there to give the box its extent.
    // The object below has to be named separately as the one that pulses.
    SearchSceneSprite s = object("CloseSelected.png", x, y);
    s.hidden = true;
    return s;
}

// The common row: the tested sprite pulses itself, and a find raises the
// bomb, moves it in 0.5 s and grows it to 1.5 times.
constexpr SearchObjectRow row(int tested, int bomb, int place, float reveal_x, float reveal_y) {
    // Fields not set here keep the defaults of SearchObjectRow, and the levels override single
    // fields on the returned copy. The reveal point is where the found bomb ends up, not where it
    // hides: level 1's place 1 is (85, 164) and its reveal (85, 210), so the bomb rises by 46.
    SearchObjectRow r;
    r.tested = tested;
    r.pulsed = {tested};
    r.bomb = bomb;
    r.place = place;
    r.reveal = eng::Vec2(reveal_x, reveal_y);
    return r;
}

// A bomb between the back and the front of an object: one tap pulses the
// back, then the front, and the found bomb stays between them.
constexpr SearchObjectRow two_part_row(int tested, int back, int front, int bomb, int place, float reveal_x,
                                       float reveal_y) {
    // Starts from the common row and replaces the pulse list, whose order matters: back first,
    // front second. Clearing raise keeps the bomb at its slot's depth; lifted, it would come out
    // in front of the front part.
    SearchObjectRow r = row(tested, bomb, place, reveal_x, reveal_y);
    r.pulsed = {back, front};
    r.raise = false;
    return r;
}

// Levels 1 to 5 lay the pause overlay at z 0, under a raised bomb (z 100);
// levels 6 to 10 at this z, over it.
constexpr int kPauseOverBombsZ = 200;

// Sets what the search stages share and leaves the per-level switches to the caller. With
// search_stage set, the pause stops the countdown and the red light, and the resume starts the
// countdown again. The keys are the ones the shared stage code unschedules by, so they have to
// match those the timers were started under.
constexpr StageRules search_rules(int pause_z = 0) {
    StageRules rules;
    rules.search_stage = true;
    rules.countdown_key = kTimerKey;
    rules.red_light_key = kRedLightKey;
    rules.game_over_key = kGameOverKey;
    rules.pause_z = pause_z;
    rules.game_over_z = kSearchGameOverZ;
    return rules;
}

// Here the restart puts TIME back to 60, and each tick also copies the time into the view1 clock
// variables. Level 2 shares the clock copy but not the reset, level 3 the reset but not the copy.
constexpr SearchLevel level1() {
    SearchLevel level;
    level.stage = search_rules();
    level.stage.stops_all_effects = true;
    level.stage.writes_view1_clock = true;
    level.stage.restart_resets_time = true;

    // Place 0 lies in the dustbin, the others under the five objects.
    level.bombs = {bomb("View1_Obj_bomb.png", {{60, 259}, {85, 164}, {519, 214}, {66, 121}, {438, 195}, {298, 138}})};
    // Has to follow the assignment of the bombs, as the number of lines is taken from the list's
    // size.
    level.drawLogs = draw_logs(kOneBombLog, level.bombs.size());

    // These names are the indices of the sprite list below and must stay in the same order:
    // kDustbinBack is 1, kBomb 2, kDustbinFront 3. Entries that no row uses, such as kBg and
    // kBomb, still hold their number so that the later ones fit. The enum is unscoped so that its
    // names convert to the int parameters of row.
    enum { kBg, kDustbinBack, kBomb, kDustbinFront, kObject1, kObject2, kObject3, kObject4, kObject5 };
    level.sprites = {
        background("View1_BG.png"),
        object("View1_Obj_dustbin_1.png", 59, 306),
        bomb_slot(0),
        object("View1_Obj_dustbin_3.png", 59, 306),
        object("Object1_View1.png", 85, 164),
        object("Object2_View1.png", 519, 214),
        object("Object3_View1.png", 66, 121),
        object("Object4_View1.png", 438, 195),
        object("Object5_View1.png", 298, 138),
    };

    // The dustbin opens on every tap instead of pulsing; its bomb stays
    // between back and front, grows less and fades out more slowly.
    SearchObjectRow dustbin = row(kDustbinFront, 0, 0, 60, 300);
    // row has already put the tapped front into the pulse list, so the list is emptied first. The
    // tap is tested on the front, sprite 3, while the image is swapped on the back, sprite 1,
    // which leaves the bomb at 2 visible between them.
    dustbin.pulsed.clear();
    dustbin.swapSprite = kDustbinBack;
    dustbin.swapImage = "View1_Obj_dustbin_2.png";
    dustbin.raise = false;
    dustbin.scale = 1.1f;
    dustbin.fade = 5.0f;
    level.chain = {
        row(kObject1, 0, 1, 85, 210),  row(kObject2, 0, 2, 519, 230), row(kObject3, 0, 3, 66, 140),
        row(kObject4, 0, 4, 438, 210), row(kObject5, 0, 5, 298, 150), dustbin,
    };

    level.timerInterval = 0.5f;
    level.gateObjectsOnGameOver = true;
    level.backgroundMissClick = false;
    return level;
}

// Two bombs share six objects. The place number starts again at 0 for each bomb, so the fourth
// object is bomb 1, place 0, and not place 3.
constexpr SearchLevel level2() {
    SearchLevel level;
    level.stage = search_rules();
    level.stage.stops_all_effects = true;
    level.stage.writes_view1_clock = true;

    level.bombs = {bomb("View2_Obj_bomb_1.png", {{140, 385}, {885, 240}, {791, 285}}),
                   bomb("View2_Obj_bomb_2.png", {{799, 597}, {257, 387}, {392, 624}})};
    level.drawLogs = draw_logs(kShortLogs, level.bombs.size());

    // Both bomb slots come before all six objects, so either bomb is covered whichever of its
    // places is drawn.
    enum { kBg, kBomb1, kBomb2, kObj1, kObj2, kObj3, kObj4, kObj5, kObj6 };
    level.sprites = {
        background("View2_BG.png"),
        bomb_slot(0),
        bomb_slot(1),
        object("View2_Obj_1.png", 140, 385),
        object("View2_Obj_2.png", 885, 240),
        object("View2_Obj_3.png", 791, 285),
        object("View2_Obj_4.png", 799, 597),
        object("View2_Obj_5.png", 257, 387),
        object("View2_Obj_6.png", 392, 624),
    };

    // The last object differs from the common row in its fade alone, which is as long as that of
    // the dustbin in level 1.
    SearchObjectRow last = row(kObj6, 1, 2, 392, 640);
    last.fade = 5.0f;
    level.chain = {
        row(kObj1, 0, 0, 140, 400), row(kObj2, 0, 1, 885, 260), row(kObj3, 0, 2, 791, 300),
        row(kObj4, 1, 0, 799, 610), row(kObj5, 1, 1, 257, 400), last,
    };

    level.timerInterval = 1.0f;
    level.gateObjectsOnGameOver = true;
    level.backgroundMissClick = true;
    // The address of a global is a constant, so the table can carry it while the count itself
    // changes during play. Levels 5, 6, 8, 9 and 10 point to this same variable, so a change to
    // how it is counted or cleared touches them all.
    level.bombCounter = &view2_bomb_count;
    return level;
}

// Leaves the rules for stopping all effects and writing the view1 clock at their defaults, unlike
// levels 1 and 2.
constexpr SearchLevel level3() {
    SearchLevel level;
    level.stage = search_rules();
    level.stage.restart_resets_time = true;

    // Place 0 lies in the dustbin, the others under the four objects.
    level.bombs = {bomb("View3_Obj_bomb.png", {{730, 182}, {95, 184}, {917, 193}, {282, 315}, {677, 341}})};
    level.drawLogs = draw_logs(kOneBombLog, level.bombs.size());

    enum { kBg, kDustbinBack, kBomb, kDustbinFront, kObj1, kObj2, kObj3, kObj4 };
    level.sprites = {
        background("View3_BG.png"),
        object("View3_Obj_dustbin_1.png", 727, 228),
        bomb_slot(0),
        object("View3_Obj_dustbin_3.png", 727, 228),
        object("View3_Obj_1.png", 95, 184),
        object("View3_Obj_2.png", 917, 193),
        object("View3_Obj_3.png", 282, 315),
        object("View3_Obj_4.png", 677, 341),
    };

    // As in level 1, the dustbin opens instead of pulsing and keeps its bomb
    // between back and front; here it fades as fast as every other place.
    SearchObjectRow dustbin = row(kDustbinFront, 0, 0, 730, 200);
    // The order of sprites matches level 1: back at 1, bomb at 2, front at 3. The bomb hides at
    // (730, 182) and moves to (730, 200), a rise of only 18, so that it shows in the opening
    // without leaving the dustbin.
    dustbin.pulsed.clear();
    dustbin.swapSprite = kDustbinBack;
    dustbin.swapImage = "View3_Obj_dustbin_2.png";
    dustbin.raise = false;
    dustbin.scale = 1.1f;
    level.chain = {
        row(kObj1, 0, 1, 95, 200),
        row(kObj2, 0, 2, 917, 210),
        row(kObj3, 0, 3, 282, 330),
        row(kObj4, 0, 4, 677, 361),
        dustbin,
    };

    level.timerInterval = 0.5f;
    // Object taps still count after the sixth miss; the game-over overlay
    // takes every touch in play, so this shows only at the touch handler.
    level.gateObjectsOnGameOver = false;
    return level;
}

constexpr SearchLevel level4() {
    SearchLevel level;
    level.stage = search_rules();

    level.bombs = {bomb("View4_Obj_bomb.png", {{756, 286}, {312, 61}, {658, 226}, {464, 284}, {655, 280}})};
    level.drawLogs = draw_logs(kOneBombLog, level.bombs.size());

    // Each tap area directly follows the object it covers and takes an index of its own: kObj3 is
    // 4 and kTapArea1 is 5. Dropping an area from only one of the two lists would shift every
    // index after it.
    enum { kBg, kBomb, kObj1, kObj2, kObj3, kTapArea1, kObj4, kObj5, kTapArea2 };
    level.sprites = {
        background("View4_BG.png"),
        bomb_slot(0),
        object("View4_Obj_1.png", 755, 265),
        object("View4_Obj_2.png", 312, 61),
        object("View4_Obj_3.png", 658, 226),
        tap_area(659, 218),
        object("View4_Obj_4.png", 464, 284),
        object("View4_Obj_5.png", 655, 280),
        tap_area(657, 287),
    };

    // The third and fifth objects answer only through the tap areas over
    // them; the third's bomb takes 4.0 s to rise, longer than the fade.
    SearchObjectRow third = row(kTapArea1, 0, 2, 658, 240);
    // row made the invisible area pulse, as it is the tested sprite; the visible object has to
    // take its place or the tap would show no answer. The same holds for the fifth object below.
    third.pulsed = {kObj3};
    third.moveTime = 4.0f;
    SearchObjectRow fifth = row(kTapArea2, 0, 4, 655, 300);
    fifth.pulsed = {kObj5};
    level.chain = {
        row(kObj1, 0, 0, 756, 300), row(kObj2, 0, 1, 312, 80), third, row(kObj4, 0, 3, 464, 300), fifth,
    };

    level.timerInterval = 1.0f;
    return level;
}

// Both bombs use the same picture, so only their slots and places tell them apart.
constexpr SearchLevel level5() {
    SearchLevel level;
    level.stage = search_rules();

    // Both bombs are level 4's.
    level.bombs = {bomb("View4_Obj_bomb.png", {{348, 365}, {738, 152}, {589, 102}}),
                   bomb("View4_Obj_bomb.png", {{871, 186}, {935, 260}, {442, 93}})};
    level.drawLogs = draw_logs(kShortLogs, level.bombs.size());

    // The numbers in the names follow the image files, not the depth. One slot serves all places
    // of its bomb, so it must suit each of them: kBomb1 at 2 lies in front of kObj2 and behind
    // kObj3 for place 1, and behind kObj1 and kObj4 for places 0 and 2. kBomb2 is fitted between
    // kObj7 and kObj8 in the same way.
    enum { kBg, kObj2, kBomb1, kObj3, kObj1, kObj4, kObj7, kBomb2, kObj8, kObj5, kObj6 };
    level.sprites = {
        background("View5_BG.png"),
        object("View5_Obj_2.png", 732, 166),
        bomb_slot(0),
        object("View5_Obj_3.png", 740, 153),
        object("View5_Obj_1.png", 348, 365),
        object("View5_Obj_4.png", 594, 164),
        object("View5_Obj_7.png", 442, 94),
        bomb_slot(1),
        object("View5_Obj_8.png", 437, 94),
        object("View5_Obj_5.png", 871, 186),
        object("View5_Obj_6.png", 935, 260),
    };

    // In both two-part rows the back is the tested sprite as well as the first to pulse. The first
    // of them tests sprite 1, pulses 1 and then 3, and leaves bomb 0 in slot 2 between them.
    level.chain = {
        row(kObj1, 0, 0, 348, 380), two_part_row(kObj2, kObj2, kObj3, 0, 1, 738, 170),
        row(kObj4, 0, 2, 589, 140), row(kObj5, 1, 0, 871, 200),
        row(kObj6, 1, 1, 935, 280), two_part_row(kObj7, kObj7, kObj8, 1, 2, 442, 150),
    };

    level.timerInterval = 0.5f;
    level.bombCounter = &view2_bomb_count;
    level.resetsMinutes = true;
    return level;
}

constexpr SearchLevel level6() {
    SearchLevel level;
    level.stage = search_rules(kPauseOverBombsZ);

    level.bombs = {bomb("View6_Obj_bomb.png", {{97, 204}, {992, 334}}),
                   bomb("View6_Obj_bomb.png", {{687, 365}, {595, 127}}),
                   bomb("View6_Obj_bomb.png", {{412, 282}, {204, 309}})};
    level.drawLogs = draw_logs(kShortLogs, level.bombs.size());

    // The third slot, at 8, stands after kObj5 and before kObj6 for the two-part object, and still
    // before kObj7, which hides the bomb's other place. The first two slots only need to precede
    // their own objects.
    enum { kBg, kBomb1, kObj1, kObj2, kBomb2, kObj3, kObj4, kObj5, kBomb3, kObj6, kObj7 };
    level.sprites = {
        background("View6_BG.png"),
        bomb_slot(0),
        object("View6_Obj_1.png", 97, 204),
        object("View6_Obj_2.png", 992, 344),
        bomb_slot(1),
        object("View6_Obj_3.png", 687, 365),
        object("View6_Obj_4.png", 595, 127),
        object("View6_Obj_5.png", 409, 280),
        bomb_slot(2),
        object("View6_Obj_6.png", 411, 285),
        object("View6_Obj_7.png", 204, 309),
    };

    // Six rows for three bombs with two places each. Every bomb and place pair appears exactly
    // once; a place without a row would have no object to answer for it.
    level.chain = {
        row(kObj1, 0, 0, 97, 220),
        row(kObj2, 0, 1, 992, 380),
        row(kObj3, 1, 0, 687, 380),
        row(kObj4, 1, 1, 595, 150),
        two_part_row(kObj5, kObj5, kObj6, 2, 0, 412, 330),
        row(kObj7, 2, 1, 204, 350),
    };

    level.timerInterval = 0.5f;
    level.bombCounter = &view2_bomb_count;
    level.resetsMinutes = true;
    return level;
}

constexpr SearchLevel level7() {
    SearchLevel level;
    level.stage = search_rules(kPauseOverBombsZ);

    level.bombs = {
        bomb("View7_Obj_bomb.png", {{760, 214}, {998, 238}}), bomb("View7_Obj_bomb.png", {{940, 204}, {377, 238}}),
        bomb("View7_Obj_bomb.png", {{655, 229}, {153, 175}}), bomb("View7_Obj_bomb.png", {{177, 311}, {232, 355}})};
    level.drawLogs = draw_logs(kLongLogs, level.bombs.size());

    // The fourth slot, at 11, lies over the box kObj8 at 10 and under kLid at 12, so the lid
    // covers the bomb. kObj7 comes last because it has to cover the same bomb at its other place.
    enum { kBg, kBomb1, kObj1, kObj2, kBomb2, kObj3, kObj4, kBomb3, kObj5, kObj6, kObj8, kBomb4, kLid, kObj7 };
    level.sprites = {
        background("View7_BG.png"),
        bomb_slot(0),
        object("View7_Obj_1.png", 760, 214),
        object("View7_Obj_2.png", 998, 276),
        bomb_slot(1),
        object("View7_Obj_3.png", 945, 228),
        object("View7_Obj_4.png", 377, 238),
        bomb_slot(2),
        object("View7_Obj_5.png", 655, 229),
        object("View7_Obj_6.png", 159, 180),
        object("View7_Obj_8.png", 231, 328),
        bomb_slot(3),
        object("View7_Obj_9.png", 231, 356),
        object("View7_Obj_7.png", 177, 311),
    };

    // The lid slides aside and turns over on every tap, found or not, while
    // the box under it pulses.
    SearchObjectRow lid = row(kLid, 3, 1, 232, 380);
    // The lid is the tested sprite, but the box takes over the pulse, since the lid has its own
    // motion. raise stays as row left it, unlike in a two-part row, so the found bomb comes up
    // over the lid.
    lid.pulsed = {kObj8};
    lid.motion.sprite = kLid;
    // The lid lies at (231, 356), so this target moves it 16 to the left at the same height. The
    // target is a fixed point, not an offset, and has to be changed along with the lid's position
    // in the sprite list.
    lid.motion.target = eng::Vec2(215, 356);
    lid.motion.moveTime = 0.1f;
    lid.motion.turnTime = 0.2f;
    lid.motion.angle = 180.f;
    level.chain = {
        row(kObj1, 0, 0, 760, 230), row(kObj2, 0, 1, 998, 250), row(kObj3, 1, 0, 940, 220), row(kObj4, 1, 1, 377, 250),
        row(kObj5, 2, 0, 655, 250), row(kObj6, 2, 1, 153, 200), row(kObj7, 3, 0, 177, 330), lid,
    };

    level.timerInterval = 0.5f;
    // The only level here with this counter; the others that count bombs share view2_bomb_count.
    level.bombCounter = &View7_bomb_count;
    level.resetsMinutes = true;
    return level;
}

constexpr SearchLevel level8() {
    SearchLevel level;
    level.stage = search_rules(kPauseOverBombsZ);

    level.bombs = {bomb("View8_Obj_bomb_1.png", {{171, 56}, {931, 50}, {696, 96}, {302, 474}}),
                   bomb("View8_Obj_bomb_2.png", {{45, 99}, {138, 106}, {401, 129}, {538, 129}}),
                   bomb("View8_Obj_bomb_1.png", {{821, 80}, {767, 134}})};
    level.drawLogs = draw_logs(kShortLogs, level.bombs.size());

    // Each slot stands directly before the objects of its own bomb: four after kBomb1, four after
    // kBomb2 and two after kBomb3. A new object belongs in its bomb's group, in the enum and in
    // the sprite list alike.
    enum { kBg, kBomb1, kObj1, kObj2, kObj3, kObj4, kBomb2, kObj5, kObj6, kObj7, kObj8, kBomb3, kObj9, kObj10 };
    level.sprites = {
        background("View8_BG.png"),
        bomb_slot(0),
        object("View8_Obj_1.png", 171, 56),
        object("View8_Obj_2.png", 931, 50),
        object("View8_Obj_3.png", 696, 96),
        object("View8_Obj_4.png", 302, 474),
        bomb_slot(1),
        object("View8_Obj_5.png", 45, 99),
        object("View8_Obj_6.png", 138, 106),
        object("View8_Obj_7.png", 401, 129),
        object("View8_Obj_8.png", 538, 129),
        bomb_slot(2),
        object("View8_Obj_9.png", 821, 80),
        object("View8_Obj_10.png", 767, 134),
    };

    // Ten rows cover the 4 + 4 + 2 places. The objects run on through the bombs while the places
    // start over, so kObj5 is bomb 1, place 0 and kObj9 is bomb 2, place 0.
    level.chain = {
        row(kObj1, 0, 0, 171, 100), row(kObj2, 0, 1, 931, 70),   row(kObj3, 0, 2, 696, 120), row(kObj4, 0, 3, 302, 500),
        row(kObj5, 1, 0, 45, 130),  row(kObj6, 1, 1, 138, 130),  row(kObj7, 1, 2, 401, 150), row(kObj8, 1, 3, 538, 150),
        row(kObj9, 2, 0, 821, 110), row(kObj10, 2, 1, 767, 150),
    };

    level.timerInterval = 0.5f;
    level.bombCounter = &view2_bomb_count;
    level.resetsMinutes = true;
    return level;
}

constexpr SearchLevel level9() {
    SearchLevel level;
    level.stage = search_rules(kPauseOverBombsZ);

    level.bombs = {bomb("View9_Obj_bomb_1.png", {{301, 251}, {760, 192}, {474, 105}}),
                   bomb("View9_Obj_bomb_1.png", {{799, 72}, {52, 56}, {861, 49}}),
                   bomb("View9_Obj_bomb_1.png", {{144, 71}, {444, 236}}),
                   bomb("View9_Obj_bomb_1.png", {{709, 45}, {585, 105}})};
    // Four bombs need the fourth line of the long form; the short form would stop the build here.
    level.drawLogs = draw_logs(kLongLogs, level.bombs.size());

    enum { kBg, kBomb1, kObj1, kObj2, kObj3, kBomb2, kObj4, kObj5, kObj6, kBomb3, kObj7, kObj8, kBomb4, kObj9, kObj10 };
    level.sprites = {
        background("View9_BG.png"),
        bomb_slot(0),
        object("View9_Obj_1.png", 301, 251),
        object("View9_Obj_2.png", 760, 192),
        object("View9_Obj_3.png", 474, 105),
        bomb_slot(1),
        object("View9_Obj_4.png", 799, 72),
        object("View9_Obj_5.png", 52, 56),
        object("View9_Obj_6.png", 861, 49),
        bomb_slot(2),
        object("View9_Obj_7.png", 144, 71),
        object("View9_Obj_8.png", 444, 236),
        bomb_slot(3),
        object("View9_Obj_9.png", 709, 45),
        object("View9_Obj_10.png", 585, 105),
    };

    // The rows follow the groups of 3, 3, 2 and 2 places. Each reveal keeps the x of its place and
    // raises the y, as for kObj1 from (301, 251) to (301, 270).
    level.chain = {
        row(kObj1, 0, 0, 301, 270), row(kObj2, 0, 1, 760, 220),  row(kObj3, 0, 2, 474, 130), row(kObj4, 1, 0, 799, 100),
        row(kObj5, 1, 1, 52, 80),   row(kObj6, 1, 2, 861, 80),   row(kObj7, 2, 0, 144, 100), row(kObj8, 2, 1, 444, 250),
        row(kObj9, 3, 0, 709, 80),  row(kObj10, 3, 1, 585, 120),
    };

    level.timerInterval = 0.5f;
    level.bombCounter = &view2_bomb_count;
    level.resetsMinutes = true;
    return level;
}

constexpr SearchLevel level10() {
    SearchLevel level;
    level.stage = search_rules(kPauseOverBombsZ);

    // Level 6's bombs; bomb 2's place 1 lies inside a two-part object.
    level.bombs = {bomb("View6_Obj_bomb.png", {{234, 482}, {72, 64}, {885, 354}}),
                   bomb("View6_Obj_bomb.png", {{320, 220}, {513, 282}}),
                   bomb("View6_Obj_bomb.png", {{105, 270}, {30, 281}})};
    level.drawLogs = draw_logs(kShortLogs, level.bombs.size());

    // kObj5 and kObj6 are the back and front around the second slot: 5, 6 and 7. kObj4 comes after
    // them because it hides the same bomb at place 0 and so must also lie in front of that slot.
    // The third slot and its two objects follow.
    enum { kBg, kBomb1, kObj1, kObj2, kObj3, kObj5, kBomb2, kObj6, kObj4, kBomb3, kObj7, kObj8 };
    level.sprites = {
        background("View10_BG.png"),
        bomb_slot(0),
        object("View10_Obj_1.png", 234, 482),
        object("View10_Obj_2.png", 72, 64),
        object("View10_Obj_3.png", 885, 354),
        object("View10_Obj_5.png", 510, 292),
        bomb_slot(1),
        object("View10_Obj_6.png", 511, 291),
        object("View10_Obj_4.png", 320, 220),
        bomb_slot(2),
        object("View10_Obj_7.png", 105, 270),
        object("View10_Obj_8.png", 34, 339),
    };

    // The front stands for the two-part object; the back is never tested.
    level.chain = {
        row(kObj1, 0, 0, 234, 500),
        row(kObj2, 0, 1, 72, 90),
        row(kObj3, 0, 2, 885, 380),
        row(kObj4, 1, 0, 320, 250),
        two_part_row(kObj6, kObj5, kObj6, 1, 1, 513, 300),
        row(kObj7, 2, 0, 105, 300),
        row(kObj8, 2, 1, 30, 310),
    };

    level.timerInterval = 0.5f;
    level.bombCounter = &view2_bomb_count;
    level.resetsMinutes = true;
    return level;
}

}  // namespace search_tables

// constexpr forces each function to run during the build, so a failed check in a helper stops
// compilation and nothing is set up at run time. inline gives each table a single object across
// all sources that include this header, so its address is the same everywhere.
inline constexpr SearchLevel kSearchLevel1 = search_tables::level1();
inline constexpr SearchLevel kSearchLevel2 = search_tables::level2();
inline constexpr SearchLevel kSearchLevel3 = search_tables::level3();
inline constexpr SearchLevel kSearchLevel4 = search_tables::level4();
inline constexpr SearchLevel kSearchLevel5 = search_tables::level5();
inline constexpr SearchLevel kSearchLevel6 = search_tables::level6();
inline constexpr SearchLevel kSearchLevel7 = search_tables::level7();
inline constexpr SearchLevel kSearchLevel8 = search_tables::level8();
inline constexpr SearchLevel kSearchLevel9 = search_tables::level9();
inline constexpr SearchLevel kSearchLevel10 = search_tables::level10();
