/*
 * Builds the search tables of levels 1 and 2 and hands them out by number. Small helpers fill in
 * sprite entries, chain rows and the shared stage rules, and each level's builder then overrides
 * what differs. Rows, sprites and bombs refer to each other by index, so the order of each list
 * matters as much as its contents.
 */
#include "stages/search/search_levels.h"

#include "common/game_state.h"
#include "stages/defusal/defusal_stages.h"
#include "stages/search/search_stage.h"
#include "stages/search/search_stages.h"

namespace {

SearchSceneSprite background(const char* image) {
    SearchSceneSprite s;
    s.image = image;
    s.background = true;
    return s;
}

SearchSceneSprite object(const char* image, float x, float y) {
    SearchSceneSprite s;
    s.image = image;
    s.position = eng::Vec2(x, y);
    return s;
}

// The slot carries no image or position: the stage takes the image from the bomb and the position
// from the place drawn for it.
SearchSceneSprite bomb_slot(int bomb) {
    SearchSceneSprite s;
    s.bomb = bomb;
    return s;
}

// The common row: the tested sprite pulses itself, and a find raises the
// bomb, moves it in 0.5 s and grows it to 1.5 times.
SearchObjectRow row(int tested, int bomb, int place, float reveal_x, float reveal_y) {
    SearchObjectRow r;
    r.tested = tested;
    r.pulsed = {tested};
    r.bomb = bomb;
    r.place = place;
    r.reveal = eng::Vec2(reveal_x, reveal_y);
    return r;
}

// Rules shared by the search levels; the factory passed in becomes the scene a restart opens.
StageRules search_rules(eng::Scene* (*own_scene)()) {
    StageRules rules;
    rules.search_stage = true;
    rules.countdown_key = kTimerKey;
    rules.red_light_key = kRedLightKey;
    rules.game_over_key = kGameOverKey;
    rules.pause_z = 0;
    rules.game_over_z = kSearchGameOverZ;
    rules.restart_scene = own_scene;
    return rules;
}

SearchLevel make_level1() {
    SearchLevel level;
    level.number = 1;
    level.stage = search_rules(&View_1::scene);
    level.stage.stops_all_effects = true;
    level.stage.writes_view1_clock = true;
    level.stage.restart_resets_time = true;

    SearchBomb bomb;
    bomb.image = "View1_Obj_bomb.png";
    // Place 0 lies in the dustbin, the others under the five objects.
    bomb.places = {{60, 259}, {85, 164}, {519, 214}, {66, 121}, {438, 195}, {298, 138}};
    level.bombs = {bomb};
    level.drawLogs = {{"Random No : %d", 0}};

    // These count the entries of the sprite list below and must keep its order: kObject1 is 4, the
    // fifth entry, "Object1_View1.png". A sprite inserted in only one of the two shifts every
    // later row onto the wrong sprite.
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
    dustbin.pulsed.clear();
    dustbin.swapSprite = kDustbinBack;
    dustbin.swapImage = "View1_Obj_dustbin_2.png";
    dustbin.raise = false;
    dustbin.scale = 1.1f;
    dustbin.fade = 5.0f;
    // The first row whose box holds the touch takes it, so the dustbin, being last, answers only
    // where no object's box covers the point.
    level.chain = {
        row(kObject1, 0, 1, 85, 210),  row(kObject2, 0, 2, 519, 230), row(kObject3, 0, 3, 66, 140),
        row(kObject4, 0, 4, 438, 210), row(kObject5, 0, 5, 298, 150), dustbin,
    };

    level.timerInterval = 0.5f;
    level.gateObjectsOnGameOver = true;
    // A miss on the background still costs a try here, but makes no click.
    level.backgroundMissClick = false;
    level.defusalScene = &View_1_1::scene;
    return level;
}

SearchLevel make_level2() {
    SearchLevel level;
    level.number = 2;
    level.stage = search_rules(&View2::scene);
    level.stage.stops_all_effects = true;
    level.stage.writes_view1_clock = true;

    SearchBomb bomb1;
    bomb1.image = "View2_Obj_bomb_1.png";
    // Each bomb numbers its places from 0, so kObj4 below is place 0 of bomb 1, not place 3.
    bomb1.places = {{140, 385}, {885, 240}, {791, 285}};
    SearchBomb bomb2;
    bomb2.image = "View2_Obj_bomb_2.png";
    bomb2.places = {{799, 597}, {257, 387}, {392, 624}};
    level.bombs = {bomb1, bomb2};
    level.drawLogs = {{"Random No----- : %d", 0}, {"Random No++++++ : %d", 1}};

    enum { kBg, kBomb1, kBomb2, kObj1, kObj2, kObj3, kObj4, kObj5, kObj6 };
    level.sprites = {
        background("View2_BG.png"),          bomb_slot(0), bomb_slot(1),
        object("View2_Obj_1.png", 140, 385), object("View2_Obj_2.png", 885, 240),
        object("View2_Obj_3.png", 791, 285), object("View2_Obj_4.png", 799, 597),
        object("View2_Obj_5.png", 257, 387), object("View2_Obj_6.png", 392, 624),
    };

    // The fade is read from the row that completes the set. Finding bomb 1 here and then bomb 0
    // fades with the other row's default 3.0; the other order fades with 5.0.
    SearchObjectRow last = row(kObj6, 1, 2, 392, 640);
    last.fade = 5.0f;
    level.chain = {
        row(kObj1, 0, 0, 140, 400), row(kObj2, 0, 1, 885, 260), row(kObj3, 0, 2, 791, 300),
        row(kObj4, 1, 0, 799, 610), row(kObj5, 1, 1, 257, 400), last,
    };

    level.timerInterval = 1.0f;
    level.gateObjectsOnGameOver = true;
    level.backgroundMissClick = true;
    level.bombCounter = &view2_bomb_count;
    level.defusalScene = &View2_1::scene;
    return level;
}

}  // namespace

// Both tables are built on the first call, whichever number is asked for, and live until the
// program ends, so a stage may keep a reference to one. Any other number gives null.
const SearchLevel* search_level(int number) {
    static const SearchLevel level1 = make_level1();
    static const SearchLevel level2 = make_level2();
    switch (number) {
        case 1: return &level1;
        case 2: return &level2;
        default: return nullptr;
    }
}
