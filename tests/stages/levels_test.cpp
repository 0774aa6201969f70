// The level list: every level numbered by its place, its two stages joined
// through it, the last level's rules given by its place at the end, the
// links the level map reads made from it, and a named class of a level it
// does not hold made nowhere.
#include <gtest/gtest.h>

#include <string>

#include "common/scene_links.h"
#include "screens/level_screen.h"
#include "stages/defusal/defusal_stages.h"
#include "stages/levels.h"
#include "stages/search/search_stages.h"
#include "tests/support/harness.h"

// Stage classes of a level the list does not hold, shaped as every level's.
class View99 : public NamedStage<View99, SearchStage> {
    NUMBERED_SEARCH_STAGE_MEMBERS(View99)
};
class View99_1 : public NamedStage<View99_1, DefusalStage> {
    NUMBERED_DEFUSAL_STAGE_MEMBERS(View99_1)
};

namespace {

using LevelList = GameHarness;

TEST_F(LevelList, NumbersEachLevelByItsPlaceAndJoinsItsTwoStages) {
    ASSERT_GE(level_count(), 1);
    for (int number = 1; number <= level_count(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const Level* entry = level(number);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->number, number);
        EXPECT_EQ(search_level(number), &entry->search);
        EXPECT_EQ(defusal_level(number), &entry->defusal);
        EXPECT_EQ(entry->search.number, number);
        EXPECT_EQ(entry->defusal.number, number);
        ASSERT_NE(entry->searchScene, nullptr);
        ASSERT_NE(entry->defusalScene, nullptr);
        EXPECT_NE(entry->mapButton.image, nullptr);
        // The last find opens the level's defusal stage, which opens itself
        // for the next bomb; both restarts open the level's search stage.
        EXPECT_EQ(entry->search.defusalScene, entry->defusalScene);
        EXPECT_EQ(entry->defusal.own_scene, entry->defusalScene);
        EXPECT_EQ(entry->search.stage.restart_scene, entry->searchScene);
        EXPECT_EQ(entry->defusal.rules.restart_scene, entry->searchScene);
    }
    for (int outside : {0, -1, level_count() + 1}) {
        EXPECT_EQ(level(outside), nullptr);
        EXPECT_EQ(search_level(outside), nullptr);
        EXPECT_EQ(defusal_level(outside), nullptr);
    }
}

TEST_F(LevelList, OnlyTheLastLevelKeepsTheFrontierAndOpensEveryLevelInMemory) {
    for (int number = 1; number <= level_count(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const DefusalLevel& table = *defusal_level(number);
        const bool last = number == level_count();
        EXPECT_EQ(table.progress, last ? ProgressRule::last_level : ProgressRule::next_level);
        EXPECT_EQ(table.build_level_selection, last ? number : 0);
    }
}

TEST_F(LevelList, TheLevelMapIsLinkedToEveryLevelOfTheList) {
    const SceneLinks& links = scene_links();
    EXPECT_EQ(links.levelMap, &Level_Screen::scene);
    ASSERT_EQ(static_cast<int>(links.levels.size()), level_count());
    for (int number = 1; number <= level_count(); ++number) {
        const LevelDoor& door = links.levels[static_cast<std::size_t>(number - 1)];
        EXPECT_STREQ(door.button.image, level(number)->mapButton.image);
        EXPECT_EQ(door.button.x, level(number)->mapButton.x);
        EXPECT_EQ(door.button.y, level(number)->mapButton.y);
        EXPECT_EQ(door.searchStage, level(number)->searchScene);
    }
}

// A class written for a level that is not in the list yet is not made: each
// factory says why and gives null, so whoever opens it keeps the running
// screen.
TEST_F(LevelList, AStageOfALevelNotInTheListIsNotMadeAndSaysSo) {
    run_scene(Level_Screen::scene());
    clear_records();
    EXPECT_EQ(View99::create(), nullptr);
    EXPECT_TRUE(logged("View99 is not in the level list: no search stage"));
    EXPECT_EQ(View99_1::create(), nullptr);
    EXPECT_TRUE(logged("View99_1 is not in the level list: no defusal stage"));
    show_scene(View99::scene());
    EXPECT_TRUE(logged("could not create View99; keeping the running screen"));
    show_scene_fade(1.f, View99_1::scene());
    EXPECT_TRUE(logged("could not create View99_1; keeping the running screen"));
    step_frames(2);
    EXPECT_EQ(running_screen_name(), "Level_Screen");
}

}  // namespace
