#include "hosts/common/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// A plain decimal: an optional sign, digits with an optional fraction
// (".5" and "5." too). No exponent, no hexadecimal, no inf or nan: strtod
// alone would take "0x10" as 16.
bool is_plain_decimal(const std::string& word) {
    std::size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool to_number(const std::string& word, double* out) {
    if (word.empty() || !is_plain_decimal(word)) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end != begin + word.size() || errno == ERANGE || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool to_count(const std::string& word, int limit, int* out) {
    if (word.empty() || word.size() > 9) return false;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > limit) return false;
    *out = value;
    return true;
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    int points;  // design points taken: 0, 1 or 2
};

const Syntax kCommands[] = {
    {"wait", ScriptCommand::Kind::wait, 0},
    {"tap", ScriptCommand::Kind::tap, 1},
    {"down", ScriptCommand::Kind::down, 1},
    {"move", ScriptCommand::Kind::move, 1},
    {"up", ScriptCommand::Kind::up, 1},
    {"drag", ScriptCommand::Kind::drag, 2},
    {"background", ScriptCommand::Kind::background, 0},
    {"foreground", ScriptCommand::Kind::foreground, 0},
    {"dump", ScriptCommand::Kind::dump, 0},
    {"quit", ScriptCommand::Kind::quit, 0},
};

const char* usage_of(ScriptCommand::Kind kind) {
    switch (kind) {
        case ScriptCommand::Kind::wait:
            return "wait SECONDS";
        case ScriptCommand::Kind::tap:
            return "tap X Y";
        case ScriptCommand::Kind::down:
            return "down X Y";
        case ScriptCommand::Kind::move:
            return "move X Y";
        case ScriptCommand::Kind::up:
            return "up X Y";
        case ScriptCommand::Kind::drag:
            return "drag X1 Y1 X2 Y2 MOVES";
        default:
            return nullptr;
    }
}

}  // namespace

bool parse_script_line(const std::string& line, ScriptCommand* out, std::string* error) {
    const std::string code = line.substr(0, line.find('#'));
    std::istringstream in(code);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);

    ScriptCommand command;
    if (words.empty()) {
        *out = command;
        return true;
    }
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands) {
        if (words[0] == s.name) syntax = &s;
    }
    if (!syntax) {
        *error = "unknown command \"" + words[0] + "\"";
        return false;
    }
    command.kind = syntax->kind;
    const char* usage = usage_of(syntax->kind);
    std::size_t expected = 1;
    if (syntax->kind == ScriptCommand::Kind::wait) expected = 2;
    if (syntax->points == 1) expected = 3;
    if (syntax->kind == ScriptCommand::Kind::drag) expected = 6;
    if (words.size() != expected) {
        *error = usage ? std::string("expected \"") + usage + "\"" : "\"" + words[0] + "\" takes no arguments";
        return false;
    }

    if (syntax->kind == ScriptCommand::Kind::wait) {
        if (!to_number(words[1], &command.seconds) || command.seconds < 0.0 || command.seconds > kMaxWaitSeconds) {
            *error = "wait takes seconds from 0 to 86400, not \"" + words[1] + "\"";
            return false;
        }
    }
    double coords[4] = {};
    for (int i = 0; i < 2 * syntax->points; ++i) {
        const std::string& word = words[1 + static_cast<std::size_t>(i)];
        if (!to_number(word, &coords[i]) || std::fabs(coords[i]) > 1e6) {
            *error = "\"" + word + "\" is not a coordinate (expected \"" + usage + "\")";
            return false;
        }
    }
    command.x1 = static_cast<float>(coords[0]);
    command.y1 = static_cast<float>(coords[1]);
    command.x2 = static_cast<float>(coords[2]);
    command.y2 = static_cast<float>(coords[3]);
    if (syntax->kind == ScriptCommand::Kind::drag && !to_count(words[5], kMaxDragMoves, &command.moves)) {
        *error = "drag takes a whole number of moves from 0 to 100000, not \"" + words[5] + "\"";
        return false;
    }
    *out = command;
    return true;
}

ScriptLineReader::Result ScriptLineReader::next() {
    if (!error_.empty()) return Result::failed;
    errno = 0;
    // Stores at most kMaxScriptLine characters; a line end right after them
    // still counts as the line's end.
    in_.getline(buffer_, sizeof buffer_);
    const std::size_t got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) {
        // A read that failed (the stream buffer threw) leaves its errno.
        error_ = errno != 0 ? std::strerror(errno) : "a read error";
        return Result::failed;
    }
    if (in_.eof()) {
        if (got == 0) return Result::end;
        line_.assign(buffer_, got);  // a last line without its end
        return Result::line;
    }
    if (!in_.fail()) {
        line_.assign(buffer_, got - 1);  // got counts the line end
        return Result::line;
    }
    line_.assign(buffer_, got);
    return Result::too_long;
}
