// The level map as the player sees it: locks from the saved progress, the
// home button, the level buttons, and the intro after the title's play.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/game_state.h"
#include "common/scene_links.h"
#include "screens/home_screen.h"
#include "screens/level_screen.h"
#include "tests/support/harness.h"
#include "tests/support/level_facts.h"

namespace {

// Both are points of the 1024 x 768 design canvas. The tests pass them to tap() as they stand,
// whatever the window size, and send them through design_point() when they compare node positions.
const eng::Vec2 kHome{942.f, 599.f};
const eng::Vec2 kSkip{736.f, 293.f};
// The map's own nodes before its level buttons: the background and home.
constexpr std::size_t kNodesBeforeTheLevels = 2;

class LevelScreenTest : public GameHarness {
protected:
    // Sets play_touch before the scene is made, because the map decides on its intro while it is
    // being built. The null check here does not stop the test, so a caller that reads the map
    // needs its own ASSERT_NE.
    Level_Screen* build(bool from_play = false) {
        play_touch = from_play ? 1 : 0;
        run_scene(Level_Screen::scene());
        // A null result covers both a scene that was not made and a running screen of some other
        // type.
        auto* map = dynamic_cast<Level_Screen*>(screen());
        EXPECT_NE(map, nullptr);
        return map;
    }
    // A window point of the design canvas's intro layout.
    eng::Vec2 at(const Level_Screen* map, float x, float y) const { return map->design_point(x, y); }
    // Applies the whole world transform to the node's unscaled content box, so the scales and
    // positions of its parents count as well as its own. The intro's items need this, since their
    // menus carry the position.
    static eng::Rect world_box(const eng::Node* node) {
        const eng::Size s = node->content_size();
        return node->node_to_world_transform().apply(eng::Rect(0.f, 0.f, s.width, s.height));
    }
};

// --- locks ---------------------------------------------------------------------

// A count as a case gives it: from 0, or from the last level of the list.
struct Count {
    std::int64_t value;
    // When set, value is an offset from the last level, so -1 means the level before the last and
    // 0 the last itself.
    bool from_last = false;
    // With 12 levels, a plain 3 gives 3 and last(-2) gives 10. The sum is made in 64 bits, and the
    // cases at INT_MIN and INT_MAX are plain counts that pass through unchanged.
    std::int64_t of(int levels) const { return from_last ? levels + value : value; }
};
// Keeps the cases near the end of the list true when levels are added, as no case has to name the
// level count.
constexpr Count last(int offset = 0) { return {offset, true}; }

struct UnlockCase {
    const char* name;
    Count selection;  // Level_Selection
    Count bright;     // the levels, from level 1 on, bright on the map
};

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockRuleTest : public LevelScreenTest, public ::testing::WithParamInterface<UnlockCase> {};

// Walks the whole map for one saved value: a bright level must click and open its stage, while a
// dim one must leave no sound, no log line and no scene start.
TEST_P(UnlockRuleTest, BrightLevelsOpenTheirStageAndDimOnesDoNothing) {
    const int levels = level_count();
    const auto selection = static_cast<std::int32_t>(GetParam().selection.of(levels));
    const int bright = static_cast<int>(GetParam().bright.of(levels));
    Level_Selection = selection;
    // The expected rule is selection + 1, held between 1 and the level count: -1 would give 0 and
    // is raised to 1, 3 gives 4, and INT_MAX gives the level count, so the addition must not
    // overflow on the way.
    EXPECT_EQ(unlocked_level_count(selection), bright);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // A new map for each level, because the tap on a bright level in the pass before has
        // replaced the screen and the old pointer can no longer be used.
        Level_Screen* map = build();
        ASSERT_NE(map, nullptr);
        const bool open = level <= bright;
        EXPECT_EQ(map->levelButtons[level - 1]->opacity(), open ? 255 : 100);
        // Scene starts are compared by growth, not by an absolute count: clear_records() on the
        // next line empties the sounds and log lines but leaves the scene starts in place.
        const std::size_t starts = scene_starts().size();
        clear_records();

        const ChainTap button = level_button(level);
        tap(button.x, button.y);
        if (!open) {
            EXPECT_TRUE(sounds().empty());
            EXPECT_TRUE(log_lines().empty());
            EXPECT_EQ(scene_starts().size(), starts);
            continue;
        }
        EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
        // Has to be an ASSERT, since the lines below read back() and would otherwise judge the
        // map's own start.
        ASSERT_EQ(scene_starts().size(), starts + 1);
        EXPECT_EQ(scene_starts().back().name, level_facts(level).stage);
        // A fade of 0 means the stage replaces the map at once, which is why the running screen
        // can be checked with no time stepped.
        EXPECT_EQ(scene_starts().back().fade, 0.f);
        EXPECT_EQ(running_screen_name(), level_facts(level).stage);
    }
}

