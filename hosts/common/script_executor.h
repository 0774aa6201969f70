#pragma once
// What a script command means, for every host: one frame after each touch
// command, "wait S" is S seconds of 1/60 s frames, a drag is a press, N evenly
// spaced moves and a release. A host says how it steps frames and how a touch
// at a window point reaches the game.
#include <fstream>
#include <istream>
#include <ostream>
#include <string>

#include "engine/geometry.h"
#include "engine/touch.h"
#include "hosts/common/script.h"

namespace eng {
class Application;
}

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Steps count frames; false when the host has to stop (window closed).
    virtual bool frames(long long count) = 0;
    // A touch at a point of the window in drawing coordinates (origin bottom
    // left, y up, already held inside the window).
    virtual void touch(eng::EventDispatcher::Phase phase, int id, const eng::Vec2& window_point) = 0;
    virtual eng::Application* app() = 0;
};

// Runs one parsed command after another on a host, numbering the touches.
class ScriptExecutor {
public:
    // "dump" writes to out; the message about a touch outside the window goes
    // to err as "PROGRAM: script line N: ...". Touches are numbered from
    // first_touch_id on.
    ScriptExecutor(ScriptHost& host, const char* program, std::ostream& out, std::ostream& err, int first_touch_id = 1);
    // False when the script ends here (quit, or the host has to stop).
    bool execute(const ScriptCommand& command, int line);

private:
    void touch(eng::EventDispatcher::Phase phase, float x, float y);

    ScriptHost& host_;
    const char* program_;
    std::ostream& out_;
    std::ostream& err_;
    int touch_id_;
    int line_ = 0;
};

enum class ScriptEnd {
    finished,    // ran to its last line
    quit,        // a "quit" line, or the host had to stop
    malformed,   // a line that does not parse, or is too long; the message names it
    unreadable,  // reading the script failed (an I/O error); the message says why
};

// Reads and runs the script line by line. "dump" writes to out; messages go
// to err as "PROGRAM: script line N: WHAT: LINE" or, when reading fails,
// "PROGRAM: cannot read script NAME: REASON". first_touch_id numbers the
// script's touches from there on.
ScriptEnd run_script(std::istream& script, const std::string& script_name, ScriptHost& host, const char* program,
                     std::ostream& out, std::ostream& err, int first_touch_id = 1);

// The exit status of a run whose script ended so: kExitBadInput for a
// malformed or unreadable script, else kExitSuccess (exit_status.h).
int script_exit_status(ScriptEnd end);

// "cannot read script NAME: REASON"
std::string cannot_read_script(const std::string& name, const std::string& reason);

// The script a host plays, as its --script option names it: a file, or
// standard input for "-".
class ScriptFile {
public:
    // False with "cannot read script NAME: REASON" when the file cannot be
    // opened (a folder opens as a stream that reads nothing and would pass
    // for an empty script).
    bool open(const std::string& name, std::istream& standard_input, std::string* error);
    // After a successful open.
    std::istream& stream() { return *stream_; }
    const std::string& name() const { return name_; }

private:
    std::ifstream file_;
    std::istream* stream_ = nullptr;
    std::string name_;
};
