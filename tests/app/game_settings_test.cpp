// The game's settings store as every host opens it: the game's rules come
// with the open, before the game starts and after any reset, and no one
// else's set-up can take them away.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/game_reset.h"
#include "app/game_settings.h"
#include "common/game_state.h"
#include "engine/engine.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

std::string pair_file(int level, int current) {
    return "# defuse settings 1\nGet_Current_Level int " + std::to_string(current) + "\nGet_Level int " +
           std::to_string(level) + "\nisRunMoreThanOnce bool true\n";
}

class GameSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        reset_game();
        quiet_ = eng::install_log_sink([](const std::string&, const std::string&) {});
    }
    void TearDown() override { reset_game(); }

    // Another game saves this pair into the file meanwhile.
    void other_game_saves(int level, int current) {
        eng::SettingsStore other;
        other.open(path_);
        other.set_int(kKeyLevel, level);
        other.set_int(kKeyCurrentLevel, current);
        ASSERT_TRUE(other.flush());
    }

    eng::LogSink quiet_;
    TempFolder folder_{"game-settings"};
    const std::string path_ = folder_.path() + "/settings.txt";
};

// From its first save on, and across resets, the game's store keeps the
// higher progress of the file and the game: whatever ran before, a host that
// opens the game's settings gets the game's rule.
TEST_F(GameSettings, EveryOpenCarriesTheProgressRuleThroughResets) {
    std::ofstream(path_) << pair_file(2, 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first open" : "after a reset");
        open_game_settings(path_);
        eng::SettingsStore& store = eng::SettingsStore::instance();
        other_game_saves(6 + round, 7 + round);
        store.set_int(kKeyLevel, 3);
        store.set_int(kKeyCurrentLevel, 4);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(file_text(path_), pair_file(6 + round, 7 + round));
        EXPECT_EQ(store.get_int(kKeyLevel), 6 + round);
        reset_game();
        EXPECT_TRUE(eng::SettingsStore::instance().path().empty());
        EXPECT_FALSE(eng::SettingsStore::instance().rules().merge);
    }
}

// The game's three keys are its own: a save that must shrink a crowded file
// to what a load reads drops only other keys.
TEST_F(GameSettings, TheGamesKeysAreNeverDroppedToFitTheFile) {
    const eng::SettingsRules rules = game_settings_rules();
    EXPECT_EQ(rules.own_keys, (std::set<std::string>{kKeyRunMoreThanOnce, kKeyLevel, kKeyCurrentLevel}));
    std::string text = "# defuse settings 1\n";
    while (text.size() + 40 <= (1u << 20)) text += "zzz_other_" + std::to_string(text.size()) + " int 0\n";
    std::ofstream(path_) << text;
    open_game_settings(path_);
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.set_bool(kKeyRunMoreThanOnce, true);
    store.set_int(kKeyLevel, 4);
    store.set_int(kKeyCurrentLevel, 5);
    ASSERT_TRUE(store.flush());
    eng::SettingsStore again;
    again.open(path_);
    EXPECT_TRUE(again.get_bool(kKeyRunMoreThanOnce));
    EXPECT_EQ(again.get_int(kKeyLevel), 4);
    EXPECT_EQ(again.get_int(kKeyCurrentLevel), 5);
}

}  // namespace
