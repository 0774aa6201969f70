// Window pixels become one-by-one touches in view coordinates, through the
// game's area of the window.
#include <gtest/gtest.h>

#include "hosts/desktop/input_mapper.h"

namespace {

using desktop::InputMapper;
using desktop::TouchEvent;
using Phase = eng::EventDispatcher::Phase;

// Builds the mouse press or release that the tests feed to InputMapper::handle, in window pixels
// counted from the top left. The event starts zeroed, so fields left unset are the same in each
// run. The default which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks mouse events
// that SDL makes up from a touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Finger positions are fractions of the window, not pixels: 0 is the left or top edge and 1 the
// opposite one. A test can pass a value beyond that range to stand for a point outside.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputMapper, ScalesAndClipsWindowPoints) {
    struct Case {
        eng::Size window, view;
        eng::Vec2 in, out;
    };
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, {640, 360}, {640, 360}},    // same size
        {{1920, 1080}, {1280, 720}, {960, 540}, {640, 360}},   // window drawn larger than the game
        {{1024, 768}, {2048, 1536}, {100, 700}, {200, 1400}},  // and smaller
        {{1280, 720}, {1280, 720}, {-40, 300}, {0, 300}},      // left of the window
        {{1280, 720}, {1280, 720}, {1400, 900}, {1280, 720}},  // right of and below it
        {{1280, 720}, {1280, 720}, {500, -10}, {500, 0}},      // above it
    };
    for (const Case& c : cases) {
        InputMapper mapper;
        mapper.set_sizes(c.window, c.view);
        const eng::Vec2 got = mapper.window_to_view(c.in.x, c.in.y);
        EXPECT_FLOAT_EQ(got.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(got.y, c.out.y) << c.in.x << "," << c.in.y;
    }
    InputMapper mapper;
    mapper.set_sizes({1280, 720}, {1280, 720});
    EXPECT_EQ(mapper.finger_to_view(0.5f, 0.25f), eng::Vec2(640, 180));
    EXPECT_EQ(mapper.finger_to_view(1.5f, -0.5f), eng::Vec2(1280, 0));
}

// A window of another shape than the game shows the frame between black
// bars; a window point maps back through the same area, a point in a bar is
// held at the game's edge, and a finger goes the same way as the mouse.
TEST(InputMapper, MapsTouchesBackThroughTheBlackBars) {
    struct Case {
        const char* what;
        eng::Size window;
        eng::Vec2 in, out;  // window point, view point of the 1024 x 768 game
    };
    const Case cases[] = {
        // 1280 x 720: the frame is 960 x 720 from x = 160.
        {"wide, middle", {1280, 720}, {640, 360}, {512, 384}},
        {"wide, frame's left edge", {1280, 720}, {160, 0}, {0, 0}},
        {"wide, frame's right edge", {1280, 720}, {1120, 720}, {1024, 768}},
        {"wide, left bar", {1280, 720}, {80, 300}, {0, 320}},
        {"wide, right bar", {1280, 720}, {1200, 90}, {1024, 96}},
        // 800 x 1000: the frame is 800 x 600 from y = 200.
        {"tall, middle", {800, 1000}, {400, 500}, {512, 384}},
        {"tall, top bar", {800, 1000}, {200, 100}, {256, 0}},
        {"tall, bottom bar", {800, 1000}, {600, 900}, {768, 768}},
        {"tall, frame's corner", {800, 1000}, {800, 800}, {1024, 768}},
        // 2048 x 1536: the game's shape, twice its size.
        {"same shape", {2048, 1536}, {1024, 1000}, {512, 500}},
        // Maximised on 1920 x 1080 less a panel: 1277 x 958 from x = 321.
        {"maximised", {1920, 958}, {960, 479}, {512.4f, 384.f}},
        {"outside the window", {1280, 720}, {-50, 900}, {0, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputMapper m;
        m.set_sizes(c.window, {1024, 768});
        const eng::Vec2 mouse = m.window_to_view(c.in.x, c.in.y);
        EXPECT_NEAR(mouse.x, c.out.x, 0.5f);
        EXPECT_NEAR(mouse.y, c.out.y, 0.5f);
        const eng::Vec2 finger = m.finger_to_view(c.in.x / c.window.width, c.in.y / c.window.height);
        EXPECT_NEAR(finger.x, c.out.x, 0.5f);
        EXPECT_NEAR(finger.y, c.out.y, 0.5f);
        // A scripted touch at the view point is sent from where it is drawn.
        const eng::Vec2 back = m.view_to_window(mouse.x, mouse.y);
        const eng::Vec2 again = m.window_to_view(back.x, back.y);
        EXPECT_NEAR(again.x, mouse.x, 0.01f);
        EXPECT_NEAR(again.y, mouse.y, 0.01f);
    }
    // Resized while a finger is down: its next move maps through the new area.
    InputMapper m;
    m.set_sizes({1024, 768}, {1024, 768});
    m.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    m.set_sizes({1280, 720}, {1024, 768});
    const std::vector<TouchEvent> moved = m.handle(finger(SDL_FINGERMOTION, 7, 0.1f, 0.5f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].view_location.x, 0.f);  // 128 is in the left bar
    EXPECT_NEAR(moved[0].view_location.y, 384.f, 0.01f);
}

TEST(InputMapper, LeftButtonMakesOneTouchThatEndsEvenOutsideTheWindow) {
    InputMapper m;
    m.set_sizes({1280, 720}, {1280, 720});
    EXPECT_TRUE(m.handle(mouse_motion(10, 10)).empty());  // hovering is no touch
    EXPECT_TRUE(m.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)).empty());
    // SDL can report a finger a second time as a mouse event. Taking this one too would turn one
    // finger into two touches.
    EXPECT_TRUE(m.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty());

    std::vector<TouchEvent> all;
    // The order matters because the mapper remembers the press from one event to the next. Five
    // events go in and four touches come out, as the repeated press adds none.
    for (const SDL_Event& e : {mouse_button(SDL_MOUSEBUTTONDOWN, 100, 200), mouse_motion(-30, 250),
                               mouse_button(SDL_MOUSEBUTTONDOWN, 0, 0),  // a second press is not a second touch
                               mouse_motion(2000, 800), mouse_button(SDL_MOUSEBUTTONUP, 1500, 900)})
        for (const TouchEvent& t : m.handle(e)) all.push_back(t);
    // This must stop the test on failure, since the lines below index up to all[3].
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].phase, Phase::began);
    EXPECT_EQ(all[0].view_location, eng::Vec2(100, 200));
    EXPECT_EQ(all[1].phase, Phase::moved);
    EXPECT_EQ(all[1].view_location, eng::Vec2(0, 250));
    EXPECT_EQ(all[2].view_location, eng::Vec2(1280, 720));
    EXPECT_EQ(all[3].phase, Phase::ended);
    // The release at (1500, 900) is clipped to the corner but still delivered; dropping it would
    // leave the touch held down.
    EXPECT_EQ(all[3].view_location, eng::Vec2(1280, 720));
    for (const TouchEvent& t : all) EXPECT_EQ(t.id, InputMapper::kMouseTouchId);
    EXPECT_FALSE(m.touching());
    EXPECT_TRUE(m.handle(mouse_button(SDL_MOUSEBUTTONUP, 1, 1)).empty());
}

