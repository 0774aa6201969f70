/*
 * Turns printf-style calls into finished lines and sends each to one place: the installed sink, or
 * else standard error if the line's level reaches the threshold. The variadic functions share one
 * formatter and, except for the one that returns its string, one output step. The sink slot and
 * the threshold are process-wide state.
 */
#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace eng {
namespace {

// A function-local static is initialized on first use, so logging during another file's static
// initialization works too.
LogLevel& threshold() {
    static LogLevel lowest = LogLevel::debug;
    return lowest;
}

std::string vformat(const char* fmt, std::va_list args) {
    if (!fmt) return std::string();
    std::va_list copy;
    // The first pass uses up the copy, leaving args fresh for a second pass.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n leaves out the terminator: 255 characters still fit, 256 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    // One extra byte for the terminator, which the resize below cuts off.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

void emit(const char* tag, const std::string& text) {
    const std::string t = tag ? tag : "";
    if (log_sink_slot().taken()) {
        log_sink_slot().notify(t, text);
        return;
    }
    // With the threshold at notice, a "defuse" line stops here and an "engine" line passes.
    if (log_level(t) < threshold()) return;
    std::fprintf(stderr, "%s: %s\n", t.c_str(), text.c_str());
}

}  // namespace

LogSinkSlot& log_sink_slot() {
    static LogSinkSlot slot("log sink");
    return slot;
}

LogSink install_log_sink(LogSink::Function sink) { return LogSink(log_sink_slot(), std::move(sink)); }

void report_refused_observer(const char* what) {
    log_tag(kEngineLogTag, "a second %s is refused: the one installed stays", what);
}

LogLevel log_level(const std::string& tag) {
    return tag == kEngineLogTag || tag == kHostLogTag ? LogLevel::notice : LogLevel::debug;
}

void set_log_threshold(LogLevel lowest) { threshold() = lowest; }

void log(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    emit(kGameLogTag, text);
}

void log_tag(const char* tag, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string text = vformat(fmt, args);
    va_end(args);
    emit(tag, text);
}

std::string format(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    return text;
}

}  // namespace eng
