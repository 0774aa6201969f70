/*
 * Judges a run's trace one line at a time, then its settings file. line() cuts off the time and
 * hands the rest to parse_event or parse_dump_node. Dump lines gather in dump_ as a tree until a
 * line that is not part of it arrives, and end_dump then judges the labels. Store values wait in
 * pending_ until a flush moves the two progress values to stored_, which check_settings_file
 * compares with the file, so that call comes after the last line. Findings become texts in
 * problems_ and do not stop the checking.
 */
#include "tools/monkey/trace_check.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "stages/levels.h"

namespace {

// Problems past this many are dropped silently, so 40 in the list means 40 or more.
constexpr std::size_t kMaxProblems = 40;
constexpr const char* kLevelKey = "Get_Level";
constexpr const char* kCurrentKey = "Get_Current_Level";
// What the search stage's heads-up display shows its tries beside.
constexpr const char* kTriesIcon = "try_1.png";

// A cursor over one line.
class Words {
public:
    explicit Words(const std::string& text) : text_(text) {}
    // Moves only on a match, so a caller can try one text and then another at the same place.
    bool literal(const std::string& word) {
        if (text_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }
    // Up to the next space or the end.
    std::string word() {
        // Leaves the space unread, so callers take it with literal(" "). At a space or the end the
        // word is empty.
        const std::size_t end = std::min(text_.find(' ', at_), text_.size());
        std::string w = text_.substr(at_, end - at_);
        at_ = end;
        return w;
    }
    std::string rest() {
        std::string r = text_.substr(at_);
        at_ = text_.size();
        return r;
    }
    bool done() const { return at_ >= text_.size(); }
    // A quoted text with \" \\ and \n escapes, or "-".
    bool shows(std::string* out) {
        if (literal("-")) {
            *out = "-";
            return true;
        }
        if (!literal("\"")) return false;
        out->clear();
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char e = text_[at_++];
            if (e == 'n')
                *out += '\n';
            else if (e == '"' || e == '\\')
                *out += e;
            else
                return false;
        }
        return false;
    }

private:
    // A reference: the text must outlive the cursor, so never pass a temporary.
    const std::string& text_;
    std::size_t at_ = 0;
};

bool is_number(const std::string& word, double* out = nullptr) {
    // strtod stops at once on an empty word, which would pass the end test below. That test
    // refuses leftovers such as "3x"; isfinite refuses "inf" and "nan", which strtod accepts.
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
    if (out) *out = value;
    return true;
}

bool is_integer(const std::string& word) {
    const std::size_t start = !word.empty() && word[0] == '-' ? 1 : 0;
    return word.size() > start && word.find_first_not_of("0123456789", start) == std::string::npos;
}

bool is_pair(const std::string& word) {
    const std::size_t comma = word.find(',');
    return comma != std::string::npos && is_number(word.substr(0, comma)) && is_number(word.substr(comma + 1));
}

// "12.345": whole seconds, a point and three decimals.
bool is_time(const std::string& word) {
    const std::size_t point = word.find('.');
    return point != std::string::npos && point > 0 && word.size() == point + 4 &&
           word.find_first_not_of("0123456789.") == std::string::npos && word.find('.', point + 1) == std::string::npos;
}

bool is_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

StoredProgress read_stored_progress(const std::string& path, std::string* logged) {
    std::string lines;
    eng::LogSink capture =
        eng::install_log_sink([&lines](const std::string&, const std::string& text) { lines += text + "\n"; });
    // While another sink keeps the log (a game's trace), the load's lines
    // are that sink's: this read cannot tell whether it loads cleanly.
    if (!capture.installed()) lines = "its lines cannot be read here: the log sink is taken\n";
    eng::SettingsStore store;
    store.open(path);
    // The sink writes to the local lines by reference, so it has to be released before the
    // function returns.
    capture.release();
    if (logged) *logged = lines;
    StoredProgress progress;
    // A missing key leaves the -1 of StoredProgress, which check_settings_file reports as out of
    // range.
    if (store.has_key(kLevelKey)) progress.level = store.get_int(kLevelKey, -1);
    if (store.has_key(kCurrentKey)) progress.current = store.get_int(kCurrentKey, -1);
    return progress;
}

TraceChecker::TraceChecker(const StoredProgress& start) : stored_(start) {}

void TraceChecker::problem(const std::string& what) {
    if (problems_.size() < kMaxProblems)
        problems_.push_back("trace line " + std::to_string(lines_) + ": " + what + ": " + current_line_);
}

void TraceChecker::line(const std::string& text) {
    // Number and text are set first because problem() quotes both. A bad label in a dump is
    // therefore reported with the line that closed the dump.
    ++lines_;
    current_line_ = text;
    Words words(text);
    const std::string time = words.word();
    double t = 0.0;
    if (!is_time(time) || !is_number(time, &t) || !words.literal(" ")) {
        end_dump();
        problem("does not start with the game time");
        return;
    }
    if (t < time_) problem("game time goes back");
    // The time follows even a step back, so 5.000, 3.000, 4.000 gives one problem, not two. Equal
    // times pass.
    time_ = t;
    std::string rest = words.rest();
    // A dump during a fade: the outgoing scene's tree first, each line
    // marked, judged as a dump of its own.
    if (rest.rfind("dump outgoing ", 0) == 0) rest.erase(5, 9);
    const bool dump = rest.rfind("dump ", 0) == 0;
    // The tree so far ends at a line that is no dump, at a new scene root or at an empty dump;
    // deeper dump lines must leave it open.
    if (!dump || rest.rfind("dump scene ", 0) == 0 || rest == "dump -") end_dump();
    const bool ok = dump ? parse_dump_node(rest.substr(5)) : parse_event(rest);
    if (!ok) problem("does not parse");
}

bool TraceChecker::parse_event(const std::string& rest) {
    Words w(rest);
    const std::string kind = w.word();
    if (kind == "log") return w.literal(" ") || w.done();
    if (!w.literal(" ")) return false;
    if (kind == "sound") {
        const std::string file = w.word();
        return !file.empty() && w.done();
    }
    if (kind == "music") {
        const std::string what = w.word();
        if (what == "pause" || what == "resume") return w.done();
        if (what == "volume") return w.literal(" ") && is_number(w.word()) && w.done();
        if (what != "play" || !w.literal(" ") || w.word().empty() || !w.literal(" ")) return false;
        const std::string mode = w.word();
        return (mode == "loop" || mode == "once") && w.done();
    }
    if (kind == "ad") {
        const std::string what = w.word();
        if (what == "full-screen") return w.done();
        return (what == "banner-show" || what == "banner-hide") && w.literal(" ") && is_integer(w.word()) && w.done();
    }
    if (kind == "store") {
        const std::string what = w.word();
        if (what == "flush" && w.done()) {
            store_flush();
            return true;
        }
        if (what != "set" || !w.literal(" ")) return false;
        const std::string key = w.word();
        if (key.empty() || !w.literal(" ")) return false;
        const std::string value = w.word();
        if (!w.done() || !(value == "true" || value == "false" || is_integer(value))) return false;
        // Recorded only once the whole line has parsed, so a malformed one leaves the progress
        // untouched.
        store_set(key, value);
        return true;
    }
    if (kind == "scene") {
        const std::string name = w.word();
        if (name.empty()) return false;
        if (!w.done() && !(w.literal(" fade ") && is_number(w.word()) && w.done())) return false;
        ++scenes_[name];
        return true;
    }
    return false;
}

bool TraceChecker::parse_dump_node(const std::string& rest) {
    if (rest == "-") return true;
    std::size_t spaces = rest.find_first_not_of(' ');
    // Two spaces make one level: four give depth 2, three are refused.
    if (spaces == std::string::npos || spaces % 2 != 0) return false;
    const int depth = static_cast<int>(spaces / 2);
    Words w(rest);
    // The indentation has to be skipped first, since word() returns an empty word at a space.
    w.literal(std::string(spaces, ' '));
    DumpNode node{depth, w.word(), "", -1};
    static const char* const kinds[] = {"scene",     "layer",          "sprite",    "label", "menu",
                                        "menu-item", "progress-timer", "particles", "node"};
    bool known = false;
    for (const char* k : kinds) known = known || node.kind == k;
    if (!known || !w.literal(" ") || !w.shows(&node.shows)) return false;
    if (!(w.literal(" at ") && is_pair(w.word()) && w.literal(" scale ") && is_pair(w.word()) &&
          w.literal(" rotation ") && is_number(w.word()) && w.literal(" z ") && is_integer(w.word()) &&
          w.literal(" opacity "))) {
        return false;
    }
    const std::string opacity = w.word();
    if (!is_digits(opacity) || std::atoi(opacity.c_str()) > 255 || !w.literal(" ")) return false;
    const std::string shown = w.word();
    if ((shown != "visible" && shown != "hidden") || !w.literal(" tag ") || !is_integer(w.word()) || !w.done())
        return false;

    // The tree: depth 0 opens a dump, and each node is one level below the
    // nearest shallower node before it.
    if (depth == 0) {
        if (!dump_.empty()) end_dump();
        ++dumps_;
    } else {
        // A tree has to start at depth 0 and may deepen one level at a time: after depth 1, 2 is
        // fine and 3 is refused.
        if (dump_.empty() || depth > dump_.back().depth + 1) return false;
        // Climbs from the last node to the first one shallower than this. With depths 0, 1, 2, 1
        // the last node starts at index 2, passes 1 and gets parent 0.
        int parent = static_cast<int>(dump_.size()) - 1;
        while (parent >= 0 && dump_[static_cast<std::size_t>(parent)].depth >= depth)
            parent = dump_[static_cast<std::size_t>(parent)].parent;
        node.parent = parent;
    }
    dump_.push_back(node);
    return true;
}

// A whole dump: the labels of the heads-up display and of the clock.
void TraceChecker::end_dump() {
    const int count = static_cast<int>(dump_.size());
    // The nearest node on that side with the same parent, or -1. Deeper nodes in between are
    // stepped over; a shallower one means the parent's children have ended.
    auto sibling = [this, count](int i, int step) {
        for (int j = i + step; j >= 0 && j < count; j += step) {
            const DumpNode& n = dump_[static_cast<std::size_t>(j)];
            if (n.depth < dump_[static_cast<std::size_t>(i)].depth) return -1;
            if (n.parent == dump_[static_cast<std::size_t>(i)].parent) return j;
        }
        return -1;
    };
    auto label = [this](int i) { return i >= 0 && dump_[static_cast<std::size_t>(i)].kind == "label"; };
    for (int i = 0; i < count; ++i) {
        const DumpNode& node = dump_[static_cast<std::size_t>(i)];
        if (node.kind != "label") continue;
        const int before = sibling(i, -1);
        // A dump line carries no name, so the tries label is known by the icon sprite just before
        // it. Exactly two characters pass: "05" does, "5" and "06" do not.
        if (before >= 0 && dump_[static_cast<std::size_t>(before)].kind == "sprite" &&
            dump_[static_cast<std::size_t>(before)].shows == kTriesIcon) {
            ++labels_checked_;
            const bool ok =
                node.shows.size() == 2 && node.shows[0] == '0' && node.shows[1] >= '0' && node.shows[1] <= '5';
            if (!ok) problem("the tries label shows \"" + node.shows + "\"");
        }
        // A clock is a ":" between two labels: in "02", ":", "59" both numbers are checked. "-1"
        // fails because the minus is no digit, and so does an empty label.
        if (node.shows == ":" && label(before) && label(sibling(i, 1))) {
            for (const int part : {before, sibling(i, 1)}) {
                ++labels_checked_;
                const std::string& shows = dump_[static_cast<std::size_t>(part)].shows;
                if (!is_digits(shows)) problem("the clock shows \"" + shows + "\"");
            }
        }
    }
    // Emptied so that a second call, as from finish() and then check_settings_file, judges nothing
    // twice.
    dump_.clear();
}

void TraceChecker::store_set(const std::string& key, const std::string& value) {
    // -1000 lies outside both ranges, so a value such as "true" under either key is reported too.
    const int number = is_integer(value) ? std::atoi(value.c_str()) : -1000;
    if (key == kLevelKey && (number < 0 || number > level_count() - 1))
        problem("\"Get_Level\" set out of 0 to " + std::to_string(level_count() - 1));
    if (key == kCurrentKey && (number < 1 || number > level_count()))
        problem("\"Get_Current_Level\" set out of 1 to " + std::to_string(level_count()));
    pending_[key] = value;
}

void TraceChecker::store_flush() {
    ++flushes_;
    auto stored = [this](const char* key, int* field) {
        auto it = pending_.find(key);
        // A key not set since the last flush keeps its stored value; a value that is no integer
        // was already reported by store_set.
        if (it == pending_.end() || !is_integer(it->second)) return;
        const int value = std::atoi(it->second.c_str());
        // A missing key stands as -1, so a first 0 is no step down. The field takes a lower value
        // as well: after 4, a flushed 3 is reported and becomes the new base.
        if (value < *field) problem(std::string("stored \"") + key + "\" goes down from " + std::to_string(*field));
        *field = value;
    };
    stored(kLevelKey, &stored_.level);
    stored(kCurrentKey, &stored_.current);
    pending_.clear();
}

void TraceChecker::check_settings_file(const std::string& path) {
    // Has to come before current_line_ changes, or a problem in the last dump would be quoted with
    // the path.
    finish();
    current_line_ = path;
    std::string logged;
    const StoredProgress file = read_stored_progress(path, &logged);
    if (!logged.empty()) problem("the settings file does not load cleanly: " + logged);
    if (file.level < 0 || file.level > level_count() - 1)
        problem("the file's \"Get_Level\" is " + std::to_string(file.level));
    if (file.current < 1 || file.current > level_count())
        problem("the file's \"Get_Current_Level\" is " + std::to_string(file.current));
    if (file.level != stored_.level || file.current != stored_.current) {
        problem("the file holds " + std::to_string(file.level) + "/" + std::to_string(file.current) +
                ", the last flush " + std::to_string(stored_.level) + "/" + std::to_string(stored_.current));
    }
    std::error_code ec;
    for (const char* beside : {".tmp", ".corrupt"}) {
        // With ec, exists returns false on a file system error instead of throwing.
        if (std::filesystem::exists(path + beside, ec))
            problem(std::string("a file is left beside it: ") + path + beside);
    }
}