// The levels cleared and the one after them are bright, level 1 always, and
// never more than the map has: the last level's build sets Level_Selection
// to the last level in memory.
INSTANTIATE_TEST_SUITE_P(LevelSelection, UnlockRuleTest,
                         ::testing::Values(UnlockCase{"LowestValue", {INT_MIN}, {1}}, UnlockCase{"Negative", {-1}, {1}},
                                           UnlockCase{"NothingCleared", {0}, {1}}, UnlockCase{"FirstCleared", {1}, {2}},
                                           UnlockCase{"TwoCleared", {2}, {3}}, UnlockCase{"ThreeCleared", {3}, {4}},
                                           UnlockCase{"FourCleared", {4}, {5}}, UnlockCase{"FiveCleared", {5}, {6}},
                                           UnlockCase{"SixCleared", {6}, {7}},
                                           UnlockCase{"AllButTheLastThreeCleared", last(-3), last(-2)},
                                           UnlockCase{"AllButTheLastTwoCleared", last(-2), last(-1)},
                                           UnlockCase{"AllButTheLastCleared", last(-1), last()},
                                           UnlockCase{"EveryLevelInMemory", last(), last()},
                                           UnlockCase{"PastTheLastLevel", last(1), last()},
                                           UnlockCase{"HighestValue", {INT_MAX}, last()}),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

// A level added to the game comes to the map with its link: the map makes a
// button for every linked level, unlocks it by the same rule and opens it.
TEST_F(LevelScreenTest, EveryLinkedLevelGetsAButtonThatOpensItsStage) {
    // Works on a copy of the wired links, which takes effect only once it is handed back through
    // wire_scene_links().
    SceneLinks links = scene_links();
    const std::size_t levels = links.levels.size();
    // The added level borrows an existing picture and opens the title, so its arrival can be told
    // from the other levels by the name Home_Screen.
    links.levels.push_back({{"Level_1.png", 500.f, 650.f}, &Home_Screen::scene});
    wire_scene_links(links);
    // The upper limit must follow the longer list. With 12 levels before the addition, 12 cleared
    // now gives 13, 11 gives 12, and INT_MAX stops at 13.
    EXPECT_EQ(unlocked_level_count(static_cast<std::int32_t>(levels)), static_cast<int>(levels) + 1);
    EXPECT_EQ(unlocked_level_count(static_cast<std::int32_t>(levels) - 1), static_cast<int>(levels));
    EXPECT_EQ(unlocked_level_count(INT_MAX), static_cast<int>(levels) + 1);

    // One short of what the new level needs: levels - 1 cleared makes the first levels buttons
    // bright and leaves the added one, at levels + 1, dim.
    Level_Selection = static_cast<std::int32_t>(levels) - 1;
    Level_Screen* map = build();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->levelButtons.size(), levels + 1);
    EXPECT_EQ(map->levelButtons.back()->opacity(), 100) << "locked until the level before it is cleared";
    EXPECT_EQ(map->levelButtons.back()->position(), map->design_point(500.f, 650.f));
    EXPECT_EQ(map->children().size(), kNodesBeforeTheLevels + levels + 1);

    // Clearing the level before it opens the added one. The map is built again after the change,
    // and the pointer is taken anew because the first map has been replaced.
    Level_Selection = static_cast<std::int32_t>(levels);
    map = build();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->levelButtons.back()->opacity(), 255);
    clear_records();
    tap(500.f, 650.f);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

// --- the map itself ---------------------------------------------------------------

