#pragma once
// Debug log with printf-style formats. Lines go to standard error as
// "TAG: text" unless a sink is set (tests capture, the headless runner prints).
#include <functional>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string& tag, const std::string& text)>;

void set_log_sink(LogSink sink);  // null restores standard error
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_tag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// printf-style formatting into a string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The tag of log(): the game's own.
constexpr const char* kGameLogTag = "defuse";
// The tag of the engine's own messages (missing assets, settings trouble).
constexpr const char* kEngineLogTag = "engine";

}  // namespace eng
