#pragma once
// The game's words on the browser's console. The engine's and the host's
// notices (a missing asset, a settings file that could not be read) go out
// as console.warn, as the desktop prints them on standard error; the game's
// debug log only with verbose, as console.debug. With trace, every event
// of the headless runner's trace (hosts/common/event_log.h) is one
// console.log line in its format, the log's lines among them ("T log ...").
#include <string>

enum class ConsoleLevel { debug = 0, info = 1, warn = 2, error = 3, log = 4 };

void console_line(ConsoleLevel level, const std::string& text);

// Hooks the engine's log (and with trace its other events) to the console.
void install_console_log(bool verbose, bool trace);
