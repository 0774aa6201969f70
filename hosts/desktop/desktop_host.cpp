#include "hosts/desktop/desktop_host.h"

#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "hosts/common/asset_folder.h"
#include "hosts/desktop/png_file.h"
#include "hosts/desktop/window_geometry.h"

namespace desktop {
namespace {

bool readable_folder(const std::string& path, std::string* why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = "not a folder";
        return false;
    }
    if (access(path.c_str(), R_OK | X_OK) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

eng::Size size_of(const SDL_Rect& r) { return eng::Size(static_cast<float>(r.w), static_cast<float>(r.h)); }

}  // namespace

DesktopHost::DesktopHost(const DesktopOptions& options) : options_(options) {}

DesktopHost::~DesktopHost() { close(); }

bool DesktopHost::fail(const std::string& message) {
    error_ = message;
    close();
    return false;
}

bool DesktopHost::open() {
    eng::set_log_threshold(options_.verbose ? eng::LogLevel::debug : eng::LogLevel::notice);
    const std::string assets = options_.host.assets.empty() ? game_assets_dir() : options_.host.assets;
    std::string why;
    if (!readable_folder(assets, &why)) return fail("cannot read the asset folder " + assets + ": " + why);
    if (!start_video() || !check_display() || !open_window()) return false;
    window_resized();

    // The engine's services, set up before the game starts, as every host does.
    configure_engine(options_.host);
    // A screenshot run makes no sound; elsewhere a missing device only
    // means silence.
    if (!screenshot_run() && audio_.open()) {
        audio_.set_muted(options_.mute);
        eng::AudioEngine::instance().set_backend(&audio_);
    }
    return true;
}

bool DesktopHost::start_video() {
    // A finger is a finger: the mouse must not turn into touch events too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The game pauses itself on focus loss; a fullscreen window stays up.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    sdl_ = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    image_ = true;
    return true;
}

bool DesktopHost::check_display() {
    // Without a display (a remote shell) SDL falls back on its own to a
    // driver that shows nothing, and the game would run unseen until killed.
    // A driver the user chose, or a screenshot run, is meant.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (unseen && (!chosen || !*chosen) && !screenshot_run()) {
        return fail(std::string("no display to open a window on (SDL could only offer its ") + driver +
                    " driver): play where a desktop is, or from one over ssh -X; a run with --script FILE "
                    "--screenshot FILE.png needs no display");
    }
    return true;
}

bool DesktopHost::open_window() {
    const bool screenshot = screenshot_run();
    if (options_.fullscreen && !screenshot) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return fail(std::string("cannot read the desktop size: ") + SDL_GetError());
        options_.host.window = eng::Size(static_cast<float>(mode.w), static_cast<float>(mode.h));
    }
    // A screenshot run's window is never seen: it keeps the game's size.
    windowed_ = screenshot ? options_.host.window : fit_inside(options_.host.window, size_of(desktop_room(0)));

    // The window stays hidden until the game has started.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!screenshot) flags |= SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen && !screenshot) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(windowed_.width), static_cast<int>(windowed_.height), flags);
    if (!window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    // A screenshot run draws into a surface of its own (write_screenshot).
    return screenshot || open_renderer();
}

bool DesktopHost::open_renderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail(std::string("cannot create a renderer for the window: ") + SDL_GetError());
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    frame_ = std::make_unique<FrameRenderer>(renderer_);
    return true;
}

SDL_Rect DesktopHost::desktop_room(int display) const {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return SDL_Rect{0, 0, 0, 0};
    // Known only once a shown window has been given its frame, and not on
    // every system.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!window_ || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    return SDL_Rect{usable.x + left, usable.y + top, std::max(1, usable.w - left - right),
                    std::max(1, usable.h - top - bottom)};
}

void DesktopHost::make_view() { eng::Director::instance().set_view(eng::GLView::create(kTitle)); }

bool DesktopHost::show_game(eng::Application& app) {
    if (!window_) return fail("the host is not open");
    app_ = &app;
    if (!options_.screenshot_path.empty()) return true;
    SDL_ShowWindow(window_);
    if (!fullscreen()) {
        fit_checks_left_ = kFitChecks;
        fit_announced_ = true;
        settle_window_fit();
    }
    return true;
}

void DesktopHost::shrink_to_desktop() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const eng::Size now(static_cast<float>(w), static_cast<float>(h));
    const SDL_Rect room = desktop_room(std::max(0, SDL_GetWindowDisplayIndex(window_)));
    const eng::Size fitted = fit_inside(now, size_of(room));
    if (fitted != now) {
        const int fw = static_cast<int>(fitted.width), fh = static_cast<int>(fitted.height);
        SDL_SetWindowSize(window_, fw, fh);
        // Centred with its frame, so the title bar stays on the desktop.
        SDL_SetWindowPosition(window_, room.x + (room.w - fw) / 2, room.y + (room.h - fh) / 2);
    }
    window_resized();
}

