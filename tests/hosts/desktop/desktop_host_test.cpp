// The host's own path from SDL events to the game: touches on a stretched
// or letterboxed window, the window's size, title and fullscreen, focus and
// minimise, quitting, what reaches the terminal, start-up errors.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/game_start.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/window_geometry.h"
#include "tests/hosts/desktop/drawing_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using Phase = eng::EventDispatcher::Phase;

struct Seen {
    Phase phase;
    eng::Vec2 location;  // drawing coordinates
};

// Stands in for the game: a view of its own only when the host made none,
// an optional backdrop image over the whole game window, and one layer that
// records every touch it gets.
class ProbeApp : public eng::Application {
public:
    void view_attributes() override { eng::GLView::set_view_attributes(eng::ViewAttributes()); }
    bool app_started() override {
        eng::Director& director = eng::Director::instance();
        if (!director.view()) director.set_view(eng::GLView::create("Probe Title"));
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->add_child(layer);
        if (!backdrop.empty()) {
            eng::Sprite* sprite = eng::Sprite::create(backdrop);
            const eng::Size image = sprite->content_size();
            const eng::Size game = director.window_size();
            sprite->set_anchor_point(eng::Vec2(0.f, 0.f));
            sprite->set_position(0.f, 0.f);
            sprite->set_scale(game.width / image.width, game.height / image.height);
            layer->add_child(sprite);
        }
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->on_began = [this](const eng::Touch& t) {
            seen.push_back({Phase::began, t.location});
            return true;
        };
        listener->on_moved = [this](const eng::Touch& t) { seen.push_back({Phase::moved, t.location}); };
        listener->on_ended = [this](const eng::Touch& t) { seen.push_back({Phase::ended, t.location}); };
        listener->on_cancelled = [this](const eng::Touch& t) { seen.push_back({Phase::cancelled, t.location}); };
        director.event_dispatcher().add_listener(listener, layer);
        director.run_with_scene(scene);
        return true;
    }
    void app_to_background() override { life.push_back("background"); }
    void app_to_foreground() override { life.push_back("foreground"); }

    std::vector<Seen> seen;
    std::vector<std::string> life;
    std::string backdrop;  // an image file, drawn over the whole game window
};

// The dummy and offscreen drivers' desktop: the cases below are written for it.
constexpr int kDesktopW = 1024, kDesktopH = 768;

bool desktop_is_the_drivers() {
    SDL_Rect usable;
    return SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w == kDesktopW && usable.h == kDesktopH;
}

