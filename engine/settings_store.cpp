#include "settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "log.h"

namespace eng {
namespace {

constexpr const char* kHeader = "# defuse settings 1";
// A settings file is a few hundred bytes; nothing is read past this, so an
// endless input (a device, a file that grows for ever) cannot exhaust memory.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr const char* kMaxFileText = "1 MiB";
constexpr int kMaxLinks = 40;
// A save waits this many milliseconds at most for another process's save.
constexpr int kLockWaitMs = 5000;
// Names a save tries for its temporary file: PATH.tmp, then PATH.tmp.1 to
// this, where what stands at a name cannot be cleared away.
constexpr int kMaxTempNames = 99;

bool valid_key(const std::string& key) {
    if (key.empty()) return false;
    for (char ch : key)
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == '\0') return false;
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Why what stands at a path cannot be a settings file; "" for a regular file.
std::string not_regular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    const char* kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                       : S_ISCHR(st.st_mode)  ? "a character device"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "something";
    return std::string(kind) + ", not a regular file";
}

enum class ReadResult { ok, missing, unreadable };

ReadResult open_failed(std::string* why) {
    if (errno == ENOENT) return ReadResult::missing;
    *why = std::strerror(errno);
    return ReadResult::unreadable;
}

// Whether a descriptor is a regular file; false with why when it is not,
// or cannot be looked at.
bool is_regular(int fd, std::string* why) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    *why = not_regular(st);
    return why->empty();
}

// Reads a regular file whole, up to kMaxFileBytes; anything else is never
// read, and nothing waits on it (a FIFO without a writer, a device).
ReadResult read_file(const std::string& path, std::string* out, std::string* why) {
#ifdef O_PATH
    // A first look that opens nothing: opening a device can have effects of
    // its own, and it is not going to be read anyway.
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0) return open_failed(why);
    const bool regular = is_regular(probe, why);
    ::close(probe);
    if (!regular) return ReadResult::unreadable;
#endif
    // What counts is what the opened descriptor is: the path may have changed
    // since the look.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return open_failed(why);
    if (!is_regular(fd, why)) {
        ::close(fd);
        return ReadResult::unreadable;
    }
    out->clear();
    char buffer[4096];
    while (out->size() <= kMaxFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            *why = std::strerror(errno);
            ::close(fd);
            return ReadResult::unreadable;
        }
        out->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (out->size() > kMaxFileBytes) {
        out->clear();
        *why = std::string("larger than ") + kMaxFileText + ", too large for a settings file";
        return ReadResult::unreadable;
    }
    return ReadResult::ok;
}

// The file a path names: the end of the chain of symbolic links it may be,
// so that a save replaces that file and the links stay. A name that does not
// exist (yet) is its own end. False, with *error, when the chain cannot be
// followed.
bool link_target(const std::string& path, std::string* target, int* error) {
    std::string at = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::readlink(at.c_str(), buffer, sizeof buffer);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
            *error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string next(buffer, static_cast<std::size_t>(n));
        at = next[0] == '/' ? next : folder_of(at) + "/" + next;
    }
    *error = ELOOP;
    return false;
}

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Keeps the bad file for a person to look at; the first free name of
// PATH.corrupt, PATH.corrupt.1, PATH.corrupt.2, ... False when it could not
// be moved: then it stays exactly as it is.
bool move_aside(const std::string& path) {
    std::string target = path + ".corrupt";
    for (int n = 1; exists(target); ++n) {
        if (n > 9999) {
            log_tag(kEngineLogTag,
                    "settings: no free name to move %s aside; it is left as it is, and nothing is saved there "
                    "this run",
                    path.c_str());
            return false;
        }
        target = path + ".corrupt." + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        log_tag(kEngineLogTag,
                "settings: cannot move %s aside: %s; it is left as it is, and nothing is saved there "
                "this run",
                path.c_str(), std::strerror(errno));
        return false;
    }
    log_tag(kEngineLogTag, "settings: moved %s aside to %s", path.c_str(), target.c_str());
    return true;
}

// Every failed save says so in the same words; the values stay in memory.
bool not_saved(const std::string& path, const std::string& why) {
    log_tag(kEngineLogTag, "settings: %s not saved: %s; the game plays on with the values in memory", path.c_str(),
            why.c_str());
    return false;
}

