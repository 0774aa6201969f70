// The five tries: misses on objects and on the background, the sixth miss,
// and taps that cost nothing.
#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"

namespace {

enum class Miss { background, object, more_games };

struct TriesCase {
    int level;
    Miss kind;
    // What one miss with tries left plays, and what the sixth plays.
    std::vector<std::string> sound_with_tries;
    std::vector<std::string> sound_at_sixth;
};

class SearchTries : public SearchHarness, public testing::WithParamInterface<TriesCase> {
protected:
    void miss_once() {
        const TriesCase& c = GetParam();
        switch (c.kind) {
            case Miss::background: tap_background(c.level); break;
            case Miss::object: tap_row(c.level, 1); break;  // empty with the draws below
            case Miss::more_games: tap(100, 500); break;
        }
    }
};

TEST_P(SearchTries, FiveMissesCountDownAndTheSixthEndsTheStage) {
    const TriesCase& c = GetParam();
    SearchStage* s = start(c.level, {0, 0});
    const char* const shown[] = {"04", "03", "02", "01", "00"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        clear_records();
        miss_once();
        EXPECT_EQ(tries_text(), shown[i]);
        EXPECT_EQ(s->tries, 4 - i);
        EXPECT_EQ(log_lines(), std::vector<std::string>{"++++++" + std::to_string(4 - i)});
        EXPECT_EQ(sounds(), c.sound_with_tries);
        EXPECT_FALSE(game_over_shown());
    }
    clear_records();
    miss_once();
    EXPECT_TRUE(s->gameOver);
    EXPECT_TRUE(game_over_shown());
    EXPECT_EQ(tries_text(), "00");
    EXPECT_EQ(s->tries, 0);
    EXPECT_EQ(sounds(), c.sound_at_sixth) << "no explosion, and the overlay is silent";
    EXPECT_EQ(s->explosionParticle, nullptr);
    EXPECT_FALSE(s->is_scheduled("timer"));
    EXPECT_FALSE(s->is_scheduled("red_light_action"));
    EXPECT_FALSE(s->is_scheduled("game_over_action"));

    // The overlay now takes every touch: nothing costs, sounds or reveals.
    const std::string clock = seconds_text();
    clear_records();
    tap_background(c.level);
    tap_row(c.level, 0);
    tap_row(c.level, 1);
    tap(100, 500);
    tap_pause();
    step_seconds(3);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_TRUE(log_lines().empty());
    EXPECT_FALSE(pause_shown());
    EXPECT_EQ(seconds_text(), clock) << "the clock stops where it is";
}

const std::vector<std::string> kNothing;
const std::vector<std::string> kClick = {"button-11.mp3"};

INSTANTIATE_TEST_SUITE_P(
    Search, SearchTries,
    testing::Values(TriesCase{1, Miss::background, kNothing, kNothing},
                    TriesCase{1, Miss::object, kClick, kClick},
                    TriesCase{1, Miss::more_games, kNothing, kNothing},
                    TriesCase{2, Miss::background, kClick, kNothing},
                    TriesCase{2, Miss::object, kClick, kClick},
                    TriesCase{2, Miss::more_games, kClick, kNothing}),
    [](const testing::TestParamInfo<TriesCase>& info) {
        const char* kind = info.param.kind == Miss::background ? "Background"
                           : info.param.kind == Miss::object   ? "Object"
                                                               : "MoreGames";
        return "Level" + std::to_string(info.param.level) + kind;
    });

using SearchTaps = SearchHarness;

TEST_F(SearchTaps, MoreGamesShowsTheAdAndPulsesTheButton) {
    SearchStage* s = start(2, {0, 0});
    press(100, 500);
    ASSERT_EQ(ad_calls().size(), 1u);
    EXPECT_EQ(ad_calls()[0].kind, eng::AdCall::Kind::full_screen);
    step_frames(5);
    EXPECT_LT(s->moreGamesButton->scale_x(), 1.f);
    release(100, 500);
    step_seconds(0.5);
    EXPECT_FLOAT_EQ(s->moreGamesButton->scale_x(), 1.f);
    EXPECT_EQ(tries_text(), "04");
}

TEST_F(SearchTaps, ObjectMissPulsesTheObjectAndEachTapIsDeliveredOnce) {
    SearchStage* s = start(1, {0});
    eng::Node* object = find_image("Object2_View1.png");
    press(519, 214);
    step_frames(3);
    EXPECT_GT(object->scale_x(), 1.f);
    release(519, 214);
    step_seconds(0.5);
    EXPECT_FLOAT_EQ(object->scale_x(), 1.f);
    EXPECT_EQ(s->tries, 4);
    EXPECT_EQ(count_sound("button-11.mp3"), 1);
    EXPECT_EQ(count_log("++++++4"), 1);
}

TEST_F(SearchTaps, ThePauseButtonCostsNothing) {
    SearchStage* s = start(1, {0});
    clear_records();
    tap_pause();
    EXPECT_EQ(s->tries, 5);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_TRUE(pause_shown());
}

}  // namespace