const Rgb kBackdrop{40, 200, 90};
const Rgb kBlack{0, 0, 0};

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The software renderer on the driver's own framebuffer: no GPU
        // driver is loaded, so none of the leaks some leave behind at exit.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        reset_game();
        sink_ = eng::install_log_sink([this](const std::string&, const std::string& text) { log.push_back(text); });
        ASSERT_FALSE(folder_.path().empty());
        temp = folder_.path();
        options.host.store = temp + "/settings.txt";
        options.mute = true;
    }
    void TearDown() override {
        host.reset();
        reset_game();
        sink_.release();
    }
    // As main() starts the game: the host's view comes between the game's
    // two start calls.
    void start(int width, int height) {
        options.host.window = eng::Size(static_cast<float>(width), static_cast<float>(height));
        host = std::make_unique<desktop::DesktopHost>(options);
        ASSERT_TRUE(host->open()) << host->error();
        app.view_attributes();
        host->make_view();
        app.app_started();
        ASSERT_TRUE(host->show_game(app)) << host->error();
        host->pump_events();  // whatever the driver says about the new window
        app.life.clear();
    }
    // The game draws a backdrop of one colour over its whole window.
    void start_with_backdrop(int width, int height) {
        const std::string folder = temp + "/assets";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(write_solid_png(folder + "/backdrop.png", 64, 48, kBackdrop));
        options.host.assets = folder;
        app.backdrop = "backdrop.png";
        start(width, height);
    }
    eng::Size window_size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(host->window(), &w, &h);
        return eng::Size(static_cast<float>(w), static_cast<float>(h));
    }
    void resize(int width, int height) {
        SDL_SetWindowSize(host->window(), width, height);
        host->pump_events();
    }
    // One frame drawn and shown, read back from the window: row 0 at the top.
    struct Shown {
        int w = 0, h = 0;
        std::vector<Uint32> argb;
        Rgb at(int x, int y) const {
            if (x < 0 || y < 0 || x >= w || y >= h) return Rgb{-1, -1, -1};
            const Uint32 p = argb[static_cast<std::size_t>(y) * w + x];
            return Rgb{static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)};
        }
    };
    Shown shown() {
        host->present();
        Shown out;
        SDL_GetRendererOutputSize(host->renderer(), &out.w, &out.h);
        out.argb.resize(static_cast<std::size_t>(out.w) * out.h);
        EXPECT_EQ(SDL_RenderReadPixels(host->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), out.w * 4),
                  0)
            << SDL_GetError();
        return out;
    }
    static SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event finger_down(float x, float y) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 5;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Queues an event as SDL would deliver it, then lets the host take it
    // and the director run one frame.
    bool send(SDL_Event e) {
        if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(host->window());
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        const bool go_on = host->pump_events();
        host->step();
        return go_on;
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event window_event(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::string temp;
    TempFolder folder_{"host"};
    desktop::DesktopOptions options;
    ProbeApp app;
    std::unique_ptr<desktop::DesktopHost> host;
    std::vector<std::string> log;
    eng::LogSink sink_;  // into log
};

TEST_F(DesktopHostTest, StartsTheGameInATitledWindowOfTheChosenSize) {
    start(960, 540);
    // The host's view stands before the game starts, so the game makes none.
    EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "defuse");
    ASSERT_NE(eng::Director::instance().view(), nullptr);
    EXPECT_EQ(eng::Director::instance().view()->title(), "defuse");
    EXPECT_EQ(window_size(), eng::Size(960, 540));
    EXPECT_EQ(eng::Director::instance().window_size(), eng::Size(960, 540));
    EXPECT_TRUE(SDL_GetWindowFlags(host->window()) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(eng::SettingsStore::instance().path(), options.host.store);
    const double before = eng::Director::instance().time();
    host->step();
    EXPECT_DOUBLE_EQ(eng::Director::instance().time() - before, 1.0 / 60.0);
}

// The game itself, started as main() starts it, finds the host's view.
TEST_F(DesktopHostTest, TheGameStartsInTheHostsViewAndMakesNoneOfItsOwn) {
    options.host.window = eng::Size(800, 600);
    host = std::make_unique<desktop::DesktopHost>(options);
    ASSERT_TRUE(host->open()) << host->error();
    std::unique_ptr<GameApp> game(launch_game([this] { host->make_view(); }));
    ASSERT_TRUE(host->show_game(*game));
    ASSERT_NE(eng::Director::instance().view(), nullptr);
    EXPECT_EQ(eng::Director::instance().view()->title(), "defuse");
    EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "defuse");
    host.reset();
    reset_game();
}

// Mouse presses reach the game at the design points they stand over, on a
// window that shows the game stretched from the 1024 x 768 canvas, and a
// drag that leaves the window is clipped and ends.
TEST_F(DesktopHostTest, MouseTouchesLandOnTheStretchedDesignPoint) {
    start(1280, 720);
    // The window may be smaller than the game (shrunk to fit the desktop);
    // it keeps the game's shape, so there are no bars.
    const eng::Size window = window_size();
    const float game_x = 1280.f / 1024.f, game_y = 720.f / 768.f;
    const float px_x = window.width / 1024.f, px_y = window.height / 768.f;
    struct Step {
        Uint32 type;
        float design_x, design_y;  // where the pointer is, on the 1024 x 768 canvas
    };
    const Step steps[] = {
        {SDL_MOUSEBUTTONDOWN, 100.f, 600.f}, {SDL_MOUSEMOTION, 512.f, 384.f}, {SDL_MOUSEBUTTONUP, 900.f, 80.f}};
    for (const Step& s : steps) {
        // Design point -> window pixel (y down).
        const int px = static_cast<int>(s.design_x * px_x);
        const int py = static_cast<int>(window.height - s.design_y * px_y);
        ASSERT_TRUE(send(mouse(s.type, px, py)));
    }
    ASSERT_EQ(app.seen.size(), 3u);
    const Phase phases[] = {Phase::began, Phase::moved, Phase::ended};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.seen[i].phase, phases[i]);
        // One pixel of the window is under a design unit or so.
        EXPECT_NEAR(app.seen[i].location.x / game_x, steps[i].design_x, 1.3f / px_x);
        EXPECT_NEAR(app.seen[i].location.y / game_y, steps[i].design_y, 1.3f / px_y);
    }

    app.seen.clear();
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 640, 360)));
    ASSERT_TRUE(send(mouse(SDL_MOUSEMOTION, -200, 5000)));
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONUP, 3000, -90)));
    ASSERT_EQ(app.seen.size(), 3u);
    EXPECT_EQ(app.seen[1].location, eng::Vec2(0.f, 0.f));
    EXPECT_EQ(app.seen[2].phase, Phase::ended);
    EXPECT_EQ(app.seen[2].location, eng::Vec2(1280.f, 720.f));
}

