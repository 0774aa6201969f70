// The pause overlay: what it stops, what it catches, where the resume sends
// it, and the restart and map buttons of both overlays.
#include "common/game_state.h"
#include "tests/stages/search/search_fixture.h"
#include "tests/support/case_names.h"

namespace {

// Button centres in the 1024 by 768 design space, the space tap() takes. In a 2048 wide window the
// play button's x of 307 becomes 614.
constexpr float kPlayX = 307, kPlayY = 367;
constexpr float kMapX = 529, kMapY = 316;
constexpr float kRefreshX = 728, kRefreshY = 368;

// The parameter is a level number, so a test body reads whatever differs between levels (overlay
// z, tick interval, counter) from facts() and hard-codes only what holds in all of them.
class SearchPause : public SearchHarness, public testing::WithParamInterface<int> {
protected:
    int level() const { return GetParam(); }
    const LevelFacts& facts() const { return level_facts(GetParam()); }
    // The order is back to front, and the test below indexes its image, position and item arrays
    // by it: 0 and 1 are the plain layers, 2 to 4 the buttons. The pointers are those of the
    // latest overlay, since a second pause overwrites the members.
    std::vector<eng::Menu*> overlay_menus(SearchStage* s) const {
        return {s->pauseBackMenu, s->pausePanelMenu, s->pausePlayMenu, s->pauseMapMenu, s->pauseRefreshMenu};
    }
};

TEST_P(SearchPause, BuildsTheOverlayAndStopsTheCountdownAndRedLight) {
    // Twice the design size in both directions, so a scale of 2 on an item can be told from the
    // scale of 1 that its menu keeps.
    set_window(2048.f, 1536.f);
    SearchStage* s = start(level(), {0, 0});
    step_seconds(2.0);
    // The label and the global are both kept, because the end of the test checks that neither
    // moved while the overlay was up.
    const std::string clock = seconds_text();
    const int time = TIME;
    clear_records();
    tap_pause();
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"}) << "the click alone";
    // The tap on the pause button is not counted as a miss.
    EXPECT_EQ(s->tries, 5);
    EXPECT_FALSE(s->is_scheduled("timer"));
    EXPECT_FALSE(s->is_scheduled("red_light_action"));

    const char* const images[] = {"pause_screen_back.png", "pause_screen_1.png", "Pause_screen_play.png",
                                  "Pause_screen_map.png", "Pause_screen_refresh.png"};
    const eng::Vec2 centre(1024.f, 768.f);
    const eng::Vec2 positions[] = {centre, centre, s->design_point(kPlayX, kPlayY), s->design_point(kMapX, kMapY),
                                   s->design_point(kRefreshX, kRefreshY)};
    const eng::MenuItemImage* items[] = {s->pauseBackItem, s->pausePanelItem, s->pausePlayItem, s->pauseMapItem,
                                         s->pauseRefreshItem};
    const std::vector<eng::Menu*> menus = overlay_menus(s);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(images[i]);
        // A fatal check, because the lines after it dereference the menu.
        ASSERT_NE(menus[i], nullptr);
        EXPECT_EQ(menus[i]->local_z(), facts().pause_z);
        EXPECT_EQ(menus[i]->position(), positions[i]);
        EXPECT_FLOAT_EQ(menus[i]->scale_x(), 1.f);
        ASSERT_EQ(items[i]->parent(), menus[i]);
        EXPECT_EQ(items[i]->normal_image(), images[i]);
        EXPECT_EQ(items[i]->selected_image(), images[i]);
        EXPECT_FLOAT_EQ(items[i]->scale_x(), 2.f);
        EXPECT_FLOAT_EQ(items[i]->scale_y(), 2.f);
        // The back and the panel have no callback; they are there to be seen and to catch taps.
        // The three buttons from index 2 on do act.
        EXPECT_EQ(items[i]->has_callback(), i >= 2);
        EXPECT_EQ(world_position(items[i]), positions[i]);
        // All five menus share one z, so only the order in which they were added puts the buttons
        // over the panel and the panel over the back.
        if (i > 0) {
            EXPECT_GT(draw_index(menus[i]), draw_index(menus[i - 1]));
        }
    }

