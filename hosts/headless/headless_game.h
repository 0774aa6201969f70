#pragma once
// The real game started in this process as a host starts it, on the virtual
// clock at 60 frames a second, with its events printed (event_log.h): what
// the headless runner plays its scripts on. One at a time.
#include <optional>
#include <ostream>

#include "hosts/common/event_log.h"
#include "hosts/common/options.h"
#include "hosts/common/script_executor.h"

class GameApp;

class HeadlessGame : public ScriptHost {
public:
    // Starts from a clean engine and game state; options must give a seed.
    HeadlessGame(const HostOptions& options, std::ostream& events);
    // Unhooks the event log and lets the game go. Nothing is flushed on the
    // way out: the settings file holds what the game itself saved.
    ~HeadlessGame() override;
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool frames(long long count) override;
    void touch(eng::EventDispatcher::Phase phase, int id, const eng::Vec2& window_point) override;
    eng::Application* app() override;

    static constexpr double kFrame = 1.0 / 60.0;

private:
    std::ostream& events_;
    std::optional<EventLog> event_log_;
    GameApp* app_ = nullptr;
};
