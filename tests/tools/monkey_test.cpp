// Random play of the whole game over many seeds, each run a defuse-monkey
// process: at least 100,000 input events in all, on every screen of every
// level the game has. A run fails on a crash, a sanitizer report, a runner
// error or a broken rule of its trace or settings file (the monkey checks
// them and says which); the failure names the seed and the command lines
// that replay it, and the run's folder is kept for them. Some runs are
// played again with defuse-headless from the script the monkey wrote: the
// trace must come out the same, line for line.
//
// DEFUSE_MONKEY_FIRST_SEED=N plays another set of seeds from N on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stages/levels.h"
#include "stages/search/search_levels.h"
#include "tests/support/child_process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/monkey_replay.h"

#ifndef DEFUSE_MONKEY_BINARY
#error "DEFUSE_MONKEY_BINARY must name the built defuse-monkey"
#endif
#ifndef DEFUSE_HEADLESS_BINARY
#error "DEFUSE_HEADLESS_BINARY must name the built defuse-headless"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kSeeds = 110;
constexpr int kEventsPerRun = 1000;
constexpr int kReplayEvery = 10;  // every tenth run is played again by the runner
constexpr const char* kWindows[] = {"1024x768", "1280x720", "2048x1536", "800x600", "1920x1080", "333x250"};

// One run of the monkey: what it plays and where it keeps its files.
struct MonkeyRun {
    std::uint64_t seed = 0;
    std::string window = "1024x768";
    std::string progress = "first-run";
    std::string soak;  // empty: none
    int events = kEventsPerRun;
    fs::path dir;

    std::vector<std::string> monkey_args() const {
        std::vector<std::string> args = {DEFUSE_MONKEY_BINARY,
                                         "--seed",
                                         std::to_string(seed),
                                         "--window",
                                         window,
                                         "--progress",
                                         progress,
                                         "--events",
                                         std::to_string(events),
                                         "--store",
                                         store(),
                                         "--script",
                                         script()};
        if (!soak.empty()) {
            args.push_back("--soak");
            args.push_back(soak);
        }
        return args;
    }
    std::string store() const { return (dir / "settings.txt").string(); }
    std::string script() const { return (dir / "script.txt").string(); }
    // What to type to see the run again.
    std::string replay() const {
        std::string line = "  replay:";
        for (const std::string& a : monkey_args()) line += " " + a;
        line += "\n  or with the runner: the replay line of " + script() + ", on a copy of " + script() +
                ".settings (none: no file) as " + store();
        return line;
    }
};

// Starts a program with its output and errors in files; its pid.
pid_t spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    return start_program(args, {"", out.string(), err.string()});
}

std::string describe_status(int raw) {
    if (WIFSIGNALED(raw)) return "killed by signal " + std::to_string(WTERMSIG(raw));
    return "exit status " + std::to_string(WEXITSTATUS(raw));
}

bool sanitizer_spoke(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

struct Figures {
    long long events = 0;
    int runs = 0;
    int replays = 0;
    long long trace_lines = 0;
    std::map<std::string, int> screens;  // runs that reached each screen
};

// What a finished run said; empty when it kept every rule.
std::string judge(const MonkeyRun& run, int raw, Figures* figures) {
    const std::string err = file_text(run.dir / "monkey-err.txt");
    std::string failure;
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) failure = describe_status(raw);
    if (sanitizer_spoke(err)) failure += (failure.empty() ? "" : ", ") + std::string("a sanitizer report");
    const std::size_t played = err.find("played ");
    if (failure.empty() && played == std::string::npos) failure = "no summary";
    if (!failure.empty()) return failure + "\n" + err.substr(0, 4000);

    figures->events += std::atoll(err.c_str() + played + 7);
    figures->runs += 1;
    const std::size_t screens = err.find("screens:", played);
    std::istringstream words(screens == std::string::npos ? "" : err.substr(screens + 8));
    for (std::string name, count; words >> name >> count;) figures->screens[name] += 1;
    const std::size_t lines = err.find(" trace lines", played);
    if (lines != std::string::npos) {
        const std::size_t start = err.rfind(' ', lines - 1);
        figures->trace_lines += std::atoll(err.c_str() + start + 1);
    }
    return "";
}

// The same script through defuse-headless, from the same settings file, as
// the script's own replay line says.
std::string replay_with_runner(const MonkeyRun& run) {
    const std::vector<std::string> runner = replay_command(run.script());
    if (runner.empty()) return "the script has no replay line";
    restore_start(run.store(), run.script());
    const pid_t pid = spawn(runner, run.dir / "runner-out.txt", run.dir / "runner-err.txt");
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    const std::string err = file_text(run.dir / "runner-err.txt");
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0 || sanitizer_spoke(err))
        return "the runner ended with " + describe_status(raw) + "\n" + err.substr(0, 4000);
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("lies outside the window; held at its edge") == std::string::npos)
            return "the runner said: " + line;
    }
    if (file_text(run.dir / "runner-out.txt") != file_text(run.dir / "monkey-out.txt"))
        return "the runner's trace differs from the monkey's (compare monkey-out.txt and runner-out.txt)";
    return "";
}