// A window the desktop cannot hold opens at the largest size of its shape
// that fits, says so in one line, and the game keeps the size it asked for.
TEST_F(DesktopHostTest, AWindowLargerThanTheDesktopShrinksToFitKeepingItsShape) {
    struct Case {
        int w, h;            // --window
        int want_w, want_h;  // the window that opens on a 1024 x 768 desktop
    };
    const Case cases[] = {
        {800, 600, 800, 600},   {1024, 768, 1024, 768}, {1280, 720, 1024, 576},  {1920, 1080, 1024, 576},
        {2000, 600, 1024, 307}, {900, 1500, 460, 768},  {4096, 3072, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        log.clear();
        start(c.w, c.h);
        if (!desktop_is_the_drivers()) GTEST_SKIP() << "written for a " << kDesktopW << "x" << kDesktopH << " desktop";
        EXPECT_EQ(window_size(), eng::Size(static_cast<float>(c.want_w), static_cast<float>(c.want_h)));
        EXPECT_EQ(eng::Director::instance().window_size(), eng::Size(static_cast<float>(c.w), static_cast<float>(c.h)));
        int lines = 0;
        for (const std::string& line : log)
            if (line.find("does not fit the desktop") != std::string::npos) {
                ++lines;
                EXPECT_NE(line.find(std::to_string(c.want_w) + "x" + std::to_string(c.want_h)), std::string::npos)
                    << line;
            }
        EXPECT_EQ(lines, c.w == c.want_w ? 0 : 1);
        host.reset();
    }
}

TEST(WindowFit, ShrinksOnlyWhatDoesNotFitAndKeepsTheShape) {
    struct Case {
        eng::Size wanted, room, fits;
    };
    const Case cases[] = {
        {{1024, 768}, {1280, 800}, {1024, 768}},   // fits
        {{1280, 800}, {1280, 800}, {1280, 800}},   // just
        {{1920, 1080}, {1280, 800}, {1280, 720}},  // too wide
        {{1920, 1080}, {1600, 800}, {1422, 800}},  // too tall
        {{800, 1200}, {1280, 800}, {533, 800}},    // too tall
        {{1024, 768}, {0, 0}, {1024, 768}},        // nothing known of the desktop
        {{5000, 10}, {100, 100}, {100, 1}},        // never thinner than a unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted.width) + "x" + std::to_string(c.wanted.height));
        EXPECT_EQ(desktop::fit_inside(c.wanted, c.room), c.fits);
    }
}

// Resized to any shape, the window shows the game's whole frame as large as
// its shape allows, between black bars, and touches map back through the
// same area: a touch in a bar is held at the game's edge.
TEST_F(DesktopHostTest, AResizedWindowLetterboxesTheFrameAndItsTouches) {
    start_with_backdrop(1024, 768);
    struct Case {
        int w, h;
        SDL_Rect area;  // where the frame must show
    };
    const Case cases[] = {
        {1000, 500, {166, 0, 667, 500}},  // bars left and right
        {600, 700, {0, 125, 600, 450}},   // above and below
        {512, 384, {0, 0, 512, 384}},     // the game's shape: none
        {1024, 768, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        ASSERT_EQ(window_size(), eng::Size(static_cast<float>(c.w), static_cast<float>(c.h)));
        const Shown frame = shown();
        ASSERT_EQ(frame.w, c.w);
        const SDL_Rect& a = c.area;
        EXPECT_EQ(frame.at(a.x + a.w / 2, a.y + a.h / 2), kBackdrop);
        EXPECT_EQ(frame.at(a.x, a.y), kBackdrop);
        EXPECT_EQ(frame.at(a.x + a.w - 1, a.y + a.h - 1), kBackdrop);
        if (a.x > 0) {
            EXPECT_EQ(frame.at(a.x - 1, a.y + a.h / 2), kBlack);
            EXPECT_EQ(frame.at(a.x + a.w, a.y + a.h / 2), kBlack);
            EXPECT_EQ(frame.at(0, 0), kBlack);
        }
        if (a.y > 0) {
            EXPECT_EQ(frame.at(a.x + a.w / 2, a.y - 1), kBlack);
            EXPECT_EQ(frame.at(a.x + a.w / 2, a.y + a.h), kBlack);
            EXPECT_EQ(frame.at(c.w - 1, c.h - 1), kBlack);
        }

        // The area's centre is the game's; a press in a bar (or the
        // window's corner) lands on the game's nearest edge; so does a finger.
        app.seen.clear();
        ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, a.x + a.w / 2, a.y + a.h / 2)));
        ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONUP, 0, 0)));
        ASSERT_TRUE(send(finger_down(0.999f, 0.5f)));
        ASSERT_EQ(app.seen.size(), 3u);
        EXPECT_NEAR(app.seen[0].location.x, 512.f, 1024.f / a.w);
        EXPECT_NEAR(app.seen[0].location.y, 384.f, 768.f / a.h);
        EXPECT_EQ(app.seen[1].location, eng::Vec2(0.f, 768.f));  // top left, in drawing coordinates
        EXPECT_NEAR(app.seen[2].location.x, 1024.f, 2.f * 1024.f / a.w);
        EXPECT_NEAR(app.seen[2].location.y, 384.f, 768.f / a.h);
        SDL_Event up = finger_down(0.999f, 0.5f);
        up.type = SDL_FINGERUP;
        ASSERT_TRUE(send(up));
    }
}

