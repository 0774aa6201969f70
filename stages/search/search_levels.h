#pragma once
// What tells one level's search stage from another's: its bombs and their
// hiding places, the scene's sprites in draw order, the object chain, and the
// constants in which the levels differ. The one search stage (search_stage.h)
// runs any level of this table. The tables are constants (search_tables.h),
// so their lists are held in place, each up to its capacity below.
#include <cstdint>

#include "common/scene_links.h"
#include "engine/geometry.h"
#include "stages/fixed_list.h"
#include "stages/stage_frame.h"

constexpr int kMaxSearchBombs = 4;
constexpr int kMaxHidingPlaces = 6;  // per bomb
constexpr int kMaxSceneSprites = 20;
constexpr int kMaxChainRows = 16;
constexpr int kMaxPulsedSprites = 4;  // per object test
constexpr int kNoSprite = -1;

// One bomb: its image and the design points of its hiding places (the
// number of places is the bomb's placeCount).
struct SearchBomb {
    const char* image = nullptr;
    FixedList<eng::Vec2, kMaxHidingPlaces> places;
};

// One entry of the scene's draw list: a sprite of the scene, or the slot at
// which a bomb is drawn (the bomb then moves to its drawn hiding place).
struct SearchSceneSprite {
    const char* image = nullptr;  // of a scene sprite; a bomb slot takes the bomb's
    eng::Vec2 position;           // design point; unused for the background and bombs
    bool background = false;      // centred on the window
    int bomb = kNoSprite;         // bomb slot: index into the level's bombs
    bool hidden = false;          // opacity 0: an invisible tap area
};

// A sprite moved and turned by every tap of its row (a lid that opens).
struct SearchRowMotion {
    int sprite = kNoSprite;
    eng::Vec2 target;  // design point
    float moveTime = 0.f;
    float turnTime = 0.f;
    float angle = 0.f;  // degrees
};

// One test of the object chain: the sprite whose box is tested, its answer
// to every tap, and the hiding place it reveals.
struct SearchObjectRow {
    int tested = kNoSprite;                    // draw-list index
    FixedList<int, kMaxPulsedSprites> pulsed;  // draw-list indices, pulsed in this order
    int swapSprite = kNoSprite;                // draw-list index whose image changes
    const char* swapImage = nullptr;
    SearchRowMotion motion;
    int bomb = 0;       // the bomb it reveals ...
    int place = 0;      // ... at this hiding place
    eng::Vec2 reveal;   // design point the found bomb moves to
    bool raise = true;  // the found bomb goes to z 100
    float moveTime = 0.5f;
    float scale = 1.5f;  // times the design scales
    float fade = 3.0f;   // to the defusal stage, when this find completes the set
};

// A debug line written after all the draws, with one bomb's drawn place.
struct SearchDrawLog {
    const char* format = nullptr;
    int bomb = 0;
};

struct SearchLevel {
    int number = 0;    // set by the level list
    StageRules stage;  // pause and game-over z, time-out; the list sets the restart

    FixedList<SearchBomb, kMaxSearchBombs> bombs;  // drawn in this order
    FixedList<SearchDrawLog, kMaxSearchBombs> drawLogs;
    FixedList<SearchSceneSprite, kMaxSceneSprites> sprites;  // draw order, before the heads-up display
    FixedList<SearchObjectRow, kMaxChainRows> chain;         // test order

    float timerInterval = 0.5f;           // countdown interval from the build
    bool gateObjectsOnGameOver = true;    // object tests pass only while gameOver is false
    bool backgroundMissClick = true;      // a background miss with tries left plays the click
    std::int32_t* bombCounter = nullptr;  // set to 0 by the build
    bool resetsMinutes = false;           // the build sets view1_Minutes to 0
    // Opened behind the fade at the last find (the level list joins the
    // level's defusal stage here); without one the search stage logs that
    // and stays.
    SceneFactory defusalScene = nullptr;
};