bool parse_int(const std::string& text, std::int32_t* out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

// Waits for the lock on fd; true also where the file system has no locks.
bool lock(int fd) {
    for (int waited = 0; waited < kLockWaitMs; ++waited) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        ::usleep(1000);
    }
    return false;
}

// Takes the lock on the settings file's folder that every save holds from
// before it clears its temporary path until after its rename, so that two
// processes saving one file take turns (each reads what the other wrote
// before it merges and writes), and what a save finds at a temporary path is
// never another save's file half written. The folder's descriptor, also kept
// to sync the rename, or -1 where the folder cannot be opened: a save then
// goes on unlocked, as on a file system without locks. -2, with *why, when
// another process keeps the lock.
int lock_folder(const std::string& folder, std::string* why) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (lock(fd)) return fd;
    ::close(fd);
    *why = "another process keeps its folder locked";
    return -2;
}

// Makes way at a temporary path: what stands there is not a save's own (the
// folder is locked), so it is what a killed save left, or what a person or
// another program put there. It is removed, never opened, followed or
// emptied: a link goes and its target stays, a folder goes only when empty.
// 0, or the errno of the removal.
int clear_path(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    const int removed = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    return removed == 0 || errno == ENOENT ? 0 : errno;
}

// Whether what stands at a temporary path is in the way for good (a folder
// with files in it, something the store may not remove from a folder it may
// write in), so that the next name is tried; any other error is the folder's.
bool stays_in_the_way(int error) { return error == ENOTEMPTY || error == EEXIST || error == EPERM || error == EBUSY; }

// A new, empty temporary file for a save, made only by the store and never
// reached through a link: PATH.tmp, or PATH.tmp.1, PATH.tmp.2, ... where what
// stands at a name cannot be cleared. The descriptor, with *temp its name, or
// -1 with *why.
int create_temp(const std::string& target, std::string* temp, std::string* why) {
    for (int n = 0; n <= kMaxTempNames; ++n) {
        const std::string name = target + ".tmp" + (n == 0 ? "" : "." + std::to_string(n));
        const int cleared = clear_path(name);
        if (cleared != 0 && stays_in_the_way(cleared)) continue;
        const int fd =
            cleared != 0 ? -1
                         : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *temp = name;
            return fd;
        }
        const int error = cleared != 0 ? cleared : errno;
        if (error == EEXIST) continue;  // something came there meanwhile: it is not opened
        *why = "cannot write " + name + ": " + std::strerror(error);
        return -1;
    }
    *why = "cannot write " + target + ".tmp: no free name for a temporary file beside it";
    return -1;
}

// The values of a settings file's text; false when it has no header. Lines
// that do not parse are ignored, and logged when log_lines is set.
bool parse_settings(const std::string& text, const std::string& path, bool log_lines, SettingsValues* out) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kHeader && line != std::string(kHeader) + "\r")) return false;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string key, type, value, extra;
        if (!(fields >> key)) continue;  // blank line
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

// The rename is only durable once the folder is synced.
void sync_folder(int dir, const std::string& folder) {
    if (dir < 0) return;
    if (::fsync(dir) != 0)
        log_tag(kEngineLogTag, "settings: cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
}

}  // namespace

bool SettingsValues::has_int(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.is_bool;
}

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
    path_ = path;
    rules_ = std::move(rules);
    load();
}

void SettingsStore::load() {
    values_ = SettingsValues();
    blocked_.clear();
    if (path_.empty()) return;
    std::string text, why;
    switch (read_file(path_, &text, &why)) {
        case ReadResult::missing:
            return;
        case ReadResult::unreadable:
            // What cannot be read may still be the player's progress: it is
            // neither moved nor written over this run.
            blocked_ = "it could not be read when the game started";
            log_tag(kEngineLogTag,
                    "settings: cannot read %s: %s; playing on the defaults, and nothing is saved there this run",
                    path_.c_str(), why.c_str());
            return;
        case ReadResult::ok:
            break;
    }
    if (parse_settings(text, path_, true, &values_)) return;
    log_tag(kEngineLogTag, "settings: %s is not a settings file; starting empty", path_.c_str());
    // A bad file that cannot be moved aside is never written over.
    std::string target;
    int error = 0;
    if (!link_target(path_, &target, &error) || !move_aside(target))
        blocked_ = "it is not a settings file and could not be moved aside";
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
    if (on_set) on_set(key, value ? "true" : "false");
}

