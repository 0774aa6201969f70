#pragma once
// Persisted key-value settings: booleans and integers by key. Values set are
// kept in memory until flush() writes the whole store at once to its storage
// (settings_storage.h): a file (settings_file.h: temporary file, fsync,
// rename), or a host's own, such as a web page's localStorage. The rules
// below are the same over every storage.
//
// The text is a header line "# defuse settings 1", then one
// "KEY bool true|false" or "KEY int N" a line. Nothing stored is a new store.
// A text that was read but has no header is logged, kept aside (a file moves
// to "PATH.corrupt" or "PATH.corrupt.N"), never deleted, and read as empty;
// it is read again in a save's turn first, so what another game starting on
// it at the same time moved aside or saved meanwhile is left to it. A line
// that does not parse is logged and ignored.
//
// What cannot be read (for a file: a folder, a FIFO, a device, a socket, no
// permission, an I/O error; for any storage, a text over 1 MiB) may still
// hold the player's progress: it is logged and left exactly as it is, the
// store runs on the defaults in memory, and until the next open() no flush
// writes anything over or beside it. So is a bad text that cannot be kept
// aside.
//
// Every flush reads the storage again first and hands what it holds to the
// merge rule the store was opened with (SettingsRules), so a save can keep
// what another process saved since the load; a storage shared by processes
// makes them take turns (a file: a lock on its folder).
//
// No flush writes more than a load reads (1 MiB): keys that are not among the
// rules' own keys are dropped from the end of the text, as few as fit, with
// one log line.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "observer.h"
#include "settings_storage.h"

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

using StoreSetObserver = Observer<const std::string&, const std::string&>;
using StoreFlushObserver = Observer<>;

class SettingsStore {
public:
    static SettingsStore& instance();

    // $XDG_DATA_HOME/defuse/settings.txt, or ~/.local/share/defuse/... when
    // XDG_DATA_HOME is unset or empty.
    static std::string default_path();
    // Chooses the file and its rules, and loads it; values in memory are
    // replaced. An empty path is no file: nothing is loaded or saved.
    void open(const std::string& path, SettingsRules rules = {});
    // The same over any storage (settings_storage.h): the store's rules and
    // log lines are the same over every storage.
    void open(std::unique_ptr<SettingsStorage> storage, SettingsRules rules = {});
    // The storage's name (a file's path), "" when none is open.
    std::string path() const;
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

    // on_set: told after every accepted set, with the value as the file
    // writes it ("true", "false" or the number); on_flush: after every flush
    // that wrote the file. One observer each (observer.h): StoreSetObserver,
    // StoreFlushObserver. A key that is empty or holds whitespace is logged
    // and ignored by set_*.
    ObserverSlot<const std::string&, const std::string&> on_set{"settings set observer"};
    ObserverSlot<> on_flush{"settings flush observer"};
    // Forgets the path, its rules and every value; the observers stay.
    void reset();

private:
    void load();
    void unreadable_at_start(const std::string& name, const std::string& why);
    void keep_damaged_aside(const std::string& name);
    StorageRead read_text();
    bool keep_aside();
    bool save_turn(const std::string& name);
    bool fit_read_limit(const std::string& name);
    static std::string entry_line(const std::string& key, const SettingsValues::Value& value);
    static std::string settings_text(const SettingsValues& values);
    std::unique_ptr<SettingsStorage> storage_;
    SettingsRules rules_;
    SettingsValues values_;
    std::string blocked_;  // why no save may write the file this run, or ""
};

}  // namespace eng
