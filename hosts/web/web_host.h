#pragma once
// The web host: the game in a page, drawn on its canvas, played by touch or
// mouse. The engine's services are set up, the game starts as every host
// starts it (hosts/common/game_start.h: view attributes, the host's view
// titled "defuse", app_started), then each animation frame of
// the browser steps the director by the real time elapsed (capped,
// hosts/common/frame_pacing.h) and draws the frame every window host draws
// (hosts/common/drawing) on the page's canvas. A hidden page calls the
// app's background hook, a shown one its foreground hook. Touches and the
// mouse's left button anywhere on the page's screen reach the engine
// through the letterbox that places the canvas (hosts/common/letterbox.h).
#include <emscripten/html5.h>

#include <optional>

#include "hosts/common/drawing/frame_walk.h"
#include "hosts/common/frame_pacing.h"
#include "hosts/common/letterbox.h"
#include "hosts/common/touch_tracker.h"
#include "hosts/web/canvas_backend.h"
#include "hosts/web/console_log.h"
#include "hosts/web/url_options.h"
#include "hosts/web/web_audio.h"

class GameApp;

class WebHost {
public:
    static constexpr const char* kTitle = "defuse";

    // options must give a seed.
    explicit WebHost(const WebOptions& options) : options_(options) {}
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Starts the game and the frame loop; the host lives as long as the page.
    void start();

private:
    static EM_BOOL on_frame(double time_ms, void* host);
    static EM_BOOL on_resize(int type, const EmscriptenUiEvent* event, void* host);
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* host);
    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void* host);
    static EM_BOOL on_visibility(int type, const EmscriptenVisibilityChangeEvent* event, void* host);
    static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* host);

    void set_up_engine();
    void listen();
    void frame(double now_seconds);
    // Places the canvas in the viewport; touches follow.
    void layout();
    void touch(int type, const EmscriptenTouchEvent& event);
    void mouse(int type, const EmscriptenMouseEvent& event);
    void set_hidden(bool hidden);
    void queue(const TouchTracker::Events& touches);

    WebOptions options_;
    std::optional<ConsoleLog> console_;
    Letterbox letterbox_;
    TouchTracker touches_;
    FrameClock clock_;
    CanvasBackend canvas_;
    drawing::FrameWalk frame_{canvas_};
    WebAudioBackend audio_;
    GameApp* app_ = nullptr;
    bool hidden_ = false;
};
