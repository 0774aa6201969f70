// What a frame of the desktop window costs on each screen of the game,
// against plain copies of as many pixels, both measured in the same run.
//
// Each screen is reached as a player reaches it: the game starts as the
// desktop program starts it and a script of the headless runner's language
// plays up to the screen, undrawn. Then frames are stepped, drawn and
// presented, and after each one a baseline frame is drawn on the same
// renderer: cleared, then a full-window texture copied as many times as the
// game frame covered the window (its overdraw, the pixels of the quads it
// drew over the window's pixels), then presented. Times are the CPU time of
// the drawing thread; LP_NUM_THREADS=0 keeps the offscreen driver's GL
// rasteriser on that thread, so its share counts for both. Each screen is
// built and measured --repeats times; the row shows the medians, with the
// game frame's wall time beside its CPU time.
//
// The game's size is --window; the window is what the desktop holds of it
// (offscreen: 1024 x 768) or --resize, and the frame is scaled into it with
// black bars where the shapes differ.
#include <SDL.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/game_start.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/script_player.h"

namespace {

// Through the loading screen and the title's play to the level map, past
// its intro, into level 1; the first random draw puts the bomb under the
// second object, the second picks the red wire.
const std::string kToTitle = "wait 11.5\n";
const std::string kToLevelMap = kToTitle + "tap 512 275\nwait 3\n";
const std::string kToSearch = kToTitle + "tap 512 275\nwait 1\ntap 736 293\nwait 2\ntap 756 284\nwait 2\n";
const std::string kToDefusal = kToSearch + "tap 519 214\nwait 4\n";

struct ScreenCase {
    const char* name;
    std::string script;
    const char* shows;  // an image the screen shows, to check the script got there
};

// The countdown runs out 61 ticks after the search stage opens; the
// game-over overlay comes half a second later, the explosion still going.
const ScreenCase kScreens[] = {
    {"loading", "wait 2\n", "loading_landscape.png"},
    {"title", kToTitle, "Main_Screen_Fire_1.png"},
    {"map-intro", kToLevelMap, "Level_Intro_1.png"},
    {"map", kToLevelMap + "tap 736 293\nwait 3\n", "Level_1.png"},
    {"search", kToSearch, "Time_panal.png"},
    {"pause", kToSearch + "tap 963 638\nwait 1\n", "pause_screen_1.png"},
    {"game-over", kToSearch + "wait 59.55\n", "Game_Over_1.png"},
    {"defusal", kToDefusal, "Cutter_1.png"},
    {"level-complete", kToDefusal + "drag 739 123 873 448 10\nwait 1.05\n", "Level_Completed_Star_2.png"},
};

constexpr int kWarmUpFrames = 5;

double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double wall_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

bool shows_image(const eng::Node* node, const std::string& image) {
    if (!node || !node->visible()) return false;
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node))
        if (sprite->texture() && sprite->texture()->file() == image) return true;
    if (auto* item = dynamic_cast<const eng::MenuItemImage*>(node))
        if (item->image_file() == image) return true;
    for (const eng::Node* child : node->children())
        if (shows_image(child, image)) return true;
    return false;
}

// Plain copies of a full-window opaque texture in the window's own pixel
// format, the cheapest way the renderer has to fill pixels.
class CopyBaseline {
public:
    CopyBaseline(SDL_Window* window, SDL_Renderer* renderer, int w, int h) : renderer_(renderer), w_(w), h_(h) {
        Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_RGB888;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (!s) return;
        for (int y = 0; y < h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x)
                row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y), 96, 255);
        }
        texture_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (texture_) {
            SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        }
        SDL_FreeSurface(s);
    }
    ~CopyBaseline() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    bool ok() const { return texture_ != nullptr; }

    void frame(double overdraw) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const int whole = static_cast<int>(std::floor(overdraw));
        for (int i = 0; i < whole; ++i) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        const int rows = static_cast<int>(std::lround((overdraw - whole) * h_));
        if (rows > 0) {
            const SDL_Rect band{0, 0, w_, rows};
            SDL_RenderCopy(renderer_, texture_, &band, &band);
        }
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer* renderer_;
    int w_, h_;
    SDL_Texture* texture_ = nullptr;
};

struct Sample {
    double frame_ms = 0, wall_ms = 0, baseline_ms = 0, overdraw = 0, quads = 0;
};

struct Settings {
    int frames = 60;
    int repeats = 5;
    int width = 1024, height = 768;
    int resize_width = 0, resize_height = 0;  // 0: the window as it opens
    std::string only;
    std::string temp;
};

// The timed frames of a screen the script has reached, after a warm-up:
// each game frame (step, draw, show) followed by a baseline frame of copies
// of as many pixels as it covered.
Sample time_frames(desktop::DesktopHost& host, CopyBaseline& baseline, int frames, double window_pixels) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        host.step();
        host.present();
        baseline.frame(1.0);
    }
    double game = 0, wall = 0, copies = 0, overdraw = 0, quads = 0;
    for (int i = 0; i < frames; ++i) {
        const double w0 = wall_ms();
        const double t0 = thread_ms();
        host.step();
        host.present();
        const double t1 = thread_ms();
        wall += wall_ms() - w0;
        const desktop::DrawStats& stats = host.frame_renderer()->stats();
        const double covered = stats.pixels / window_pixels;
        baseline.frame(covered);
        const double t2 = thread_ms();
        game += t1 - t0;
        copies += t2 - t1;
        overdraw += covered;
        quads += stats.quads;
    }
    const double n = frames;
    return Sample{game / n, wall / n, copies / n, overdraw / n, quads / n};
}

