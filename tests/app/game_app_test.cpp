// Start-up and life cycle of the application object, as the engine drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_settings.h"
#include "common/game_state.h"
#include "engine/settings_memory.h"
#include "screens/level_screen.h"
#include "screens/loading_screen.h"
#include "stages/levels.h"
#include "tests/support/case_names.h"
#include "tests/support/harness.h"

namespace {

class GameAppTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // The app is made after the harness is up and reset before the harness is torn down, so it
        // lives wholly inside the harness's lifetime.
        app_ = std::make_unique<GameApp>();
    }
    void TearDown() override {
        app_.reset();
        GameHarness::TearDown();
    }

    // Records every store write and flush, with the screen running then.
    void record_store() {
        eng::SettingsStore& store = eng::SettingsStore::instance();
        sets_ = eng::StoreSetObserver(store.on_set, [this](const std::string& key, const std::string& value) {
            store_events_.push_back("set " + key + " " + value);
            screens_at_write_.push_back(running_screen_name());
        });
        flushes_ = eng::StoreFlushObserver(store.on_flush, [this] { store_events_.push_back("flush"); });
    }

    void save_store(bool flag, bool with_progress, int level, int current) {
        eng::SettingsStore& store = eng::SettingsStore::instance();
        store.set_bool(kKeyRunMoreThanOnce, flag);
        if (with_progress) {
            store.set_int(kKeyLevel, level);
            store.set_int(kKeyCurrentLevel, current);
        }
        ASSERT_TRUE(store.flush());
        open_game_settings(store_path());
    }

    // Calls the app in the engine's order, view attributes before start. It returns void because
    // gtest's ASSERT macros need that; a failed ASSERT leaves only this helper, not the calling
    // test.
    void start() {
        app_->view_attributes();
        ASSERT_TRUE(app_->app_started());
    }

    std::unique_ptr<GameApp> app_;
    std::vector<std::string> store_events_;
    std::vector<std::string> screens_at_write_;
    eng::StoreSetObserver sets_;
    eng::StoreFlushObserver flushes_;
};

// What the host reads back to make its surface. The engine's own defaults
// are the same request, so the host's copy is first set to others.
TEST_F(GameAppTest, AsksForEightBitColourDepth24AndStencil8) {
    eng::ViewAttributes other;
    other.red = other.green = other.blue = 5;
    other.alpha = 0;
    other.depth = 16;
    other.stencil = 0;
    eng::GLView::set_view_attributes(other);
    app_->view_attributes();
    const eng::ViewAttributes& a = eng::GLView::view_attributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
}

TEST_F(GameAppTest, StartConfiguresTheEngineAndRunsTheLoadingScreenFirst) {
    MUSIC = 0;  // the switch is the title's business, not the start's
    start();
    eng::Director& director = eng::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->title(), "My Game");
    EXPECT_FALSE(director.display_stats());
    EXPECT_DOUBLE_EQ(director.animation_interval(), 1.0 / 60.0);
    EXPECT_EQ(running_screen_name(), "LoadingScreen");
    // One start with fade 0 means the loading screen is shown directly, without a transition or
    // another scene before it.
    ASSERT_EQ(scene_starts().size(), 1u);
    EXPECT_EQ(scene_starts()[0].fade, 0.f);

    // The music starts looping whatever the sound switch says.
    bool music = false;
    for (const eng::AudioCall& call : audio_calls()) {
        if (call.kind == eng::AudioCall::Kind::music_play) {
            EXPECT_EQ(call.file, "BG.mp3");
            EXPECT_TRUE(call.loop);
            music = true;
        }
    }
    // Without this flag the test would pass even if no music call had been made, since the checks
    // in the loop would then never run.
    EXPECT_TRUE(music);
}

TEST_F(GameAppTest, KeepsAViewTheHostAlreadySet) {
    // The view is set before the start, so a start that made its own view would show up as the
    // title "My Game".
    eng::Director::instance().set_view(eng::GLView::create("host view"));
    start();
    EXPECT_EQ(eng::Director::instance().view()->title(), "host view");
}

