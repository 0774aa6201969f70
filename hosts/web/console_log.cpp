/*
 * Sends the engine's log to the browser's console by level and, with trace on, writes it and the
 * engine's events to one shared stream that calls console_line for each finished line.
 */
#include "hosts/web/console_log.h"

#include "hosts/web/browser.h"
#include "hosts/web/line_stream.h"

namespace {

LineStream& trace_stream() {
    static LineStream stream([](const std::string& line) { console_line(ConsoleLevel::log, line); });
    return stream;
}

}  // namespace

void console_line(ConsoleLevel level, const std::string& text) { web_console(static_cast<int>(level), text.c_str()); }

ConsoleLog::ConsoleLog(bool verbose, bool trace) {
    if (trace) events_.emplace(trace_stream(), EventLog::LogLines::left_to_host);
    sink_ = eng::install_log_sink([verbose, trace](const std::string& tag, const std::string& text) {
        // With trace on, a notice appears twice: as a trace line and as a warning.
        if (trace) trace_stream() << event_time() << " log " << text << '\n';
        if (eng::log_level(tag) == eng::LogLevel::notice)
            console_line(ConsoleLevel::warn, tag + ": " + text);
        else if (verbose)
            console_line(ConsoleLevel::debug, tag + ": " + text);
    });
}
