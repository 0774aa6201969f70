#include "hosts/headless/headless_game.h"

#include "app/game_app.h"
#include "common/game_state.h"
#include "engine/engine.h"
#include "hosts/common/event_log.h"
#include "hosts/common/game_start.h"

HeadlessGame::HeadlessGame(const HostOptions& options, std::ostream& events) : events_(events) {
    eng::reset_engine();
    reset_game_state();
    install_event_log(events_);
    configure_engine(options);
    app_ = launch_game();
}

HeadlessGame::~HeadlessGame() {
    events_.flush();
    remove_event_log();
    eng::reset_engine();
    reset_game_state();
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
    eng::Director::instance().queue_touch(phase, id, eng::Vec2(window_point.x, window.height - window_point.y));
}

eng::Application* HeadlessGame::app() { return app_; }
