/*
 * Keeps settings in memory as a map sorted by key and exchanges them with a storage as one text.
 * open() takes a storage and rules and calls load(), which fills values_ or puts into blocked_ the
 * reason why nothing may be saved. The get and set calls touch only values_. flush() refuses while
 * blocked_ holds words; otherwise it runs save_turn() between begin_save() and end_save(): read
 * again, merge, shrink to the limit, write. Load and save share read_text(), parse_settings() and
 * keep_aside(), so both judge a text the same way.
 */
#include "settings_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "log.h"
#include "settings_file.h"

namespace eng {
namespace {

constexpr const char* kHeader = "# defuse settings 1";

// A line of the text is split at whitespace, so a key holding some would not read back: "best
// time" set to 5 would be written as four fields, best time int 5, and be ignored by
// parse_settings.
bool valid_key(const std::string& key) {
    if (key.empty()) return false;
    for (char ch : key)
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == '\0') return false;
    return true;
}

// Every failed save says so in the same words; the values stay in memory.
bool not_saved(const std::string& path, const std::string& why) {
    log_tag(kEngineLogTag, "settings: %s not saved: %s; the game plays on with the values in memory", path.c_str(),
            why.c_str());
    return false;
}

bool parse_int(const std::string& text, std::int32_t* out) {
    // strtoll turns an empty text into 0 and leaves end on the terminator, so the checks below
    // would accept it.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Three ways to fail: 3000000000 fits a long long but not 32 bits, a number past long long
    // sets errno, and 12x leaves end on the x. out is written only on success.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

// The values of a settings file's text; false when it has no header. Lines
// that do not parse are ignored, and logged when log_lines is set.
bool parse_settings(const std::string& text, const std::string& path, bool log_lines, SettingsValues* out) {
    std::istringstream in(text);
    std::string line;
    // Returning here leaves out untouched, which load and save_turn count on: a damaged text adds
    // no values. The second form accepts a header saved with CRLF line ends, as the loop does for
    // the other lines.
    if (!std::getline(in, line) || (line != kHeader && line != std::string(kHeader) + "\r")) return false;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string key, type, value, extra;
        if (!(fields >> key)) continue;  // blank line
        // Exactly three fields: the read of extra has to fail, so volume int 80 passes and volume
        // int 80 90 does not.
        const bool ok = static_cast<bool>(fields >> type >> value) && !(fields >> extra);
        std::int32_t parsed = 0;
        if (ok && type == "bool" && (value == "true" || value == "false")) {
            out->set_bool(key, value == "true");
        } else if (ok && type == "int" && parse_int(value, &parsed)) {
            out->set_int(key, parsed);
        } else if (log_lines) {
            log_tag(kEngineLogTag, "settings: %s:%d: line ignored: %s", path.c_str(), number, line.c_str());
        }
    }
    return true;
}

}  // namespace

bool SettingsValues::has_int(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.is_bool;
}

// The stored type has to match: for a key holding the integer 1 this gives default_value, though
// has_key is true. get_int treats a bool the same way.
bool SettingsValues::get_bool(const std::string& key, bool default_value) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.is_bool) return default_value;
    return it->second.number != 0;
}

int SettingsValues::get_int(const std::string& key, int default_value) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.is_bool) return default_value;
    return it->second.number;
}

bool SettingsValues::set_bool(const std::string& key, bool value) {
    if (!valid_key(key)) return false;
    entries_[key] = Value{true, value ? 1 : 0};
    return true;
}

bool SettingsValues::set_int(const std::string& key, int value) {
    if (!valid_key(key)) return false;
    entries_[key] = Value{false, static_cast<std::int32_t>(value)};
    return true;
}

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

// With XDG_DATA_HOME=/data/ the result is /data/defuse/settings.txt: trailing slashes are cut
// before the join. Without it, an unset or empty HOME falls back to the user database, then to the
// working directory.
std::string SettingsStore::default_path() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string home_dir = home && home[0] ? home : "";
        if (home_dir.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home_dir = pw->pw_dir;
        }
        if (home_dir.empty()) home_dir = ".";
        base = home_dir + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/defuse/settings.txt";
}

void SettingsStore::open(const std::string& path, SettingsRules rules) {
    open(path.empty() ? nullptr : std::make_unique<SettingsFile>(path), std::move(rules));
}

// Replaces the old storage without flushing it, so values set since its last flush are lost.
void SettingsStore::open(std::unique_ptr<SettingsStorage> storage, SettingsRules rules) {
    storage_ = std::move(storage);
    rules_ = std::move(rules);
    load();
}

