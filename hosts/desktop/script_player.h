#pragma once
// Plays a script of the headless runner's language (hosts/common/script.h)
// on the desktop host, with the same meaning: one frame after each touch
// command, "wait S" is S seconds of frames. Touches enter as window points
// through the host's own input mapping.
#include <istream>
#include <ostream>
#include <string>

#include "hosts/common/script_executor.h"

namespace desktop {

class DesktopHost;

using ScriptEnd = ::ScriptEnd;

// paced: in real time, drawn in the window, with the window's events
// handled; else as fast as it goes, nothing drawn. "dump" writes to out,
// messages go to err; a read error names the script as script_name.
ScriptEnd play_script(DesktopHost& host, std::istream& script, bool paced, std::ostream& out, std::ostream& err,
                      const std::string& script_name = "-");

}  // namespace desktop