TEST_F(LevelScreenTest, HidesTheBannerAndLaysOutTheButtons) {
    // The window is set before the build because the map takes its scales from it: 1280 / 1024 =
    // 1.25 across and 720 / 768 = 0.9375 up. Two different scales also show up a mix of x and y.
    set_window(1280.f, 720.f);
    Level_Screen* map = build();
    ASSERT_NE(map, nullptr);
    // Exactly one ad call, so the map must not show the banner or hide it twice while it is built.
    ASSERT_EQ(ad_calls().size(), 1u);
    EXPECT_EQ(ad_calls()[0].kind, eng::AdCall::Kind::banner_hide);
    EXPECT_EQ(ad_calls()[0].argument, 1);
    EXPECT_TRUE(logged("Width=1280.000000"));
    EXPECT_TRUE(logged("Height=720.000000"));
    EXPECT_EQ(image_of(map->background), "map_BG.png");
    EXPECT_EQ(map->background->position(), eng::Vec2(640.f, 360.f));
    EXPECT_EQ(image_of(map->homeButton), "Game_Over_home.png");
    EXPECT_EQ(map->homeButton->position(), map->design_point(kHome.x, kHome.y));
    EXPECT_FLOAT_EQ(map->homeButton->scale_x(), 1.25f);
    EXPECT_FLOAT_EQ(map->homeButton->scale_y(), 0.9375f);
    const auto levels = static_cast<std::size_t>(level_count());
    ASSERT_EQ(map->levelButtons.size(), levels);
    for (std::size_t i = 0; i < levels; ++i) {
        // level_button() counts levels from 1 while levelButtons counts from 0, hence the shift by
        // one here and in the picture's name.
        const ChainTap button = level_button(static_cast<int>(i) + 1);
        EXPECT_EQ(image_of(map->levelButtons[i]), "Level_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(map->levelButtons[i]->position(), map->design_point(button.x, button.y));
        EXPECT_FLOAT_EQ(map->levelButtons[i]->scale_x(), 1.25f);
        EXPECT_FLOAT_EQ(map->levelButtons[i]->scale_y(), 0.9375f);
    }
    // Drawn in order: background, home, then the levels from level 1, all at z 0.
    const std::vector<eng::Node*>& c = map->children();
    ASSERT_EQ(c.size(), kNodesBeforeTheLevels + levels);
    EXPECT_EQ(c[0], map->background);
    EXPECT_EQ(c[1], map->homeButton);
    for (std::size_t i = 0; i < levels; ++i) EXPECT_EQ(c[i + kNodesBeforeTheLevels], map->levelButtons[i]);
    // With equal z the order of the children alone decides what lies on top, so the order checked
    // above holds on screen only while no node has a z of its own.
    for (const eng::Node* node : c) EXPECT_EQ(node->local_z(), 0);
}

TEST_F(LevelScreenTest, HomeClicksAndOpensTheTitle) {
    build();
    clear_records();
    tap(kHome.x, kHome.y);
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(running_screen_name(), "Home_Screen");
    EXPECT_EQ(scene_starts().back().fade, 0.f);
}

// Twenty seconds is longer than the wait for the last text step, so an introStep still at 0 shows
// that no intro step was scheduled, not merely that no menu was made.
TEST_F(LevelScreenTest, ArrivalFromAStageShowsNoIntro) {
    Level_Screen* map = build(false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->introBackMenu, nullptr);
    // The map's home and level buttons are not Menu nodes, so a Menu found anywhere in the scene
    // would belong to the intro.
    for (eng::Node* node : all_nodes()) EXPECT_EQ(dynamic_cast<eng::Menu*>(node), nullptr);
    step_seconds(20.0);
    EXPECT_EQ(map->introStep, 0);
}

// The build must use up play_touch, or the intro would come back on the next arrival from a stage.
TEST_F(LevelScreenTest, IntroShowsOnlyOnTheArrivalThroughPlay) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->introBackMenu, nullptr);
    EXPECT_EQ(play_touch, 0);
    // Runs the scene directly instead of through build(), which would set play_touch to 0 itself
    // and hide a flag that the map had left standing.
    run_scene(Level_Screen::scene());
    auto* again = dynamic_cast<Level_Screen*>(screen());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->introBackMenu, nullptr);
}

