// defuse-monkey: seeded random play of the real game. It plays the game as
// the headless runner does, decides each gesture from what the running
// screen offers, writes every line to a script before it runs it, prints the
// runner's trace, and checks the run (trace_check.h). The script it wrote
// replays the run with defuse-headless.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "hosts/common/exit_status.h"
#include "hosts/common/options.h"
#include "hosts/common/script.h"
#include "hosts/common/script_executor.h"
#include "hosts/headless/headless_game.h"
#include "stages/levels.h"
#include "tools/monkey/random_player.h"
#include "tools/monkey/screen_offers.h"
#include "tools/monkey/trace_check.h"

namespace {

constexpr const char* kProgram = "defuse-monkey";
// Gestures on the way to a soak target before the player gives up on it.
constexpr long kMaxWayToTarget = 20000;

struct MonkeyOptions {
    HostOptions host;
    long long events = 1000;
    // Tells a run without --progress, which plays on the file as it stands, from --progress
    // first-run, which also leaves progress at -1 but removes the file.
    bool progress_given = false;
    int progress = -1;  // -1: a first run, no settings file
    SoakTarget soak;
};

// The progress a run can start from: 0 up to every level but the last
// cleared (clearing the last one keeps the stored level below it).
int highest_progress() { return level_count() - 1; }

std::string usage() {
    return "Usage: defuse-monkey --store FILE --script FILE [options]\n"
           "  --store FILE        the settings file the game plays on\n"
           "  --script FILE       where the script of the run is written\n"
           "  --seed N            seed of the game and of the player (drawn and printed if not given)\n"
           "  --window WxH        window size (default 1024x768)\n"
           "  --events N          input events to play (default 1000)\n"
           "  --progress P        first write the settings file afresh: first-run (no file), or 0 to " +
           std::to_string(highest_progress()) +
           "\n"
           "                      levels cleared\n"
           "  --soak SCREEN       go to one screen and play there: title, map, search:N or defusal:N;\n"
           "                      only events on that screen count\n"
           "  --assets DIR        as for defuse-headless\n"
           "  --random V1,...     as for defuse-headless\n"
           "--store may be neither the script nor FILE.settings.\n"
           "Status 0: the run kept every rule; 1: a rule broke (said on standard error); 2: bad options.\n";
}

int fail(const std::string& message) {
    std::cerr << kProgram << ": " << message << '\n';
    return kExitBadInput;
}

// Whether two paths reach one file: the same path once links and "." or
// ".." are resolved, or two names of one existing file (a hard link).
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const std::filesystem::path ra = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const std::filesystem::path rb = std::filesystem::weakly_canonical(b, ec);
    if (ec) return false;
    if (ra == rb) return true;
    return std::filesystem::equivalent(ra, rb, ec) && !ec;
}

// Takes the player's own options out; the rest are the hosts' options.
bool parse(const std::vector<std::string>& args, MonkeyOptions* out, std::string* error) {
    std::vector<std::string> host_args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        const std::size_t equals = name.find('=');
        const bool inline_value = name.rfind("--", 0) == 0 && equals != std::string::npos;
        if (inline_value) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name != "--events" && name != "--progress" && name != "--soak") {
            host_args.push_back(args[i]);
            continue;
        }
        if (!inline_value) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        std::uint64_t number = 0;
        if (name == "--events") {
            if (!parse_whole_number(value, 1000000000, &number)) {
                *error = "--events takes a whole number, not \"" + value + "\"";
                return false;
            }
            out->events = static_cast<long long>(number);
        } else if (name == "--progress") {
            out->progress_given = true;
            if (value == "first-run") {
                out->progress = -1;
            } else if (parse_whole_number(value, static_cast<std::uint64_t>(highest_progress()), &number)) {
                out->progress = static_cast<int>(number);
            } else {
                *error = "--progress takes first-run or 0 to " + std::to_string(highest_progress()) + ", not \"" +
                         value + "\"";
                return false;
            }
        } else if (!parse_soak_target(value, &out->soak)) {
            *error = "--soak takes title, map, search:N or defusal:N (N 1 to " + std::to_string(level_count()) +
                     "), not \"" + value + "\"";
            return false;
        }
    }
    if (!parse_host_options(host_args, &out->host, error)) return false;
    if (out->host.help) return true;
    const std::string& store = out->host.store;
    const std::string& script = out->host.script;
    if (store.empty())
        *error = "--store is needed: the run plays on (and may rewrite) that file";
    else if (!out->host.script_given || script == "-")
        *error = "--script FILE is needed: the run is written there";
    else if (same_file(store, script))
        *error = "--store and --script name one file: the script would be written over the settings file";
    else if (same_file(store, script + ".settings"))
        *error = "--store names " + script + ".settings, where the run keeps the settings file it starts from";
    return error->empty();
}

// The settings file a run starts from, written through the game's own store:
// every level up to `progress` cleared, the next one to play (a sound pair,
// common/progress.h).
void write_progress(const std::string& path, int progress) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (progress < 0) return;
    eng::SettingsStore store;
    store.open(path);
    store.set_bool("isRunMoreThanOnce", true);
    store.set_int("Get_Level", progress);
    store.set_int("Get_Current_Level", progress + 1);
    store.flush();
}

// Keeps the file the run starts from beside the script, for a replay.
void keep_start(const std::string& store, const std::string& kept) {
    std::error_code ec;
    // An old copy goes first: if this run starts without a settings file, a leftover copy would
    // make the replay start from the wrong progress.
    std::filesystem::remove(kept, ec);
    if (std::filesystem::exists(store, ec)) std::filesystem::copy_file(store, kept, ec);
}

