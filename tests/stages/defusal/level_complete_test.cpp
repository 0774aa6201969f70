// The level-complete panel: its stars by the ticks left, the pops, the way
// back to the level map, and the progress rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_settings.h"
#include "common/game_state.h"
#include "screens/level_screen.h"
#include "stages/defusal/defusal_tables.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/file_text.h"

namespace {

struct StarCase {
    int ticks_left;
    int stars;
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.ticks_left << " ticks left"; }

class DefusalStars : public DefusalHarness, public ::testing::WithParamInterface<StarCase> {};

// TIME at the cut is one above what the panel sees: the tick in the 1.0 s
// wait still counts.
TEST_P(DefusalStars, ShowsTheStarsEarnedByTheTicksLeftAfterTheWait) {
    const StarCase& c = GetParam();
    EXPECT_EQ(stage_star_count(c.ticks_left), c.stars);
    open_stage(1, 0);
    TIME = c.ticks_left + 1;
    cut_hinted_wire();
    step_seconds(1.0);
    ASSERT_TRUE(shows("Level_Completd_back.png"));
    EXPECT_EQ(TIME, c.ticks_left);
    DefusalStage* s = stage();
    const eng::Sprite* earned[] = {s->earnedStar1, s->earnedStar2, s->earnedStar3};
    const eng::Sprite* slots[] = {s->starSlot1, s->starSlot2, s->starSlot3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(earned[i]->visible(), i < c.stars) << i;
        EXPECT_TRUE(slots[i]->visible());
    }
    // The countdown stopped with the panel.
    step_seconds(3.0);
    EXPECT_EQ(TIME, c.ticks_left);
}

INSTANTIATE_TEST_SUITE_P(Ticks, DefusalStars,
                         ::testing::Values(StarCase{59, 3}, StarCase{41, 3}, StarCase{40, 2}, StarCase{39, 2},
                                           StarCase{21, 2}, StarCase{20, 1}, StarCase{19, 1}, StarCase{1, 1},
                                           StarCase{0, 1}),
                         PrintedName());

using DefusalPanel = DefusalHarness;

TEST_F(DefusalPanel, LaysThePanelOverTheStageAndPopsTheStars) {
    set_window(2048, 1536);
    open_stage(1, 0);
    TIME = 55;
    const std::size_t built = stage()->children().size();
    cut_hinted_wire();
    for (int frame = 0; frame < 61 && !shows("Level_Completd_back.png"); ++frame) step_frames(1);
    const double start = now();
    DefusalStage* s = stage();
    const auto& children = s->children();
    ASSERT_EQ(children.size(), built + 10);
    const char* rows[] = {"Level_Completd_back.png", "Level_Completd_txt.png", "Level_Completd_line.png",
                          "Level_Completd_txt_1.png"};
    const eng::Vec2 points[] = {{512, 384}, {524, 586}, {528, 411}, {523, 322}};
    for (int i = 0; i < 4; ++i) {
        const eng::Node* menu = children[built + i];
        EXPECT_EQ(image_of(menu->children().front()), rows[i]);
        EXPECT_EQ(menu->position(), s->design_point(points[i].x, points[i].y));
        EXPECT_FLOAT_EQ(menu->children().front()->scale_x(), 2.f);
        EXPECT_FALSE(static_cast<eng::MenuItemImage*>(menu->children().front())->has_callback());
    }
    EXPECT_EQ(children[built + 4], s->starSlot1);
    EXPECT_EQ(children[built + 7], s->earnedStar1);
    EXPECT_EQ(s->starSlot3->position(), s->design_point(700, 178));
    EXPECT_EQ(s->earnedStar2->position(), s->design_point(500, 178));
    EXPECT_FLOAT_EQ(s->starSlot2->scale_x(), 2.f);

    // Each star grows to 1.5 x its slot, then settles on it, later stars
    // slower. Watched frame by frame: when it peaks, how high, when it rests.
    const eng::Sprite* stars[] = {s->earnedStar1, s->earnedStar2, s->earnedStar3};
    const double peak_at[] = {0.2, 0.3, 0.4};
    const double rest_at[] = {0.7, 1.0, 1.3};
    float peak[3] = {0, 0, 0};
    double peaked[3] = {0, 0, 0}, rested[3] = {-1, -1, -1};
    for (int frame = 0; frame < 90; ++frame) {
        step_frames(1);
        for (int i = 0; i < 3; ++i) {
            const float scale = stars[i]->scale_x();
            EXPECT_FLOAT_EQ(stars[i]->scale_y(), scale);
            if (scale > peak[i]) {
                peak[i] = scale;
                peaked[i] = now() - start;
            }
            if (rested[i] < 0 && peak[i] > 2.5f && scale == 2.f) rested[i] = now() - start;
        }
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("star " + std::to_string(i + 1));
        EXPECT_NEAR(peak[i], 3.f, 0.01f);
        EXPECT_NEAR(peaked[i], peak_at[i], 1.5 / 60);
        EXPECT_NEAR(rested[i], rest_at[i], 1.5 / 60);
    }
}

TEST_F(DefusalPanel, GoesToTheLevelMapWithoutItsIntroAfterOneAndAHalfSeconds) {
    open_stage(1, 0);
    cut_hinted_wire();
    step_seconds(1.0);
    ASSERT_TRUE(shows("Level_Completd_back.png"));
    step_seconds(1.45);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    step_seconds(0.05);
    ASSERT_TRUE(eng::Director::instance().in_transition());
    EXPECT_FLOAT_EQ(eng::Director::instance().transition_duration(), 0.5f);
    EXPECT_EQ(screen_name(), "Level_Screen");
    EXPECT_EQ(play_touch, 0);
    step_seconds(0.5);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    EXPECT_EQ(screen_name(), "Level_Screen");
}

// Level 1 logs the ticks left, every other level view1_Minutes (set by hand
// here: in play it is 0 whenever a panel reads it).
class DefusalPanelLog : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_P(DefusalPanelLog, LogsTimeInLevelOneAndTheMinutesElsewhere) {
    const int level = GetParam();
    view1_Minutes = 7;
    open_last_bomb(level, 0);
    TIME = 34;
    cut_hinted_wire();
    step_seconds(1.0);
    ASSERT_TRUE(shows("Level_Completd_back.png"));
    EXPECT_TRUE(logged(level == 1 ? "33++++++" : "7++++++"));
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalPanelLog, ::testing::Range(1, level_count() + 1), LevelNumberName());

// --- the progress rule ---------------------------------------------------------

struct ProgressCase {
    const char* name;
    int level;
    int current_before;              // Current_Level_Int, as stored
    int selection_before;            // Level_Selection, as stored
    int selection_after;             // in memory
    int current_after;               // in memory and stored
    int stored_level;                // "Get_Level"
    std::vector<std::string> lines;  // what the progress rule logs
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

// The progress rule's lines among the log: the bare "%d" and the
// "Current_Level_Int" one.
std::vector<std::string> progress_lines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        const bool number = !line.empty() && line.find_first_not_of("-0123456789") == std::string::npos;
        if (number || line.rfind("Current_Level_Int=", 0) == 0) out.push_back(line);
    }
    return out;
}