    // Under the overlay nothing repeats and no tap reaches the stage: not on
    // any object (but where a button of the overlay lies over it), nor
    // elsewhere.
    clear_records();
    for (const ChainTap& t : chain_taps(level())) {
        const eng::Vec2 at = s->design_point(t.x, t.y);
        bool on_button = false;
        for (const eng::MenuItemImage* button : {s->pausePlayItem, s->pauseMapItem, s->pauseRefreshItem}) {
            const eng::Size size = button->content_size();
            // The transform carries the item's scale of 2, so the unscaled content size comes out
            // as the box the button really covers, in the same space as the tap point.
            const eng::Rect box = button->node_to_world_transform().apply(eng::Rect(0.f, 0.f, size.width, size.height));
            on_button = on_button || box.contains_point(at);
        }
        // A tap on a button would resume, restart or leave for the map, and the checks after the
        // loop need the overlay still up.
        if (!on_button) tap(t.x, t.y);
    }
    tap_background(level());
    tap(512, 384);  // the panel
    tap(100, 500);  // more games, under the back
    tap_pause();    // under the back too: no second overlay
    // Long enough for a countdown left running to show: at 0.5 s a tick, level 1 would lose ten.
    step_seconds(5.0);
    EXPECT_EQ(find_by_image("pause_screen_1.png").size(), 1u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_EQ(s->tries, 5);
    EXPECT_EQ(seconds_text(), clock);
    EXPECT_EQ(TIME, time);
    EXPECT_FALSE(s->redLight->visible());
}

struct WindowCase {
    float width, height;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WindowCase. A case then prints as 2048x1536 and not as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << static_cast<int>(c.width) << 'x' << static_cast<int>(c.height);
}

// Here the parameter is the window and the level is fixed at 1, whose tick interval changes on
// resume and so shows that the timer was scheduled anew.
class SearchResume : public SearchHarness, public testing::WithParamInterface<WindowCase> {};

TEST_P(SearchResume, SendsTheOverlayAboveTheWindowAndTicksEverySecond) {
    const WindowCase& w = GetParam();
    set_window(w.width, w.height);
    SearchStage* s = start(1, {0});
    step_seconds(1.0);
    tap_pause();
    eng::Menu* back = s->pauseBackMenu;
    const int time = TIME;
    clear_records();
    tap(kPlayX, kPlayY);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    // The back jumps away at once, with no move to wait for, and its target is the same in every
    // window size.
    EXPECT_EQ(back->position(), eng::Vec2(0.f, 100000.f));
    EXPECT_TRUE(s->is_scheduled("timer"));
    EXPECT_TRUE(s->is_scheduled("red_light_action"));

    // Level 1 ticked every 0.5 s from the build; from the resume on, every 1.0 s.
    step_frames(57);
    // Counted from the resume: no tick by frame 57, one by frame 59, still one by frame 118, the
    // second by frame 119. That puts the ticks about 60 frames apart, and a timer scheduled twice
    // would take off more than one.
    EXPECT_EQ(TIME, time);
    step_frames(2);
    EXPECT_EQ(TIME, time - 1);
    step_frames(59);
    EXPECT_EQ(TIME, time - 1);
    step_frames(1);
    EXPECT_EQ(TIME, time - 2);

    // A height of 1000 lies above the 768 of the design space. The 119 frames stepped so far also
    // cover the whole move, so the menus stand on their targets here.
    const float y = 1000.f * s->designScaleY;
    const float xs[] = {512, kPlayX, kMapX, kRefreshX};
    const eng::Menu* menus[] = {s->pausePanelMenu, s->pausePlayMenu, s->pauseMapMenu, s->pauseRefreshMenu};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(menus[i]->position().x, w.width / 1024.f * xs[i]);
        EXPECT_FLOAT_EQ(menus[i]->position().y, y);
    }
    // Out of the window, so none of them still takes a tap.
    EXPECT_GT(s->pausePanelItem->convert_to_world_space(eng::Vec2()).y, w.height);
    clear_records();
    // One pixel below the top edge, straight under the play button, is the nearest a tap in the
    // window can come to it. The try lost below shows that the stage took the tap as a miss.
    press_window(s->pausePlayMenu->position().x, w.height - 1.f);
    release_window(s->pausePlayMenu->position().x, w.height - 1.f);
    EXPECT_EQ(count_sound("button-3.mp3"), 0);
    EXPECT_EQ(s->tries, 4) << "the tap reaches the stage again";
}

