// What the desktop host must survive: images whose headers claim more than
// any texture holds, quads reaching far beyond the window, screenshots that
// cannot be written whole, and a long run's records of sound and ads.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/drawing/stand_in.h"
#include "hosts/common/game_start.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/quad_painter.h"
#include "hosts/desktop/script_player.h"
#include "tests/hosts/desktop/drawing_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/png_header.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const Rgb kBlack{0, 0, 0};

// Each is drawn as its stand-in, of the manifest's size where it has one,
// and logged once before anything decodes it; nothing of it reaches past
// its stand-in.
TEST_F(DrawingTest, ImagesLargerThanATextureAreDrawnAsStandIns) {
    struct Huge {
        const char* file;
        std::uint32_t width, height;
        float x, y;                  // where it stands
        float sample_dx, sample_dy;  // a point of its stand-in clear of the name, from there
    };
    const Huge images[] = {
        {"big.png", 100000, 100000, 150.f, 600.f, 60.f, -30.f},
        {"widest.png", 2147483647u, 2147483647u, 450.f, 600.f, 60.f, -30.f},
        {"wide.png", 16385, 20, 750.f, 600.f, 60.f, -30.f},
        {"unlisted.png", 2147483647u, 2147483647u, 150.f, 200.f, 10.f, -10.f},
    };
    write_manifest("big.png 200 100\nwidest.png 200 100\nwide.png 200 100\n");
    std::vector<std::string> logged;
    log_to([&logged](const std::string& tag, const std::string& text) { logged.push_back(tag + ": " + text); });
    eng::Scene* scene = eng::Scene::create();
    for (const Huge& h : images) {
        ASSERT_TRUE(write_bytes(assets() + "/" + h.file, png_header(h.width, h.height)));
        eng::Sprite* sprite = eng::Sprite::create(h.file);
        sprite->set_position(h.x, h.y);
        scene->add_child(sprite);
    }
    draw(scene);
    draw(scene);
    std::vector<std::string> expected;
    for (const Huge& h : images) {
        SCOPED_TRACE(h.file);
        EXPECT_TRUE(near_colour(at(h.x + h.sample_dx, h.y + h.sample_dy), rgb(drawing::stand_in_fill(h.file)), 3));
        expected.push_back("engine: unreadable asset: " + std::string(h.file) + " (" + std::to_string(h.width) + " x " +
                           std::to_string(h.height) + ", larger than 16384 a side)");
    }
    EXPECT_EQ(logged, expected);
    // Between and around them the window stays as it was.
    for (const eng::Vec2& p :
         {eng::Vec2(300.f, 400.f), eng::Vec2(600.f, 300.f), eng::Vec2(1000.f, 20.f), eng::Vec2(10.f, 760.f)})
        EXPECT_EQ(at(p.x, p.y), kBlack) << p.x << "," << p.y;
}

// Upright quads from far outside the window to far outside it on the other
// side: pixel edges so far out once overflowed an int.
TEST(QuadPainter, QuadsFarBeyondTheWindowDrawOnlyWhatIsInside) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(white, nullptr);
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    desktop::Image image;
    image.texture = SDL_CreateTextureFromSurface(renderer, white);
    ASSERT_NE(image.texture, nullptr) << SDL_GetError();
    image.width = image.height = 8;
    image.opaque = true;
    desktop::QuadPainter painter(renderer);
    painter.set_output(1024.f, 768.f);

    struct Span {
        const char* name;
        float left, right, top, bottom;  // window pixels, y down
        bool left_half, right_half;      // which halves it covers
    };
    const Span spans[] = {
        {"2^31 pixels wide and high", -1.1e9f, 1.1e9f, -1.1e9f, 1.1e9f, true, true},
        {"a million windows each way", -1e12f, 1e12f, -1e12f, 1e12f, true, true},
        {"from far left to the middle", -3e9f, 512.f, -3e9f, 3e9f, true, false},
        {"from the middle to far right", 512.f, 3e9f, 0.f, 768.f, false, true},
        {"all of it far to the right", 2e9f, 3e9f, 0.f, 768.f, false, false},
    };
    auto pixel = [&](int x, int y) {
        Uint32 value = 0;
        std::memcpy(&value, static_cast<Uint8*>(target->pixels) + y * target->pitch + x * 4, 4);
        Uint8 r, g, b;
        SDL_GetRGB(value, target->format, &r, &g, &b);
        return Rgb{r, g, b};
    };
    const Rgb kWhite{255, 255, 255};
    for (const Span& s : spans) {
        SCOPED_TRACE(s.name);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_FPoint corners[4] = {{s.left, s.bottom}, {s.right, s.bottom}, {s.right, s.top}, {s.left, s.top}};
        painter.draw(image, corners, desktop::ImageRegion(), SDL_Color{255, 255, 255, 255});
        SDL_RenderPresent(renderer);
        for (int y : {0, 384, 767}) {
            EXPECT_EQ(pixel(0, y), s.left_half ? kWhite : kBlack) << "row " << y;
            EXPECT_EQ(pixel(500, y), s.left_half ? kWhite : kBlack) << "row " << y;
            EXPECT_EQ(pixel(530, y), s.right_half ? kWhite : kBlack) << "row " << y;
            EXPECT_EQ(pixel(1023, y), s.right_half ? kWhite : kBlack) << "row " << y;
        }
    }
    SDL_DestroyTexture(image.texture);
    SDL_FreeSurface(white);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs defuse on a script to the title, its screenshot to `shot`, with the