// A failed change of screen must leave the running map in place and still able to answer.
TEST_F(LevelScreenTest, TitleThatCannotBeMadeKeepsTheMap) {
    Level_Screen* map = build();
    clear_records();
    // Only the next layer init fails. The first tap spends that failure, so the second tap goes
    // through and shows that the home button was not left disabled by the first.
    eng::Layer::fail_next_inits(1);
    tap(kHome.x, kHome.y);
    EXPECT_TRUE(logged("could not create Home_Screen; keeping the running screen"));
    EXPECT_EQ(screen(), map);
    tap(kHome.x, kHome.y);
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

// --- intro --------------------------------------------------------------------------

TEST_F(LevelScreenTest, IntroOverlayLiesOverTheMapInItsOrder) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    const std::vector<eng::Node*>& c = map->children();
    // The intro's nodes follow the last level button, so this index moves with the level count.
    const std::size_t intro = kNodesBeforeTheLevels + static_cast<std::size_t>(level_count());
    // Three menus (back, panel, skip) and then the four texts. The count is asserted first because
    // the lines below index up to the last child.
    ASSERT_EQ(c.size(), intro + 3u + 4u);
    EXPECT_EQ(c[intro], map->introBackMenu);
    EXPECT_EQ(c[intro + 1], map->introPanelMenu);
    EXPECT_EQ(c[intro + 2], map->introSkipMenu);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c[intro + 3 + i], map->introTexts[i]);
    EXPECT_EQ(image_of(map->introBackItem), "Level_Intro_back.png");
    EXPECT_EQ(image_of(map->introPanelItem), "Level_Intro_1.png");
    EXPECT_EQ(image_of(map->introSkipItem), "Level_Intro_skip.png");
    EXPECT_EQ(map->introSkipItem->tag(), Level_Screen::kSkipTag);
    EXPECT_EQ(map->introBackMenu->position(), eng::Vec2(512.f, 384.f));
    EXPECT_EQ(map->introPanelMenu->position(), eng::Vec2(512.f, 384.f));
    EXPECT_EQ(map->introSkipMenu->position(), eng::Vec2(736.f, 293.f));
}

// On a window stretched unevenly, positions must go through the design scales both when a text
// first appears and when a later step moves it.
TEST_F(LevelScreenTest, IntroScalesItsItemsAndTextsOnAStretchedWindow) {
    set_window(1280.f, 720.f);
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->introBackMenu->position(), eng::Vec2(640.f, 360.f));
    EXPECT_EQ(map->introPanelMenu->position(), eng::Vec2(640.f, 360.f));
    EXPECT_EQ(map->introSkipMenu->position(), map->design_point(736.f, 293.f));
    // The menus stand unscaled; their items and the texts take the design scales.
    for (const eng::Node* menu : {map->introBackMenu, map->introPanelMenu, map->introSkipMenu}) {
        EXPECT_EQ(menu->scale_x(), 1.f);
        EXPECT_EQ(menu->scale_y(), 1.f);
    }
    // The items and the texts are gathered into one list because both must carry the scale
    // themselves, their parents having none to pass on.
    std::vector<const eng::Node*> scaled = {map->introBackItem, map->introPanelItem, map->introSkipItem};
    for (const eng::Sprite* text : map->introTexts) scaled.push_back(text);
    for (const eng::Node* node : scaled) {
        EXPECT_FLOAT_EQ(node->scale_x(), 1.25f);
        EXPECT_FLOAT_EQ(node->scale_y(), 0.9375f);
    }
    // The back covers the whole window, so it keeps every tap from the map.
    const eng::Rect back = world_box(map->introBackItem);
    EXPECT_LE(back.min_x(), 0.f);
    EXPECT_LE(back.min_y(), 0.f);
    EXPECT_GE(back.max_x(), 1280.f);
    EXPECT_GE(back.max_y(), 720.f);

    // Step 1 brought A and B in; C and D wait above the canvas until 0.5 s.
    EXPECT_EQ(map->introTexts[2]->position(), map->design_point(511.f, 1000.f));
    EXPECT_EQ(map->introTexts[3]->position(), map->design_point(234.f, 1000.f));
    EXPECT_EQ(map->introTexts[0]->position(), map->design_point(236.f, 496.f));
    EXPECT_EQ(map->introTexts[1]->position(), map->design_point(528.f, 497.f));
    // Past the 0.5 s mark, so the second half of the step has placed C and D, each at its own
    // height.
    step_seconds(0.6);
    EXPECT_EQ(map->introTexts[2]->position(), map->design_point(511.f, 406.f));
    EXPECT_EQ(map->introTexts[3]->position(), map->design_point(234.f, 423.f));
    // Steps by the time left on the clock rather than by a fixed length, which lands at 10.1 s,
    // just after the step due at 10.0.
    step_seconds(10.1 - now());
    ASSERT_EQ(map->introStep, 5);
    // C and D do not return to their first places at this step: C stands at x 530 instead of 511,
    // and D at y 418 instead of 423.
    EXPECT_EQ(map->introTexts[2]->position(), map->design_point(530.f, 406.f));
    EXPECT_EQ(map->introTexts[3]->position(), map->design_point(234.f, 418.f));
}

