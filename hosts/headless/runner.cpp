/*
 * Turns command line arguments into one scripted run of the game and an exit status. Options, the
 * asset folder and the script file are checked in turn, and a failure at one of them returns
 * through fail() before a game exists. Only then is the game built and handed to run_script.
 */
#include "hosts/headless/runner.h"

#include <filesystem>
#include <sstream>

#include "hosts/common/exit_status.h"
#include "hosts/common/options.h"
#include "hosts/common/script_executor.h"
#include "hosts/headless/headless_game.h"

const char* const kDefaultScript =
    "wait 11.5      # the loading screen, then the title fading in\n"
    "tap 512 275    # play\n"
    "wait 5         # the level map and its intro\n";

namespace {

constexpr const char* kProgram = "defuse-headless";

int fail(std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << '\n';
    return kExitBadInput;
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
        return kExitSuccess;
    }
    std::error_code ec;
    // With the error code given, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!options.assets.empty() && !std::filesystem::is_directory(options.assets, ec)) {
        return fail(err, "--assets: \"" + options.assets + "\" is not a folder");
    }

    ScriptFile file;
    if (options.script_given && !file.open(options.script, standard_input, &error)) return fail(err, error);
    std::istringstream built_in(kDefaultScript);
    // A reference to whichever stream is in use; file and built_in both outlive the run.
    std::istream& script = options.script_given ? file.stream() : built_in;
    // The game must be given a seed, so a missing one is drawn before it is built. The line goes
    // to err, apart from the events on out.
    if (draw_seed_if_missing(&options)) err << seed_line(kProgram, options.seed) << '\n';

    HeadlessGame game(options, out);
    const std::string name = options.script_given ? file.name() : "(built in)";
    return script_exit_status(run_script(script, name, game, kProgram, out, err));
}
