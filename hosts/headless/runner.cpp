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

const char* const kDefaultScript =
    "wait 11.5      # the loading screen, then the title fading in\n"
    "tap 512 275    # play\n"
    "wait 5         # the level map and its intro\n";

namespace {

constexpr const char* kProgram = "defuse-headless";
constexpr double kFrame = 1.0 / 60.0;

class Runner {
public:
    Runner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void frames(long long count) {
        for (long long i = 0; i < count; ++i) eng::Director::instance().step(kFrame);
    }

    // Design point -> view coordinates, held inside the window.
    eng::Vec2 to_view(float x, float y, int line) {
        const eng::Size window = eng::Director::instance().window_size();
        float wx = x * (window.width / 1024.f);
        float wy = y * (window.height / 768.f);
        if (wx < 0.f || wy < 0.f || wx > window.width || wy > window.height) {
            err_ << kProgram << ": script line " << line << ": touch at " << x << ' ' << y
                 << " lies outside the window; held at its edge\n";
            wx = std::clamp(wx, 0.f, window.width);
            wy = std::clamp(wy, 0.f, window.height);
        }
        return eng::Vec2(wx, window.height - wy);
    }

    void touch(eng::EventDispatcher::Phase phase, float x, float y, int line) {
        eng::Director::instance().queue_touch(phase, touch_id_, to_view(x, y, line));
    }

    void begin_touch(float x, float y, int line) {
        ++touch_id_;
        touch(eng::EventDispatcher::Phase::began, x, y, line);
    }

    // False on quit.
    bool execute(const ScriptCommand& c, int line, GameApp* app) {
        using K = ScriptCommand::Kind;
        using P = eng::EventDispatcher::Phase;
        switch (c.kind) {
            case K::none: break;
            case K::wait: frames(std::llround(c.seconds * 60.0)); break;
            case K::tap:
                begin_touch(c.x1, c.y1, line);
                touch(P::ended, c.x1, c.y1, line);
                frames(1);
                break;
            case K::down: begin_touch(c.x1, c.y1, line); frames(1); break;
            case K::move: touch(P::moved, c.x1, c.y1, line); frames(1); break;
            case K::up: touch(P::ended, c.x1, c.y1, line); frames(1); break;
            case K::drag:
                begin_touch(c.x1, c.y1, line);
                frames(1);
                for (int i = 1; i <= c.moves; ++i) {
                    const float f = static_cast<float>(i) / static_cast<float>(c.moves);
                    touch(P::moved, c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f, line);
                    frames(1);
                }
                touch(P::ended, c.x2, c.y2, line);
                frames(1);
                break;
            case K::background: app->app_to_background(); break;
            case K::foreground: app->app_to_foreground(); break;
            case K::dump: dump_tree(out_, eng::Director::instance().running_scene()); break;
            case K::quit: return false;
        }
        return true;
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    int touch_id_ = 0;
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
        file.open(options.script);
        if (!file) return fail(err, "cannot read the script \"" + options.script + "\"");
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

    Runner runner(out, err);
    int status = 0;
    std::string text;
    for (int line = 1; std::getline(*script, text); ++line) {
        ScriptCommand command;
        if (!parse_script_line(text, &command, &error)) {
            out.flush();
            status = fail(err, "script line " + std::to_string(line) + ": " + error + ": " + text);
            break;
        }
        if (!runner.execute(command, line, app)) break;
    }
    out.flush();

    // Nothing is flushed on the way out: the store holds what the game saved.
    remove_event_log();
    eng::reset_engine();
    reset_game_state();
    delete app;
    return status;
}
