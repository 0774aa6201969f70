#pragma once
// defuse-headless: runs the real game on the virtual clock at 60 frames a
// second, driven by a script, and prints what happens (see event_log.h and
// script.h; README.md documents both).
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Exit status (hosts/common/exit_status.h): kExitSuccess when the script ran
// to its end (or to quit), kExitBadInput on a bad option, a malformed script
// line or a script that cannot be read.
int run_headless(const std::vector<std::string>& args, std::istream& standard_input, std::ostream& out,
                 std::ostream& err);

// What runs without --script: through the loading screen and the title to
// the level map, and a few seconds of its intro.
extern const char* const kDefaultScript;
