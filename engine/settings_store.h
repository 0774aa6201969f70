#pragma once
// Persisted key-value settings: booleans and integers by key. Values set are
// kept in memory until flush() writes the whole store atomically (temporary
// file in the same folder, fsync, rename, fsync of the folder), so a crash at
// any moment leaves the old file or the new one. The temporary file PATH.tmp
// is always a new file: whatever stands there (a killed save's file, a link,
// a FIFO, an empty folder) is removed first, never opened or followed; where
// it cannot be (a folder with files in it) PATH.tmp.1, .2, ... is used.
//
// The file is plain text: a header line "# defuse settings 1", then one
// "KEY bool true|false" or "KEY int N" a line. A missing file is a new store.
// A file that was read but has no header is logged, moved aside to
// "PATH.corrupt" (or "PATH.corrupt.N"), never deleted, and read as empty. A
// line that does not parse is logged and ignored.
//
// The file is only ever a regular file, reached directly or through
// symbolic links; a save through a link writes the link's target and the
// link stays. Anything else (a folder, a FIFO, a device, a socket, a file
// over 1 MiB, no permission, an I/O error) is never read past that cap and
// may still hold the player's progress: it is logged and left exactly as it
// is, the store runs on the defaults in memory, and until the next open() no
// flush writes anything over or beside it. So is a bad file that cannot be
// moved aside (no free name).
//
// Every flush reads the file again first and hands what it holds to the
// merge rule the store was opened with (SettingsRules), so a save can keep
// what another process saved since the load. Two processes flushing at once
// take turns (a lock on the file's folder, held from before the temporary
// file is made until after the rename).
//
// No flush writes more than a load reads (1 MiB): keys that are not among the
// rules' own keys are dropped from the end of the file, as few as fit, with
// one log line.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace eng {

// Values by key: the store's own, and what a file holds.
class SettingsValues {
public:
    bool has_key(const std::string& key) const { return entries_.count(key) != 0; }
    // True only for a key that holds an integer.
    bool has_int(const std::string& key) const;
    bool get_bool(const std::string& key, bool default_value = false) const;
    int get_int(const std::string& key, int default_value = 0) const;
    // False (and nothing set) for a key that is empty or holds whitespace.
    bool set_bool(const std::string& key, bool value);
    bool set_int(const std::string& key, int value);
    bool empty() const { return entries_.empty(); }

private:
    friend class SettingsStore;
    struct Value {
        bool is_bool;
        std::int32_t number;
    };
    std::map<std::string, Value> entries_;
};

// How the store's owner wants its values kept: part of opening a store, and
// kept with that file until the next open or reset. A store opened without
// rules keeps the keys only the file holds and nothing more at a flush, and
// may drop any key to stay readable.
struct SettingsRules {
    // Called by every flush before it writes, with what the file holds at
    // that moment (empty when there is none) and the store's values, which
    // already hold every key only the file has. What it changes in values is
    // written and kept, without on_set.
    std::function<void(const SettingsValues& file, SettingsValues& values)> merge;
    // The keys the owner uses: a flush that must shrink the file to what a
    // load reads drops other keys, never these.
    std::set<std::string> own_keys;
};

class SettingsStore {
public:
    static SettingsStore& instance();

    // $XDG_DATA_HOME/defuse/settings.txt, or ~/.local/share/defuse/... when
    // XDG_DATA_HOME is unset or empty.
    static std::string default_path();
    // Chooses the file and its rules, and loads it; values in memory are
    // replaced.
    void open(const std::string& path, SettingsRules rules = {});
    const std::string& path() const { return path_; }
    const SettingsRules& rules() const { return rules_; }

    bool get_bool(const std::string& key, bool default_value = false) const;
    int get_int(const std::string& key, int default_value = 0) const;
    void set_bool(const std::string& key, bool value);
    void set_int(const std::string& key, int value);
    bool has_key(const std::string& key) const;
    const SettingsValues& values() const { return values_; }
    // Writes the store; false (and a log line) when it could not.
    bool flush();

    // Acts out a crash: values set since the last flush are lost, and the
    // store is what the file holds.
    void drop_unflushed();

    // on_set: after every accepted set, with the value as the file writes it
    // ("true", "false" or the number). on_flush: after every flush that
    // wrote the file. A key that is empty or holds whitespace is logged and
    // ignored by set_*.
    std::function<void(const std::string& key, const std::string& value)> on_set;
    std::function<void()> on_flush;
    void reset();  // forgets the path, its rules, every value and both hooks

private:
    void load();
    bool write_locked(int fd, const std::string& target, const std::string& temp);
    bool fit_read_limit();
    static std::string entry_line(const std::string& key, const SettingsValues::Value& value);
    static std::string settings_text(const SettingsValues& values);
    std::string path_;
    SettingsRules rules_;
    SettingsValues values_;
    std::string blocked_;  // why no save may write the file this run, or ""
};

}  // namespace eng