// The last two windows stretch the axes unequally, 1024 by 1536 by 1 in x and 2 in y, so a target
// scaled with the wrong axis would show.
INSTANTIATE_TEST_SUITE_P(Search, SearchResume,
                         testing::Values(WindowCase{1024, 768}, WindowCase{2048, 1536}, WindowCase{1024, 1536},
                                         WindowCase{800, 1280}),
                         PrintedName());

TEST_P(SearchPause, ASecondResumeDuringTheMoveStillEndsOnTheTargets) {
    SearchStage* s = start(level(), {0, 0});
    tap_pause();
    tap(kPlayX, kPlayY);
    step_seconds(0.3);
    // Tap the resume button where it is now, on its way.
    const eng::Vec2 at = s->pausePlayMenu->position();
    // The button must still be inside the window, or the tap could not hit it. The window is at
    // design size here, so the menu's position serves as a window coordinate unchanged.
    ASSERT_LT(at.y, 768.f);
    clear_records();
    press_window(at.x, at.y);
    release_window(at.x, at.y);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(s->pauseBackMenu->position(), eng::Vec2(0.f, 100000.f));
    // This is 2.2 s after the first resume, when that move would be over, but only 1.9 s after the
    // second. Not having arrived shows that the second move runs its full length; 0.2 s later it
    // has ended.
    step_seconds(1.9);
    EXPECT_NE(s->pausePlayMenu->position(), eng::Vec2(kPlayX, 1000.f)) << "the second move started anew";
    step_seconds(0.2);
    EXPECT_EQ(s->pausePlayMenu->position(), eng::Vec2(kPlayX, 1000.f));
    EXPECT_EQ(s->pausePanelMenu->position(), eng::Vec2(512.f, 1000.f));
    EXPECT_EQ(s->pauseMapMenu->position(), eng::Vec2(kMapX, 1000.f));
    EXPECT_EQ(s->pauseRefreshMenu->position(), eng::Vec2(kRefreshX, 1000.f));

    // One countdown, at one tick a second.
    clear_records();
    step_seconds(3.0);
    // Both resumes schedule the timer. Two countdowns side by side would beep six times in these 3
    // seconds.
    EXPECT_EQ(count_sound("beep-21.mp3"), 3);
}

TEST_P(SearchPause, ASecondPauseBuildsANewOverlayAndLeavesTheOldOneAway) {
    SearchStage* s = start(level(), {0, 0});
    tap_pause();
    // Kept because the second pause overwrites the member, while the first panel stays in the
    // scene.
    eng::Menu* first_panel = s->pausePanelMenu;
    tap(kPlayX, kPlayY);
    step_frames(1);
    tap_pause();  // the back has gone, so the pause button answers at once
    EXPECT_NE(s->pausePanelMenu, first_panel);
    EXPECT_FALSE(s->is_scheduled("timer"));
    step_seconds(2.5);
    // The pause unschedules the stage's timers but does not halt a move under way, so the old
    // panel still reaches its target.
    EXPECT_EQ(first_panel->position(), eng::Vec2(512.f, 1000.f));
    EXPECT_EQ(s->pausePanelMenu->position(), eng::Vec2(512.f, 384.f));
    // The old overlay is moved away, not removed, so both panels are found.
    EXPECT_EQ(find_by_image("pause_screen_1.png").size(), 2u);
}