TEST_F(GameAppTest, FirstRunWritesTheDefaultsWithOneFlushAfterAllThree) {
    record_store();
    start();
    // The comparison is exact: a second flush, a flush between two writes or a different order of
    // keys all fail it.
    const std::vector<std::string> expected = {"set isRunMoreThanOnce true", "set Get_Level 0",
                                               "set Get_Current_Level 1", "flush"};
    EXPECT_EQ(store_events_, expected);
    // The loading screen is up before the store is touched.
    for (const std::string& screen : screens_at_write_) EXPECT_EQ(screen, "LoadingScreen");
    EXPECT_EQ(Level_Selection, 0);
    EXPECT_EQ(Current_Level_Int, 1);
    EXPECT_TRUE(logged("Get_Level============================================0"));
    EXPECT_TRUE(logged("Current_Level_Int========================================1"));
}

TEST_F(GameAppTest, FirstRunDefaultsSurviveAProcessThatEndsRightAfterStart) {
    start();
    // Whatever was not flushed is lost; the next process reads the file.
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // Dropping the unflushed values stands in for the process ending, so the reads below see only
    // what the start itself flushed.
    store.drop_unflushed();
    EXPECT_TRUE(store.get_bool(kKeyRunMoreThanOnce));
    // A missing level also loads as 0 at start-up, so the value alone would not prove that the
    // default was written; has_key does.
    ASSERT_TRUE(store.has_key(kKeyLevel));
    ASSERT_TRUE(store.has_key(kKeyCurrentLevel));
    EXPECT_EQ(store.get_int(kKeyLevel), 0);
    EXPECT_EQ(store.get_int(kKeyCurrentLevel), 1);
}

TEST_F(GameAppTest, LaterRunLoadsSavedProgressAndWritesNothing) {
    save_store(true, true, 3, 4);
    // Recording begins after save_store(), whose own writes and flush would otherwise fill the
    // list that must stay empty.
    record_store();
    start();
    EXPECT_TRUE(store_events_.empty());
    EXPECT_EQ(Level_Selection, 3);
    EXPECT_EQ(Current_Level_Int, 4);
    EXPECT_TRUE(logged("Get_Level============================================3"));
    EXPECT_TRUE(logged("Current_Level_Int========================================4"));
}

// A host that keeps the settings text elsewhere (a web page's storage) gets
// the same game: the first run's text is the file's, and a damaged pair
// there is mended by the same rules and saved back; the map opens as far.
TEST_F(GameAppTest, ProgressKeptInAHostsOwnStorageFollowsTheSameRules) {
    auto shelf = std::make_shared<eng::MemoryShelf>();
    open_game_settings(std::make_unique<eng::MemoryStorage>(shelf, "defuse-settings"));
    start();
    EXPECT_EQ(shelf->items["defuse-settings"],
              "# defuse settings 1\nGet_Current_Level int 1\nGet_Level int 0\nisRunMoreThanOnce bool true\n");

    app_ = std::make_unique<GameApp>();
    shelf->items["defuse-settings"] = "# defuse settings 1\nGet_Level int 77\nGet_Current_Level int 44\n";
    open_game_settings(std::make_unique<eng::MemoryStorage>(shelf, "defuse-settings"));
    start();
    const int last = level_count();
    EXPECT_TRUE(
        logged(eng::format("progress: Get_Level 77 and Get_Current_Level 44 are not one pair; set to %d and "
                           "%d, the most progress either shows",
                           last - 1, last)));
    EXPECT_EQ(shelf->items["defuse-settings"],
              eng::format("# defuse settings 1\nGet_Current_Level int %d\nGet_Level int %d\nisRunMoreThanOnce bool "
                          "true\n",
                          last, last - 1));
    EXPECT_EQ(Level_Selection, last - 1);
}

