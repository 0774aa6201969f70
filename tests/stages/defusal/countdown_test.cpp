// The countdown on the bomb, the explosion and the game-over overlay, and the
// two rules that keep a defused bomb and a blown one apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "tests/stages/defusal/defusal_fixture.h"
#include "tests/support/case_names.h"

namespace {

// How the levels' time-outs differ: the debug line, silencing every sound
// effect first, and the z of the game-over overlay.
struct TimeOutCase {
    int level;
    // Whether the time-out writes its line of plus signs to the log; level 3 is the one level in
    // the table that stays silent.
    bool logs;
    // True for levels 1 and 2; the other levels start the explosion sound without a stop call
    // before it.
    bool stops_all_effects;
    // Applies to all four menus of the overlay, not just the panel: 200 on level 6 and 0
    // elsewhere.
    int overlay_z;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes instead of "level 3".
void PrintTo(const TimeOutCase& c, std::ostream* os) { *os << "level " << c.level; }

// Reads the recorded audio calls back as a count and as positions, so a test can check both that a
// stop happened and that it came before a given sound.
class DefusalTimeOutFixture : public DefusalHarness {
protected:
    int effects_stopped() const {
        int n = 0;
        for (const eng::AudioCall& call : audio_calls()) n += call.kind == eng::AudioCall::Kind::effects_stop_all;
        return n;
    }
    // Index of the first audio call of the kind / file, or -1.
    int audio_index(eng::AudioCall::Kind kind, const std::string& file = "") const {
        const auto& calls = audio_calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // An empty file name matches on the kind alone, which suits calls such as a stop of
            // all effects that are looked up without a file.
            if (calls[i].kind == kind && (file.empty() || calls[i].file == file)) return static_cast<int>(i);
        }
        return -1;
    }
};

class DefusalCountdown : public DefusalTimeOutFixture, public ::testing::WithParamInterface<TimeOutCase> {};

// Ticks fall on whole seconds after the stage opens, and the test looks between them: at 0.75,
// 1.75, 2.75 and 3.75 s, then at 4.25 and 4.75 s. The offset gives each step of 1.0 exactly one
// tick and lets the explosion at 4.0 s be seen before the overlay.
TEST_P(DefusalCountdown, CountsDownExplodesOnTheTickAfterZeroAndShowsGameOver) {
    const TimeOutCase& c = GetParam();
    open_stage(c.level, 0);
    TIME = 3;
    // Later counts and indexes are relative to this: the explosion lands at index built, the four
    // menus at built + 1 to built + 4.
    const std::size_t built = stage()->children().size();
    step_seconds(0.75);
    // TIME is 3 already, but the label keeps the text it was built with until the first tick
    // writes "02".
    EXPECT_EQ(stage()->secondsLabel->string(), "00");
    EXPECT_TRUE(sounds().empty());
    for (const char* shown : {"02", "01", "00"}) {
        // Clearing in each round leaves only that tick's sounds, so a doubled or absent beep fails
        // at the second it belongs to.
        clear_records();
        step_seconds(1.0);
        EXPECT_EQ(stage()->secondsLabel->string(), shown);
        EXPECT_EQ(sounds(), std::vector<std::string>{"beep-21.mp3"});
    }
    EXPECT_EQ(stage()->minutesLabel->string(), "00");
    EXPECT_EQ(stage()->colonLabel->string(), ":");
    EXPECT_EQ(TIME, 0);
    clear_records();
    // Crosses 4.0 s, the first tick that finds TIME already at 0, and ends 0.25 s after it, too
    // early for the overlay.
    step_seconds(0.5);
    // The explosion: effects silenced first where the level does so, then
    // its sound; no beep.
    EXPECT_EQ(logged("+++++++++++++++++++"), c.logs);
    EXPECT_EQ(effects_stopped(), c.stops_all_effects ? 1 : 0);
    if (c.stops_all_effects) {
        // A stop that never happened would give -1 and count as earlier, so this comparison relies
        // on the count checked just above.
        EXPECT_LT(audio_index(eng::AudioCall::Kind::effects_stop_all),
                  audio_index(eng::AudioCall::Kind::effect_play, "explosion-01.mp3"));
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{"explosion-01.mp3"});
    DefusalStage* s = stage();
    ASSERT_NE(s->explosionParticle, nullptr);
    EXPECT_EQ(s->explosionParticle->file(), "trnwk_particl.plist");
    EXPECT_EQ(s->explosionParticle->position(), eng::Vec2(512, 384));
    EXPECT_EQ(s->explosionParticle->scale_x(), 1.f);
    EXPECT_EQ(s->children().size(), built + 1);
    EXPECT_EQ(s->children().back(), s->explosionParticle);
    // The tick is unscheduled by the explosion itself, which is why the three seconds stepped at
    // the end bring neither a beep nor a second explosion.
    EXPECT_FALSE(s->is_scheduled("bomb_timer"));
    EXPECT_FALSE(shows("Game_Over_1.png"));

    // Now 0.75 s after the explosion, so the overlay's delay lies somewhere between 0.25 and 0.75
    // s.
    step_seconds(0.5);
    const std::vector<eng::Node*>& children = s->children();
    ASSERT_EQ(children.size(), built + 5);
    const char* overlay[] = {"pause_screen_back.png", "Game_Over_1.png", "Game_Over_home.png",
                             "Pause_screen_refresh.png"};
    // Each image sits in a menu of its own, so the z and the position are read from the menu and
    // the picture from its single child.
    for (int i = 0; i < 4; ++i) {
        const eng::Node* menu = children[built + 1 + i];
        EXPECT_STREQ(menu->kind(), "menu");
        EXPECT_EQ(menu->local_z(), c.overlay_z);
        ASSERT_EQ(menu->children().size(), 1u);
        EXPECT_EQ(image_of(menu->children().front()), overlay[i]);
    }
    EXPECT_EQ(children[built + 3]->position(), eng::Vec2(405, 318));
    EXPECT_EQ(children[built + 4]->position(), eng::Vec2(669, 308));
    // No second explosion, no more ticks.
    clear_records();
    step_seconds(3.0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(find_by_image("Game_Over_1.png").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalCountdown,
                         ::testing::Values(TimeOutCase{1, true, true, 0}, TimeOutCase{2, true, true, 0},
                                           TimeOutCase{3, false, false, 0}, TimeOutCase{4, true, false, 0},
                                           TimeOutCase{5, true, false, 0}, TimeOutCase{6, true, false, 200},
                                           TimeOutCase{7, true, false, 0}, TimeOutCase{8, true, false, 0},
                                           TimeOutCase{9, true, false, 0}, TimeOutCase{10, true, false, 0}),
                         PrintedName());

using DefusalTimeOut = DefusalTimeOutFixture;
class DefusalTimeOutLevels : public DefusalHarness, public ::testing::WithParamInterface<int> {};

TEST_F(DefusalTimeOut, AStageOpenedAtZeroExplodesOnItsFirstTick) {
    TIME = 0;
    open_stage(1, 0);
    step_seconds(0.9);
    // The steps of 0.9 and 0.1 bracket the first tick at 1.0 s, so an explosion during the build
    // or before that tick would fail here.
    EXPECT_EQ(stage()->explosionParticle, nullptr);
    step_seconds(0.1);
    EXPECT_NE(stage()->explosionParticle, nullptr);
    EXPECT_EQ(stage()->secondsLabel->string(), "00");
}

TEST_F(DefusalTimeOut, WithTheSoundOffOnlyTheSoundsAreMissing) {
    MUSIC = 0;
    TIME = 1;
    open_stage(2, 0);
    // From TIME 1, the tick at 1.0 s leaves 0, the tick at 2.0 s explodes, and the last half
    // second brings the overlay.
    step_seconds(2.5);
    EXPECT_TRUE(sounds().empty());
    // MUSIC at 0 holds back the playing of sounds, not level 2's call that stops them.
    EXPECT_EQ(effects_stopped(), 1);
    EXPECT_TRUE(logged("+++++++++++++++++++"));
    EXPECT_NE(stage()->explosionParticle, nullptr);
    EXPECT_TRUE(shows("Game_Over_1.png"));
}

TEST_F(DefusalTimeOut, UnderThePauseOverlayTheBombStillExplodesAndGameOverComesOnTop) {
    open_stage(1, 0);
    TIME = 2;
    const eng::Vec2 pause = centre_of(stage()->pauseButton);
    press_window(pause.x, pause.y);
    release_window(pause.x, pause.y);
    ASSERT_TRUE(shows("pause_screen_1.png"));
    // The pause overlay does not halt the clock: one second takes it from 2 to "01".
    step_seconds(1.0);
    EXPECT_EQ(stage()->secondsLabel->string(), "01");
    // Runs on to 3.5 s: "00" at 2.0, the explosion at 3.0, then the overlay.
    step_seconds(2.5);
    DefusalStage* s = stage();
    ASSERT_NE(s->explosionParticle, nullptr);
    const auto& children = s->children();
    // Position in the child list, which decides what is drawn on top among children of equal z.
    const auto at = [&](const eng::Node* n) {
        return std::find(children.begin(), children.end(), n) - children.begin();
    };
    const eng::Node* pause_panel = find_image("pause_screen_1.png")->parent();
    const eng::Node* game_over = find_image("Game_Over_1.png")->parent();
    EXPECT_GT(at(s->explosionParticle), at(pause_panel));
    EXPECT_GT(at(game_over), at(s->explosionParticle));
    // The game-over overlay's home button takes the tap.
    tap(405, 318);
    EXPECT_EQ(screen_name(), "Level_Screen");
}

// From its own explosion on, a stage takes no grab and makes no cut; the
// cutter still follows a finger that held it before.
TEST_P(DefusalTimeOutLevels, AfterTheExplosionNothingIsGrabbedOrCut) {
    TIME = 0;
    open_stage(GetParam(), 0);
    // Taken after the opening, since a build may itself raise a counter; only changes made later
    // should show.
    const std::int32_t view2 = view2_bomb_count, view7 = View7_bomb_count;
    const std::size_t started = scene_starts().size();
    grab_cutter();  // held before the explosion
    step_seconds(1.0);
    ASSERT_TRUE(stage()->exploded);
    // Draw 0 hints the red wire, so a cut here would have been the right one.
    drag_cut_point_to(kRedWire);
    EXPECT_FALSE(stage()->redCut);
    EXPECT_EQ(stage()->wires[kRedWire].wholeWire->opacity(), 255);
    EXPECT_EQ(stage()->cutter->position(), stage()->touchPoint);
    step_seconds(2.0);
    EXPECT_FALSE(shows("Level_Completd_back.png"));
    // No next bomb either, and the counters stay.
    EXPECT_EQ(scene_starts().size(), started);
    EXPECT_EQ(view2_bomb_count, view2);
    EXPECT_EQ(View7_bomb_count, view7);
}

TEST_P(DefusalTimeOutLevels, AfterTheExplosionATouchOnTheCutterDoesNotGrabIt) {
    TIME = 0;
    open_stage(GetParam(), 0);
    // The explosion comes first and the grab second, the reverse of the test above, so cutterHeld
    // must not be set at all.
    step_seconds(1.0);
    ASSERT_NE(stage()->explosionParticle, nullptr);
    grab_cutter();
    EXPECT_FALSE(stage()->cutterHeld);
}

// Once the hinted wire is cut, the clock at "00" sets nothing off: the panel
// comes and no explosion follows.
TEST_P(DefusalTimeOutLevels, ACutAtZeroIsNotFollowedByTheExplosion) {
    open_last_bomb(GetParam(), 0);
    // Set before the cut, so the next tick would find the clock at 0 and explode if the cut did
    // not prevent it.
    TIME = 0;
    cut_hinted_wire();
    // Drops whatever the cut recorded, so the checks for silence and for no log line cover only
    // the time after it.
    clear_records();
    step_seconds(1.0);
    EXPECT_EQ(stage()->explosionParticle, nullptr);
    EXPECT_TRUE(shows("Level_Completd_back.png"));
    // With no time left the cut still earns the first star, but not the second.
    EXPECT_TRUE(stage()->earnedStar1->visible());
    EXPECT_FALSE(stage()->earnedStar2->visible());
    step_seconds(1.0);
    EXPECT_EQ(stage()->explosionParticle, nullptr);
    EXPECT_FALSE(shows("Game_Over_1.png"));
    EXPECT_FALSE(logged("+++++++++++++++++++"));
    EXPECT_TRUE(sounds().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, DefusalTimeOutLevels, ::testing::Range(1, level_count() + 1), LevelNumberName());

TEST_F(DefusalTimeOut, LevelTwoAtZeroOpensTheNextBombWhichDoesNotExplodeEither) {
    open_stage(2, 0);
    TIME = 0;
    cut_hinted_wire();
    step_seconds(1.0);
    // Each build of level 2 adds one, so 1 stands for the first bomb and 2 shows that the next one
    // has been built.
    ASSERT_EQ(view2_bomb_count, 2);
    // TIME is a global and still 0, so the new stage explodes on its own first tick.
    step_seconds(1.0);
    // The second bomb's own clock does run out.
    EXPECT_NE(stage()->explosionParticle, nullptr);
}

// Each level's two one-shot callbacks are scheduled under their members'
// names: the game-over action at the time-out, the level-complete panel
// after the last cut.
struct CallbackNames {
    int level;
    const char* game_over;
    const char* level_completed;
};

void PrintTo(const CallbackNames& c, std::ostream* os) { *os << "level " << c.level; }

class DefusalCallbackNames : public DefusalHarness, public ::testing::WithParamInterface<CallbackNames> {};

TEST_P(DefusalCallbackNames, TheOneShotCallbacksAreScheduledUnderTheirMembersNames) {
    const CallbackNames& c = GetParam();
    // One bomb cannot end both ways, so the cut and the time-out each get a stage of their own.
    open_last_bomb(c.level, 0);
    cut_hinted_wire();
    // Checked with no time stepped after the cut, because a one-shot leaves the schedule once it
    // has fired.
    EXPECT_TRUE(stage()->is_scheduled(c.level_completed));
    EXPECT_FALSE(stage()->is_scheduled(c.game_over));

    open_stage(c.level, 0);
    TIME = 0;
    // Stops 0.1 s past the explosion, while the game-over callback is still waiting; a longer step
    // could let it fire and its name would be gone.
    step_seconds(1.1);
    ASSERT_NE(stage()->explosionParticle, nullptr);
    EXPECT_TRUE(stage()->is_scheduled(c.game_over));
    EXPECT_FALSE(stage()->is_scheduled(c.level_completed));
}

// Level 1 breaks the pattern of the rest: its game-over name starts with a small v, and its
// completed name has no "_1".
INSTANTIATE_TEST_SUITE_P(Levels, DefusalCallbackNames,
                         ::testing::Values(CallbackNames{1, "view1_1_game_over_action", "View1_Level_Completed"},
                                           CallbackNames{2, "View2_1_game_over_action", "View2_1_Level_Completed"},
                                           CallbackNames{3, "View3_1_game_over_action", "View3_1_Level_Completed"},
                                           CallbackNames{4, "View4_1_game_over_action", "View4_1_Level_Completed"},
                                           CallbackNames{5, "View5_1_game_over_action", "View5_1_Level_Completed"},
                                           CallbackNames{6, "View6_1_game_over_action", "View6_1_Level_Completed"},
                                           CallbackNames{7, "View7_1_game_over_action", "View7_1_Level_Completed"},
                                           CallbackNames{8, "View8_1_game_over_action", "View8_1_Level_Completed"},
                                           CallbackNames{9, "View9_1_game_over_action", "View9_1_Level_Completed"},
                                           CallbackNames{10, "View10_1_game_over_action", "View10_1_Level_Completed"}),
                         PrintedName());

}  // namespace
