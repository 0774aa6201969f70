#pragma once
// The game's words on the browser's console. The engine's and the host's
// notices (a missing asset, a settings file that could not be read) go out
// as console.warn, as the desktop prints them on standard error; the game's
// debug log only with verbose, as console.debug. With trace, every event
// of the headless runner's trace (hosts/common/event_log.h) is one
// console.log line in its format, the log's lines among them ("T log ...").
#include <optional>
#include <string>

#include "engine/log.h"
#include "hosts/common/event_log.h"

enum class ConsoleLevel { debug = 0, info = 1, warn = 2, error = 3, log = 4 };

void console_line(ConsoleLevel level, const std::string& text);

// The engine's log (and with trace its other events) on the console, for as
// long as the object lives: the page's host holds one for the whole run.
class ConsoleLog {
public:
    ConsoleLog(bool verbose, bool trace);
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

private:
    // The trace writes the log's lines in its own format, so it leaves the
    // log sink to this object.
    std::optional<EventLog> events_;
    eng::LogSink sink_;
};