// Without either key no level would ever be the next to clear: the pair is
// mended to the first level's, in the file too.
TEST_F(GameAppTest, StoreWithTheFlagButNoProgressIsMendedToTheFirstLevel) {
    save_store(true, false, 0, 0);
    record_store();
    start();
    EXPECT_EQ(store_events_, (std::vector<std::string>{"set Get_Level 0", "set Get_Current_Level 1", "flush"}));
    EXPECT_TRUE(
        logged("progress: Get_Level missing and Get_Current_Level missing are not one pair; set to 0 and 1, "
               "as neither shows any progress"));
    EXPECT_EQ(Level_Selection, 0);
    EXPECT_EQ(Current_Level_Int, 1);
}

// A saved pair that is not one (a key lost, damaged, out of range, or out of
// step after a kill between the two saves of a level's completion) is
// mended at start to the most progress either key shows, logged, and saved:
// the map opens that far, and the next level's completion saves again.
struct BrokenPair {
    const char* name;
    std::string lines;  // the file after its header
    std::string found;  // what the log says the keys hold
    int shown;          // the levels cleared they show, -1 for none
    bool flag = true;   // the file has its first-run flag
};

void PrintTo(const BrokenPair& c, std::ostream* os) { *os << c.name; }

// One past the last level: the first "Get_Current_Level" out of range.
std::string past_the_last_level() { return std::to_string(level_count() + 1); }
// What "Get_Level" holds once every level is cleared: the last but one.
int every_level_cleared() { return level_count() - 1; }

class BrokenProgress : public GameAppTest, public ::testing::WithParamInterface<BrokenPair> {};

