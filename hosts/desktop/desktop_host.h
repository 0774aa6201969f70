#pragma once
// The desktop host: an SDL window standing for the drawing view, the frame
// loop on the engine's fixed step, mouse and touch input, the life-cycle
// hooks on focus and minimise, sound through SDL2_mixer, and screenshots.
//
// The host starts the game as every host does (hosts/common/game_start.h),
// with a drawing view of its own: the window and its renderer exist (hidden)
// before the game starts, so a window that cannot be made stops the program
// before anything of the game has run; then the game is started: view
// attributes, the host's view titled "defuse" (so the game makes none of its
// own), app_started; then the window shows.
//
// The game keeps the size it was started at (--window, or the desktop's
// with --fullscreen). The window opens at that size or, when the desktop
// cannot hold it, at the largest size of its shape that fits; it can be
// resized, maximised and switched to fullscreen, and the frame is scaled
// to it with black bars (window_geometry.h).
//
// Standard error shows the engine's and the host's notices; the game's
// debug log only with --verbose.
#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/common/frame_pacing.h"
#include "hosts/desktop/frame_renderer.h"
#include "hosts/desktop/input_mapper.h"
#include "hosts/desktop/options.h"
#include "hosts/desktop/sdl_audio.h"

namespace eng {
class Application;
}

namespace desktop {

class DesktopHost {
public:
    explicit DesktopHost(const DesktopOptions& options);
    // Closes whatever open() made, in reverse order.
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Checks the asset folder, opens SDL, the window (hidden for a
    // screenshot run) and its renderer, the sound, and points the engine at
    // the assets, the settings file and the window size. False with error()
    // set when the program cannot go on; nothing stays open then.
    bool open();
    const std::string& error() const { return error_; }

    // The engine's drawing view, titled as the window, for the game to find
    // at its start: call it between view_attributes and app_started.
    void make_view();
    // After the game has started (view_attributes, make_view, app_started):
    // the window shows (except for a screenshot run), made smaller first if
    // the desktop cannot hold it with its frame; life-cycle events go to app
    // from now on.
    bool show_game(eng::Application& app);
    eng::Application* app() const { return app_; }

    // One SDL event: touches are queued on the director, focus and
    // minimise call the life-cycle hooks. False when it asks to quit.
    bool handle_event(const SDL_Event& event);
    // A touch at a point of the window (event coordinates, y down), mapped
    // and clipped as the mouse's are; for scripted touches.
    void queue_window_touch(eng::EventDispatcher::Phase phase, int id, float x, float y);
    // Every waiting event; false when one asked to quit.
    bool pump_events();
    // One fixed step of the director's frame interval.
    void step();
    // Draws the frame and shows it.
    void present();
    // Draws the frame into a surface of the game's size and writes it as
    // PNG, whole or not at all (png_file.h); false (and error()) when it
    // cannot.
    bool write_screenshot(const std::string& path);
    // Fullscreen on the window's display, or back to the window it was.
    // False when the window cannot switch.
    bool set_fullscreen(bool on);
    bool fullscreen() const;

    // The interactive loop: events, fixed steps, drawing, until quit.
    void run();

    SDL_Window* window() const { return window_; }
    // The window's renderer and what draws the game into it; null for a
    // screenshot run, which draws into a surface of its own.
    SDL_Renderer* renderer() const { return renderer_; }
    const FrameRenderer* frame_renderer() const { return frame_.get(); }
    InputMapper& input() { return input_; }
    SdlAudioBackend& audio() { return audio_; }
    bool vsync() const { return vsync_; }
    bool in_background() const { return background_; }

    // At most this many steps make up for a stalled frame; the rest of the
    // stall is dropped, so the game never races to catch up.
    static constexpr int kMaxCatchUpSteps = ::kMaxCatchUpSteps;
    static constexpr const char* kTitle = "defuse";

private:
    bool fail(const std::string& message);
    // The steps of open: SDL's video and image loading; a display that
    // shows something (or a run that needs none); the window of the game's
    // size; its renderer and the frame drawn into it.
    bool start_video();
    bool check_display();
    bool open_window();
    bool open_renderer();
    bool screenshot_run() const { return !options_.screenshot_path.empty(); }
    void close();
    void update_life_cycle();
    void queue(const std::vector<TouchEvent>& touches);
    // Where the window may lie on a display: the desktop's usable area,
    // less the window's frame once it is known; empty when unknown.
    SDL_Rect desktop_room(int display) const;
    // Makes the window smaller, keeping its shape, when it does not fit the
    // desktop with its frame.
    void shrink_to_desktop();
    // After the window shows or leaves fullscreen, while its frame is not
    // yet known: once it is (or after kFitChecks event pumps), the window is
    // shrunk to fit if it must; as it first shows, one line says so when it
    // is smaller than the game.
    void settle_window_fit();
    static constexpr int kFitChecks = 30;
    // Touches follow the window's size.
    void window_resized();

    DesktopOptions options_;
    std::string error_;
    bool sdl_ = false;
    bool image_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRenderer> frame_;
    SdlAudioBackend audio_;
    InputMapper input_;
    eng::Application* app_ = nullptr;
    bool vsync_ = false;
    eng::Size windowed_;  // the window's size out of fullscreen
    int fit_checks_left_ = 0;
    bool fit_announced_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool background_ = false;
};

}  // namespace desktop