struct TextAt {
    float x, y;
    const char* image;
};
// The state expected at one moment of the test clock. The samples must be listed in rising time,
// since the test steps forward by the difference between at and now().
struct IntroSample {
    double at;
    int step;
    TextAt text[4];  // A, B, C, D in design points
};
// Above the 768 units of the design canvas, so a text at this height is out of view.
constexpr float kOut = 1000.f;
const char* const kT1 = "Level_Intro_text_1.png";
const char* const kT2 = "Level_Intro_text_2.png";
const char* const kT3 = "Level_Intro_text_3.png";

// Where a move ends, within rounding.
void expect_near(const eng::Node* node, float x, float y) {
    EXPECT_NEAR(node->position().x, x, 0.01f);
    EXPECT_NEAR(node->position().y, y, 0.01f);
}

// Everything of the intro at its exit point, with no step left to come.
void expect_intro_gone(Level_Screen* map) {
    // The back is put far away in one jump and can be compared exactly. The panel, the skip and
    // the texts travel to their exit points, so they are compared with a tolerance and need about
    // two seconds to arrive.
    EXPECT_EQ(map->introBackMenu->position(), eng::Vec2(0.f, 100000.f));
    expect_near(map->introPanelMenu, 512.f, 1000.f);
    expect_near(map->introSkipMenu, 736.f, 1000.f);
    // The texts leave by the x of their first places, in the order A to D. C therefore ends at 511
    // even when it stood at 530 or 500 before.
    const float exit_x[4] = {236.f, 528.f, 511.f, 234.f};
    for (int i = 0; i < 4; ++i) expect_near(map->introTexts[i], exit_x[i], 1000.f);
    // Both schedules must be gone: a step left pending would put texts back on the map after the
    // exit.
    EXPECT_FALSE(map->is_scheduled("Intro_Text_Action"));
    EXPECT_FALSE(map->is_scheduled("load_intro_text2"));
}

