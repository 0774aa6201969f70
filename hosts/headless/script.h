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
#include <string>

struct ScriptCommand {
    enum class Kind { none, wait, tap, down, move, up, drag, background, foreground, dump, quit };
    Kind kind = Kind::none;  // none: a blank or comment-only line
    double seconds = 0.0;    // wait
    float x1 = 0.f, y1 = 0.f;  // tap, down, move, up, drag start
    float x2 = 0.f, y2 = 0.f;  // drag end
    int moves = 0;             // drag
};

constexpr double kMaxWaitSeconds = 86400.0;
constexpr int kMaxDragMoves = 100000;

// True with the command, or false with a message saying what is wrong (the
// caller adds where the line stands).
bool parse_script_line(const std::string& line, ScriptCommand* out, std::string* error);