// files it writes capped at file_limit bytes (0: no cap); its status and
// what it said.
ChildResult screenshot(const std::string& folder, const std::string& shot, rlim_t file_limit) {
    return run_in_child([&](int report) {
        if (file_limit > 0) {
            const rlimit limit{file_limit, file_limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead
        }
        ::dup2(report, 1);
        ::dup2(report, 2);
        const std::string script = folder + "/title.txt", store = folder + "/settings.txt";
        return exec_program(
            {DEFUSE_DESKTOP_BINARY, "--script", script, "--screenshot", shot, "--store", store, "--seed", "1"});
    });
}

TEST(ScreenshotFile, OneThatCannotBeWrittenWholeFailsAndLeavesNoCutFile) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempFolder folder("shot-file");
    const std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/title.txt") << "wait 11.5\n";
    // The first run writes the settings file, so the runs below change no
    // file of the folder but the screenshot.
    ASSERT_EQ(screenshot(dir, dir + "/first.png", 0).status, 0);
    const std::string earlier = dir + "/earlier.png";
    std::ofstream(earlier) << "a screenshot from before";
    fs::create_directory(dir + "/folder.png");

    struct Failure {
        const char* name;
        std::string shot;
        rlim_t file_limit;
        std::string says;
    };
    const Failure failures[] = {
        {"a full disk", "/dev/full", 0, "defuse: cannot write /dev/full: No space left on device\n"},
        {"a folder that does not exist", dir + "/none/shot.png", 0,
         "defuse: cannot write " + dir + "/none/shot.png: No such file or directory\n"},
        {"a disk that fills midway, over an earlier screenshot", earlier, 4096,
         "defuse: cannot write " + earlier + ": File too large\n"},
        {"a folder under the name", dir + "/folder.png", 0,
         "defuse: cannot write " + dir + "/folder.png: it is a folder\n"},
    };
    const std::vector<std::string> before = names_in(dir);
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        const ChildResult run = screenshot(dir, f.shot, f.file_limit);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        const std::size_t last = run.output.rfind("defuse: ");
        EXPECT_EQ(run.output.substr(last == std::string::npos ? 0 : last), f.says) << run.output;
        EXPECT_EQ(names_in(dir), before) << "nothing left beside it";
        EXPECT_EQ(file_text(earlier), "a screenshot from before");
    }
    // Written whole, it replaces the earlier one, readable as any new file.
    ASSERT_EQ(screenshot(dir, earlier, 0).status, 0);
    EXPECT_EQ(names_in(dir), before);
    EXPECT_EQ(file_text(earlier), file_text(dir + "/first.png"));
    struct stat st {};
    ASSERT_EQ(::stat(earlier.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// The desktop host clears the records after each frame it steps, as the
// headless one does: a long run holds no more than a frame's calls.
TEST(DesktopRecords, EachFrameClearsTheRecordsOfSoundAndAds) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempFolder folder("desktop-records");
    reset_game();
    const eng::LogSink quiet = eng::install_log_sink([](const std::string&, const std::string&) {});
    desktop::DesktopOptions options;
    options.host.store = folder.path() + "/settings.txt";
    options.host.seed_given = true;
    options.host.seed = 1;
    options.host.script_given = true;
    options.screenshot_path = folder.path() + "/shot.png";  // hidden, unpaced
    {
        desktop::DesktopHost host(options);
        ASSERT_TRUE(host.open()) << host.error();
        std::unique_ptr<GameApp> app(launch_game());
        ASSERT_TRUE(host.show_game(*app));
        std::string script = "wait 11.5\n";
        for (int i = 0; i < 500; ++i) script += "tap 946 60\ntap 50 50\n";  // sound switch, more games
        std::istringstream in(script);
        std::ostringstream out, err;
        ASSERT_EQ(desktop::play_script(host, in, false, out, err), desktop::ScriptEnd::finished) << err.str();
        EXPECT_TRUE(eng::AudioEngine::instance().calls().empty());
        EXPECT_TRUE(eng::Ads::instance().calls().empty());
    }
    reset_game();
}

}  // namespace