// Steps fall every 2 s, and introStep counts those that have run: 0 until 2.0 s, 3 after 6.0 s, 8
// after 16.0 s. Steps 3 and 6 take the texts out, and the steps after them bring new pictures in.
TEST_F(LevelScreenTest, IntroTimelineBringsTheTextsInAndOutThenLeaves) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    const IntroSample samples[] = {
        {0.1, 0, {{236, 496, kT1}, {528, 497, kT2}, {511, kOut, kT3}, {234, kOut, kT1}}},
        {0.6, 0, {{236, 496, kT1}, {528, 497, kT2}, {511, 406, kT3}, {234, 423, kT1}}},
        {2.6, 1, {{236, 496, kT1}, {528, 497, kT2}, {511, 406, kT3}, {234, 423, kT1}}},
        {4.1, 2, {{236, 496, kT1}, {528, 497, kT2}, {511, 406, kT3}, {234, 423, kT1}}},
        {6.1, 3, {{236, kOut, kT1}, {528, kOut, kT2}, {511, kOut, kT3}, {234, kOut, kT1}}},
        {8.1, 4, {{236, 496, kT1}, {528, 497, "Level_Intro_text_4.png"}, {511, kOut, kT3}, {234, kOut, kT1}}},
        {10.1,
         5,
         {{236, 496, kT1},
          {528, 497, "Level_Intro_text_4.png"},
          {530, 406, "Level_Intro_text_5.png"},
          {234, 418, kT1}}},
        {12.1,
         6,
         {{236, kOut, kT1},
          {528, kOut, "Level_Intro_text_4.png"},
          {511, kOut, "Level_Intro_text_5.png"},
          {234, kOut, kT1}}},
        {14.1,
         7,
         {{236, 496, kT1},
          {528, 497, "Level_Intro_text_6.png"},
          {511, kOut, "Level_Intro_text_5.png"},
          {234, kOut, kT1}}},
        {16.1,
         8,
         {{236, 496, kT1},
          {528, 497, "Level_Intro_text_6.png"},
          {500, 406, "Level_Intro_text_7.png"},
          {234, 414, kT1}}},
        {17.9,
         8,
         {{236, 496, kT1},
          {528, 497, "Level_Intro_text_6.png"},
          {500, 406, "Level_Intro_text_7.png"},
          {234, 414, kT1}}},
    };
    for (const IntroSample& s : samples) {
        // Each wait is worked out from the clock, so rounding to whole frames does not add up over
        // the samples.
        step_seconds(s.at - now());
        SCOPED_TRACE("t=" + std::to_string(now()));
        EXPECT_EQ(map->introStep, s.step);
        for (int i = 0; i < 4; ++i) {
            // Exact comparison holds because the window has the canvas's own size and the steps
            // place the texts at once: 0.1 s after step 3 they already stand at y 1000.
            EXPECT_EQ(map->introTexts[i]->position(), eng::Vec2(s.text[i].x, s.text[i].y)) << "text " << i;
            EXPECT_EQ(image_of(map->introTexts[i]), s.text[i].image) << "text " << i;
        }
    }
    // Step 9 at 18.0 s starts the exit. The back is away at once, so the map is uncovered while
    // the other nodes are still moving.
    step_seconds(18.1 - now());
    EXPECT_EQ(map->introStep, 9);
    EXPECT_EQ(map->introBackMenu->position(), eng::Vec2(0.f, 100000.f));
    // Two seconds later the moves have ended and step 10 has run. The five seconds that follow
    // show that the counter stops there.
    step_seconds(20.2 - now());
    EXPECT_EQ(map->introStep, 10);
    expect_intro_gone(map);
    step_seconds(5.0);
    EXPECT_EQ(map->introStep, 10);

    // The map works from then on.
    clear_records();
    tap(kHome.x, kHome.y);
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

TEST_F(LevelScreenTest, SkipBeforeTheSecondHalfOfStepOneLeavesNoTextBehind) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    // Before 0.5 s, so A and B are in while the half of the step that brings C and D is still
    // pending.
    step_seconds(0.3);
    clear_records();
    tap(kSkip.x, kSkip.y);
    // The skip makes no click, unlike the map's own buttons.
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(map->introBackMenu->position(), eng::Vec2(0.f, 100000.f));
    EXPECT_FALSE(map->is_scheduled("load_intro_text2"));
    // C and D never come in.
    for (int f = 0; f < 60; ++f) {
        // Looks after every single frame, because C or D coming in for a moment and then being
        // carried off would be missed by a check at the end.
        step_frames(1);
        EXPECT_NE(map->introTexts[2]->position(), eng::Vec2(511.f, 406.f));
        EXPECT_NE(map->introTexts[3]->position(), eng::Vec2(234.f, 423.f));
    }
    step_seconds(2.0);
    expect_intro_gone(map);
    // Long enough for several more steps to fall due. The counter still at 0 and B's first picture
    // show that none of them ran.
    step_seconds(10.0);
    expect_intro_gone(map);
    EXPECT_EQ(map->introStep, 0);
    EXPECT_EQ(image_of(map->introTexts[1]), kT2);
}

