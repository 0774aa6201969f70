#pragma once
// The headless runner's script language, one command a line; '#' starts a
// comment. Pure parsing: nothing here touches the engine, so any host can
// read the same scripts.
//
//   wait S                 advance S seconds of game time (0 to 86400)
//   tap X Y                a touch that begins and ends at design point X Y
//   down X Y | move X Y | up X Y
//   drag X1 Y1 X2 Y2 N     down, N evenly spaced moves, up (N 0 to 100000)
//   background | foreground | dump | quit
//
// Numbers are plain decimals ("12", "-3.5", ".5"); a line holds at most
// kMaxScriptLine characters.
#include <cstddef>
#include <istream>
#include <string>

struct ScriptCommand {
    enum class Kind { none, wait, tap, down, move, up, drag, background, foreground, dump, quit };
    Kind kind = Kind::none;    // none: a blank or comment-only line
    double seconds = 0.0;      // wait
    float x1 = 0.f, y1 = 0.f;  // tap, down, move, up, drag start
    float x2 = 0.f, y2 = 0.f;  // drag end
    int moves = 0;             // drag
};

constexpr double kMaxWaitSeconds = 86400.0;
constexpr int kMaxDragMoves = 100000;
// Longer lines are refused unread: a stream with no line ends (a device, a
// huge file) costs no more memory than this.
constexpr std::size_t kMaxScriptLine = 4096;
// A refused long line is quoted up to here.
constexpr std::size_t kQuotedLineStart = 80;

// True with the command, or false with a message saying what is wrong (the
// caller adds where the line stands).
bool parse_script_line(const std::string& line, ScriptCommand* out, std::string* error);

// Reads a script one line at a time, never holding more than kMaxScriptLine
// characters of it.
class ScriptLineReader {
public:
    enum class Result {
        line,      // line() holds the next line, without its end
        end,       // no more lines
        too_long,  // line() holds the line's first kMaxScriptLine characters
        failed,    // the stream could not be read; error() says why
    };
    explicit ScriptLineReader(std::istream& in) : in_(in) {}
    Result next();
    const std::string& line() const { return line_; }
    const std::string& error() const { return error_; }

private:
    std::istream& in_;
    std::string line_;
    std::string error_;
    char buffer_[kMaxScriptLine + 1];
};