std::string SettingsStore::path() const { return storage_ ? storage_->name() : std::string(); }

// Load and save both read through here, so the limit holds whatever a storage returns: 1048576
// bytes pass, one more is unreadable and its text is dropped.
StorageRead SettingsStore::read_text() {
    StorageRead read = storage_->read();
    if (read.status == StorageRead::Status::ok && read.text.size() > kSettingsTextLimit)
        return StorageRead::failed(settings_text_too_long());
    return read;
}

bool SettingsStore::keep_aside() {
    const StorageResult aside = storage_->keep_aside();
    if (aside.ok) {
        log_tag(kEngineLogTag, "settings: %s", aside.words.c_str());
    } else {
        log_tag(kEngineLogTag, "settings: %s; it is left as it is, and nothing is saved there this run",
                aside.words.c_str());
    }
    return aside.ok;
}

// Values and the block are cleared first, so each early return leaves an empty store: free to save
// when nothing is stored, blocked when the text is unreadable. Observers hear nothing of loaded
// values.
void SettingsStore::load() {
    values_ = SettingsValues();
    blocked_.clear();
    if (!storage_) return;
    const std::string name = storage_->name();
    const StorageRead read = read_text();
    switch (read.status) {
        case StorageRead::Status::missing:
            return;
        case StorageRead::Status::unreadable:
            unreadable_at_start(name, read.why);
            return;
        case StorageRead::Status::ok:
            break;
    }
    if (parse_settings(read.text, name, true, &values_)) return;
    log_tag(kEngineLogTag, "settings: %s is not a settings file; starting empty", name.c_str());
    keep_damaged_aside(name);
}

// What cannot be read may still be the player's progress: it is neither
// moved nor written over this run.
void SettingsStore::unreadable_at_start(const std::string& name, const std::string& why) {
    blocked_ = "it could not be read when the game started";
    log_tag(kEngineLogTag, "settings: cannot read %s: %s; playing on the defaults, and nothing is saved there this run",
            name.c_str(), why.c_str());
}

// Another game may have started on the same damaged text, and moved it aside
// or saved over it since: it is looked at again in a save's turn, and only
// what is still damaged is kept aside. A bad text that cannot be kept aside
// is never written over.
void SettingsStore::keep_damaged_aside(const std::string& name) {
    const char* const kept_there = "it is not a settings file and could not be moved aside";
    const StorageResult begun = storage_->begin_save();
    if (!begun.ok) {
        log_tag(kEngineLogTag,
                "settings: cannot move %s aside: %s; it is left as it is, and nothing is saved there this run",
                name.c_str(), begun.words.c_str());
        blocked_ = kept_there;
        return;
    }
    const StorageRead again = read_text();
    SettingsValues now;
    // Each case has to leave the switch by break, not return, so that end_save() gives the turn
    // back.
    switch (again.status) {
        case StorageRead::Status::missing:
            log_tag(kEngineLogTag, "settings: %s is no longer there; nothing is moved aside", name.c_str());
            break;
        case StorageRead::Status::unreadable:
            unreadable_at_start(name, again.why);
            break;
        case StorageRead::Status::ok:
            // now only tells whether the text is good; its values are not taken over here. The
            // next flush reads them from the storage and adds the keys this store lacks.
            if (parse_settings(again.text, name, false, &now))
                log_tag(kEngineLogTag, "settings: %s is a settings file now; it is left as it is", name.c_str());
            else if (!keep_aside())
                blocked_ = kept_there;
            break;
    }
    storage_->end_save();
}

bool SettingsStore::get_bool(const std::string& key, bool default_value) const {
    return values_.get_bool(key, default_value);
}

int SettingsStore::get_int(const std::string& key, int default_value) const {
    return values_.get_int(key, default_value);
}

void SettingsStore::set_bool(const std::string& key, bool value) {
    if (!values_.set_bool(key, value)) {
        log_tag(kEngineLogTag, "settings: key \"%s\" ignored: keys may not be empty or hold spaces", key.c_str());
        return;
    }
    on_set.notify(key, value ? "true" : "false");
}

void SettingsStore::set_int(const std::string& key, int value) {
    if (!values_.set_int(key, value)) {
        log_tag(kEngineLogTag, "settings: key \"%s\" ignored: keys may not be empty or hold spaces", key.c_str());
        return;
    }
    on_set.notify(key, std::to_string(value));
}

bool SettingsStore::has_key(const std::string& key) const { return values_.has_key(key); }