void DesktopHost::settle_window_fit() {
    if (fit_checks_left_ <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool told = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0;
    // A window manager tells the frame some events after the window shows;
    // a system that cannot tell it says so at once.
    if (told && top == 0 && left == 0 && bottom == 0 && right == 0 && --fit_checks_left_ > 0) return;
    fit_checks_left_ = 0;
    if (fullscreen()) return;
    shrink_to_desktop();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    windowed_ = eng::Size(static_cast<float>(w), static_cast<float>(h));
    if (fit_announced_ && windowed_ != options_.host.window)
        eng::log_tag(eng::kHostLogTag,
                     "a %.0fx%.0f window does not fit the desktop: it opens at %dx%d, the game scaled to it",
                     options_.host.window.width, options_.host.window.height, w, h);
}

bool DesktopHost::fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool DesktopHost::set_fullscreen(bool on) {
    if (!window_ || !options_.screenshot_path.empty()) return false;
    if (on == fullscreen()) return true;
    const bool maximized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    if (on && !maximized) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        windowed_ = eng::Size(static_cast<float>(w), static_cast<float>(h));
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::log_tag(eng::kHostLogTag, "cannot switch fullscreen %s: %s", on ? "on" : "off", SDL_GetError());
        return false;
    }
    // Some video drivers leave the window at the desktop's size; a window
    // that opened fullscreen learns its frame only now.
    if (!on && !maximized) {
        SDL_SetWindowSize(window_, static_cast<int>(windowed_.width), static_cast<int>(windowed_.height));
        fit_checks_left_ = kFitChecks;
        fit_announced_ = false;
        settle_window_fit();
    }
    window_resized();
    return true;
}

void DesktopHost::window_resized() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_.set_sizes(eng::Size(static_cast<float>(w), static_cast<float>(h)), options_.host.window);
}

void DesktopHost::queue(const std::vector<TouchEvent>& touches) {
    for (const TouchEvent& t : touches) eng::Director::instance().queue_touch(t.phase, t.id, t.view_location);
}

void DesktopHost::queue_window_touch(eng::EventDispatcher::Phase phase, int id, float x, float y) {
    eng::Director::instance().queue_touch(phase, id, input_.window_to_view(x, y));
}

void DesktopHost::update_life_cycle() {
    if (!app_) return;
    const bool away = !focused_ || minimized_;
    if (away == background_) return;
    background_ = away;
    if (away)
        app_->app_to_background();
    else
        app_->app_to_foreground();
}

bool DesktopHost::handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE) return false;
            if (e.key.repeat) return true;
            if (key == SDLK_m) audio_.set_muted(!audio_.muted());
            const bool alt_enter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if (key == SDLK_F11 || alt_enter) set_fullscreen(!fullscreen());
            return true;
        }
        case SDL_WINDOWEVENT:
            // A screenshot run's window is hidden; what it is told of focus is noise.
            if (!options_.screenshot_path.empty()) return true;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    queue(input_.cancel_all());
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window_resized();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    queue(input_.cancel_all());
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                default:
                    break;
            }
            update_life_cycle();
            return true;
        default:
            queue(input_.handle(e));
            return true;
    }
}

bool DesktopHost::pump_events() {
    settle_window_fit();
    SDL_Event e;
    bool go_on = true;
    while (SDL_PollEvent(&e))
        if (!handle_event(e)) go_on = false;
    return go_on;
}

void DesktopHost::step() {
    eng::Director& director = eng::Director::instance();
    director.step(director.animation_interval());
    eng::clear_call_records();  // the sound back end has had them
}

void DesktopHost::present() {
    if (!frame_) return;
    frame_->draw_frame();
    SDL_RenderPresent(renderer_);
}

bool DesktopHost::write_screenshot(const std::string& path) {
    const int w = static_cast<int>(options_.host.window.width), h = static_cast<int>(options_.host.window.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error_ = std::string("cannot make the screenshot: ") + SDL_GetError();
        return false;
    }
    bool ok = false;
    if (SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface)) {
        {
            FrameRenderer frame(soft);
            frame.draw_frame();
        }
        SDL_RenderPresent(soft);
        SDL_DestroyRenderer(soft);
        ok = write_png_file(surface, path, &error_);
    } else {
        error_ = std::string("cannot make the screenshot: ") + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return ok;
}

void DesktopHost::run() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double lag = 0.0;
    while (pump_events()) {
        const double dt = eng::Director::instance().animation_interval();
        const Uint64 now = SDL_GetPerformanceCounter();
        if (minimized_) {
            // Nothing to draw and the game is paused: sleep until something happens.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            lag = 0.0;
            continue;
        }
        lag += static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        // Vsync does not tick exactly on the frame interval; a frame a little
        // early still counts, so one display frame is one step.
        int steps = 0;
        while (lag >= dt * 0.9 && steps < kMaxCatchUpSteps) {
            step();
            lag -= dt;
            ++steps;
        }
        if (lag > dt) lag = 0.0;  // a long stall: the rest of it is dropped
        present();
        if (!vsync_) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            const double wait = dt - lag - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
}

void DesktopHost::close() {
    if (app_) {
        // Scenes go while sound and drawing are still there; nothing is
        // flushed that the game did not flush itself.
        eng::Director::instance().reset();
        app_ = nullptr;
    }
    eng::AudioEngine::instance().set_backend(nullptr);
    audio_.close();
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (image_) IMG_Quit();
    image_ = false;
    if (sdl_) SDL_Quit();
    sdl_ = false;
    eng::set_log_threshold(eng::LogLevel::debug);
}

}  // namespace desktop
