/*
 * Splits the command line in two: the window's own options are read here, and the other arguments
 * are collected in order for parse_host_options. The rule that joins both groups, a screenshot
 * needing a script, is checked once both are parsed.
 */
#include "hosts/desktop/options.h"

namespace desktop {

bool parse_options(const std::vector<std::string>& args, DesktopOptions* out, std::string* error) {
    // Filled locally and copied to the caller at the very end, so a failed parse leaves *out as it
    // was.
    DesktopOptions o;
    std::vector<std::string> shared;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--screenshot" || a.rfind("--screenshot=", 0) == 0) {
            if (a == "--screenshot") {
                if (i + 1 >= args.size()) {
                    *error = "--screenshot needs a value";
                    return false;
                }
                // Stepping i here keeps the loop from reading the value as an option. The value is
                // taken whatever it looks like: "--screenshot --mute" names a file "--mute" and
                // does not mute.
                o.screenshot_path = args[++i];
            } else {
                // Cuts at the first equals sign, so "--screenshot=a=b.png" gives "a=b.png".
                o.screenshot_path = a.substr(a.find('=') + 1);
            }
            // Catches both "--screenshot=" and a separate empty argument; an empty path later
            // means that no screenshot was asked for.
            if (o.screenshot_path.empty()) {
                *error = "--screenshot needs a value";
                return false;
            }
        } else {
            shared.push_back(a);
        }
    }
    if (!parse_host_options(shared, &o.host, error)) return false;
    // Has to follow parse_host_options, which is handed the script option and fills o.host.
    if (!o.screenshot_path.empty() && !o.host.script_given) {
        *error = "--screenshot needs --script: the script says which screen to capture";
        return false;
    }
    *out = o;
    return true;
}

std::string usage_text() {
    return host_options_usage("defuse") +
           "  --fullscreen        play on the whole desktop\n"
           "  --mute              start without sound (M toggles it)\n"
           "  --verbose           print the game's debug log too; what a player must know\n"
           "                      (a missing asset, a save that failed) is always printed\n"
           "  --screenshot FILE   with --script: run it in a hidden window, write the last\n"
           "                      frame as PNG (at the game's size) and exit\n"
           "A window larger than the desktop opens shrunk to fit, keeping its shape. The\n"
           "window can be resized and maximised; F11 or Alt+Enter switches fullscreen. The\n"
           "game keeps its size and is scaled to the window, with black bars.\n"
           "Without --screenshot a script plays in the window in real time, then the game\n"
           "goes on. Escape or closing the window quits.\n";
}

}  // namespace desktop
