#include "hosts/headless/runner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/game_app.h"
#include "common/game_state.h"
#include "engine/engine.h"
#include "hosts/headless/event_log.h"
#include "hosts/headless/game_start.h"
#include "hosts/headless/options.h"
#include "hosts/headless/script.h"
#include "hosts/headless/script_executor.h"

const char* const kDefaultScript =
    "wait 11.5      # the loading screen, then the title fading in\n"
    "tap 512 275    # play\n"
    "wait 5         # the level map and its intro\n";

namespace {

constexpr const char* kProgram = "defuse-headless";
constexpr double kFrame = 1.0 / 60.0;

// Frames on the virtual clock, as fast as they go.
class HeadlessHost : public ScriptHost {
public:
    explicit HeadlessHost(GameApp* app) : app_(app) {}
    bool frames(long long count) override {
        for (long long i = 0; i < count; ++i) eng::Director::instance().step(kFrame);
        return true;
    }
    void touch(eng::EventDispatcher::Phase phase, int id, const eng::Vec2& window_point) override {
        const eng::Size window = eng::Director::instance().window_size();
        eng::Director::instance().queue_touch(phase, id, eng::Vec2(window_point.x, window.height - window_point.y));
    }
    eng::Application* app() override { return app_; }

private:
    GameApp* app_;
};

int fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n';
    return 2;
}

}  // namespace

int run_headless(const std::vector<std::string>& args, std::istream& standard_input, std::ostream& out,
                 std::ostream& err) {
    HostOptions options;
    std::string error;
    if (!parse_host_options(args, &options, &error)) return fail(err, error + " (see --help)");
    if (options.help) {
        out << host_options_usage(kProgram)
            << "Without --script it runs a built-in script: through the title to the level map.\n"
               "See README.md for the script commands and the output.\n";
        return 0;
    }
    std::error_code ec;
    if (!options.assets.empty() && !std::filesystem::is_directory(options.assets, ec)) {
        return fail(err, "--assets: \"" + options.assets + "\" is not a folder");
    }

    std::ifstream file;
    std::istringstream built_in(kDefaultScript);
    std::istream* script = &built_in;
    if (options.script_given && options.script == "-") {
        script = &standard_input;
    } else if (options.script_given) {
        if (!open_script_file(options.script, &file, &error)) return fail(err, error);
        script = &file;
    }
    if (!options.seed_given) {
        // A run can always be replayed: say which seed it drew.
        options.seed = std::random_device{}();
        options.seed_given = true;
        err << kProgram << ": seed " << options.seed << '\n';
    }

    eng::reset_engine();
    reset_game_state();
    install_event_log(out);
    configure_engine(options);
    GameApp* app = launch_game();

    HeadlessHost host(app);
    const ScriptEnd end = run_script(*script, host, kProgram, out, err);
    const int status = end == ScriptEnd::malformed ? 2 : 0;
    out.flush();

    // Nothing is flushed on the way out: the store holds what the game saved.
    remove_event_log();
    eng::reset_engine();
    reset_game_state();
    delete app;
    return status;
}