// On an open host: the game started (in app, which outlives the host's
// window), the window resized when asked, the screen reached by its script,
// then its frames timed.
bool play_and_time(desktop::DesktopHost& host, std::unique_ptr<GameApp>* app, const ScreenCase& screen,
                   const Settings& settings, Sample* out, std::string* error) {
    app->reset(launch_game([&host] { host.make_view(); }));
    host.show_game(**app);
    if (settings.resize_width > 0) {
        SDL_SetWindowSize(host.window(), settings.resize_width, settings.resize_height);
        host.pump_events();
    }
    std::istringstream script(screen.script);
    std::ostringstream dump, messages;
    desktop::play_script(host, script, false, dump, messages);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(host.renderer(), &w, &h);
    CopyBaseline baseline(host.window(), host.renderer(), w, h);
    if (!shows_image(eng::Director::instance().running_scene(), screen.shows)) {
        *error = std::string("the script did not reach the screen (no ") + screen.shows + ")";
        return false;
    }
    if (!baseline.ok()) {
        *error = std::string("cannot make the baseline texture: ") + SDL_GetError();
        return false;
    }
    *out = time_frames(host, baseline, settings.frames, static_cast<double>(w) * h);
    return true;
}

// One build of a screen and its measured frames; false with a message when
// the game cannot be shown or the script did not reach the screen.
bool measure(const ScreenCase& screen, const Settings& settings, Sample* out, std::string* error) {
    desktop::DesktopOptions options;
    options.host.window = eng::Size(static_cast<float>(settings.width), static_cast<float>(settings.height));
    options.host.store = settings.temp + "/settings.txt";
    std::filesystem::remove(options.host.store);
    options.host.seed_given = true;
    options.host.seed = 1;
    options.host.random = {2, 0};
    options.mute = true;

    reset_game();
    const eng::LogSink quiet = eng::install_log_sink([](const std::string&, const std::string&) {});
    bool ok = false;
    {
        std::unique_ptr<GameApp> app;
        desktop::DesktopHost host(options);
        if (!host.open())
            *error = host.error();
        else
            ok = play_and_time(host, &app, screen, settings, out, error);
    }
    reset_game();
    return ok;
}

bool parse_int(const char* text, int low, int high, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: render_bench [--frames N] [--repeats N] [--window WxH] [--resize WxH] [--screen NAME]\n"
                 "screens:");
    for (const ScreenCase& s : kScreens) std::fprintf(stderr, " %s", s.name);
    std::fprintf(stderr, "\n");
    return 2;
}

bool parse_settings(int argc, char** argv, Settings* settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (arg == "--frames") {
            if (!parse_int(value, 1, 100000, &settings->frames)) return false;
        } else if (arg == "--repeats") {
            if (!parse_int(value, 1, 1000, &settings->repeats)) return false;
        } else if (arg == "--window" || arg == "--resize") {
            int& w = arg == "--window" ? settings->width : settings->resize_width;
            int& h = arg == "--window" ? settings->height : settings->resize_height;
            if (std::sscanf(value, "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
        } else if (arg == "--screen") {
            settings->only = value;
        } else {
            return false;
        }
    }
    return true;
}

// One row: the medians of the screen's builds; false (with the message on
// standard error) when a build could not be measured.
bool print_row(const ScreenCase& screen, const Settings& settings) {
    std::vector<double> frame, wall, base, overdraw, quads, ratio;
    std::string error;
    for (int r = 0; r < settings.repeats && error.empty(); ++r) {
        Sample s;
        if (!measure(screen, settings, &s, &error)) break;
        frame.push_back(s.frame_ms);
        wall.push_back(s.wall_ms);
        base.push_back(s.baseline_ms);
        overdraw.push_back(s.overdraw);
        quads.push_back(s.quads);
        ratio.push_back(s.frame_ms / s.baseline_ms);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "render_bench: %s: %s\n", screen.name, error.c_str());
        return false;
    }
    std::printf("%-15s %9.2f %8.2f %7.1f %9.2f %11.2f %7.2f\n", screen.name, median(frame), median(wall), median(quads),
                median(overdraw), median(base), median(ratio));
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse_settings(argc, argv, &settings)) return usage();
    // Offscreen, silent, on the software renderer unless told otherwise;
    // never waiting for a display refresh.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("SDL_RENDER_VSYNC", "0", 1);

    char pattern[] = "/tmp/defuse-render-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("render_bench: cannot make a temporary folder");
        return 1;
    }
    settings.temp = pattern;

    std::printf("renderer %s, video %s, game %dx%d", std::getenv("SDL_RENDER_DRIVER"), std::getenv("SDL_VIDEODRIVER"),
                settings.width, settings.height);
    if (settings.resize_width > 0) std::printf(" in a %dx%d window", settings.resize_width, settings.resize_height);
    std::printf(", %d frames x %d builds a screen, thread CPU time\n", settings.frames, settings.repeats);
    std::printf("%-15s %9s %8s %7s %9s %11s %7s\n", "screen", "ms/frame", "wall ms", "quads", "overdraw", "baseline ms",
                "ratio");
    int status = 0;
    bool any = false;
    for (const ScreenCase& screen : kScreens) {
        if (!settings.only.empty() && settings.only != screen.name) continue;
        any = true;
        if (!print_row(screen, settings)) status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(settings.temp, ec);
    if (!any) return usage();
    return status;
}
