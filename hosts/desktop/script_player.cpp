/*
 * Runs a script against the desktop host: play_script wraps the host in a DesktopScriptHost and
 * hands that to run_script, which reaches the game through it. Paced frames handle window events,
 * draw and sleep to the clock, while unpaced ones only step the game. Once a paced frame finds the
 * window closed, frames() runs nothing more and returns false.
 */
#include "hosts/desktop/script_player.h"

#include <SDL.h>

#include "engine/application.h"
#include "engine/director.h"
#include "hosts/desktop/desktop_host.h"

namespace desktop {
namespace {

// Script touches keep clear of the mouse's and the fingers' ids.
constexpr int kFirstScriptTouch = 1000;

class DesktopScriptHost : public ScriptHost {
public:
    DesktopScriptHost(DesktopHost& host, bool paced) : host_(host), paced_(paced) {
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        next_ = static_cast<double>(SDL_GetPerformanceCounter()) / frequency_;
    }

    bool frames(long long count) override {
        for (long long i = 0; i < count && !closed_; ++i) {
            if (!paced_) {
                host_.step();
                continue;
            }
            // The frame that notices the close is still stepped and presented; the loop condition
            // ends the run after it.
            if (!host_.pump_events()) closed_ = true;
            host_.step();
            host_.present();
            // Deadlines add up from the start time, not from the last wake, so the fraction of a
            // millisecond dropped by the cast below does not build up into drift.
            next_ += eng::Director::instance().animation_interval();
            const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency_;
            if (next_ > now) SDL_Delay(static_cast<Uint32>((next_ - now) * 1000.0));
            if (now - next_ > 0.25) next_ = now;  // fell behind: do not race
        }
        return !closed_;
    }

    // Through the host's own input path: game drawing point -> window pixel.
    void touch(eng::EventDispatcher::Phase phase, int id, const eng::Vec2& point) override {
        const eng::Size game = eng::Director::instance().window_size();
        // The y axis is flipped before mapping: y 100 in a game 768 high becomes 668.
        const eng::Vec2 at = host_.input().view_to_window(point.x, game.height - point.y);
        host_.queue_window_touch(phase, id, at.x, at.y);
    }

    eng::Application* app() override { return host_.app(); }

private:
    DesktopHost& host_;
    bool paced_;
    bool closed_ = false;
    double frequency_ = 1.0;
    double next_ = 0.0;
};

}  // namespace

ScriptEnd play_script(DesktopHost& host, std::istream& script, bool paced, std::ostream& out, std::ostream& err) {
    DesktopScriptHost script_host(host, paced);
    return run_script(script, script_host, "defuse", out, err, kFirstScriptTouch);
}

}  // namespace desktop