// F11 and Alt+Enter switch fullscreen on and off; the game keeps its size
// and shape, letterboxed on the desktop; back out, the window is the size it
// was. Held keys do not flicker it.
TEST_F(DesktopHostTest, F11AndAltEnterSwitchFullscreen) {
    start_with_backdrop(960, 540);
    struct Press {
        SDL_Event key;
        bool fullscreen;  // after it
    };
    const Press presses[] = {
        {key(SDLK_F11), true},
        {key(SDLK_F11, KMOD_NONE, true), true},  // held: repeats do nothing
        {key(SDLK_F11), false},
        {key(SDLK_RETURN), false},  // Enter alone does nothing
        {key(SDLK_RETURN, KMOD_LALT), true},
        {key(SDLK_KP_ENTER, KMOD_RALT), false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(p.key.key.keysym.sym)) + (p.key.key.repeat ? " held" : ""));
        ASSERT_TRUE(send(p.key));
        host->pump_events();
        EXPECT_EQ(host->fullscreen(), p.fullscreen);
        EXPECT_EQ((SDL_GetWindowFlags(host->window()) & SDL_WINDOW_FULLSCREEN) != 0, p.fullscreen);
        EXPECT_EQ(eng::Director::instance().window_size(), eng::Size(960, 540));
        if (!p.fullscreen) {
            EXPECT_EQ(window_size(), eng::Size(960, 540));
            continue;
        }
        if (!desktop_is_the_drivers()) continue;
        // The desktop is 4:3, the game 16:9: bars above and below.
        EXPECT_EQ(window_size(), eng::Size(kDesktopW, kDesktopH));
        const Shown frame = shown();
        EXPECT_EQ(frame.at(512, 384), kBackdrop);
        EXPECT_EQ(frame.at(512, 95), kBlack);
        EXPECT_EQ(frame.at(512, 96), kBackdrop);
        EXPECT_EQ(frame.at(512, 671), kBackdrop);
        EXPECT_EQ(frame.at(512, 672), kBlack);
        app.seen.clear();
        ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 1023, 20)));
        ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONUP, 1023, 20)));
        ASSERT_FALSE(app.seen.empty());
        EXPECT_NEAR(app.seen[0].location.x, 960.f, 1.f);
        EXPECT_EQ(app.seen[0].location.y, 540.f);
    }
}

// --fullscreen: the game takes the desktop's size; F11 leaves fullscreen for
// a window that fits the desktop.
TEST_F(DesktopHostTest, FullscreenOptionStartsFullscreenAtTheDesktopsSize) {
    options.fullscreen = true;
    start(800, 600);
    EXPECT_TRUE(host->fullscreen());
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    const eng::Size desktop(static_cast<float>(mode.w), static_cast<float>(mode.h));
    EXPECT_EQ(eng::Director::instance().window_size(), desktop);
    ASSERT_TRUE(send(key(SDLK_F11)));
    EXPECT_FALSE(host->fullscreen());
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(window_size().width, static_cast<float>(usable.w));
    EXPECT_LE(window_size().height, static_cast<float>(usable.h));
    EXPECT_EQ(eng::Director::instance().window_size(), desktop);
}