class RandomPlay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    void TearDown() override {
        if (HasFailure()) folder_.keep();
    }

    // Plays every run, a few at a time; a failing run's folder is kept.
    void play(std::vector<MonkeyRun>& runs, int replay_every) {
        const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        std::map<pid_t, std::size_t> running;
        std::size_t next = 0;
        const auto start = std::chrono::steady_clock::now();
        while (next < runs.size() || !running.empty()) {
            while (next < runs.size() && running.size() < workers) {
                MonkeyRun& run = runs[next];
                run.dir = fs::path(dir_) / ("seed-" + std::to_string(run.seed) + (run.soak.empty() ? "" : "-soak"));
                fs::create_directories(run.dir);
                const pid_t pid = spawn(run.monkey_args(), run.dir / "monkey-out.txt", run.dir / "monkey-err.txt");
                ASSERT_GT(pid, 0);
                running[pid] = next++;
            }
            int raw = 0;
            const pid_t done = ::waitpid(-1, &raw, 0);
            if (done < 0) continue;
            auto it = running.find(done);
            if (it == running.end()) continue;
            const MonkeyRun& run = runs[it->second];
            const bool replay = replay_every > 0 && it->second % static_cast<std::size_t>(replay_every) == 0;
            running.erase(it);
            std::string failure = judge(run, raw, &figures_);
            if (failure.empty() && replay) {
                failure = replay_with_runner(run);
                figures_.replays += failure.empty() ? 1 : 0;
            }
            if (!failure.empty()) {
                ADD_FAILURE() << "seed " << run.seed << (run.soak.empty() ? "" : " soaking " + run.soak) << ": "
                              << failure << "\n"
                              << run.replay();
                continue;
            }
            std::error_code ec;
            fs::remove_all(run.dir, ec);
        }
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void print_figures(const char* what) const {
        std::string screens;
        for (const auto& s : figures_.screens) screens += " " + s.first + " " + std::to_string(s.second);
        std::printf(
            "[ figures  ] %s: %d runs, %lld input events, %lld trace lines, %d replayed by the runner, "
            "%.1f s; runs that reached each screen:%s\n",
            what, figures_.runs, figures_.events, figures_.trace_lines, figures_.replays, seconds_, screens.c_str());
    }

    TempFolder folder_{"monkey"};
    const std::string dir_ = folder_.path();
    Figures figures_;
    double seconds_ = 0.0;
};

std::uint64_t first_seed() {
    const char* chosen = std::getenv("DEFUSE_MONKEY_FIRST_SEED");
    return chosen ? std::strtoull(chosen, nullptr, 10) : 1;
}

// A third of the runs start as a first run, a third with some levels
// cleared, a third with every level open.
TEST_F(RandomPlay, ManySeedsKeepEveryRule) {
    std::vector<MonkeyRun> runs;
    const std::uint64_t first = first_seed();
    for (std::uint64_t seed = first; seed < first + kSeeds; ++seed) {
        MonkeyRun run;
        run.seed = seed;
        run.window = kWindows[seed % (sizeof kWindows / sizeof kWindows[0])];
        const int kind = static_cast<int>(seed % 3);
        const int every_level = level_count() - 1;  // "Get_Level" with every level open
        run.progress = kind == 0   ? "first-run"
                       : kind == 1 ? std::to_string(seed % static_cast<std::uint64_t>(every_level))
                                   : std::to_string(every_level);
        runs.push_back(run);
    }
    play(runs, kReplayEvery);
    print_figures("random play");
    EXPECT_GE(figures_.events, 100000) << "fewer input events than a run should have";
}

// Each stage of every level the game has, played at length; the levels come
// from the game's own tables, so new levels are soaked as they arrive.
TEST_F(RandomPlay, EveryStageSoakedAtLength) {
    std::vector<MonkeyRun> runs;
    std::vector<std::string> targets = {"title", "map"};
    for (int level = 1; level <= level_count(); ++level) {
        const SearchLevel* search = search_level(level);
        if (!search) continue;
        targets.push_back("search:" + std::to_string(level));
        if (search->defusalScene) targets.push_back("defusal:" + std::to_string(level));
    }
    std::uint64_t seed = first_seed() + 7000;
    for (const std::string& target : targets) {
        MonkeyRun run;
        run.seed = seed++;
        run.window = kWindows[run.seed % (sizeof kWindows / sizeof kWindows[0])];
        run.progress = std::to_string(level_count() - 1);
        run.soak = target;
        run.events = 3000;
        runs.push_back(run);
    }
    play(runs, 1);
    print_figures("soaks");
    EXPECT_EQ(figures_.runs, static_cast<int>(targets.size()));
}

}  // namespace
