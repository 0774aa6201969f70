#pragma once
// Checks a run of the game from its trace (what the headless runner prints,
// line by line) and from its settings file afterwards:
//   - every line parses as an event of the trace, and game time never goes
//     back;
//   - a search stage's tries label shows "00" to "05" and no clock label
//     shows a negative value, in every dump;
//   - "Get_Level" is only ever set to 0 to one below the level count and
//     "Get_Current_Level" to 1 to the level count, and no flush stores less
//     progress than the file held before;
//   - afterwards the settings file loads cleanly, holds what was flushed
//     last, and nothing is left beside it.
#include <map>
#include <string>
#include <vector>

// The progress a settings file holds; -1 where a key (or the file) is missing.
struct StoredProgress {
    int level = -1;    // "Get_Level"
    int current = -1;  // "Get_Current_Level"
};
// Reads the file with the game's own store; problems it logs go to *logged.
StoredProgress read_stored_progress(const std::string& path, std::string* logged = nullptr);

class TraceChecker {
public:
    explicit TraceChecker(const StoredProgress& start);

    void line(const std::string& text);
    // After the last line (a dump at the end is judged then).
    void finish() { end_dump(); }
    // After the last line: finish(), then the settings file as the run left it.
    void check_settings_file(const std::string& path);

    const std::vector<std::string>& problems() const { return problems_; }
    long lines() const { return lines_; }
    long dumps() const { return dumps_; }
    long labels_checked() const { return labels_checked_; }
    long flushes() const { return flushes_; }
    // How often each screen started running.
    const std::map<std::string, int>& scenes() const { return scenes_; }

private:
    struct DumpNode {
        int depth;
        std::string kind;
        std::string shows;  // unquoted; "-" for nothing
        int parent;
    };
    void problem(const std::string& what);
    bool parse_event(const std::string& rest);
    bool parse_dump_node(const std::string& rest);
    void end_dump();
    void store_set(const std::string& key, const std::string& value);
    void store_flush();

    std::vector<std::string> problems_;
    long lines_ = 0;
    long dumps_ = 0;
    long labels_checked_ = 0;
    long flushes_ = 0;
    double time_ = 0.0;
    std::string current_line_;
    std::vector<DumpNode> dump_;
    std::map<std::string, int> scenes_;
    std::map<std::string, std::string> pending_;  // set since the last flush
    StoredProgress stored_;
};
