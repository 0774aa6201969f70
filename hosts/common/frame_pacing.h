#pragma once
// How far a host moves the game's clock for a frame it shows.
//
// The desktop steps the director's fixed interval, several times after a
// frame that came late; a browser's animation frames come at the display's
// pace, and each steps the game by the time elapsed since the last one.
// Either way a stall (a busy machine, a tab that was hidden) is made up for
// by at most kMaxCatchUpSteps intervals; the rest of it is dropped, so the
// game never races to catch up and a countdown never jumps.
constexpr int kMaxCatchUpSteps = 4;

// Steps the game by the real time between animation frames, capped.
class FrameClock {
public:
    // The game time to step for a frame shown at now_seconds (any clock
    // that only moves forward): the first frame steps one interval; a clock
    // that stood still or went back, or a time that is not a number, steps
    // nothing.
    double step_for(double now_seconds, double interval);
    // The next frame is a first one again (after the game was away).
    void restart() { started_ = false; }

private:
    bool started_ = false;
    double last_ = 0.0;
};
