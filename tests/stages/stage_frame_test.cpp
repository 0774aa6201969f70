// The stage frame both stages share, as a defusal-style stage uses it: a stage
// whose pause stops nothing, with its own countdown key, time-out line,
// pause sound and restart counter.
#include "stages/stage_frame.h"
#include "common/game_state.h"
#include "common/screen.h"
#include "tests/stages/search/search_fixture.h"

namespace {

// The rules hold this counter's address, so it lives outside the stage and keeps its value from
// one test to the next.
std::int32_t test_counter = 0;

StageRules close_up_rules() {
    StageRules rules;
    rules.search_stage = false;
    // Must equal the key under which build() schedules the tick, since the frame knows the
    // countdown only by this name.
    rules.countdown_key = "bomb_timer";
    rules.red_light_key = nullptr;
    rules.game_over_key = "close_up_game_over";
    rules.pause_z = 0;
    rules.game_over_z = 0;
    rules.stops_all_effects = false;
    rules.time_out_log = "+++++++++++++++++++";
    rules.extra_pause_sound = "button-11.mp3";
    rules.restart_counter = &test_counter;
    rules.restart_scene = &View2::scene;
    return rules;
}

class CloseUpStage : public Screen<CloseUpStage, StageLayer> {
public:
    static constexpr const char* kClassName = "CloseUpStage";
    CloseUpStage() : Screen(rules()) {}
    // Static, so the constructor can call it before the base exists. The function-local object is
    // built on first use and lasts to the end of the program, so the reference handed to the base
    // stays valid.
    static const StageRules& rules() {
        static const StageRules r = close_up_rules();
        return r;
    }

    bool build() {
        if (!eng::Layer::init()) return false;
        read_design_scale();
        stage_clock(*this, kSearchClockStyle);
        // One tick per second: three seconds on a full clock of 60 leave the "57" that the pause
        // test reads.
        schedule(
            "bomb_timer", [this](float) { stage_countdown_tick(*this); }, 1.0f);
        return true;
    }
    void stage_game_over(float) override { stage_game_over_action(*this); }
    void stage_on_explosion() override {
        // The explosion sound has played; the particle is not made yet.
        sounds_at_explosion = eng::AudioEngine::instance().calls().size();
        particle_at_explosion = explosionParticle != nullptr;
    }
    void stage_restart_countdown(float) override { restarted = true; }

    // The starting values are ones the time-out test rejects (0 sounds, a particle present), so it
    // fails if the explosion hook is never called.
    std::size_t sounds_at_explosion = 0;
    bool particle_at_explosion = true;
    bool restarted = false;
};

class SearchScaffold : public SearchHarness {
protected:
    // Null when the running screen is of another type, as after a restart.
    CloseUpStage* close_up() const { return dynamic_cast<CloseUpStage*>(screen()); }
};

TEST_F(SearchScaffold, APauseThatStopsNothingLetsTheCountdownRunUnderIt) {
    run_scene(CloseUpStage::scene());
    CloseUpStage* s = close_up();
    ASSERT_NE(s, nullptr);
    clear_records();
    stage_pause_action(*s);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-11.mp3"});
    EXPECT_TRUE(s->is_scheduled("bomb_timer"));
    step_seconds(3.0);
    EXPECT_EQ(s->secondsLabel->string(), "57");
    tap(307, 367);  // resume
    EXPECT_FALSE(s->restarted);
    // Resuming leaves the pause menu in existence and parks it far above the window.
    EXPECT_EQ(s->pauseBackMenu->position(), eng::Vec2(0.f, 100000.f));
}

TEST_F(SearchScaffold, TheTimeOutLogsFirstAndSilencesNothingWhenTheStageSaysSo) {
    run_scene(CloseUpStage::scene());
    CloseUpStage* s = close_up();
    // With the clock already at zero, the next tick, one second on, is the time-out.
    TIME = 0;
    clear_records();
    step_seconds(1.0);
    ASSERT_FALSE(log_lines().empty());
    EXPECT_EQ(log_lines().front(), "+++++++++++++++++++");
    ASSERT_EQ(audio_calls().size(), 1u);
    EXPECT_EQ(audio_calls()[0].file, "explosion-01.mp3");
    // The count taken inside the hook equals the count now, so the explosion sound came before the
    // hook and nothing has played since.
    EXPECT_EQ(s->sounds_at_explosion, eng::AudioEngine::instance().calls().size());
    EXPECT_FALSE(s->particle_at_explosion);
    EXPECT_NE(s->explosionParticle, nullptr);
    EXPECT_FALSE(s->is_scheduled("bomb_timer"));
    EXPECT_TRUE(s->is_scheduled("close_up_game_over"));
    step_seconds(0.5);
    ASSERT_NE(s->gameOverBackMenu, nullptr);
    EXPECT_EQ(s->gameOverBackMenu->local_z(), 0);
}

TEST_F(SearchScaffold, RestartResetsTheStagesCounterAndOpensItsSearchStage) {
    run_scene(CloseUpStage::scene());
    // Both values differ from what a restart leaves (0 and 60), so the reset shows.
    test_counter = 2;
    TIME = 17;
    stage_pause_action(*close_up());
    tap(728, 368);
    EXPECT_EQ(test_counter, 0);
    EXPECT_EQ(running_screen_name(), "View2");
    EXPECT_EQ(TIME, 60);
}

}  // namespace