std::string window_text(const eng::Size& window) {
    return std::to_string(static_cast<int>(window.width)) + "x" + std::to_string(static_cast<int>(window.height));
}

// A word as the shell reads it back: as it is when it is plain, else quoted.
std::string shell_word(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-+=.,:/@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The defuse-headless command that replays the run: every option that
// shapes it.
std::string replay_command(const HostOptions& host) {
    std::string line = "defuse-headless --seed " + std::to_string(host.seed);
    if (!host.random.empty()) {
        std::string values;
        for (std::uint32_t v : host.random) values += (values.empty() ? "" : ",") + std::to_string(v);
        line += " --random " + values;
    }
    line += " --window " + window_text(host.window);
    if (!host.assets.empty()) line += " --assets " + shell_word(host.assets);
    return line + " --store " + shell_word(host.store) + " --script " + shell_word(host.script);
}

// What a run played, for its summary.
struct Played {
    long long events = 0;
    long long gestures = 0;
};

// The script's head: how the run was made, and how to replay it.
constexpr int kScriptHeadLines = 3;
void write_script_head(std::ostream& script, const MonkeyOptions& options, const std::string& replay,
                       const std::string& start_copy) {
    script << "# " << kProgram << " --seed " << options.host.seed << " --events " << options.events
           << (options.soak.kind != ScreenKind::none ? " --soak " + options.soak.text() : std::string()) << "\n"
           << "# replay: " << replay << "\n"
           << "# with the settings file as " << start_copy << " holds it (none there: a first run)\n";
}

// The trace the game printed since the last call, on to standard output and
// to the checker, line by line.
void pass_on(std::ostringstream& events, TraceChecker& checker) {
    const std::string chunk = events.str();
    events.str("");
    std::cout << chunk;
    std::size_t from = 0;
    for (std::size_t end; (end = chunk.find('\n', from)) != std::string::npos; from = end + 1)
        checker.line(chunk.substr(from, end - from));
}

// Plays the run on the real game: each gesture chosen from what the running
// screen offers, each of its lines written to the script before it runs.
// Empty when every event was played; else why the run stopped.
std::string play(const MonkeyOptions& options, std::ostream& script, TraceChecker& checker, Played* played) {
    std::ostringstream events;
    std::ostream no_messages(nullptr);  // the touch-outside-the-window notes
    HeadlessGame game(options.host, events);
    ScriptExecutor executor(game, kProgram, events, no_messages);
    RandomPlayer player(options.host.seed, options.soak);
    int line_number = kScriptHeadLines;
    long long way = 0;
    pass_on(events, checker);
    while (played->events < options.events) {
        const ScreenOffers screen = read_running_screen();
        const bool counts = options.soak.kind == ScreenKind::none || options.soak.matches(screen);
        way = counts ? 0 : way + 1;
        if (way > kMaxWayToTarget) return "cannot reach the screen " + options.soak.text() + " to soak";
        const Gesture gesture = player.next(screen);
        ++played->gestures;
        if (counts) played->events += gesture.events;
        for (const std::string& line : gesture.lines) {
            script << line << '\n';
            script.flush();  // written before it runs: a crash leaves the line that caused it
            ScriptCommand command;
            std::string error;
            if (!parse_script_line(line, &command, &error))
                return "wrote a line the runner refuses: " + error + ": " + line;
            executor.execute(command, ++line_number);
            pass_on(events, checker);
        }
    }
    return std::string();
}

// The run's summary on standard error, then each rule it broke and, when one
// broke, how to replay it; the exit status.
int report(const TraceChecker& checker, const Played& played, const std::string& replay) {
    std::ostringstream summary;
    summary << kProgram << ": played " << played.events << " input events in " << played.gestures << " gestures, "
            << checker.lines() << " trace lines, " << checker.dumps() << " dumps, " << checker.labels_checked()
            << " labels checked, " << checker.flushes() << " flushes; screens:";
    for (const auto& scene : checker.scenes()) summary << ' ' << scene.first << ' ' << scene.second;
    std::cerr << summary.str() << '\n';
    for (const std::string& problem : checker.problems()) std::cerr << kProgram << ": broken: " << problem << '\n';
    if (checker.problems().empty()) return kExitSuccess;
    std::cerr << kProgram << ": replay: " << replay << "\n";
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    MonkeyOptions options;
    std::string error;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) return fail(error + " (see --help)");
    if (options.host.help) {
        std::cout << usage();
        return kExitSuccess;
    }
    if (draw_seed_if_missing(&options.host)) std::cerr << seed_line(kProgram, options.host.seed) << '\n';
    const std::string& store = options.host.store;
    const std::string start_copy = options.host.script + ".settings";
    if (options.progress_given) write_progress(store, options.progress);
    keep_start(store, start_copy);
    std::string logged;
    TraceChecker checker(read_stored_progress(store, &logged));
    if (!logged.empty()) return fail("the settings file does not load cleanly: " + logged);

    std::ofstream script(options.host.script, std::ios::trunc);
    if (!script) return fail("cannot write the script \"" + options.host.script + "\"");
    const std::string replay = replay_command(options.host);
    write_script_head(script, options, replay, start_copy);
    Played played;
    const std::string stopped = play(options, script, checker, &played);
    if (!stopped.empty()) return fail(stopped);
    std::cout.flush();
    checker.check_settings_file(store);
    return report(checker, played, replay);
}
