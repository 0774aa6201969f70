// The touches a window holds: each press of the mouse or a finger is one
// engine touch from begin to end, whatever else the window sends.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/common/touch_tracker.h"

namespace {

using Phase = eng::EventDispatcher::Phase;

TEST(TouchTracker, TheMouseIsOneFingerFromPressToRelease) {
    TouchTracker t;
    TouchTracker::Events out;
    t.mouse_move(eng::Vec2(1, 1), &out);  // hovering is no touch
    t.mouse_release(eng::Vec2(1, 1), &out);
    EXPECT_TRUE(out.empty());
    t.mouse_press(eng::Vec2(10, 20), &out);
    t.mouse_press(eng::Vec2(30, 40), &out);  // a second press is no second touch
    t.mouse_move(eng::Vec2(50, 60), &out);
    t.mouse_release(eng::Vec2(70, 80), &out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].phase, Phase::began);
    EXPECT_EQ(out[0].view_location, eng::Vec2(10, 20));
    EXPECT_EQ(out[1].phase, Phase::moved);
    EXPECT_EQ(out[2].phase, Phase::ended);
    EXPECT_EQ(out[2].view_location, eng::Vec2(70, 80));
    for (const TouchEvent& e : out) EXPECT_EQ(e.id, TouchTracker::kMouseTouchId);
    EXPECT_FALSE(t.touching());
}

// Browsers number fingers as they like; the engine gets small ids, the
// smallest free one above the mouse's, each kept until its finger lifts.
TEST(TouchTracker, FingersGetTheSmallestFreeIdsWhateverTheirKeys) {
    TouchTracker t;
    TouchTracker::Events out;
    const std::int64_t a = 2147483647, b = -5, c = 0;
    t.finger_down(a, eng::Vec2(1, 1), &out);
    t.finger_down(b, eng::Vec2(2, 2), &out);
    t.finger_down(a, eng::Vec2(3, 3), &out);  // already down
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_EQ(out[1].id, 2);
    out.clear();
    t.finger_up(a, eng::Vec2(4, 4), &out);
    t.finger_down(c, eng::Vec2(5, 5), &out);  // takes the freed id
    t.finger_move(a, eng::Vec2(6, 6), &out);  // lifted: nothing
    t.finger_move(b, eng::Vec2(7, 7), &out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].phase, Phase::ended);
    EXPECT_EQ(out[0].id, 1);
    EXPECT_EQ(out[1].phase, Phase::began);
    EXPECT_EQ(out[1].id, 1);
    EXPECT_EQ(out[2].phase, Phase::moved);
    EXPECT_EQ(out[2].id, 2);
    EXPECT_EQ(out[2].view_location, eng::Vec2(7, 7));
}

TEST(TouchTracker, ACancelledFingerEndsWhereItLastWasAndAllCancelTogether) {
    TouchTracker t;
    TouchTracker::Events out;
    t.finger_down(7, eng::Vec2(1, 1), &out);
    t.finger_move(7, eng::Vec2(8, 9), &out);
    out.clear();
    t.finger_cancel(7, &out);
    t.finger_cancel(7, &out);  // gone already
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, Phase::cancelled);
    EXPECT_EQ(out[0].view_location, eng::Vec2(8, 9));
    EXPECT_FALSE(t.touching());

    out.clear();
    t.mouse_press(eng::Vec2(1, 2), &out);
    t.finger_down(3, eng::Vec2(3, 4), &out);
    out.clear();
    t.cancel_all(&out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].phase, Phase::cancelled);
    EXPECT_EQ(out[0].id, TouchTracker::kMouseTouchId);
    EXPECT_EQ(out[1].phase, Phase::cancelled);
    EXPECT_EQ(out[1].view_location, eng::Vec2(3, 4));
    EXPECT_FALSE(t.touching());
    out.clear();
    t.cancel_all(&out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
