/*
 * Measures the time between calls and limits how much of it becomes game time.
 */
#include "hosts/common/frame_pacing.h"

#include <algorithm>
#include <cmath>

double FrameClock::step_for(double now_seconds, double interval) {
    if (!std::isfinite(now_seconds) || !(interval > 0.0)) return 0.0;
    if (!started_) {
        started_ = true;
        last_ = now_seconds;
        return interval;
    }
    const double elapsed = now_seconds - last_;
    last_ = now_seconds;
    if (!(elapsed > 0.0)) return 0.0;
    // With an interval of 0.02, a gap of 0.5 steps 0.08.
    return std::min(elapsed, interval * kMaxCatchUpSteps);
}