void SettingsStore::set_int(const std::string& key, int value) {
    if (!values_.set_int(key, value)) {
        log_tag(kEngineLogTag, "settings: key \"%s\" ignored: keys may not be empty or hold spaces", key.c_str());
        return;
    }
    if (on_set) on_set(key, std::to_string(value));
}

bool SettingsStore::has_key(const std::string& key) const { return values_.has_key(key); }

bool SettingsStore::flush() {
    if (path_.empty()) {
        log_tag(kEngineLogTag, "settings: flush without a file; nothing written");
        return false;
    }
    if (!blocked_.empty()) return not_saved(path_, blocked_);
    // Through a symbolic link the save goes to the link's target.
    std::string target;
    int error = 0;
    if (!link_target(path_, &target, &error))
        return not_saved(path_, std::string("cannot follow its link: ") + std::strerror(error));

    const std::string folder = folder_of(target);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return not_saved(path_, "cannot create folder " + folder + ": " + ec.message());

    std::string why;
    const int dir = lock_folder(folder, &why);
    if (dir == -2) return not_saved(path_, "cannot write " + target + ".tmp: " + why);
    std::string temp;
    const int fd = create_temp(target, &temp, &why);
    bool written = false;
    if (fd < 0) {
        not_saved(path_, why);
    } else {
        written = write_locked(fd, target, temp);
        ::close(fd);
        if (written) sync_folder(dir, folder);
    }
    if (dir >= 0) ::close(dir);  // and with it the lock
    if (!written) return false;
    if (on_flush) on_flush();
    return true;
}

// With the folder locked: what the file holds now, merged into the store,
// then the store written to the temporary file and renamed over it.
bool SettingsStore::write_locked(int fd, const std::string& target, const std::string& temp) {
    auto give_up = [&](const std::string& why) {
        ::unlink(temp.c_str());
        return not_saved(path_, why);
    };
    SettingsValues file;
    std::string text, why;
    switch (read_file(target, &text, &why)) {
        case ReadResult::missing:
            break;
        case ReadResult::unreadable:
            return give_up("cannot read it now: " + why + "; it is left as it is");
        case ReadResult::ok:
            // Lines the load logged are not logged again.
            if (!parse_settings(text, target, false, &file)) {
                log_tag(kEngineLogTag, "settings: %s is not a settings file now", target.c_str());
                if (!move_aside(target)) return give_up("it is not a settings file, and it is left as it is");
            }
            break;
    }
    // Keys only the file holds came from another process: kept.
    for (const auto& entry : file.entries_) values_.entries_.insert(entry);
    if (rules_.merge) rules_.merge(file, values_);
    if (!fit_read_limit())
        return give_up(std::string("it would pass ") + kMaxFileText + " with the game's own keys alone");

    text = settings_text(values_);
    if (!write_all(fd, text) || ::fsync(fd) != 0) return give_up("cannot write " + temp + ": " + std::strerror(errno));
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int rename_error = errno;
        return give_up(std::string("cannot replace it: ") + std::strerror(rename_error));
    }
    return true;
}

// A load reads no more than kMaxFileBytes, so no save writes more: keys the
// store's owner does not use go from the end of the file, as few as fit.
// False when its own keys alone would not fit; then nothing is dropped.
bool SettingsStore::fit_read_limit() {
    std::size_t size = std::strlen(kHeader) + 1, own = size;
    for (const auto& entry : values_.entries_) {
        const std::size_t line = entry_line(entry.first, entry.second).size();
        size += line;
        if (rules_.own_keys.count(entry.first)) own += line;
    }
    if (size <= kMaxFileBytes) return true;
    if (own > kMaxFileBytes) return false;
    int dropped = 0;
    for (auto it = values_.entries_.end(); size > kMaxFileBytes;) {
        --it;
        if (rules_.own_keys.count(it->first)) continue;
        size -= entry_line(it->first, it->second).size();
        it = values_.entries_.erase(it);
        ++dropped;
    }
    log_tag(kEngineLogTag,
            "settings: %s would pass %s; %d keys the game does not use dropped, the last first, so that it can be "
            "read again",
            path_.c_str(), kMaxFileText, dropped);
    return true;
}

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
    path_.clear();
    values_ = SettingsValues();
    blocked_.clear();
    rules_ = SettingsRules();
    on_set = nullptr;
    on_flush = nullptr;
}

}  // namespace eng