bool SettingsStore::flush() {
    if (!storage_) {
        log_tag(kEngineLogTag, "settings: flush without a file; nothing written");
        return false;
    }
    const std::string name = storage_->name();
    if (!blocked_.empty()) return not_saved(name, blocked_);
    const StorageResult begun = storage_->begin_save();
    if (!begun.ok) return not_saved(name, begun.words);
    // save_turn has several returns; keeping its answer lets end_save() run once after each of
    // them, and on_flush is told only when the turn is over.
    const bool written = save_turn(name);
    storage_->end_save();
    if (!written) return false;
    on_flush.notify();
    return true;
}

// In the storage's turn: what it holds now, merged into the store, then the
// store written over it.
bool SettingsStore::save_turn(const std::string& name) {
    // Stays empty when nothing is stored or the text is damaged, so the merge rule then sees no
    // stored values.
    SettingsValues stored;
    const StorageRead read = read_text();
    switch (read.status) {
        case StorageRead::Status::missing:
            break;
        case StorageRead::Status::unreadable:
            return not_saved(name, "cannot read it now: " + read.why + "; it is left as it is");
        case StorageRead::Status::ok:
            // Lines the load logged are not logged again.
            if (!parse_settings(read.text, name, false, &stored)) {
                log_tag(kEngineLogTag, "settings: %s is not a settings file now", name.c_str());
                if (!keep_aside()) return not_saved(name, "it is not a settings file, and it is left as it is");
            }
            break;
    }
    // Keys only the storage holds came from another process: kept.
    for (const auto& entry : stored.entries_) values_.entries_.insert(entry);
    // The insert above leaves existing keys alone: with level 3 in memory and level 5 stored,
    // values_ still holds 3 when merge is called, and merge, given both, may choose 5. It runs
    // before the size check because it may add keys.
    if (rules_.merge) rules_.merge(stored, values_);
    if (!fit_read_limit(name))
        return not_saved(name,
                         std::string("it would pass ") + kSettingsTextLimitText + " with the game's own keys alone");
    const StorageResult written = storage_->write(settings_text(values_));
    return written.ok || not_saved(name, written.words);
}

// A load reads no more than the limit, so no save writes more: keys the
// store's owner does not use go from the end of the text, as few as fit.
// False when its own keys alone would not fit; then nothing is dropped.
bool SettingsStore::fit_read_limit(const std::string& name) {
    // size counts the whole text, own the part that may not be dropped; both start with the header
    // and its newline, 20 bytes.
    std::size_t size = std::strlen(kHeader) + 1, own = size;
    for (const auto& entry : values_.entries_) {
        const std::size_t line = entry_line(entry.first, entry.second).size();
        size += line;
        if (rules_.own_keys.count(entry.first)) own += line;
    }
    if (size <= kSettingsTextLimit) return true;
    if (own > kSettingsTextLimit) return false;
    int dropped = 0;
    // Walks back from the end in key order, which is the order of the text. erase returns the
    // entry after the dropped one, so the next --it lands on the one before it. The loop cannot
    // run past the first entry: once the other keys are gone, size equals own, which is within the
    // limit.
    for (auto it = values_.entries_.end(); size > kSettingsTextLimit;) {
        --it;
        if (rules_.own_keys.count(it->first)) continue;
        size -= entry_line(it->first, it->second).size();
        it = values_.entries_.erase(it);
        ++dropped;
    }
    log_tag(kEngineLogTag,
            "settings: %s would pass %s; %d %s the game does not use dropped, the last first, so that it can be "
            "read again",
            name.c_str(), kSettingsTextLimitText, dropped, dropped == 1 ? "key" : "keys");
    return true;
}

// One formatter serves both the counting in fit_read_limit and the writing in settings_text, so
// the counted size is the written one: volume at 80 gives "volume int 80" and a newline, 14 bytes.
std::string SettingsStore::entry_line(const std::string& key, const SettingsValues::Value& value) {
    return key + (value.is_bool ? (value.number ? " bool true\n" : " bool false\n")
                                : " int " + std::to_string(value.number) + "\n");
}

std::string SettingsStore::settings_text(const SettingsValues& values) {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& entry : values.entries_) text += entry_line(entry.first, entry.second);
    return text;
}

void SettingsStore::drop_unflushed() { load(); }

void SettingsStore::reset() {
    // Nothing is flushed here. With no storage left, a later flush() fails and sets reach memory
    // only, until the next open().
    storage_.reset();
    values_ = SettingsValues();
    blocked_.clear();
    rules_ = SettingsRules();
}

}  // namespace eng