TEST_P(BrokenProgress, IsMendedToTheMostEitherKeyShows) {
    const BrokenPair& c = GetParam();
    std::ofstream(store_path(), std::ios::trunc) << "# defuse settings 1\n"
                                                 << (c.flag ? "isRunMoreThanOnce bool true\n" : "") << c.lines;
    open_game_settings(store_path());
    record_store();
    start();

    const int cleared = std::max(c.shown, 0);
    EXPECT_TRUE(
        logged(eng::format("progress: %s are not one pair; set to %d and %d, %s", c.found.c_str(), cleared, cleared + 1,
                           c.shown < 0 ? "as neither shows any progress" : "the most progress either shows")))
        << (log_lines().empty() ? "" : log_lines()[0]);
    std::vector<std::string> expected = {"set Get_Level " + std::to_string(cleared),
                                         "set Get_Current_Level " + std::to_string(cleared + 1), "flush"};
    if (!c.flag) expected.insert(expected.begin(), "set isRunMoreThanOnce true");
    EXPECT_EQ(store_events_, expected);
    EXPECT_EQ(Level_Selection, cleared);
    EXPECT_EQ(Current_Level_Int, cleared + 1);
    EXPECT_TRUE(logged("Get_Level============================================" + std::to_string(cleared)));

    eng::SettingsStore saved;  // what the next start reads
    saved.open(store_path());
    EXPECT_EQ(saved.get_int(kKeyLevel, -1), cleared);
    EXPECT_EQ(saved.get_int(kKeyCurrentLevel, -1), cleared + 1);
    EXPECT_TRUE(saved.get_bool(kKeyRunMoreThanOnce));

    run_scene(Level_Screen::scene());
    auto* map = dynamic_cast<Level_Screen*>(screen());
    ASSERT_NE(map, nullptr);
    for (int level = 1; level <= level_count(); ++level) {
        EXPECT_EQ(map->levelButtons[level - 1]->opacity(), level <= std::min(cleared + 1, level_count()) ? 255 : 100)
            << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BrokenProgress,
    ::testing::Values(
        BrokenPair{"LevelMissing", "Get_Current_Level int 6\n", "Get_Level missing and Get_Current_Level 6", 5},
        BrokenPair{"CurrentLevelMissing", "Get_Level int 5\n", "Get_Level 5 and Get_Current_Level missing", 5},
        BrokenPair{"LevelDamaged", "Get_Level int 5x\nGet_Current_Level int 6\n",
                   "Get_Level missing and Get_Current_Level 6", 5},
        BrokenPair{"LevelNotANumber", "Get_Level bool true\nGet_Current_Level int 3\n",
                   "Get_Level not a number and Get_Current_Level 3", 2},
        BrokenPair{"CurrentLevelBehind", "Get_Level int 9\nGet_Current_Level int 1\n",
                   "Get_Level 9 and Get_Current_Level 1", 9},
        BrokenPair{"KilledBetweenTheTwoSaves", "Get_Level int 1\nGet_Current_Level int 1\n",
                   "Get_Level 1 and Get_Current_Level 1", 1},
        BrokenPair{"LevelBehind", "Get_Level int 2\nGet_Current_Level int 7\n", "Get_Level 2 and Get_Current_Level 7",
                   6},
        // A value past the last level is progress past it: every level
        // cleared. One below its range is none.
        BrokenPair{"LevelPastTheEnd", "Get_Level int 42\nGet_Current_Level int 5\n",
                   "Get_Level 42 and Get_Current_Level 5", every_level_cleared()},
        BrokenPair{"BothFarPastTheEnd", "Get_Level int 77\nGet_Current_Level int 44\n",
                   "Get_Level 77 and Get_Current_Level 44", every_level_cleared()},
        BrokenPair{"BothOnePastTheEnd",
                   "Get_Level int " + std::to_string(level_count()) + "\nGet_Current_Level int " +
                       past_the_last_level() + "\n",
                   "Get_Level " + std::to_string(level_count()) + " and Get_Current_Level " + past_the_last_level(),
                   every_level_cleared()},
        BrokenPair{"BothPastTheEndInStep", "Get_Level int 15\nGet_Current_Level int 16\n",
                   "Get_Level 15 and Get_Current_Level 16", every_level_cleared()},
        BrokenPair{"CurrentLevelPastTheEnd", "Get_Level int 3\nGet_Current_Level int 2147483647\n",
                   "Get_Level 3 and Get_Current_Level 2147483647", every_level_cleared()},
        BrokenPair{"CurrentLevelBelowItsRange", "Get_Level int 3\nGet_Current_Level int -8\n",
                   "Get_Level 3 and Get_Current_Level -8", 3},
        BrokenPair{"LevelBelowAndCurrentLevelPastTheEnd",
                   "Get_Level int -1\nGet_Current_Level int " + past_the_last_level() + "\n",
                   "Get_Level -1 and Get_Current_Level " + past_the_last_level(), every_level_cleared()},
        BrokenPair{"BothBelowTheirRange", "Get_Level int -2147483648\nGet_Current_Level int 0\n",
                   "Get_Level -2147483648 and Get_Current_Level 0", 0},
        // A value that does not read as a number is damage, whatever its size.
        BrokenPair{"LevelTooLargeToRead", "Get_Level int 99999999999\nGet_Current_Level int 3\n",
                   "Get_Level missing and Get_Current_Level 3", 2},
        // The first-run rule keeps what the keys hold; the mend
        // goes out in the same flush as the flag.
        BrokenPair{"FlagLostAndPairOutOfStep", "Get_Level int 9\nGet_Current_Level int 1\n",
                   "Get_Level 9 and Get_Current_Level 1", 9, false}),
    [](const ::testing::TestParamInfo<BrokenPair>& info) { return std::string(info.param.name); });

// A store that lost its first-run flag (a damaged line, or a false one) is
// marked as run again, but the progress it still holds is never overwritten
// by the first-run defaults.
class StoreThatLostTheFlag : public GameAppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoreThatLostTheFlag, KeepsItsProgress) {
    std::ofstream(store_path(), std::ios::trunc) << GetParam();
    eng::SettingsStore& store = eng::SettingsStore::instance();
    open_game_settings(store_path());
    record_store();
    start();
    EXPECT_EQ(store_events_, (std::vector<std::string>{"set isRunMoreThanOnce true", "flush"}));
    EXPECT_EQ(Level_Selection, 5);
    EXPECT_EQ(Current_Level_Int, 6);
    store.drop_unflushed();
    EXPECT_EQ(store.get_int(kKeyLevel), 5);
    EXPECT_EQ(store.get_int(kKeyCurrentLevel), 6);
    EXPECT_TRUE(store.get_bool(kKeyRunMoreThanOnce));
}

