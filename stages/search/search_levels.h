#pragma once
// What tells one level's search stage from another's: its bombs and their
// hiding places, the scene's sprites in draw order, the object chain, and the
// constants in which the levels differ. The one search stage (search_stage.h)
// runs any level of this table.
#include <cstdint>
#include <vector>

#include "common/scene_links.h"
#include "engine/geometry.h"
#include "stages/stage_frame.h"

constexpr int kMaxSearchBombs = 4;
constexpr int kMaxHidingPlaces = 6;  // per bomb
constexpr int kNoSprite = -1;

// One bomb: its image and the design points of its hiding places (the
// number of places is the bomb's placeCount).
struct SearchBomb {
    const char* image = nullptr;
    std::vector<eng::Vec2> places;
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
    int tested = kNoSprite;      // draw-list index
    std::vector<int> pulsed;     // draw-list indices, pulsed in this order
    int swapSprite = kNoSprite;  // draw-list index whose image changes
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
    const char* format;
    int bomb;
};

struct SearchLevel {
    int number = 0;    // set by the level list
    StageRules stage;  // pause and game-over z, time-out; the list sets the restart

    std::vector<SearchBomb> bombs;  // drawn in this order
    std::vector<SearchDrawLog> drawLogs;
    std::vector<SearchSceneSprite> sprites;  // draw order, before the heads-up display
    std::vector<SearchObjectRow> chain;      // test order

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

// Each level's table as its scene is laid out, before the level list
// (stages/levels.h) joins it to the level's defusal stage; the stages run on
// the joined tables.
extern const SearchLevel kSearchLevel1;
extern const SearchLevel kSearchLevel2;
extern const SearchLevel kSearchLevel3;
extern const SearchLevel kSearchLevel4;
extern const SearchLevel kSearchLevel5;
extern const SearchLevel kSearchLevel6;
extern const SearchLevel kSearchLevel7;
extern const SearchLevel kSearchLevel8;
extern const SearchLevel kSearchLevel9;
extern const SearchLevel kSearchLevel10;
