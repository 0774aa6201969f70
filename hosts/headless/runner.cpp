#include "hosts/headless/runner.h"

#include <filesystem>
#include <random>
#include <sstream>

#include "hosts/headless/headless_game.h"
#include "hosts/headless/options.h"
#include "hosts/headless/script_executor.h"

const char* const kDefaultScript =
    "wait 11.5      # the loading screen, then the title fading in\n"
    "tap 512 275    # play\n"
    "wait 5         # the level map and its intro\n";

namespace {

constexpr const char* kProgram = "defuse-headless";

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

    ScriptFile file;
    if (options.script_given && !file.open(options.script, standard_input, &error)) return fail(err, error);
    std::istringstream built_in(kDefaultScript);
    std::istream& script = options.script_given ? file.stream() : built_in;
    if (!options.seed_given) {
        // A run can always be replayed: say which seed it drew.
        options.seed = std::random_device{}();
        options.seed_given = true;
        err << kProgram << ": seed " << options.seed << '\n';
    }

    HeadlessGame game(options, out);
    const std::string name = options.script_given ? file.name() : "(built in)";
    const ScriptEnd end = run_script(script, name, game, kProgram, out, err);
    return end == ScriptEnd::malformed || end == ScriptEnd::unreadable ? 2 : 0;
}
