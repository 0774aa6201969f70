// The pause overlay over a defusal stage, and the restart and level-map
// buttons of both overlays with the bomb counters.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"

namespace {

// Works a defusal stage through simulated window input and reads the result off the node tree, the
// recorded sounds and the shared globals. A test opens a stage with open_stage, raises the overlay
// with press_pause, then taps an overlay button at its design point: 307, 367 resumes, 728, 368
// restarts and 529, 316 leads to the level map. Building a stage writes globals such as the bomb
// counters, so a test that needs its own counter values there sets them after the build. Records
// are cleared just before a press whose sounds are counted.
class DefusalPause : public DefusalHarness {
protected:
    // The point is read from the built button, so the helper also works where a level lays its
    // pause elsewhere or the window is scaled.
    void press_pause() {
        const eng::Vec2 at = centre_of(stage()->pauseButton);
        press_window(at.x, at.y);
        release_window(at.x, at.y);
    }
};

class DefusalPauseLevels : public DefusalPause, public ::testing::WithParamInterface<int> {};

// In every level, level 6 too, whose search stage lays its pause higher.
TEST_P(DefusalPauseLevels, BuildsTheOverlayAtZZeroAndStopsNothing) {
    open_stage(GetParam(), 0);
    // The overlay's nodes are appended, so the child count before the pause is the index of the
    // first of them.
    const std::size_t built = stage()->children().size();
    step_seconds(1.0);
    // Shows that the countdown was already running before the pause, so that the later step to 58
    // means it was never interrupted.
    ASSERT_EQ(TIME, 59);
    clear_records();
    press_pause();
    EXPECT_EQ(count_sounds("button-3.mp3"), 1);  // level 2 adds its own: below
    const auto& children = stage()->children();
    ASSERT_EQ(children.size(), built + 5);
    const char* rows[] = {"pause_screen_back.png", "pause_screen_1.png", "Pause_screen_play.png",
                          "Pause_screen_map.png", "Pause_screen_refresh.png"};
    for (int i = 0; i < 5; ++i) {
        // With every node at z 0 the overlay covers the stage only because it is added last, and
        // the order of the rows is also the draw order.
        EXPECT_EQ(children[built + i]->local_z(), 0);
        EXPECT_EQ(image_of(children[built + i]->children().front()), rows[i]);
    }
    // The countdown runs on under the overlay.
    EXPECT_TRUE(stage()->is_scheduled("bomb_timer"));
    step_seconds(1.0);
    EXPECT_EQ(TIME, 58);
    EXPECT_EQ(stage()->secondsLabel->string(), "58");
}

// The end of Range is exclusive, hence the + 1: with ten levels, Range(1, 11) runs 1 to 10.
INSTANTIATE_TEST_SUITE_P(Levels, DefusalPauseLevels, ::testing::Range(1, level_count() + 1), LevelNumberName());

// The expected sounds are the whole record in order, so an extra sound or a swapped pair fails as
// well.
struct PauseSoundCase {
    int level;
    int music;
    std::vector<std::string> heard;
};

// The music setting is printed too, because levels 1, 2 and 7 each appear twice and differ only in
// it.
void PrintTo(const PauseSoundCase& c, std::ostream* os) { *os << "level " << c.level << " MUSIC " << c.music; }

class DefusalPauseSound : public DefusalPause, public ::testing::WithParamInterface<PauseSoundCase> {};

TEST_P(DefusalPauseSound, LevelTwoAddsItsOwnSoundToTheClick) {
    MUSIC = GetParam().music;
    open_stage(GetParam().level, 0);
    press_pause();
    EXPECT_EQ(sounds(), GetParam().heard);
    // With MUSIC at 0 the list of sounds is empty, so this shows that the press did reach the
    // button.
    EXPECT_TRUE(shows("pause_screen_1.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DefusalPauseSound,
    ::testing::Values(PauseSoundCase{1, 1, {"button-3.mp3"}}, PauseSoundCase{2, 1, {"button-3.mp3", "button-11.mp3"}},
                      PauseSoundCase{1, 0, {}}, PauseSoundCase{2, 0, {}}, PauseSoundCase{3, 1, {"button-3.mp3"}},
                      PauseSoundCase{4, 1, {"button-3.mp3"}}, PauseSoundCase{5, 1, {"button-3.mp3"}},
                      PauseSoundCase{6, 1, {"button-3.mp3"}}, PauseSoundCase{7, 1, {"button-3.mp3"}},
                      PauseSoundCase{8, 1, {"button-3.mp3"}}, PauseSoundCase{9, 1, {"button-3.mp3"}},
                      PauseSoundCase{10, 1, {"button-3.mp3"}}, PauseSoundCase{7, 0, {}}),
    PrintedName());

TEST_F(DefusalPause, ResumeSendsTheOverlayUpAndSchedulesNothing) {
    // The two axes scale differently here, 1920 / 1024 = 1.875 and 1080 / 768 = 1.40625, so a
    // mix-up of the factors shows.
    set_window(1920, 1080);
    open_stage(1, 0);
    press_pause();
    // The parents are kept because the resume moves the menus, not the images inside them.
    const eng::Node* back = find_image("pause_screen_back.png")->parent();
    const eng::Node* panel = find_image("pause_screen_1.png")->parent();
    tap(307, 367);
    // Checked before any time passes: the back jumps away at once, while the panel needs the two
    // seconds below to finish its move.
    EXPECT_EQ(back->position(), eng::Vec2(0, 100000));
    step_seconds(2.0);
    const float sx = 1920.f / 1024.f, sy = 1080.f / 768.f;
    // The panel keeps its column and ends at 512 * 1.875 = 960 across and 1000 * 1.40625 = 1406.25
    // up, beyond the window's height of 1080.
    EXPECT_FLOAT_EQ(panel->position().x, 512.f * sx);
    EXPECT_FLOAT_EQ(panel->position().y, 1000.f * sy);
    EXPECT_TRUE(stage()->is_scheduled("bomb_timer"));
    // The stage answers again: the cutter can be grabbed.
    grab_cutter();
    EXPECT_TRUE(stage()->cutterHeld);
}

TEST_F(DefusalPause, ACutterHeldBeforeThePauseFollowsThatFingerAndCuts) {
    open_stage(1, 1);
    grab_cutter();
    const eng::Vec2 here = stage()->touchPoint;
    release_window(here.x, here.y);
    const eng::Vec2 pause = centre_of(stage()->pauseButton);
    // There is no release after this press: the overlay must appear on the press alone, and the
    // same finger then drags on to the wire.
    press_window(pause.x, pause.y);
    ASSERT_TRUE(shows("pause_screen_1.png"));
    drag_cut_point_to(kGreenWire);
    EXPECT_TRUE(stage()->greenCut);
    step_seconds(1.0);
    // The panel comes on time over the pause overlay.
    EXPECT_TRUE(shows("Level_Completd_back.png"));
}

// A second pause builds a whole new overlay; the first stays where its
// resume sent it, and the next resume moves the second alone.
TEST_F(DefusalPause, PauseResumePauseBuildsASecondOverlayAndMovesOnlyIt) {
    open_stage(1, 0);
    const std::size_t built = stage()->children().size();
    press_pause();
    // The stage's fields point at the newest overlay only, so the first one's menus must be kept
    // before the second pause replaces them.
    eng::Menu* first_back = stage()->pauseBackMenu;
    eng::Menu* first_panel = stage()->pausePanelMenu;
    tap(307, 367);
    step_seconds(2.0);
    const eng::Vec2 away = first_panel->position();
    ASSERT_FLOAT_EQ(away.y, 1000.f);

    press_pause();
    DefusalStage* s = stage();
    // Two overlays of five nodes each: the resume moves the first away but removes none of it.
    EXPECT_EQ(s->children().size(), built + 10);
    ASSERT_NE(s->pausePanelMenu, first_panel);
    EXPECT_EQ(s->pausePanelMenu->position(), eng::Vec2(512, 384));
    EXPECT_EQ(s->pausePlayMenu->position(), eng::Vec2(307, 367));
    tap(307, 367);
    EXPECT_EQ(s->pauseBackMenu->position(), eng::Vec2(0, 100000));
    // Read straight after the tap, while the move is still running, so the action counts tell
    // which panel was given it.
    EXPECT_EQ(first_panel->running_action_count(), 0u);
    EXPECT_EQ(s->pausePanelMenu->running_action_count(), 1u);
    step_seconds(2.0);
    EXPECT_EQ(first_back->position(), eng::Vec2(0, 100000));
    EXPECT_EQ(first_panel->position(), away);
    EXPECT_FLOAT_EQ(s->pausePanelMenu->position().y, 1000.f);
}

// One button of one overlay in one level, with the screen it must open and the counter it must
// leave behind.
struct LeaveCase {
    const char* name;
    int level;
    bool from_game_over;
    bool restart;
    const char* lands_on;
    // The level's bomb counter, which the stage's build made 1
    // (view2_bomb_count, left at 0, in a level without one).
    std::int32_t counter_after;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class DefusalLeave : public DefusalPause, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(DefusalLeave, RestartAndMapLeadOnWithTheCounter) {
    const LeaveCase& c = GetParam();
    const DefusalLevel& level = *defusal_level(c.level);
    std::int32_t& counter = level.bomb_counter ? *level.bomb_counter : view2_bomb_count;
    open_stage(c.level, 0);
    ASSERT_EQ(counter, level.bomb_counter ? 1 : 0);
    if (c.from_game_over) {
        // The next tick of the countdown finds no time left, and one and a half seconds are enough
        // for that tick and the panel it brings.
        TIME = 0;
        step_seconds(1.5);
        ASSERT_TRUE(shows("Game_Over_1.png"));
    } else {
        // Differs from the 60 a build sets, so the checks on TIME below can tell a reset from a
        // value left alone.
        TIME = 30;
        press_pause();
    }
    clear_records();
    if (c.from_game_over) {
        c.restart ? tap(669, 308) : tap(405, 318);
    } else {
        c.restart ? tap(728, 368) : tap(529, 316);
    }
    EXPECT_EQ(count_sounds("button-3.mp3"), 1);
    EXPECT_EQ(screen_name(), c.lands_on);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    EXPECT_EQ(counter, c.counter_after);
    if (c.restart) {
        // In level 1 the restart itself sets 60; in the other levels the 60 comes from the search
        // stage's build, as the RestartCase table shows.
        EXPECT_EQ(TIME, 60);
    } else {
        EXPECT_EQ(TIME, c.from_game_over ? 0 : 30);
    }
}

// Leaving for the map does not clear a counter, so those rows expect 1, except in levels 1 and 3,
// where the watched counter was 0 from the start.
INSTANTIATE_TEST_SUITE_P(Buttons, DefusalLeave,
                         ::testing::Values(LeaveCase{"PauseRestart1", 1, false, true, "View_1", 0},
                                           LeaveCase{"PauseMap1", 1, false, false, "Level_Screen", 0},
                                           LeaveCase{"PauseRestart2", 2, false, true, "View2", 0},
                                           LeaveCase{"PauseMap2", 2, false, false, "Level_Screen", 1},
                                           LeaveCase{"GameOverRestart2", 2, true, true, "View2", 0},
                                           LeaveCase{"GameOverHome2", 2, true, false, "Level_Screen", 1},
                                           LeaveCase{"GameOverRestart1", 1, true, true, "View_1", 0},
                                           LeaveCase{"PauseRestart3", 3, false, true, "View3", 0},
                                           LeaveCase{"PauseRestart4", 4, false, true, "View4", 0},
                                           LeaveCase{"PauseRestart5", 5, false, true, "View5", 0},
                                           LeaveCase{"PauseRestart6", 6, false, true, "View6", 0},
                                           LeaveCase{"PauseRestart7", 7, false, true, "View7", 0},
                                           LeaveCase{"PauseRestart8", 8, false, true, "View8", 0},
                                           LeaveCase{"PauseRestart9", 9, false, true, "View9", 0},
                                           LeaveCase{"PauseRestart10", 10, false, true, "View10", 0},
                                           LeaveCase{"PauseMap3", 3, false, false, "Level_Screen", 0},
                                           LeaveCase{"PauseMap6", 6, false, false, "Level_Screen", 1},
                                           LeaveCase{"GameOverHome6", 6, true, false, "Level_Screen", 1},
                                           LeaveCase{"PauseMap7", 7, false, false, "Level_Screen", 1},
                                           LeaveCase{"GameOverHome10", 10, true, false, "Level_Screen", 1}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// What each level's restart sets before it opens the level's search stage,
// seen on the level's own table with the search stage left out, so that the
// search stage's build, which resets the counters too, hides nothing.
struct RestartCase {
    int level;
    std::int32_t view2_after, view7_after, time_after;  // from 5, 6 and 30
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << "level " << c.level; }

class DefusalRestartRules : public DefusalPause, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(DefusalRestartRules, TheRestartClearsTheLevelsOwnCounter) {
    const RestartCase& c = GetParam();
    // A copy, so that dropping the restart scene below does not change the table other tests read.
    DefusalLevel level = *defusal_level(c.level);
    level.rules.restart_scene = nullptr;
    run_scene(TableStage::scene(level));
    // Set after the stage is built, because the build writes the level's counter. The two values
    // differ so that clearing the wrong counter shows.
    view2_bomb_count = 5;
    View7_bomb_count = 6;
    TIME = 30;
    press_pause();
    clear_records();
    tap(728, 368);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(view2_bomb_count, c.view2_after);
    EXPECT_EQ(View7_bomb_count, c.view7_after);
    EXPECT_EQ(TIME, c.time_after);
}

// Levels 1, 3 and 4 clear neither counter, level 7 clears View7_bomb_count and the rest clear
// view2_bomb_count. Only level 1 also puts TIME back to 60.
INSTANTIATE_TEST_SUITE_P(Levels, DefusalRestartRules,
                         ::testing::Values(RestartCase{1, 5, 6, 60}, RestartCase{2, 0, 6, 30}, RestartCase{3, 5, 6, 30},
                                           RestartCase{4, 5, 6, 30}, RestartCase{5, 0, 6, 30}, RestartCase{6, 0, 6, 30},
                                           RestartCase{7, 5, 0, 30}, RestartCase{8, 0, 6, 30}, RestartCase{9, 0, 6, 30},
                                           RestartCase{10, 0, 6, 30}),
                         PrintedName());

TEST_F(DefusalPause, LeavingInTheSecondBeforeThePanelSavesNothing) {
    Current_Level_Int = 1;
    open_stage(1, 0);
    cut_hinted_wire();
    press_pause();
    tap(529, 316);
    ASSERT_EQ(screen_name(), "Level_Screen");
    // Runs past the moment the panel would have come, so that a step left pending by the old stage
    // would have had its chance to save.
    step_seconds(2.0);
    EXPECT_EQ(Current_Level_Int, 1);
    // The stored settings are checked besides the global, since progress could be written to
    // either.
    EXPECT_FALSE(eng::SettingsStore::instance().has_key("Get_Current_Level"));
}

}  // namespace