// The last level saves the level before it, logs it alone and keeps the
// frontier at itself.
ProgressCase last_level_at_the_frontier() {
    const int last = level_count();
    return {"LastLevelAtTheFrontier", last, last, last - 1, last - 1, last, last - 1, {std::to_string(last - 1)}};
}

// Its build set Level_Selection to itself in memory; nothing is saved.
ProgressCase last_level_before_its_turn() {
    const int last = level_count();
    return {"LastLevelBeforeItsTurn", last, last - 1, last - 2, last, last - 1, last - 2, {}};
}

class DefusalProgress : public DefusalHarness, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(DefusalProgress, SavesOnlyWhenTheLevelIsTheNextToClear) {
    const ProgressCase& c = GetParam();
    eng::SettingsStore& store = eng::SettingsStore::instance();
    store.set_int("Get_Level", c.selection_before);
    store.set_int("Get_Current_Level", c.current_before);
    store.flush();
    Current_Level_Int = c.current_before;
    Level_Selection = c.selection_before;

    open_last_bomb(c.level, 0);
    cut_hinted_wire();
    clear_records();
    step_seconds(1.0);
    ASSERT_TRUE(shows("Level_Completd_back.png"));

    EXPECT_EQ(Level_Selection, c.selection_after);
    EXPECT_EQ(Current_Level_Int, c.current_after);
    EXPECT_EQ(progress_lines(log_lines()), c.lines);
    // What a new process would load.
    store.open(store_path());
    EXPECT_EQ(store.get_int("Get_Level"), c.stored_level);
    EXPECT_EQ(store.get_int("Get_Current_Level"), c.current_after);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, DefusalProgress,
    ::testing::Values(
        ProgressCase{"LevelOneOnAFirstRun", 1, 1, 0, 1, 2, 1, {"1", "Current_Level_Int==================2"}},
        ProgressCase{"LevelTwoAtTheFrontier", 2, 2, 1, 2, 3, 2, {"2", "Current_Level_Int==================3"}},
        ProgressCase{"ReplayOfLevelOne", 1, 3, 2, 2, 3, 2, {}}, ProgressCase{"ReplayOfLevelTwo", 2, 5, 4, 4, 5, 4, {}},
        ProgressCase{"LevelTwoBeforeItsTurn", 2, 1, 0, 0, 1, 0, {}},
        ProgressCase{"LevelThreeAtTheFrontier", 3, 3, 2, 3, 4, 3, {"3", "Current_Level_Int==================4"}},
        ProgressCase{"ReplayOfLevelThree", 3, 5, 4, 4, 5, 4, {}},
        ProgressCase{"LevelFourAtTheFrontier", 4, 4, 3, 4, 5, 4, {"4", "Current_Level_Int==================5"}},
        ProgressCase{"LevelFiveAtTheFrontier", 5, 5, 4, 5, 6, 5, {"5", "Current_Level_Int==================6"}},
        ProgressCase{"LevelSixAtTheFrontier", 6, 6, 5, 6, 7, 6, {"6", "Current_Level_Int==================7"}},
        ProgressCase{"LevelSevenAtTheFrontier", 7, 7, 6, 7, 8, 7, {"7", "Current_Level_Int==================8"}},
        ProgressCase{"LevelEightAtTheFrontier", 8, 8, 7, 8, 9, 8, {"8", "Current_Level_Int==================9"}},
        ProgressCase{"LevelNineAtTheFrontier", 9, 9, 8, 9, 10, 9, {"9", "Current_Level_Int==================10"}},
        last_level_at_the_frontier(), last_level_before_its_turn()),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// Played twice: each completion of the last level saves the level before
// it again and never writes the frontier, so the map's last button stays
// unlocked by "Get_Level" (the pair the file keeps is the last two levels).
TEST_F(DefusalProgress, TheLastLevelSavesTheOneBeforeItAndNeverWritesTheFrontier) {
    const int last = level_count();
    eng::SettingsStore& store = eng::SettingsStore::instance();
    std::vector<std::string> sets;
    const eng::StoreSetObserver watch(
        store.on_set, [&sets](const std::string& key, const std::string& value) { sets.push_back(key + " " + value); });
    Current_Level_Int = last;
    Level_Selection = last - 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open_last_bomb(last, 1);
        // Set by the build, in memory only.
        EXPECT_EQ(Level_Selection, last);
        EXPECT_EQ(store.has_key("Get_Level"), round > 0);
        cut_hinted_wire();
        clear_records();
        step_seconds(1.0);
        ASSERT_TRUE(shows("Level_Completd_back.png"));
        EXPECT_EQ(Level_Selection, last - 1);
        EXPECT_EQ(Current_Level_Int, last);
        EXPECT_EQ(progress_lines(log_lines()), std::vector<std::string>{std::to_string(last - 1)});
        EXPECT_EQ(sets, std::vector<std::string>{"Get_Level " + std::to_string(last - 1)});
        sets.clear();
        EXPECT_EQ(store.get_int("Get_Level"), last - 1);
        EXPECT_EQ(store.get_int("Get_Current_Level"), last);
        step_seconds(2.0);
        EXPECT_EQ(screen_name(), "Level_Screen");
    }
}

