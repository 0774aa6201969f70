// The frame every screen shares: design scaling, the touch callbacks, the
// factories and what happens when a screen cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen.h"
#include "tests/support/harness.h"

namespace {

// A screen with nothing but the frame: scaled from the window, listening.
class FrameScreen : public Screen<FrameScreen> {
public:
    // The test of a failed create looks for this text in the log, and running_screen_name() is
    // compared with it, so renaming it means changing both expectations.
    static constexpr const char* kClassName = "FrameScreen";
    // Layer::init() comes first because a false return here is how fail_next_inits() reaches
    // create() and scene(). The scale has to be read before the sprite is placed, since both the
    // design point and the sprite's own scale depend on it.
    bool build() {
        if (!eng::Layer::init()) return false;
        read_design_scale();
        listen_for_touches();
        button = add_scaled_sprite("play.png", design_point(512.f, 275.f));
        return true;
    }
    int presses = 0;
    eng::Sprite* button = nullptr;

protected:
    // Counts presses only, so the touch test can show that a move and a release leave the number
    // at 1.
    void touch_pressed() override { ++presses; }
};

using ScreenFrameTest = GameHarness;

// One window size with the results worked out by hand. The scales are width / 1024 and height /
// 768, so 1280x720 gives 1.25 and 0.9375 and puts the button at (512 * 1.25, 275 * 0.9375) = (640,
// 257.8125).
struct ScaleCase {
    float width, height;
    float scale_x, scale_y;
    eng::Vec2 play;  // design point (512, 275) in window units
};

TEST_F(ScreenFrameTest, DesignScalingStretchesEachAxisOnItsOwn) {
    const ScaleCase cases[] = {
        {1024.f, 768.f, 1.f, 1.f, {512.f, 275.f}},
        {2048.f, 1536.f, 2.f, 2.f, {1024.f, 550.f}},
        {1280.f, 720.f, 1.25f, 0.9375f, {640.f, 257.8125f}},
        {800.f, 600.f, 0.78125f, 0.78125f, {400.f, 214.84375f}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The window must be set before scene() is called, because build() reads the scale once
        // while the screen is being made.
        set_window(c.width, c.height);
        run_scene(FrameScreen::scene());
        auto* frame = dynamic_cast<FrameScreen*>(screen());
        ASSERT_NE(frame, nullptr);
        EXPECT_FLOAT_EQ(frame->designScaleX, c.scale_x);
        EXPECT_FLOAT_EQ(frame->designScaleY, c.scale_y);
        EXPECT_EQ(frame->windowSize, eng::Size(c.width, c.height));
        EXPECT_FLOAT_EQ(frame->button->position().x, c.play.x);
        EXPECT_FLOAT_EQ(frame->button->position().y, c.play.y);
        EXPECT_FLOAT_EQ(frame->button->scale_x(), c.scale_x);
        EXPECT_FLOAT_EQ(frame->button->scale_y(), c.scale_y);
    }
}

TEST_F(ScreenFrameTest, TouchesAreKeptInDrawingCoordinatesAndMovesAreLogged) {
    set_window(1280.f, 720.f);
    run_scene(FrameScreen::scene());
    auto* frame = dynamic_cast<FrameScreen*>(screen());
    ASSERT_NE(frame, nullptr);

    // A touch outside every button is still claimed, so its moves arrive.
    press(100.f, 700.f);
    // The harness takes design coordinates and the screen keeps window units: (100, 700) becomes
    // (100 * 1.25, 700 * 0.9375) = (125, 656.25).
    EXPECT_EQ(frame->presses, 1);
    EXPECT_FLOAT_EQ(frame->touchPoint.x, 125.f);
    EXPECT_FLOAT_EQ(frame->touchPoint.y, 656.25f);
    move(200.f, 700.f);
    EXPECT_TRUE(logged("X==>250.000000,Y==656.250000"));
    release(300.f, 600.f);
    EXPECT_FLOAT_EQ(frame->touchPoint.x, 375.f);
    EXPECT_FLOAT_EQ(frame->touchPoint.y, 562.5f);
    EXPECT_EQ(frame->presses, 1);
}

TEST_F(ScreenFrameTest, FailedCreateGivesNoSceneAndKeepsTheRunningOne) {
    run_scene(FrameScreen::scene());
    eng::Scene* running = running_scene();
    clear_records();

    eng::Layer::fail_next_inits(1);
    EXPECT_EQ(FrameScreen::create(), nullptr);
    // Armed again because the create() above used up the single failure.
    eng::Layer::fail_next_inits(1);
    eng::Scene* scene = FrameScreen::scene();
    EXPECT_EQ(scene, nullptr);
    EXPECT_TRUE(logged("could not create FrameScreen; keeping the running screen"));

    show_scene(nullptr);
    show_scene_fade(1.0f, nullptr);
    // Longer than the 1 s fade asked for above, so a fade to nothing would have finished and shown
    // itself by now.
    step_seconds(1.5);
    EXPECT_EQ(running_scene(), running);
    EXPECT_EQ(scene_starts().size(), 1u);

    // The next attempt works again.
    show_scene(FrameScreen::scene());
    step_frames(1);
    EXPECT_NE(running_scene(), running);
    EXPECT_EQ(running_screen_name(), "FrameScreen");
}

TEST_F(ScreenFrameTest, ImageMenuScalesItsItemButNotItself) {
    set_window(2048.f, 1536.f);
    run_scene(FrameScreen::scene());
    auto* frame = dynamic_cast<FrameScreen*>(screen());
    ASSERT_NE(frame, nullptr);
    int calls = 0;
    eng::MenuItemImage* item = nullptr;
    eng::Menu* menu = frame->add_image_menu(
        "Level_Intro_skip.png", frame->design_point(736.f, 293.f), [&calls](eng::Node*) { ++calls; }, &item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->normal_image(), "Level_Intro_skip.png");
    EXPECT_EQ(item->selected_image(), "Level_Intro_skip.png");
    EXPECT_FLOAT_EQ(item->scale_x(), 2.f);
    // A parent's scale multiplies its child's. If the menu were scaled as well, the item would be
    // drawn at 4 instead of 2.
    EXPECT_FLOAT_EQ(menu->scale_x(), 1.f);
    EXPECT_EQ(menu->position(), eng::Vec2(1472.f, 586.f));
    // Given in design units, this lands on the menu's window position (1472, 586).
    tap(736.f, 293.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frame->presses, 0);  // the menu took the touch
}

}  // namespace
