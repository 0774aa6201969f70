// defuse: the game in a desktop window.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_reset.h"
#include "engine/engine.h"
#include "hosts/common/exit_status.h"
#include "hosts/common/game_start.h"
#include "hosts/common/script_executor.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/options.h"
#include "hosts/desktop/script_player.h"

namespace {

// Runs last: the engine lets go of every scene and cached texture, so a
// leak checker sees only real leaks.
struct EngineTeardown {
    ~EngineTeardown() { reset_game(); }
};

constexpr const char* kProgram = "defuse";

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parse_options(std::vector<std::string>(argv + 1, argv + argc), &options, &error))
        return fail(error + " (see --help)", kExitBadInput);
    if (options.host.help) {
        std::fputs(desktop::usage_text().c_str(), stdout);
        return kExitSuccess;
    }
    ScriptFile script;
    if (options.host.script_given && !script.open(options.host.script, std::cin, &error))
        return fail(error, kExitBadInput);

    const bool drawn_seed = draw_seed_if_missing(&options.host);

    EngineTeardown teardown;
    // The game never destroys its application object; the host lets it go
    // after the window has closed.
    std::unique_ptr<GameApp> app;
    desktop::DesktopHost host(options);
    if (!host.open()) return fail(host.error(), kExitFailure);
    if (drawn_seed) std::fprintf(stderr, "%s\n", seed_line(kProgram, options.host.seed).c_str());
    app.reset(launch_game([&host] { host.make_view(); }));
    host.show_game(*app);

    if (options.host.script_given) {
        const bool screenshot = !options.screenshot_path.empty();
        const desktop::ScriptEnd end =
            desktop::play_script(host, script.stream(), !screenshot, std::cout, std::cerr, script.name());
        if (screenshot && !host.write_screenshot(options.screenshot_path)) return fail(host.error(), kExitFailure);
        if (script_exit_status(end) != kExitSuccess) return script_exit_status(end);
        if (screenshot || end == desktop::ScriptEnd::quit) return kExitSuccess;
    }
    host.run();
    return kExitSuccess;
}
