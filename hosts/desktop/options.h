#pragma once
// Command line of the desktop program: the options every host shares (see
// hosts/common/options.h) plus the window's own.
#include <string>
#include <vector>

#include "hosts/common/options.h"

namespace desktop {

struct DesktopOptions {
    HostOptions host;
    bool fullscreen = false;      // the desktop's size; the window size is then ignored
    bool mute = false;            // start without sound
    bool verbose = false;         // the game's debug log on standard error too
    std::string screenshot_path;  // with a script: run hidden, write the last frame, exit
};

// Fills out from argv[1..]; on a bad command line returns false and sets
// error to one line naming the problem.
bool parse_options(const std::vector<std::string>& args, DesktopOptions* out, std::string* error);

// The --help text.
std::string usage_text();

}  // namespace desktop
