// The host's own path from SDL events to the game: touches on a stretched
// window, focus and minimise, quitting, start-up errors.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosts/desktop/desktop_host.h"

namespace {

using Phase = eng::EventDispatcher::Phase;

struct Seen {
    Phase phase;
    eng::Vec2 location;  // drawing coordinates
};

// Stands in for the game: a view with a title and one layer that records
// every touch it gets.
class ProbeApp : public eng::Application {
public:
    void view_attributes() override { eng::GLView::set_view_attributes(eng::ViewAttributes()); }
    bool app_started() override {
        eng::Director& director = eng::Director::instance();
        if (!director.view()) director.set_view(eng::GLView::create("Probe Title"));
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->add_child(layer);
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
};

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The software renderer on the driver's own framebuffer: no GPU
        // driver is loaded, so none of the leaks some leave behind at exit.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        eng::reset_engine();
        eng::set_log_sink([this](const std::string&, const std::string& text) { log.push_back(text); });
        char pattern[] = "/tmp/defuse-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp = pattern;
        options.host.store = temp + "/settings.txt";
        options.mute = true;
    }
    void TearDown() override {
        host.reset();
        eng::reset_engine();
        eng::set_log_sink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
    }
    void start(int width, int height) {
        options.host.window = eng::Size(static_cast<float>(width), static_cast<float>(height));
        host = std::make_unique<desktop::DesktopHost>(options);
        ASSERT_TRUE(host->open()) << host->error();
        app.view_attributes();
        app.app_started();
        ASSERT_TRUE(host->show_game(app)) << host->error();
        host->pump_events();  // whatever the driver says about the new window
        app.life.clear();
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
    desktop::DesktopOptions options;
    ProbeApp app;
    std::unique_ptr<desktop::DesktopHost> host;
    std::vector<std::string> log;
};

TEST_F(DesktopHostTest, StartsTheGameInATitledWindowOfTheChosenSize) {
    start(1280, 720);
    EXPECT_STREQ(SDL_GetWindowTitle(host->window()), "Probe Title");
    int w = 0, h = 0;
    SDL_GetWindowSize(host->window(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(eng::Director::instance().window_size(), eng::Size(1280, 720));
    EXPECT_EQ(eng::SettingsStore::instance().path(), options.host.store);
    const double before = eng::Director::instance().time();
    host->step();
    EXPECT_DOUBLE_EQ(eng::Director::instance().time() - before, 1.0 / 60.0);
}

// Mouse presses on a 1280 x 720 window reach the game at the design points
// they stand over, and a drag that leaves the window is clipped and ends.
TEST_F(DesktopHostTest, MouseTouchesLandOnTheStretchedDesignPoint) {
    start(1280, 720);
    const float sx = 1280.f / 1024.f, sy = 720.f / 768.f;
    struct Step {
        Uint32 type;
        float design_x, design_y;  // where the pointer is, on the 1024 x 768 canvas
    };
    const Step steps[] = {{SDL_MOUSEBUTTONDOWN, 100.f, 600.f},
                          {SDL_MOUSEMOTION, 512.f, 384.f},
                          {SDL_MOUSEBUTTONUP, 900.f, 80.f}};
    for (const Step& s : steps) {
        // Design point -> drawing coordinates of the window -> window pixel (y down).
        const int px = static_cast<int>(s.design_x * sx);
        const int py = static_cast<int>(720.f - s.design_y * sy);
        ASSERT_TRUE(send(mouse(s.type, px, py)));
    }
    ASSERT_EQ(app.seen.size(), 3u);
    const Phase phases[] = {Phase::began, Phase::moved, Phase::ended};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.seen[i].phase, phases[i]);
        // One pixel of the window is under 1.25 x 1.07 design units.
        EXPECT_NEAR(app.seen[i].location.x / sx, steps[i].design_x, 1.3f);
        EXPECT_NEAR(app.seen[i].location.y / sy, steps[i].design_y, 1.3f);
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
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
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
