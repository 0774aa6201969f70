/*
 * Runs one game from construction to destruction, with frames() stepping the engine by hand and
 * touch() queueing input for it.
 */
#include "hosts/headless/headless_game.h"

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/event_log.h"
#include "hosts/common/game_start.h"

HeadlessGame::HeadlessGame(const HostOptions& options, std::ostream& events) : events_(events) {
    reset_game();
    // Hooked after the reset and before the launch, so that events of the start are printed too.
    event_log_.emplace(events_);
    configure_engine(options);
    app_ = launch_game();
}

HeadlessGame::~HeadlessGame() {
    events_.flush();
    // The log goes before reset_game, so the reset prints nothing through it.
    event_log_.reset();
    reset_game();
    delete app_;
}

bool HeadlessGame::frames(long long count) {
    for (long long i = 0; i < count; ++i) {
        eng::Director::instance().step(kFrame);
        eng::clear_call_records();  // the event log printed them as they came
    }
    return true;
}

void HeadlessGame::touch(eng::EventDispatcher::Phase phase, int id, const eng::Vec2& window_point) {
    const eng::Size window = eng::Director::instance().window_size();
    // Flips y between top-down and bottom-up: in a window 600 high, 275 becomes 325.
    eng::Director::instance().queue_touch(phase, id, eng::Vec2(window_point.x, window.height - window_point.y));
}

eng::Application* HeadlessGame::app() { return app_; }
