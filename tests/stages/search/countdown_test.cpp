// The countdown: its pace, the clock, the explosion after "00" and the
// game-over overlay half a second later.
#include <algorithm>

#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"

namespace {

// Levels 2 and 4 tick every second from the build, the others every half
// second; only levels 1 and 2 write view1_Second and view1_Minutes on each
// tick and silence every sound effect at the explosion.
class SearchCountdown : public SearchHarness, public testing::WithParamInterface<int> {
protected:
    int level() const { return GetParam(); }
    const LevelFacts& facts() const { return level_facts(GetParam()); }
    double interval() const { return facts().interval; }
    // Game time at which the n-th tick after the build falls.
    int frames_to_tick(int n) const { return static_cast<int>(n * interval() * 60.0 + 0.5); }
};

TEST_P(SearchCountdown, FirstTickComesOneIntervalAfterTheBuild) {
    view1_Second = 33;
    view1_Minutes = 7;
    start(level(), {0, 0});
    step_frames(frames_to_tick(1) - 1);
    EXPECT_EQ(seconds_text(), "00");
    EXPECT_EQ(TIME, 60);
    EXPECT_EQ(count_sound("beep-21.mp3"), 0);
    step_frames(1);
    EXPECT_EQ(seconds_text(), "59");
    EXPECT_EQ(TIME, 59);
    EXPECT_EQ(count_sound("beep-21.mp3"), 1);
    EXPECT_EQ(view1_Second, facts().levels_one_two_clock ? 59 : 33);
    EXPECT_EQ(view1_Minutes, facts().levels_one_two_clock || facts().resets_minutes ? 0 : 7);
    step_frames(frames_to_tick(10) - frames_to_tick(1));
    EXPECT_EQ(seconds_text(), "50");
    EXPECT_EQ(stage()->minutesLabel->string(), "00");
    EXPECT_EQ(stage()->colonLabel->string(), ":");
}

TEST_P(SearchCountdown, ExplodesOnTheTickAfterZeroThenShowsGameOver) {
    SearchStage* s = start(level(), {0, 0});
    step_frames(frames_to_tick(59));
    EXPECT_EQ(seconds_text(), "01");
    step_frames(frames_to_tick(60) - frames_to_tick(59));
    EXPECT_EQ(seconds_text(), "00");
    EXPECT_EQ(TIME, 0);
    EXPECT_EQ(count_sound("explosion-01.mp3"), 0);
    EXPECT_EQ(s->explosionParticle, nullptr);

    clear_records();
    step_frames(frames_to_tick(61) - frames_to_tick(60));
    // The explosion: every effect silenced first in levels 1 and 2, no
    // beep, the particle at the window's centre in window units, the
    // countdown stopped.
    const std::size_t calls = facts().levels_one_two_clock ? 2u : 1u;
    ASSERT_EQ(audio_calls().size(), calls);
    if (facts().levels_one_two_clock) {
        EXPECT_EQ(audio_calls()[0].kind, eng::AudioCall::Kind::effects_stop_all);
    }
    EXPECT_EQ(audio_calls().back().kind, eng::AudioCall::Kind::effect_play);
    EXPECT_EQ(audio_calls().back().file, "explosion-01.mp3");
    ASSERT_NE(s->explosionParticle, nullptr);
    EXPECT_EQ(s->explosionParticle->file(), "trnwk_particl.plist");
    EXPECT_EQ(s->explosionParticle->position(), eng::Vec2(512.f, 384.f));
    EXPECT_FLOAT_EQ(s->explosionParticle->scale_x(), 1.f);
    EXPECT_EQ(s->explosionParticle->local_z(), 0);
    EXPECT_FALSE(s->is_scheduled("timer"));
    EXPECT_FALSE(s->gameOver) << "the time-out sets no flag";
    EXPECT_FALSE(game_over_shown());
    EXPECT_TRUE(s->is_scheduled("red_light_action")) << "the red light blinks on until the overlay";

    step_frames(29);
    EXPECT_FALSE(game_over_shown());
    step_frames(1);
    EXPECT_TRUE(game_over_shown());
    EXPECT_EQ(find_image("Game_Over_1.png")->parent()->local_z(), 200);
    EXPECT_EQ(seconds_text(), "00");
    EXPECT_EQ(audio_calls().size(), calls) << "the overlay itself is silent";
    EXPECT_FALSE(s->is_scheduled("red_light_action"));

    step_seconds(5);
    EXPECT_EQ(TIME, 0);
    EXPECT_EQ(count_sound("explosion-01.mp3"), 1);
    EXPECT_EQ(count_sound("beep-21.mp3"), 0);
    EXPECT_EQ(find_by_image("Game_Over_1.png").size(), 1u);
}

TEST_P(SearchCountdown, TapsStillCountBetweenTheExplosionAndTheOverlay) {
    SearchStage* s = start(level(), {0, 0});
    step_frames(frames_to_tick(61));
    ASSERT_NE(s->explosionParticle, nullptr);
    tap_background(level());
    EXPECT_EQ(tries_text(), "04");
}

TEST_P(SearchCountdown, ASixthMissJustAfterTheExplosionGivesTwoOverlays) {
    SearchStage* s = start(level(), {0, 0});
    for (int i = 0; i < 5; ++i) tap_background(level());
    step_frames(frames_to_tick(61) - 10);
    ASSERT_NE(s->explosionParticle, nullptr);
    tap_background(level());
    EXPECT_EQ(find_by_image("Game_Over_1.png").size(), 1u);
    step_frames(30);
    ASSERT_EQ(find_by_image("Game_Over_1.png").size(), 2u);
    // The later overlay's buttons work.
    tap(669, 308);
    step_frames(1);
    EXPECT_EQ(running_screen_name(), facts().stage);
}

TEST_P(SearchCountdown, WithSoundOffEverythingButTheSoundStillComes) {
    MUSIC = 0;
    SearchStage* s = start(level(), {0, 0});
    tap_row(level(), 1);
    tap_background(level());
    step_frames(frames_to_tick(61) + 30);
    EXPECT_EQ(seconds_text(), "00");
    EXPECT_NE(s->explosionParticle, nullptr);
    EXPECT_TRUE(game_over_shown());
    EXPECT_TRUE(sounds().empty());
    const auto& calls = audio_calls();
    // Silencing what plays is no sound of its own; it still happens.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const eng::AudioCall& c) { return c.kind == eng::AudioCall::Kind::effects_stop_all; }),
              facts().levels_one_two_clock ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Search, SearchCountdown, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

using SearchTick = SearchHarness;

// The last find with one tick left: the search countdown runs on through the
// fade, explodes in the fading stage and brings its game-over overlay there;
// the defusal stage then opens at 0 and explodes on its own first tick.
TEST_F(SearchTick, TheCountdownCanRunOutDuringTheFade) {
    SearchStage* s = start(1, {1});
    step_frames(59 * 30);  // 59 ticks at 0.5 s
    ASSERT_EQ(TIME, 1);
    clear_records();
    tap_row(1, 0);  // the find: a 3.0 s fade
    ASSERT_EQ(scene_starts().size(), 2u);
    const double found_at = now();

    step_seconds(0.5);
    EXPECT_EQ(TIME, 0);
    EXPECT_EQ(s->secondsLabel->string(), "00");
    step_seconds(0.6);  // the search stage's next tick, then the defusal stage's first
    ASSERT_TRUE(eng::Director::instance().in_transition());
    EXPECT_EQ(count_sound("explosion-01.mp3"), 2) << "one explosion in each stage";
    EXPECT_NE(s->explosionParticle, nullptr);
    EXPECT_FALSE(s->is_scheduled("timer"));
    EXPECT_EQ(TIME, 0);

    step_seconds(0.5);
    ASSERT_TRUE(eng::Director::instance().in_transition());
    EXPECT_NE(s->gameOverBackMenu, nullptr) << "the fading stage's overlay still comes";
    EXPECT_TRUE(game_over_shown()) << "and the defusal stage's own";

    step_seconds(3.0 - (now() - found_at) + 0.1);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    EXPECT_EQ(running_screen_name(), "View_1_1");
    EXPECT_TRUE(game_over_shown());
    step_seconds(3.0);
    EXPECT_EQ(count_sound("explosion-01.mp3"), 2);
    EXPECT_EQ(count_sound("beep-21.mp3"), 1) << "only the tick from 1 to 0 beeped";
}

TEST_F(SearchTick, ATickBelowZeroChangesNothing) {
    SearchStage* s = start(2, {0, 0});
    TIME = -1;
    clear_records();
    s->timer(0.f);
    EXPECT_EQ(TIME, -1);
    EXPECT_TRUE(audio_calls().empty());
    EXPECT_EQ(s->explosionParticle, nullptr);
    EXPECT_EQ(seconds_text(), "00");
}

}  // namespace
