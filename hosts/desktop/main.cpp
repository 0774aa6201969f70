// defuse: the game in a desktop window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/options.h"
#include "hosts/desktop/script_player.h"
#include "hosts/headless/game_start.h"
#include "hosts/headless/script_executor.h"

namespace {

// Runs last: the engine lets go of every scene and cached texture, so a
// leak checker sees only real leaks.
struct EngineTeardown {
    ~EngineTeardown() { reset_game(); }
};

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "defuse: %s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parse_options(std::vector<std::string>(argv + 1, argv + argc), &options, &error))
        return fail(error + " (see --help)", 2);
    if (options.host.help) {
        std::fputs(desktop::usage_text().c_str(), stdout);
        return 0;
    }
    ScriptFile script;
    if (options.host.script_given && !script.open(options.host.script, std::cin, &error)) return fail(error, 2);

    // A run can always be replayed: it says which seed it drew.
    const bool drawn_seed = !options.host.seed_given;
    if (drawn_seed) {
        options.host.seed = std::random_device{}();
        options.host.seed_given = true;
    }

    EngineTeardown teardown;
    // The game never destroys its application object; the host lets it go
    // after the window has closed.
    std::unique_ptr<GameApp> app;
    desktop::DesktopHost host(options);
    if (!host.open()) return fail(host.error(), 1);
    if (drawn_seed) std::fprintf(stderr, "defuse: seed %llu\n", static_cast<unsigned long long>(options.host.seed));
    app.reset(launch_game([&host] { host.make_view(); }));
    host.show_game(*app);

    if (options.host.script_given) {
        const bool screenshot = !options.screenshot_path.empty();
        const desktop::ScriptEnd end =
            desktop::play_script(host, script.stream(), !screenshot, std::cout, std::cerr, script.name());
        if (screenshot && !host.write_screenshot(options.screenshot_path)) return fail(host.error(), 1);
        if (end == desktop::ScriptEnd::malformed || end == desktop::ScriptEnd::unreadable) return 2;
        if (screenshot || end == desktop::ScriptEnd::quit) return 0;
    }
    host.run();
    return 0;
}