// The last level records the level before it and leaves the frontier.
TEST_F(DefusalProgress, TheLastLevelKeepsTheFrontier) {
    DefusalLevel last = kDefusalLevel1;
    last.number = 10;
    last.progress = ProgressRule::last_level;
    Current_Level_Int = 10;
    Level_Selection = 10;
    eng::SettingsStore& store = eng::SettingsStore::instance();
    std::vector<std::string> sets;
    const eng::StoreSetObserver watch(
        store.on_set, [&sets](const std::string& key, const std::string& value) { sets.push_back(key + " " + value); });
    for (int round = 0; round < 2; ++round) {
        clear_records();
        stage_save_progress(last);
        EXPECT_EQ(Level_Selection, 9);
        EXPECT_EQ(Current_Level_Int, 10);
        EXPECT_EQ(log_lines(), std::vector<std::string>{"9"});
        EXPECT_EQ(sets, std::vector<std::string>{"Get_Level 9"});
        sets.clear();
        EXPECT_EQ(store.get_int("Get_Level"), 9);
        EXPECT_EQ(store.get_int("Get_Current_Level"), 10);
    }
}

// --- the progress rule in a started game ----------------------------------------

// The game started as a host starts it, on a settings file, so that its
// saves keep the most progress the file or the game holds.
class StartedGameProgress : public DefusalHarness {
protected:
    void TearDown() override {
        app_.reset();
        DefusalHarness::TearDown();
    }
    // Also a restart: what a new process of the game does with the file.
    void start_game(const std::string& file) {
        reset_game_state();
        std::ofstream(store_path(), std::ios::trunc) << file;
        open_game_settings(store_path());
        eng::SettingsStore& store = eng::SettingsStore::instance();
        // A restart installs them again, as a new process would.
        sets_.release();
        flushes_.release();
        sets_ = eng::StoreSetObserver(store.on_set, [this](const std::string& key, const std::string& value) {
            store_events_.push_back("set " + key + " " + value);
        });
        flushes_ = eng::StoreFlushObserver(store.on_flush, [this] {
            store_events_.push_back("flush");
            if (on_flush_) on_flush_();
        });
        app_ = std::make_unique<GameApp>();
        app_->view_attributes();
        ASSERT_TRUE(app_->app_started());
        step_frames(1);
        store_events_.clear();
        clear_records();
    }
    // The level's last bomb defused; the panel up.
    void clear_level(int level) {
        open_last_bomb(level, 0);
        cut_hinted_wire();
        step_seconds(1.0);
        ASSERT_TRUE(shows("Level_Completd_back.png"));
    }
    static std::string pair(int level, int current) {
        return "# defuse settings 1\nGet_Current_Level int " + std::to_string(current) + "\nGet_Level int " +
               std::to_string(level) + "\nisRunMoreThanOnce bool true\n";
    }
    std::string file_text() const { return ::file_text(store_path()); }
    std::vector<std::string> progress_logged() const {
        std::vector<std::string> out;
        for (const std::string& line : log_lines()) {
            if (line.rfind("progress: ", 0) == 0) out.push_back(line);
        }
        return out;
    }