TEST_F(LevelScreenTest, SkipAfterTheFirstRepeatCancelsItsPendingSecondHalf) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    step_seconds(2.2);  // step 1 ran again at 2.0; its second half is due at 2.5
    ASSERT_EQ(map->introStep, 1);
    // Makes sure there is something to cancel, as the check after the tap would otherwise pass
    // without proving anything.
    ASSERT_TRUE(map->is_scheduled("load_intro_text2"));
    tap(kSkip.x, kSkip.y);
    EXPECT_FALSE(map->is_scheduled("load_intro_text2"));
    step_seconds(2.2);
    expect_intro_gone(map);
    step_seconds(6.0);
    expect_intro_gone(map);
    EXPECT_EQ(map->introStep, 1);
}

// At 7.0 s step 3 has taken the texts out and step 4 is due at 8.0. A step that survived the skip
// would change B's picture, so the pictures are checked as well as the places.
TEST_F(LevelScreenTest, SkipWhileTheTextsAreOutStopsEveryLaterStep) {
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    step_seconds(7.0);
    ASSERT_EQ(map->introStep, 3);
    tap(kSkip.x, kSkip.y);
    step_seconds(5.0);
    expect_intro_gone(map);
    EXPECT_EQ(map->introStep, 3);
    EXPECT_EQ(image_of(map->introTexts[1]), kT2);  // step 4 never came
    EXPECT_EQ(image_of(map->introTexts[2]), kT3);
}

TEST_F(LevelScreenTest, IntroKeepsTapsFromTheMapBeneath) {
    // Makes every level bright. With a dim level under the tap, silence would prove nothing about
    // the intro holding the tap back.
    Level_Selection = level_count() - 1;
    Level_Screen* map = build(true);
    ASSERT_NE(map, nullptr);
    // Between the second half of the step at 0.5 s and the next step at 2.0 s, so nothing moves
    // while the taps are made.
    step_seconds(1.0);
    clear_records();
    // Level 3 under the panel, home under the back, and a drag over both.
    tap(level_button(3).x, level_button(3).y);
    tap(kHome.x, kHome.y);
    press(100.f, 700.f);
    move(200.f, 650.f);
    release(200.f, 650.f);
    tap(512.f, 384.f);  // the panel
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(screen(), map);
    // The taps must not close the intro either: its steps are still running.
    EXPECT_TRUE(map->is_scheduled("Intro_Text_Action"));

    // Once the intro has flown off, the same taps reach the map.
    tap(kSkip.x, kSkip.y);
    step_seconds(2.1);
    tap(kHome.x, kHome.y);
    // The records were last cleared before the blocked taps, so this single click also confirms
    // that those taps and the skip stayed silent.
    EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

TEST_F(LevelScreenTest, IntroLeavesTheTopOfEveryWindowTallOnesToo) {
    // Sizes of several shapes, from 16:9 to the taller 5:4 of 1280 x 1024, since an exit height
    // that clears one shape may fall short in another.
    const eng::Size windows[] = {{1024.f, 768.f},  {1280.f, 720.f},  {1920.f, 1080.f},
                                 {2048.f, 1536.f}, {1280.f, 1024.f}, {2560.f, 1600.f}};
    for (const eng::Size& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        set_window(w.width, w.height);
        Level_Screen* map = build(true);
        ASSERT_NE(map, nullptr);
        step_seconds(0.3);
        tap(kSkip.x, kSkip.y);
        step_seconds(2.1);
        // Only the exit height follows the window: 1000 design units become 937.5 at 720 high and
        // about 2083.3 at 1600 high, while x ends at 512 in each size.
        expect_near(map->introPanelMenu, 512.f, 1000.f * map->designScaleY);
        const eng::Node* gone[] = {map->introBackItem, map->introPanelItem, map->introSkipItem, map->introTexts[0],
                                   map->introTexts[1], map->introTexts[2],  map->introTexts[3]};
        // Measures the lower edge of each drawn box, because a node whose position is above the
        // window can still hang down into it.
        for (const eng::Node* node : gone) EXPECT_GE(world_box(node).min_y(), w.height);
        // The map beneath answers everywhere, the skip's old place included.
        clear_records();
        tap(kSkip.x, kSkip.y);
        EXPECT_EQ(sounds(), std::vector<std::string>{"button-3.mp3"});
        // A level button lies beneath the skip's old place, so a tap there opens that level's
        // stage once the skip has left.
        EXPECT_EQ(running_screen_name(), "View_1");
    }
}

}  // namespace
