// A frame shown at the display's pace steps the game by the time elapsed,
// and a stall (a busy machine, a hidden tab) by no more than the cap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hosts/common/frame_pacing.h"

namespace {

constexpr double kInterval = 1.0 / 60.0;

TEST(FrameClock, StepsTheTimeElapsedCappedAsTheDesktopCatchesUp) {
    struct Step {
        const char* what;
        double now, expected;
    };
    const Step steps[] = {
        {"the first frame", 100.0, kInterval},
        {"a frame at 60 a second", 100.0 + 1.0 / 60.0, 1.0 / 60.0},
        {"one at 120", 100.0 + 1.0 / 60.0 + 1.0 / 120.0, 1.0 / 120.0},
        {"a stall of two seconds", 102.025, kInterval * kMaxCatchUpSteps},
        {"a frame just under the cap", 102.025 + kInterval * 3.5, kInterval * 3.5},
        {"the same moment again", 102.025 + kInterval * 3.5, 0.0},
        {"a clock that went back", 101.0, 0.0},
        {"then on from there", 101.01, 0.01},
        {"a time that is not a number", std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"an endless one", std::numeric_limits<double>::infinity(), 0.0},
        {"and on again", 101.02, 0.01},
    };
    FrameClock clock;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(clock.step_for(s.now, kInterval), s.expected, 1e-9);
    }
    // After the game was away, the next frame is a first one.
    clock.restart();
    EXPECT_NEAR(clock.step_for(500.0, kInterval), kInterval, 1e-12);
    EXPECT_NEAR(clock.step_for(500.5, kInterval), kInterval * kMaxCatchUpSteps, 1e-12);
    EXPECT_EQ(clock.step_for(501.0, 0.0), 0.0);
}

}  // namespace
