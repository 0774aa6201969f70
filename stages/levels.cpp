#include "stages/levels.h"

#include <iterator>
#include <vector>

#include "stages/defusal/defusal_stages.h"
#include "stages/search/search_stages.h"

namespace {

// One level as the list writes it: the tables as the levels' own files hold
// them, before the list joins them.
struct LevelEntry {
    int number;
    const SearchLevel* search;
    const DefusalLevel* defusal;
    SceneFactory searchScene;
    SceneFactory defusalScene;
    MapButton mapButton;
};

constexpr LevelEntry kLevelList[] = {
    {1, &kSearchLevel1, &kDefusalLevel1, &View_1::scene, &View_1_1::scene, {"Level_1.png", 756.f, 284.f}},
    {2, &kSearchLevel2, &kDefusalLevel2, &View2::scene, &View2_1::scene, {"Level_2.png", 618.f, 351.f}},
    {3, &kSearchLevel3, &kDefusalLevel3, &View3::scene, &View3_1::scene, {"Level_3.png", 437.f, 445.f}},
    {4, &kSearchLevel4, &kDefusalLevel4, &View4::scene, &View4_1::scene, {"Level_4.png", 618.f, 530.f}},
    {5, &kSearchLevel5, &kDefusalLevel5, &View5::scene, &View5_1::scene, {"Level_5.png", 330.f, 530.f}},
    {6, &kSearchLevel6, &kDefusalLevel6, &View6::scene, &View6_1::scene, {"Level_6.png", 144.f, 545.f}},
    {7, &kSearchLevel7, &kDefusalLevel7, &View7::scene, &View7_1::scene, {"Level_7.png", 42.f, 444.f}},
    {8, &kSearchLevel8, &kDefusalLevel8, &View8::scene, &View8_1::scene, {"Level_8.png", 186.f, 296.f}},
    {9, &kSearchLevel9, &kDefusalLevel9, &View9::scene, &View9_1::scene, {"Level_9.png", 299.f, 170.f}},
    {10, &kSearchLevel10, &kDefusalLevel10, &View10::scene, &View10_1::scene, {"Level_10.png", 82.f, 62.f}},
};
constexpr int kListedLevels = static_cast<int>(std::size(kLevelList));

// A level's number is its place in the list.
constexpr bool numbered_in_order() {
    for (int i = 0; i < kListedLevels; ++i) {
        if (kLevelList[i].number != i + 1) return false;
    }
    return true;
}
static_assert(numbered_in_order(), "the level list numbers its levels 1, 2, 3 ... in order");

Level join(const LevelEntry& entry) {
    Level level;
    level.number = entry.number;
    level.searchScene = entry.searchScene;
    level.defusalScene = entry.defusalScene;
    level.mapButton = entry.mapButton;

    level.search = *entry.search;
    level.search.number = entry.number;
    level.search.stage.restart_scene = entry.searchScene;
    level.search.defusalScene = entry.defusalScene;

    level.defusal = *entry.defusal;
    level.defusal.number = entry.number;
    level.defusal.own_scene = entry.defusalScene;
    level.defusal.rules.restart_scene = entry.searchScene;
    if (entry.number == kListedLevels) {
        // The last level: there is no next one to unlock. Its build opens
        // every level in memory, and its completion records the level
        // before it as the highest cleared and leaves the frontier at it.
        level.defusal.build_level_selection = entry.number;
        level.defusal.progress = ProgressRule::last_level;
    }
    return level;
}

}  // namespace

int level_count() { return kListedLevels; }

const Level* level(int number) {
    static const std::vector<Level> levels = [] {
        std::vector<Level> joined;
        for (const LevelEntry& entry : kLevelList) joined.push_back(join(entry));
        return joined;
    }();
    if (number < 1 || number > kListedLevels) return nullptr;
    return &levels[static_cast<std::size_t>(number - 1)];
}

const SearchLevel* search_level(int number) {
    const Level* found = level(number);
    return found ? &found->search : nullptr;
}

const DefusalLevel* defusal_level(int number) {
    const Level* found = level(number);
    return found ? &found->defusal : nullptr;
}
