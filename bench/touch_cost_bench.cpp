// What a touch held down costs against a tap, measured in the same run: the
// real game on its title screen, as the headless runner plays it, fed N
// presses that never end ("down X Y", one frame each) and then N taps ("tap
// X Y", one frame each), for growing N. A press whose end never comes must
// cost no more than a tap however many came before it: the ratio column
// stays near 1 as N grows.
//
//   touch_cost_bench [--max N]   (default 200000; N doubles from 25000)
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "hosts/common/script_executor.h"
#include "hosts/headless/headless_game.h"

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

ScriptCommand command(const std::string& line) {
    ScriptCommand c;
    std::string error;
    if (!parse_script_line(line, &c, &error)) {
        std::fprintf(stderr, "touch_cost_bench: %s: %s\n", error.c_str(), line.c_str());
        std::exit(2);
    }
    return c;
}

// CPU seconds of count runs of one line on the title screen of a fresh game.
double seconds_for(const std::string& line, long count, const std::string& store) {
    HostOptions options;
    options.seed_given = true;
    options.seed = 1;
    options.store = store;
    std::ostream nowhere(nullptr);  // the trace is not the point here
    HeadlessGame game(options, nowhere);
    ScriptExecutor executor(game, "touch_cost_bench", nowhere, nowhere);
    executor.execute(command("wait 11.5"), 1);  // the title, faded in
    const ScriptCommand touch = command(line);
    const double start = cpu_seconds();
    for (long i = 0; i < count; ++i) executor.execute(touch, 2);
    return cpu_seconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    long max = 200000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--max" && i + 1 < argc) {
            max = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: touch_cost_bench [--max N]\n");
            return 2;
        }
    }
    char folder[] = "/tmp/defuse-touch-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("touch_cost_bench: mkdtemp");
        return 1;
    }
    const std::string store = std::string(folder) + "/settings.txt";
    // A point on the title screen away from its buttons: each press is
    // claimed by the screen's listener and held.
    const std::string at = " 100 600";
    std::printf("%10s %14s %14s %8s\n", "events", "held us/event", "tap us/event", "ratio");
    for (long n = 25000; n <= max; n *= 2) {
        const double held = seconds_for("down" + at, n, store) / static_cast<double>(n) * 1e6;
        const double tap = seconds_for("tap" + at, n, store) / static_cast<double>(n) * 1e6;
        std::printf("%10ld %14.2f %14.2f %8.2f\n", n, held, tap, held / tap);
        std::fflush(stdout);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