TEST(InputMapper, FingersEachGetATouchAndAllCancelTogether) {
    InputMapper m;
    m.set_sizes({1000, 500}, {1000, 500});
    // For events that must give exactly one touch. An empty result records a failure and returns a
    // default TouchEvent, so out[0] is never read from an empty vector.
    auto one = [&](const SDL_Event& e) {
        const std::vector<TouchEvent> out = m.handle(e);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? TouchEvent{} : out[0];
    };
    const TouchEvent a = one(finger(SDL_FINGERDOWN, 77, 0.1f, 0.2f));
    const TouchEvent b = one(finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f));
    EXPECT_EQ(a.phase, Phase::began);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.id, InputMapper::kMouseTouchId);
    EXPECT_EQ(b.view_location, eng::Vec2(500, 250));
    // Finger 77 keeps its touch id although 99 went down after it. Its y of 1.2 * 500 = 600 is
    // clipped to 500.
    const TouchEvent moved = one(finger(SDL_FINGERMOTION, 77, 0.3f, 1.2f));
    EXPECT_EQ(moved.id, a.id);
    EXPECT_EQ(moved.view_location, eng::Vec2(300, 500));
    const TouchEvent up = one(finger(SDL_FINGERUP, 99, 0.6f, 0.5f));
    EXPECT_EQ(up.phase, Phase::ended);
    EXPECT_EQ(up.id, b.id);
    EXPECT_TRUE(m.handle(finger(SDL_FINGERMOTION, 99, 0.6f, 0.5f)).empty());  // gone

    // Finger 77 is still down and 99 is gone, so with this press two touches are left to cancel.
    m.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10));
    const std::vector<TouchEvent> cancelled = m.cancel_all();
    ASSERT_EQ(cancelled.size(), 2u);
    for (const TouchEvent& t : cancelled) EXPECT_EQ(t.phase, Phase::cancelled);
    // The finger comes after the mouse, though it was pressed first, and is cancelled at its last
    // clipped position.
    EXPECT_EQ(cancelled[1].view_location, eng::Vec2(300, 500));
    EXPECT_FALSE(m.touching());
    EXPECT_TRUE(m.cancel_all().empty());
}

}  // namespace