INSTANTIATE_TEST_SUITE_P(
    DamagedOrFalseFlag, StoreThatLostTheFlag,
    ::testing::Values("# defuse settings 1\nisRunMoreThanOnce bool maybe\nGet_Level int 5\nGet_Current_Level int 6\n",
                      "# defuse settings 1\nisRunMoreThanOnce bool false\nGet_Level int 5\nGet_Current_Level int 6\n"),
    // Named after the flag's value in the file: flag_maybe, flag_false.
    [](const ::testing::TestParamInfo<const char*>& info) {
        const std::string text = info.param;
        const std::string key = "isRunMoreThanOnce bool ";
        const std::size_t value = text.find(key) + key.size();
        return "flag_" + case_name(text.substr(value, text.find('\n', value) - value));
    });

TEST_F(GameAppTest, BackgroundPausesGameAndMusicAndForegroundResumesBoth) {
    start();
    // The extra 0.05 s puts the checks between two ticks of the bar, so a small rounding of time
    // cannot change the label.
    step_seconds(2.05);  // 20 ticks of the bar
    eng::Label* label = find_label("19 %");
    ASSERT_NE(label, nullptr);
    auto* loading = dynamic_cast<LoadingScreen*>(screen());
    ASSERT_NE(loading, nullptr);
    // The first blink cycle began at 1.5 s: dot 1 is on, dot 2 comes at 2.3 s.
    ASSERT_TRUE(loading->loadingDots[0]->visible());
    ASSERT_FALSE(loading->loadingDots[1]->visible());
    clear_records();

    app_->app_to_background();
    EXPECT_TRUE(eng::Director::instance().paused());
    // The records were cleared just before, so the pause is the only audio call. They are not
    // cleared again, which is why the resume is found at index 1 below.
    ASSERT_EQ(audio_calls().size(), 1u);
    EXPECT_EQ(audio_calls()[0].kind, eng::AudioCall::Kind::music_pause);
    const double paused_at = now();
    step_seconds(5.0);
    // The comparison is exact because the game's time must not move at all while paused, however
    // many frames are stepped.
    EXPECT_EQ(now(), paused_at);
    EXPECT_EQ(label->string(), "19 %");
    EXPECT_TRUE(loading->loadingDots[0]->visible());
    EXPECT_FALSE(loading->loadingDots[1]->visible());  // its action waits too

    app_->app_to_foreground();
    EXPECT_FALSE(eng::Director::instance().paused());
    ASSERT_EQ(audio_calls().size(), 2u);
    EXPECT_EQ(audio_calls()[1].kind, eng::AudioCall::Kind::music_resume);
    // Game time goes from 2.05 s to 2.35 s, just past the 2.3 s at which dot 2 comes on.
    step_seconds(0.3);
    EXPECT_TRUE(loading->loadingDots[1]->visible());
    step_seconds(0.7);
    // At 3.05 s of game time ten more ticks have passed, so 19 becomes 29. Had the five paused
    // seconds counted, fifty further ticks would have gone by.
    EXPECT_EQ(label->string(), "29 %");
    // Sound effects are left alone both ways.
    for (const eng::AudioCall& call : audio_calls()) {
        EXPECT_NE(call.kind, eng::AudioCall::Kind::effects_stop_all);
    }
}

TEST_F(GameAppTest, FailedLoadingScreenStillPreparesProgressAndMusic) {
    // Makes the next layer's init fail, which here is the loading screen's.
    eng::Layer::fail_next_inits(1);
    record_store();
    start();
    EXPECT_EQ(running_scene(), nullptr);
    EXPECT_TRUE(logged("could not create LoadingScreen; keeping the running screen"));
    // The three defaults and their flush, as in a normal first run: the store is prepared even
    // with no screen running.
    EXPECT_EQ(store_events_.size(), 4u);
    EXPECT_EQ(Current_Level_Int, 1);
    step_seconds(1.0);  // nothing to run, nothing breaks
}

}  // namespace
