#pragma once
// Debug log with printf-style formats. Lines go to standard error as
// "TAG: text" unless a sink is installed (tests capture, the headless runner
// prints).
#include <string>

#include "observer.h"

namespace eng {

// The log's one sink (observer.h), told every line's tag and text.
using LogSinkSlot = ObserverSlot<const std::string&, const std::string&>;
using LogSink = Observer<const std::string&, const std::string&>;
LogSinkSlot& log_sink_slot();
// Installs sink for as long as the object returned lives; while it does, no
// line goes to standard error. Refused, with a log line to the sink there
// is, when one is installed already.
LogSink install_log_sink(LogSink::Function sink);
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_tag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// printf-style formatting into a string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The tag of log(): the game's own.
constexpr const char* kGameLogTag = "defuse";
// The tag of the engine's own messages (missing assets, settings trouble).
constexpr const char* kEngineLogTag = "engine";
// The tag of a host's own messages (no sound device, a window that had to
// be made smaller).
constexpr const char* kHostLogTag = "desktop";

// Who a line is for, told by whose it is. The game's lines (log(), the
// start-up line under "main") are its developers' debug output. The
// engine's and the host's are notices, what the player must know: a missing
// asset, a settings file that could not be read, a save that failed.
enum class LogLevel { debug, notice };
LogLevel log_level(const std::string& tag);
// Standard error shows lines of this level and above; every line until a
// host says otherwise. A sink always gets every line.
void set_log_threshold(LogLevel lowest);

}  // namespace eng