TEST_F(DesktopHostTest, FocusAndMinimiseDriveTheLifeCycleHooksOnce) {
    start(1024, 768);
    ASSERT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10)));
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_EQ(app.life, (std::vector<std::string>{"background"}));
    // A touch held when the window went away is cancelled, not left hanging.
    ASSERT_FALSE(app.seen.empty());
    EXPECT_EQ(app.seen.back().phase, Phase::cancelled);
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_MINIMIZED)));
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_RESTORED)));  // shown, still not focused
    EXPECT_EQ(app.life.size(), 1u);
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_EQ(app.life, (std::vector<std::string>{"background", "foreground"}));
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_MINIMIZED)));
    ASSERT_TRUE(send(window_event(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_EQ(app.life, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

TEST_F(DesktopHostTest, EscapeAndClosingQuitWithoutFlushing) {
    start(1024, 768);
    eng::SettingsStore::instance().set_int("unflushed", 1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_FALSE(send(key));
    EXPECT_FALSE(send(window_event(SDL_WINDOWEVENT_CLOSE)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(send(quit));
    host.reset();
    EXPECT_FALSE(std::filesystem::exists(options.host.store));
}

// The terminal shows what the player must know (a missing asset, a save
// that failed) and, only with --verbose, the game's own debug lines.
TEST_F(DesktopHostTest, TheGamesDebugLogReachesTheTerminalOnlyWhenVerbose) {
    // A store whose folder cannot be made (a file stands in its place):
    // every save fails.
    std::ofstream(temp + "/blocker") << "a file where the store's folder should be";
    options.host.store = temp + "/blocker/settings.txt";
    options.host.window = eng::Size(800, 600);
    sink_.release();  // what no sink takes goes to the terminal
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        reset_game();
        options.verbose = verbose;
        testing::internal::CaptureStderr();
        {
            desktop::DesktopHost quiet(options);
            ASSERT_TRUE(quiet.open()) << quiet.error();
            std::unique_ptr<GameApp> game(launch_game([&quiet] { quiet.make_view(); }));
            quiet.show_game(*game);
            eng::TextureCache::instance().add_image("no-such-image.png");
            eng::log("X==>%f,Y==%f", 1.0, 2.0);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        reset_game();
        EXPECT_NE(err.find("engine: missing asset: no-such-image.png\n"), std::string::npos) << err;
        EXPECT_NE(err.find("engine: settings: " + options.host.store + " not saved: "), std::string::npos) << err;
        for (const char* debug : {"main: creating the application\n", "defuse: Get_Level====", "defuse: X==>1.0"})
            EXPECT_EQ(err.find(debug) != std::string::npos, verbose) << debug << " in:\n" << err;
    }
    // The engine's and the hosts' lines are notices, the game's are not.
    EXPECT_EQ(eng::log_level(eng::kEngineLogTag), eng::LogLevel::notice);
    EXPECT_EQ(eng::log_level(eng::kHostLogTag), eng::LogLevel::notice);
    EXPECT_EQ(eng::log_level(eng::kGameLogTag), eng::LogLevel::debug);
    EXPECT_EQ(eng::log_level("main"), eng::LogLevel::debug);
}

// Over a remote shell there is no display, and SDL would fall back on a
// driver that shows nothing: the host says so in one line and stops, unless
// the user chose a driver or only wants a screenshot.
TEST_F(DesktopHostTest, WithoutADisplayItSaysHowToGetAWindow) {
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v != nullptr, v ? v : ""});
        unsetenv(name);
    }
    auto restore = [&saved] {
        for (const Saved& s : saved) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    };
    {
        desktop::DesktopHost unseen(options);
        if (unseen.open()) {
            const std::string driver = SDL_GetCurrentVideoDriver();
            restore();
            GTEST_SKIP() << "SDL reaches a display here without being told (" << driver << ")";
        }
        EXPECT_NE(unseen.error().find("no display"), std::string::npos) << unseen.error();
        EXPECT_NE(unseen.error().find("ssh -X"), std::string::npos) << unseen.error();
        EXPECT_NE(unseen.error().find("--screenshot"), std::string::npos) << unseen.error();
        EXPECT_EQ(unseen.error().find('\n'), std::string::npos) << "more than one line";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    desktop::DesktopOptions shot = options;
    shot.screenshot_path = temp + "/shot.png";
    EXPECT_TRUE(desktop::DesktopHost(shot).open());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(desktop::DesktopHost(options).open());
    restore();
}

TEST_F(DesktopHostTest, UnreadableAssetFolderStopsBeforeAnythingStarts) {
    options.host.assets = temp + "/no-such-folder";
    desktop::DesktopHost bad(options);
    EXPECT_FALSE(bad.open());
    EXPECT_NE(bad.error().find("no-such-folder"), std::string::npos) << bad.error();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(app.life.empty());
}

}  // namespace