TEST_P(SearchPause, RestartOpensTheLevelAfreshAtOnce) {
    const char* const name = facts().stage;
    SearchStage* s = start(level(), {0, 0});
    step_seconds(3.0);
    // Both counters start from 1 so that a reset can be seen. The restart may clear only the one
    // its level uses and must leave the other at 1.
    view2_bomb_count = 1;
    View7_bomb_count = 1;
    tap_pause();
    clear_records();
    tap(kRefreshX, kRefreshY);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    ASSERT_NE(stage(), nullptr);
    // From here on s serves only as an address to compare with; the stage it pointed to has been
    // replaced.
    EXPECT_NE(stage(), s);
    EXPECT_EQ(running_screen_name(), name);
    // No fade, so the new stage is already the running one when the tap returns.
    EXPECT_EQ(scene_starts().back().fade, 0.f);
    EXPECT_EQ(TIME, 60);
    EXPECT_EQ(view2_bomb_count, facts().counter == Counter::view2 ? 0 : 1) << "the new build's reset";
    EXPECT_EQ(View7_bomb_count, facts().counter == Counter::view7 ? 0 : 1);
    EXPECT_EQ(tries_text(), "05");
    EXPECT_FALSE(pause_shown());
}

// Levels 1 and 3 set the countdown back before they open the new stage; it
// shows when that stage cannot be built and the old one stays.
TEST_P(SearchPause, ARestartThatCannotBuildKeepsTheStage) {
    SearchStage* s = start(level(), {});
    step_seconds(3.0);
    // A value other than 60, so a countdown set back can be told from one left alone.
    TIME = 33;
    tap_pause();
    clear_records();
    // Armed only after the overlay is built and right before the tap, so that the one failure
    // falls on the new stage.
    eng::Layer::fail_next_inits(1);
    tap(kRefreshX, kRefreshY);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(stage(), s);
    EXPECT_EQ(TIME, facts().restart_resets_time ? 60 : 33);
}

TEST_P(SearchPause, MapOpensTheLevelMapAndKeepsTheGlobals) {
    start(level(), {0, 0});
    step_seconds(3.0);
    const int time = TIME;
    // Set for contrast with the restart, which clears this counter in the levels that use it;
    // leaving for the map must not.
    view2_bomb_count = 1;
    tap_pause();
    clear_records();
    tap(kMapX, kMapY);
    EXPECT_EQ(count_sound("button-3.mp3"), 1);
    EXPECT_EQ(running_screen_name(), "Level_Screen");
    EXPECT_EQ(scene_starts().back().fade, 0.f);
    EXPECT_EQ(TIME, time);
    EXPECT_EQ(view2_bomb_count, 1);
    EXPECT_EQ(play_touch, 0);
}

TEST_P(SearchPause, GameOverButtonsRestartAndLeave) {
    // The field opens is the screen the button should lead to, and it also picks the TIME expected
    // at the end.
    struct Button {
        float x, y;
        const char* opens;
    };
    const Button buttons[] = {{405, 318, "Level_Screen"}, {669, 308, facts().stage}};
    set_window(2048.f, 1536.f);
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.opens);
        // Each button leaves the stage, so each pass needs a new one.
        SearchStage* s = start(level(), {0, 0});
        // The stage starts with 5 tries, so six misses are sure to use them up.
        for (int i = 0; i < 6; ++i) tap_background(level());
        ASSERT_TRUE(game_over_shown());
        const char* const images[] = {"pause_screen_back.png", "Game_Over_1.png", "Game_Over_home.png",
                                      "Pause_screen_refresh.png"};
        const eng::Menu* menus[] = {s->gameOverBackMenu, s->gameOverTitleMenu, s->gameOverHomeMenu,
                                    s->gameOverRefreshMenu};
        const eng::MenuItemImage* items[] = {s->gameOverBackItem, s->gameOverTitleItem, s->gameOverHomeItem,
                                             s->gameOverRefreshItem};
        const eng::Vec2 centres[] = {{1024, 768}, {1024, 768}, s->design_point(405, 318), s->design_point(669, 308)};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(images[i]);
            EXPECT_EQ(items[i]->normal_image(), images[i]);
            EXPECT_EQ(items[i]->selected_image(), images[i]);
            // The same z in every level, unlike the pause overlay, whose z comes from the level's
            // facts.
            EXPECT_EQ(menus[i]->local_z(), 200);
            EXPECT_EQ(items[i]->has_callback(), i >= 2);
            EXPECT_EQ(menus[i]->position(), centres[i]);
            EXPECT_FLOAT_EQ(menus[i]->scale_x(), 1.f);
            EXPECT_FLOAT_EQ(items[i]->scale_x(), 2.f);
            EXPECT_FLOAT_EQ(items[i]->scale_y(), 2.f);
            EXPECT_EQ(world_position(items[i]), centres[i]);
            if (i > 0) {
                EXPECT_GT(draw_index(menus[i]), draw_index(menus[i - 1]));
            }
        }
        TIME = 33;
        clear_records();
        tap(b.x, b.y);
        EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
        EXPECT_EQ(running_screen_name(), b.opens);
        // Home leaves the countdown at 33 and the restart sets it to 60. The std::string makes
        // this a comparison of text, not of pointers.
        EXPECT_EQ(TIME, std::string(b.opens) == "Level_Screen" ? 33 : 60);
    }
}

