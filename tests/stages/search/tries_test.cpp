// The five tries: misses on objects and on the background, the sixth miss,
// and taps that cost nothing.
#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"
#include "tests/support/case_names.h"

namespace {

enum class Miss { background, object, more_games };

struct TriesCase {
    int level;
    Miss kind;
    // What one miss with tries left plays, and what the sixth plays.
    std::vector<std::string> sound_with_tries;
    std::vector<std::string> sound_at_sixth;
};

void PrintTo(const TriesCase& c, std::ostream* os) {
    *os << level_name(c.level)
        << (c.kind == Miss::background ? "Background"
            : c.kind == Miss::object   ? "Object"
                                       : "MoreGames");
}

class SearchTries : public SearchHarness, public testing::WithParamInterface<TriesCase> {
protected:
    void miss_once() {
        const TriesCase& c = GetParam();
        switch (c.kind) {
            case Miss::background:
                tap_background(c.level);
                break;
            case Miss::object:
                tap_row(c.level, 1);
                break;  // empty with the draws below
            case Miss::more_games:
                tap(100, 500);
                break;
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

// Level 1's background misses are silent; from level 2 on they click while
// tries are left. An object miss clicks in every level, the sixth included.
std::vector<TriesCase> tries_cases() {
    std::vector<TriesCase> out;
    for (int level : all_levels()) {
        const std::vector<std::string>& background = level_facts(level).background_click ? kClick : kNothing;
        out.push_back({level, Miss::background, background, kNothing});
        out.push_back({level, Miss::object, kClick, kClick});
        out.push_back({level, Miss::more_games, background, kNothing});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Search, SearchTries, testing::ValuesIn(tries_cases()), PrintedName());

// After the sixth miss the game-over overlay takes every touch; what the
// stage's own handler would still do is seen only by calling it directly.
// Level 3 leaves its object tests open, so they still find and still miss;
// every other level answers only the more-games button, at no cost.
class SearchAfterGameOver : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchAfterGameOver, OnlyLevelThreesObjectsStillAnswerTheHandler) {
    const int level = GetParam();
    const LevelFacts& facts = level_facts(level);
    SearchStage* s = start(level, {});
    for (int i = 0; i < 6; ++i) tap_background(level);
    ASSERT_TRUE(s->gameOver);
    const std::size_t starts = scene_starts().size();

    clear_records();
    const ChainTap bg = background_point(level);
    touch_stage_directly(bg.x, bg.y);
    touch_stage_directly(100, 500);  // more games
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(ad_calls().size(), 1u) << "the ad still shows";
    EXPECT_EQ(s->tries, 0);
    EXPECT_EQ(find_by_image("Game_Over_1.png").size(), 1u);

    // An empty place at no tries left: level 3 misses again.
    clear_records();
    const ChainTap empty = chain_taps(level)[static_cast<std::size_t>(row_for(level, 0, 1))];
    touch_stage_directly(empty.x, empty.y);
    EXPECT_TRUE(s->gameOver);
    EXPECT_EQ(sounds(), facts.objects_after_game_over ? kClick : kNothing);
    EXPECT_EQ(find_by_image("Game_Over_1.png").size(), facts.objects_after_game_over ? 2u : 1u);

    // The bomb's place: level 3 finds it and leads on.
    clear_records();
    const ChainTap hiding = chain_taps(level)[static_cast<std::size_t>(row_for(level, 0, 0))];
    touch_stage_directly(hiding.x, hiding.y);
    EXPECT_EQ(s->found[0], facts.objects_after_game_over);
    if (facts.objects_after_game_over) {
        EXPECT_EQ(sounds(), (std::vector<std::string>{"button-11.mp3", "button-14.mp3"}));
        EXPECT_EQ(count_log("FInd++++++++"), 1);
        step_frames(1);  // the fade starts with the next frame
        expect_last_find(level, starts, 3.0f, false);
    } else {
        EXPECT_TRUE(sounds().empty());
        EXPECT_TRUE(log_lines().empty());
        EXPECT_EQ(scene_starts().size(), starts);
    }
}

INSTANTIATE_TEST_SUITE_P(Search, SearchAfterGameOver, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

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
