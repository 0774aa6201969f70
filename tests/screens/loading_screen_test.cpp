// The loading screen as the player sees it: banner, picture, a bar that
// fills in ten seconds with its percentage, blinking dots, then the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/loading_screen.h"
#include "tests/support/harness.h"

namespace {

class LoadingScreenTest : public GameHarness {
protected:
    // A screen of another type gives null and a failure that does not stop the test, so callers
    // that use the pointer assert it again.
    LoadingScreen* build() {
        run_scene(LoadingScreen::createScene());
        auto* loading = dynamic_cast<LoadingScreen*>(screen());
        EXPECT_NE(loading, nullptr);
        return loading;
    }
};

TEST_F(LoadingScreenTest, BuildShowsTheBannerPictureLabelAndEmptyBar) {
    LoadingScreen* loading = build();
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(ad_calls().size(), 1u);
    EXPECT_EQ(ad_calls()[0].kind, eng::AdCall::Kind::banner_show);
    EXPECT_EQ(ad_calls()[0].argument, 1);
    EXPECT_TRUE(logged("1024"));

    // Drawing order: background, landscape, three dots, label, frame, bar.
    std::vector<std::string> order;
    for (eng::Node* child : loading->children()) {
        // A label has no picture to name, so it is entered by its type and the order can be
        // compared as one list.
        order.push_back(dynamic_cast<eng::Label*>(child) ? "label" : image_of(child));
    }
    const std::vector<std::string> expected = {"Main_Screen_bg.png", "loading_landscape.png", "Loadinddot.png",
                                               "Loadinddot.png",     "Loadinddot.png",        "label",
                                               "Loadindbar_1.png",   "Loadindbar_2.png"};
    EXPECT_EQ(order, expected);

    // The text set at build has two spaces before the sign, while the counted texts have one. The
    // counting test relies on this to tell the starting text from the first tick's "0 %".
    EXPECT_EQ(loading->percentLabel->string(), "0  %");
    EXPECT_EQ(loading->percentLabel->font_file(), "fonts/arial.ttf");
    EXPECT_EQ(loading->percentLabel->font_size(), 30.f);
    EXPECT_EQ(loading->percentLabel->h_align(), eng::TextHAlign::center);
    EXPECT_EQ(loading->percentLabel->v_align(), eng::TextVAlign::top);
    EXPECT_EQ(loading->progressBar->percentage(), 0.f);
    EXPECT_EQ(loading->progressBar->type(), eng::ProgressTimer::Type::bar);
    EXPECT_EQ(loading->progressBar->midpoint(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(loading->progressBar->bar_change_rate(), eng::Vec2(1.f, 0.f));
    const float dot_x[3] = {675.f, 695.f, 715.f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loading->loadingDots[i]->position(), eng::Vec2(dot_x[i], 440.f));
        EXPECT_FALSE(loading->loadingDots[i]->visible());
    }
}

// The label's position follows the window but its scale stays 1: design point 513, 381 becomes
// 641.25, 357.1875 with the text at its own size.
TEST_F(LoadingScreenTest, ScalesByTheVisibleSizeButNotItsLabel) {
    set_window(1280.f, 720.f);
    LoadingScreen* loading = build();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(logged("1280"));
    struct Expected {
        const eng::Node* node;
        const char* what;
        eng::Vec2 at;  // window units: design point x 1.25, y x 0.9375
        // False for the label alone, whose scales are then expected to be 1.
        bool scaled;
    };
    const Expected expected[] = {
        {loading->background, "background", {640.f, 360.f}, true},
        {loading->landscape, "landscape", {640.f, 360.f}, true},
        {loading->loadingDots[0], "dot 1", {843.75f, 412.5f}, true},
        {loading->loadingDots[1], "dot 2", {868.75f, 412.5f}, true},
        {loading->loadingDots[2], "dot 3", {893.75f, 412.5f}, true},
        {loading->percentLabel, "label", {641.25f, 357.1875f}, false},
        {loading->barFrame, "bar frame", {641.25f, 281.25f}, true},
        {loading->progressBar, "bar", {647.5f, 281.25f}, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.what);
        ASSERT_NE(e.node, nullptr);
        EXPECT_FLOAT_EQ(e.node->position().x, e.at.x);
        EXPECT_FLOAT_EQ(e.node->position().y, e.at.y);
        EXPECT_FLOAT_EQ(e.node->scale_x(), e.scaled ? 1.25f : 1.f);
        EXPECT_FLOAT_EQ(e.node->scale_y(), e.scaled ? 0.9375f : 1.f);
    }
}

TEST_F(LoadingScreenTest, LabelCountsToNinetyNineAndTheTitleComesTheTickAfterTheBarIsFull) {
    LoadingScreen* loading = build();
    ASSERT_NE(loading, nullptr);
    // Starts with the text set at build, so the list holds one entry more than the number of ticks
    // seen.
    std::vector<std::string> shown = {loading->percentLabel->string()};
    double full_at = -1.0;
    // Ends when the title starts as a second scene. The 12 s limit keeps the loop from running on
    // if that never happens.
    while (scene_starts().size() == 1 && now() < 12.0) {
        // The label and bar belong to the loading screen while it exists.
        step_frames(1);
        if (scene_starts().size() > 1) break;
        const std::string text = loading->percentLabel->string();
        // A tick lasts several frames, so only changes of the text are recorded.
        if (text != shown.back()) {
            shown.push_back(text);
            // After tick k the label shows k - 1 and the bar stands at k.
            EXPECT_EQ(loading->progressBar->percentage(), static_cast<float>(shown.size() - 1));
        }
        // The negative start value marks the time as not yet set, so only the first frame with a
        // full bar is kept.
        if (full_at < 0.0 && loading->progressBar->percentage() == 100.f) full_at = now();
    }
    ASSERT_EQ(shown.size(), 101u);
    EXPECT_EQ(shown.front(), "0  %");
    // Entry 0 is the starting text, so entry 1 must be "0 %" and entry 100 "99 %". The label never
    // reaches 100.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(shown[static_cast<std::size_t>(k) + 1], std::to_string(k) + " %");

    ASSERT_EQ(scene_starts().size(), 2u);
    const SceneStart& title = scene_starts()[1];
    EXPECT_EQ(title.name, "Home_Screen");
    EXPECT_EQ(title.fade, 1.0f);
    EXPECT_NEAR(full_at, 10.0, 0.05);
    // One more 0.1 s tick finds the bar full; the change follows at once.
    EXPECT_GE(title.time, full_at + 0.1 - 1e-6);
    // Two frames of slack allow for the tick and the scene change being handled on whole frames.
    EXPECT_LE(title.time, full_at + 0.1 + 2.0 / 60.0);

    // Both screens run through the fade, then the loading screen is gone.
    EXPECT_TRUE(eng::Director::instance().in_transition());
    // Just longer than the one-second fade.
    step_seconds(1.05);
    EXPECT_FALSE(eng::Director::instance().in_transition());
    EXPECT_EQ(running_screen_name(), "Home_Screen");
}

// The samples stand on both sides of each change: dot 1 comes on between 1.9 and 2.1 s, dot 2 by
// 2.4, dot 3 by 2.6, and all go off between 2.9 and 3.1. Later samples find the same pattern 1.5 s
// on, as 2.4 and 3.9 do.
TEST_F(LoadingScreenTest, DotsComeOnOneAfterAnotherAndGoOffTogether) {
    LoadingScreen* loading = build();
    ASSERT_NE(loading, nullptr);
    struct Sample {
        double at;
        bool dot[3];
    };
    // Cycles of 1.5 s start 1.5 s after the build.
    const Sample samples[] = {
        {0.2, {false, false, false}}, {1.4, {false, false, false}}, {1.9, {false, false, false}},
        {2.1, {true, false, false}},  {2.4, {true, true, false}},   {2.6, {true, true, true}},
        {2.9, {true, true, true}},    {3.1, {false, false, false}}, {3.4, {false, false, false}},
        {3.6, {true, false, false}},  {3.9, {true, true, false}},   {4.2, {true, true, true}},
        {4.6, {false, false, false}}, {5.2, {true, false, false}},  {5.9, {true, true, true}},
    };
    for (const Sample& s : samples) {
        // Waits for the time left until the sample, so the samples must be in rising order.
        step_seconds(s.at - now());
        SCOPED_TRACE("t=" + std::to_string(now()));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(loading->loadingDots[i]->visible(), s.dot[i]) << "dot " << i + 1;
    }
}

TEST_F(LoadingScreenTest, TouchesDoNothing) {
    build();
    step_seconds(1.0);
    // The build itself logs and asks for the banner, so the records are emptied before the touches
    // to leave only what the touches cause.
    clear_records();
    EXPECT_EQ(eng::Director::instance().event_dispatcher().listener_count(), 0u);
    const eng::Vec2 points[] = {{512.f, 384.f}, {513.f, 300.f}, {50.f, 50.f}, {1000.f, 700.f}};
    for (const eng::Vec2& p : points) {
        press(p.x, p.y);
        move(p.x + 10.f, p.y);
        release(p.x + 10.f, p.y);
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_TRUE(log_lines().empty());
    // The one start is the loading screen's own, which clear_records() does not remove.
    EXPECT_EQ(scene_starts().size(), 1u);
}

TEST_F(LoadingScreenTest, TitleThatCannotBeMadeLeavesTheLoadingScreenStanding) {
    LoadingScreen* loading = build();
    ASSERT_NE(loading, nullptr);
    // The bar is full at about 10.0 s and the title is asked for on the next tick, near 10.1. The
    // failure is armed between the two, after the loading screen's own layer has been made, so
    // that it falls on the title.
    step_seconds(10.05);
    eng::Layer::fail_next_inits(1);
    step_seconds(0.5);
    EXPECT_TRUE(logged("could not create Home_Screen; keeping the running screen"));
    EXPECT_EQ(running_screen_name(), "LoadingScreen");
    // A title that could not be made is not recorded as a scene start.
    EXPECT_EQ(scene_starts().size(), 1u);
    EXPECT_EQ(loading->percentLabel->string(), "99 %");
    step_seconds(2.0);  // the dots blink on; nothing breaks
    // Only one init was set to fail, so a second attempt would have brought the title up. Still
    // standing here after two more seconds means that the change is not tried again.
    EXPECT_EQ(running_screen_name(), "LoadingScreen");
}

}  // namespace