    std::unique_ptr<GameApp> app_;
    std::vector<std::string> store_events_;
    std::function<void()> on_flush_;
    eng::StoreSetObserver sets_;
    eng::StoreFlushObserver flushes_;
};

// The level's two saves each write the whole pair: a process killed between
// them leaves the level cleared and the next one to clear, and the next start
// plays on from there. The rule itself sets, flushes and logs as ever.
TEST_F(StartedGameProgress, AKillBetweenTheTwoSavesOfALevelLosesNothing) {
    start_game(pair(0, 1));
    std::string killed;  // the file as a kill after the first save leaves it
    on_flush_ = [this, &killed] {
        if (killed.empty()) killed = file_text();
    };
    clear_level(1);
    EXPECT_EQ(store_events_,
              (std::vector<std::string>{"set Get_Level 1", "flush", "set Get_Current_Level 2", "flush"}));
    EXPECT_EQ(progress_lines(log_lines()), (std::vector<std::string>{"1", "Current_Level_Int==================2"}));
    EXPECT_TRUE(progress_logged().empty());
    EXPECT_EQ(killed, pair(1, 2));

    on_flush_ = nullptr;
    start_game(killed);
    EXPECT_EQ(Level_Selection, 1);
    EXPECT_EQ(Current_Level_Int, 2);
    clear_level(2);
    EXPECT_EQ(progress_lines(log_lines()), (std::vector<std::string>{"2", "Current_Level_Int==================3"}));
    EXPECT_EQ(file_text(), pair(2, 3));
}

// A second game on the same file saved more progress while this one played:
// this game's save keeps it, says so, and reads it back, so its map opens as
// far as the file does.
TEST_F(StartedGameProgress, ASaveKeepsTheMoreProgressAnotherGameSavedMeanwhile) {
    start_game(pair(2, 3));
    {
        eng::SettingsStore other;
        other.open(store_path());
        other.set_int("Get_Level", 6);
        other.set_int("Get_Current_Level", 7);
        ASSERT_TRUE(other.flush());
    }
    clear_level(3);
    // The rule's own sets and saves, as when the file holds nothing more.
    EXPECT_EQ(store_events_,
              (std::vector<std::string>{"set Get_Level 3", "flush", "set Get_Current_Level 4", "flush"}));
    EXPECT_EQ(progress_logged(),
              std::vector<std::string>{
                  "progress: the settings file holds more progress (Get_Level 6) than this game (3); it is kept"});
    EXPECT_EQ(progress_lines(log_lines()), (std::vector<std::string>{"6", "Current_Level_Int==================7"}));
    EXPECT_EQ(Level_Selection, 6);
    EXPECT_EQ(Current_Level_Int, 7);
    EXPECT_EQ(file_text(), pair(6, 7));

    step_seconds(2.0);
    auto* map = dynamic_cast<Level_Screen*>(screen());
    ASSERT_NE(map, nullptr);
    for (int level = 1; level <= level_count(); ++level) {
        EXPECT_EQ(map->levelButtons[level - 1]->opacity(), level <= 7 ? 255 : 100) << "level " << level;
    }
}

}  // namespace
