/*
 * Connects the browser's events to the engine. start() sets up the services, launches the game,
 * registers the listeners, places the canvas and then asks for animation frames. The static
 * callbacks get the host back from their user pointer and hand over to its members. Touch and
 * mouse positions go through the letterbox into view coordinates, then through the tracker, whose
 * events are queued at the director. The browser holds the host's address from listen() on, so the
 * host must neither move nor die while the page runs.
 */
#include "hosts/web/web_host.h"

#include <cmath>
#include <memory>

#include "app/game_app.h"
#include "engine/engine.h"
#include "hosts/common/asset_folder.h"
#include "hosts/common/game_start.h"
#include "hosts/web/browser.h"
#include "hosts/web/console_log.h"
#include "hosts/web/local_storage.h"

namespace {

// Where the page's screen is: the black area that holds the canvas, which
// takes touches in its bars too (they count at the game's nearest edge).
constexpr const char* kScreen = "#screen";

}  // namespace

// set_hidden() calls through app_ without a null test, so the game is launched before the
// listeners are registered.
void WebHost::start() {
    set_up_engine();
    app_ = launch_game([] { eng::Director::instance().set_view(eng::GLView::create(kTitle)); });
    listen();
    layout();
    // This returns at once; the browser calls on_frame later, again and again.
    emscripten_request_animation_frame_loop(on_frame, this);
}

void WebHost::set_up_engine() {
    console_.emplace(options_.verbose, options_.trace);
    // The asset folder is where the page put the site's assets/ folder.
    configure_engine(options_.host, std::make_unique<LocalStorage>());
    audio_.open(game_assets_dir(), options_.mute);
    // The engine gets the address of a member, so the host keeps the ownership of the sound back
    // end.
    eng::AudioEngine::instance().set_backend(&audio_);
}

void WebHost::listen() {
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_resize);
    emscripten_set_touchstart_callback(kScreen, this, false, on_touch);
    emscripten_set_touchmove_callback(kScreen, this, false, on_touch);
    emscripten_set_touchend_callback(kScreen, this, false, on_touch);
    emscripten_set_touchcancel_callback(kScreen, this, false, on_touch);
    // Only a press on the screen element starts here; a press elsewhere on the page does not reach
    // mouse().
    emscripten_set_mousedown_callback(kScreen, this, false, on_mouse);
    // A drag that leaves the screen goes on, and ends where the button is let go.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_mouse);
    emscripten_set_visibilitychange_callback(this, false, on_visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, on_blur);
}

void WebHost::layout() {
    double width = 0.0, height = 0.0;
    // The viewport can have fractions of a pixel. Rounding down, 1280.7 to 1280, keeps the sizes
    // within it. The letterbox set here also converts touches, so the canvas and the touches
    // change together on a resize.
    web_viewport_size(&width, &height);
    letterbox_.set_sizes(eng::Size(static_cast<float>(std::floor(width)), static_cast<float>(std::floor(height))),
                         eng::Director::instance().window_size());
    const GameArea& area = letterbox_.area();
    web_place_canvas(area.x, area.y, area.w, area.h);
}

void WebHost::frame(double now_seconds) {
    eng::Director& director = eng::Director::instance();
    director.step(clock_.step_for(now_seconds, director.animation_interval()));
    eng::clear_call_records();  // the sound back end and the trace have had them
    // Drawing comes after the step, so the picture shows the state this frame's step left.
    frame_.draw_frame();
    web_frame_drawn();
}

void WebHost::queue(const TouchTracker::Events& touches) {
    for (const TouchEvent& t : touches) eng::Director::instance().queue_touch(t.phase, t.id, t.view_location);
}

void WebHost::touch(int type, const EmscriptenTouchEvent& event) {
    TouchTracker::Events out;
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& t = event.touches[i];
        // The event also lists fingers that are down but did not change. Without this test a
        // second finger's touchstart would report the first finger as down again.
        if (!t.isChanged) continue;
        const eng::Vec2 at = letterbox_.window_to_view(static_cast<float>(t.clientX), static_cast<float>(t.clientY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                touches_.finger_down(t.identifier, at, &out);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                touches_.finger_move(t.identifier, at, &out);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                touches_.finger_up(t.identifier, at, &out);
                break;
            default:
                // Of the four types registered, only touchcancel gets here; it passes no position
                // on.
                touches_.finger_cancel(t.identifier, &out);
                break;
        }
    }
    queue(out);
}

void WebHost::mouse(int type, const EmscriptenMouseEvent& event) {
    // Button 0 is the left one; presses and releases of the others are dropped. A move is about no
    // button, so it passes whatever that field holds. Whether a button is held during a move is
    // left to the tracker.
    if (event.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return;
    TouchTracker::Events out;
    const eng::Vec2 at =
        letterbox_.window_to_view(static_cast<float>(event.clientX), static_cast<float>(event.clientY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        touches_.mouse_press(at, &out);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP)
        touches_.mouse_release(at, &out);
    else
        touches_.mouse_move(at, &out);
    queue(out);
}

void WebHost::set_hidden(bool hidden) {
    // A repeated report changes nothing, so the background and foreground hooks take turns,
    // background first.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    TouchTracker::Events out;
    if (hidden) {
        // Held touches are cancelled and queued before the app hears that it goes to the
        // background.
        touches_.cancel_all(&out);
        queue(out);
        app_->app_to_background();
    } else {
        // Browsers hold animation frames back on a hidden page. The clock restarts so that the
        // first frame back does not measure that whole gap.
        clock_.restart();
        app_->app_to_foreground();
    }
}

// The browser gives milliseconds, the frame takes seconds: 2500 becomes 2.5. Returning true asks
// for the next frame; false would end the loop.
EM_BOOL WebHost::on_frame(double time_ms, void* host) {
    static_cast<WebHost*>(host)->frame(time_ms / 1000.0);
    return EM_TRUE;
}

EM_BOOL WebHost::on_resize(int, const EmscriptenUiEvent*, void* host) {
    static_cast<WebHost*>(host)->layout();
    return EM_FALSE;
}

// Taken, so the browser neither scrolls, zooms nor makes mouse events of it.
EM_BOOL WebHost::on_touch(int type, const EmscriptenTouchEvent* event, void* host) {
    static_cast<WebHost*>(host)->touch(type, *event);
    return EM_TRUE;
}

// False leaves the event to the page as well, unlike on_touch.
EM_BOOL WebHost::on_mouse(int type, const EmscriptenMouseEvent* event, void* host) {
    static_cast<WebHost*>(host)->mouse(type, *event);
    return EM_FALSE;
}

EM_BOOL WebHost::on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* host) {
    static_cast<WebHost*>(host)->set_hidden(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL WebHost::on_blur(int, const EmscriptenFocusEvent*, void* host) {
    // A finger or a button held when the page lost its focus is let go.
    WebHost* self = static_cast<WebHost*>(host);
    // A page can lose its focus and stay visible, so only the touches are cancelled here; the app
    // is not sent to the background.
    TouchTracker::Events out;
    self->touches_.cancel_all(&out);
    self->queue(out);
    return EM_FALSE;
}
