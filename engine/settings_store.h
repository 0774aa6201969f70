#pragma once
// Persisted key-value settings: booleans and integers by key. Values set are
// kept in memory until flush() writes the whole store atomically (temporary
// file in the same folder, fsync, rename, fsync of the folder), so a crash at
// any moment leaves the old file or the new one.
//
// The file is plain text: a header line "# defuse settings 1", then one
// "KEY bool true|false" or "KEY int N" a line. A missing file is a new store.
// A file that was read but has no header is logged, moved aside to
// "PATH.corrupt" (or "PATH.corrupt.N"), never deleted, and read as empty. A
// line that does not parse is logged and ignored.
//
// A file that cannot be read at all (a folder, no permission, an I/O error)
// may still hold the player's progress: it is logged and left alone, the
// store runs on the defaults in memory, and until the next open() no flush
// writes anything over or beside it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace eng {

class SettingsStore {
public:
    static SettingsStore& instance();

    // $XDG_DATA_HOME/defuse/settings.txt, or ~/.local/share/defuse/... when
    // XDG_DATA_HOME is unset or empty.
    static std::string default_path();
    // Chooses the file and loads it; values in memory are replaced.
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    bool get_bool(const std::string& key, bool default_value = false) const;
    int get_int(const std::string& key, int default_value = 0) const;
    void set_bool(const std::string& key, bool value);
    void set_int(const std::string& key, int value);
    bool has_key(const std::string& key) const;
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
    void reset();  // forgets the path and every value

private:
    struct Value {
        bool is_bool;
        std::int32_t number;
    };
    void load();
    std::string path_;
    std::map<std::string, Value> values_;
    bool write_blocked_ = false;
};

}  // namespace eng