TEST_P(SearchPause, AGameOverDueAfterTheExplosionComesOverThePause) {
    SearchStage* s = start(level(), {0, 0});
    // With nothing left on the countdown, the next tick, one interval of this level later, sets
    // off the explosion.
    TIME = 0;
    step_seconds(facts().interval);
    ASSERT_NE(s->explosionParticle, nullptr);
    tap_pause();
    ASSERT_TRUE(pause_shown());
    // The game over is already pending when the pause comes, and stopping the countdown does not
    // cancel it.
    step_seconds(0.5);
    ASSERT_TRUE(game_over_shown());
    // The refresh button is the topmost menu of the pause, so a back drawn over it lies over the
    // whole overlay.
    EXPECT_GT(draw_index(s->gameOverBackMenu), draw_index(s->pauseRefreshMenu));
    tap(405, 318);
    EXPECT_EQ(running_screen_name(), "Level_Screen");
}

INSTANTIATE_TEST_SUITE_P(Search, SearchPause, testing::ValuesIn(all_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

// In levels 2 and 5 a found bomb, raised to z 100, is drawn over the pause
// overlay (z 0); from level 6 on the overlay (z 200) covers it. The game-over
// overlay covers it everywhere.
class SearchOverlayZ : public SearchHarness, public testing::WithParamInterface<int> {};

TEST_P(SearchOverlayZ, ARaisedBombAgainstThePauseAndTheGameOver) {
    const int level = GetParam();
    SearchStage* s = start(level, {});
    tap_place(level, 0, 0);  // bomb 1 found and raised
    ASSERT_EQ(s->bombs[0]->local_z(), 100);
    tap_pause();
    for (eng::Menu* menu : {s->pauseBackMenu, s->pausePanelMenu, s->pauseRefreshMenu}) {
        // The raised bomb's z of 100 lies between the two overlay heights: above 0, below 200.
        if (level_facts(level).pause_z == 0) {
            EXPECT_LT(draw_index(menu), draw_index(s->bombs[0]));
        } else {
            EXPECT_GT(draw_index(menu), draw_index(s->bombs[0]));
        }
    }
    // The misses below must reach the stage, so the overlay has to go first; its move takes about
    // 2 s.
    tap(kPlayX, kPlayY);
    step_seconds(2.1);  // the panel is out of the way
    for (int i = 0; i < 6; ++i) tap_background(level);
    ASSERT_TRUE(game_over_shown());
    EXPECT_GT(draw_index(s->gameOverBackMenu), draw_index(s->bombs[0]));
    // Only the found bomb is raised; the second keeps its z.
    EXPECT_EQ(s->bombs[1]->local_z(), 0);
}

// Only levels with several bombs: the test reads bombs[1], and one find must not complete the set
// and end the hunt.
INSTANTIATE_TEST_SUITE_P(Search, SearchOverlayZ, testing::ValuesIn(multi_bomb_levels()),
                         [](const testing::TestParamInfo<int>& info) { return level_name(info.param); });

}  // namespace
