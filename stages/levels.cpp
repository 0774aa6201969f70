#include "stages/levels.h"

#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "stages/defusal/defusal_stages.h"
#include "stages/defusal/defusal_tables.h"
#include "stages/search/search_stages.h"
#include "stages/search/search_tables.h"

namespace {

// One level as the list writes it: the tables as the levels' own files hold
// them, before the list joins them.
struct LevelEntry {
    const SearchLevel* search = nullptr;
    const DefusalLevel* defusal = nullptr;
    SceneFactory searchScene = nullptr;
    SceneFactory defusalScene = nullptr;
    MapButton mapButton;
};

// An entry: the level's search stage class, then its defusal stage class.
template <class Search, class Defusal>
constexpr LevelEntry listed(const SearchLevel& search, const DefusalLevel& defusal, MapButton button) {
    static_assert(std::is_base_of_v<SearchStage, Search>, "the first class of a level is its search stage");
    static_assert(std::is_base_of_v<DefusalStage, Defusal>, "the second class of a level is its defusal stage");
    return {&search, &defusal, &Search::scene, &Defusal::scene, button};
}

// Level 1 first: a level's number is its place here.
constexpr LevelEntry kLevelList[] = {
    listed<View_1, View_1_1>(kSearchLevel1, kDefusalLevel1, {"Level_1.png", 756.f, 284.f}),
    listed<View2, View2_1>(kSearchLevel2, kDefusalLevel2, {"Level_2.png", 618.f, 351.f}),
    listed<View3, View3_1>(kSearchLevel3, kDefusalLevel3, {"Level_3.png", 437.f, 445.f}),
    listed<View4, View4_1>(kSearchLevel4, kDefusalLevel4, {"Level_4.png", 618.f, 530.f}),
    listed<View5, View5_1>(kSearchLevel5, kDefusalLevel5, {"Level_5.png", 330.f, 530.f}),
    listed<View6, View6_1>(kSearchLevel6, kDefusalLevel6, {"Level_6.png", 144.f, 545.f}),
    listed<View7, View7_1>(kSearchLevel7, kDefusalLevel7, {"Level_7.png", 42.f, 444.f}),
    listed<View8, View8_1>(kSearchLevel8, kDefusalLevel8, {"Level_8.png", 186.f, 296.f}),
    listed<View9, View9_1>(kSearchLevel9, kDefusalLevel9, {"Level_9.png", 299.f, 170.f}),
    listed<View10, View10_1>(kSearchLevel10, kDefusalLevel10, {"Level_10.png", 82.f, 62.f}),
};
constexpr int kListedLevels = static_cast<int>(std::size(kLevelList));

constexpr Level join(const LevelEntry& entry, int number) {
    Level level;
    level.number = number;
    level.searchScene = entry.searchScene;
    level.defusalScene = entry.defusalScene;
    level.mapButton = entry.mapButton;

    level.search = *entry.search;
    level.search.number = number;
    level.search.stage.restart_scene = entry.searchScene;
    level.search.defusalScene = entry.defusalScene;

    level.defusal = *entry.defusal;
    level.defusal.number = number;
    level.defusal.own_scene = entry.defusalScene;
    level.defusal.rules.restart_scene = entry.searchScene;
    if (number == kListedLevels) {
        // The last level: there is no next one to unlock. Its build opens
        // every level in memory, and its completion records the level
        // before it as the highest cleared and leaves the frontier at it.
        level.defusal.build_level_selection = number;
        level.defusal.progress = ProgressRule::last_level;
    }
    return level;
}

struct JoinedLevels {
    Level levels[kListedLevels];
};

constexpr JoinedLevels join_all() {
    JoinedLevels joined{};
    for (int i = 0; i < kListedLevels; ++i) joined.levels[i] = join(kLevelList[i], i + 1);
    return joined;
}

constexpr JoinedLevels kLevels = join_all();

// --- checked as the list is built: each failed check stops the build at its
// line, which says what is wrong.

constexpr void check(bool holds, const char* what) {
    if (!holds) throw std::logic_error(what);
}

// An address comparison as far as the compiler can make it while it builds
// the list. A sanitizer build cannot tell two distinct functions or tables
// apart, or one from null, at compile time; it takes such a comparison as
// holding and still finds what is certain (one address twice, or null). The
// normal build decides them all.
constexpr bool where_known(bool holds) { return __builtin_constant_p(holds) ? holds : true; }

// Each stage class and each table belongs to one level.
constexpr bool each_class_and_table_listed_once() {
    for (int i = 0; i < kListedLevels; ++i) {
        for (int j = i + 1; j < kListedLevels; ++j) {
            const LevelEntry& a = kLevelList[i];
            const LevelEntry& b = kLevelList[j];
            check(where_known(a.searchScene != b.searchScene), "two levels list the same search stage class");
            check(where_known(a.defusalScene != b.defusalScene), "two levels list the same defusal stage class");
            check(where_known(a.search != b.search), "two levels list the same search table");
            check(where_known(a.defusal != b.defusal), "two levels list the same defusal table");
        }
    }
    return true;
}
static_assert(each_class_and_table_listed_once());

// A search table names only sprites, bombs and hiding places it has, draws
// each bomb once, writes one debug line per bomb, and hands the defusal stage
// as many bombs as it hides.
constexpr bool fits(const Level& level) {
    const SearchLevel& search = level.search;
    const int bombs = static_cast<int>(search.bombs.size());
    const int sprites = static_cast<int>(search.sprites.size());
    check(bombs >= 1, "a level hides no bomb");
    for (const SearchBomb& bomb : search.bombs) {
        check(bomb.image != nullptr, "a bomb has no image");
        check(bomb.places.size() >= 2, "a bomb has fewer than two hiding places");
    }
    int slots[kMaxSearchBombs] = {};
    for (const SearchSceneSprite& sprite : search.sprites) {
        if (sprite.bomb == kNoSprite) {
            check(sprite.image != nullptr, "a scene sprite has no image");
            continue;
        }
        check(sprite.bomb >= 0 && sprite.bomb < bombs, "a bomb slot names a bomb the level does not have");
        ++slots[sprite.bomb];
    }
    for (int b = 0; b < bombs; ++b) check(slots[b] == 1, "a bomb is not drawn exactly once in the scene");
    for (const SearchObjectRow& row : search.chain) {
        check(row.tested >= 0 && row.tested < sprites, "an object test names a sprite the scene does not have");
        for (int pulsed : row.pulsed) {
            check(pulsed >= 0 && pulsed < sprites, "an object test pulses a sprite the scene does not have");
        }
        check(row.swapSprite == kNoSprite || (row.swapSprite >= 0 && row.swapSprite < sprites && row.swapImage),
              "an object test swaps the image of a sprite the scene does not have, or to no image");
        check(row.motion.sprite == kNoSprite || (row.motion.sprite >= 0 && row.motion.sprite < sprites),
              "an object test moves a sprite the scene does not have");
        check(row.bomb >= 0 && row.bomb < bombs, "an object test reveals a bomb the level does not have");
        check(row.place >= 0 && row.place < static_cast<int>(search.bombs[row.bomb].places.size()),
              "an object test reveals a hiding place its bomb does not have");
    }
    check(static_cast<int>(search.drawLogs.size()) == bombs, "the level writes not one debug line per bomb");
    for (const SearchDrawLog& line : search.drawLogs) {
        check(line.format != nullptr, "a debug line has no format");
        check(line.bomb >= 0 && line.bomb < bombs, "a debug line names a bomb the level does not have");
    }
    const DefusalLevel& defusal = level.defusal;
    check(where_known(defusal.art != nullptr) && where_known(defusal.layout != nullptr),
          "a defusal table has no bomb art or close-up");
    check(defusal.bombs == bombs, "the defusal stage defuses not as many bombs as the search stage hides");
    check(defusal.bombs == 1 || where_known(defusal.bomb_counter != nullptr),
          "a level of several bombs has no bomb counter");
    check(level.mapButton.image != nullptr, "a level has no button image on the map");
    return true;
}

// One check per level, so that the compiler's note on a failed one names the
// level: "in 'constexpr' expansion of 'level_fits<11>()'".
template <int Number>
constexpr bool level_fits() {
    return fits(kLevels.levels[Number - 1]);
}
template <int... Index>
constexpr bool every_level_fits(std::integer_sequence<int, Index...>) {
    return (level_fits<Index + 1>() && ...);
}
static_assert(every_level_fits(std::make_integer_sequence<int, kListedLevels>()));

}  // namespace

int level_count() { return kListedLevels; }

const Level* level(int number) {
    if (number < 1 || number > kListedLevels) return nullptr;
    return &kLevels.levels[number - 1];
}

const SearchLevel* search_level(int number) {
    const Level* found = level(number);
    return found ? &found->search : nullptr;
}

const DefusalLevel* defusal_level(int number) {
    const Level* found = level(number);
    return found ? &found->defusal : nullptr;
}

const SearchLevel* search_level_of(SceneFactory searchScene) {
    for (const Level& listed : kLevels.levels) {
        if (searchScene && listed.searchScene == searchScene) return &listed.search;
    }
    return nullptr;
}

const DefusalLevel* defusal_level_of(SceneFactory defusalScene) {
    for (const Level& listed : kLevels.levels) {
        if (defusalScene && listed.defusalScene == defusalScene) return &listed.defusal;
    }
    return nullptr;
}
