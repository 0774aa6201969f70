/*
 * Loads typed settings from a text file into a map, serves reads and sets from that map, and
 * writes it back whole on flush(). open() must name a file before flush() can write; a load
 * replaces the map and decides whether writing is blocked. Reading tells missing, unreadable and
 * readable files apart, because only an unreadable one blocks later saves. A save goes to a
 * temporary file that is synced and then renamed over the real one.
 */
#include "settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <filesystem>

#include "log.h"

namespace eng {
namespace {

constexpr const char* kHeader = "# defuse settings 1";

// The file separates its fields by whitespace, so a key "a b" would read back as key "a" with type
// "b".
bool valid_key(const std::string& key) {
    if (key.empty()) return false;
    // The cast is needed because isspace() is undefined for negative char values, which bytes
    // above 127 can be.
    for (char ch : key)
        if (std::isspace(static_cast<unsigned char>(ch)) || ch == '\0') return false;
    return true;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// lstat() does not follow links, so a dangling link also counts as a taken name and is not
// replaced by the rename in move_aside().
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

enum class ReadResult { ok, missing, unreadable };

// The error code means something only when the result is not ok.
ReadResult read_file(const std::string& path, std::string* out, int* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    *error = errno;
    // Only ENOENT makes a new store; a refusal such as EACCES means that a file may be there, so
    // load() blocks saving.
    if (fd < 0) return *error == ENOENT ? ReadResult::missing : ReadResult::unreadable;
    struct stat st;
    // Opening a folder read-only succeeds, so it has to be caught here to be reported as EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        *error = EISDIR;
        ::close(fd);
        return ReadResult::unreadable;
    }
    out->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived; trying again loses nothing.
            if (errno == EINTR) continue;
            *error = errno;
            ::close(fd);
            return ReadResult::unreadable;
        }
        out->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::ok;
}

// One write() may take only part of the data, so the loop goes on from the count already written.
// On false, errno still holds the reason for the caller.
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
// PATH.corrupt, PATH.corrupt.1, PATH.corrupt.2, ...
void move_aside(const std::string& path) {
    std::string target = path + ".corrupt";
    for (int n = 1; exists(target); ++n) {
        // Bounds the search: the last name tried is PATH.corrupt.9999.
        if (n > 9999) {
            log_tag(kEngineLogTag, "settings: no free name to move %s aside; left in place", path.c_str());
            return;
        }
        target = path + ".corrupt." + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        log_tag(kEngineLogTag, "settings: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
        return;
    }
    log_tag(kEngineLogTag, "settings: moved %s aside to %s", path.c_str(), target.c_str());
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
    // Trailing text such as "12x" leaves end before the terminator. Parsing in long long lets
    // 2147483648 be seen as out of range instead of being cut to 32 bits; errno catches numbers
    // too long even for that.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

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
            // With HOME unset or empty, the user database supplies the folder; the working
            // directory is the last resort.
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home_dir = pw->pw_dir;
        }
        if (home_dir.empty()) home_dir = ".";
        base = home_dir + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/defuse/settings.txt";
}

void SettingsStore::open(const std::string& path) {
    path_ = path;
    load();
}

void SettingsStore::load() {
    // Cleared before reading, so every early return below leaves an empty store and the getters
    // give their defaults.
    values_.clear();
    write_blocked_ = false;
    if (path_.empty()) return;
    std::string text;
    int error = 0;
    switch (read_file(path_, &text, &error)) {
    case ReadResult::missing:
        return;
    case ReadResult::unreadable:
        // What cannot be read may still be the player's progress: it is
        // neither moved nor written over this run.
        write_blocked_ = true;
        log_tag(kEngineLogTag,
                "settings: cannot read %s: %s; playing on the defaults, and nothing is saved there this run",
                path_.c_str(), std::strerror(error));
        return;
    case ReadResult::ok:
        break;
    }

    std::istringstream in(text);
    std::string line;
    // Accepts the header with a trailing carriage return too, so a file saved with Windows line
    // ends still loads.
    if (!std::getline(in, line) || (line != kHeader && line != std::string(kHeader) + "\r")) {
        log_tag(kEngineLogTag, "settings: %s is not a settings file; starting empty", path_.c_str());
        move_aside(path_);
        return;
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string key, type, value, extra;
        if (!(fields >> key)) continue;  // blank line
        // Exactly three fields are allowed: the read into extra must fail, so "k int 5 6" is
        // rejected.
        bool ok = static_cast<bool>(fields >> type >> value) && !(fields >> extra);
        Value parsed{false, 0};
        if (ok && type == "bool" && (value == "true" || value == "false")) {
            parsed = Value{true, value == "true" ? 1 : 0};
        } else if (ok && type == "int" && parse_int(value, &parsed.number)) {
            parsed.is_bool = false;
        } else {
            ok = false;
        }
        if (!ok) {
            log_tag(kEngineLogTag, "settings: %s:%d: line ignored: %s", path_.c_str(), number, line.c_str());
            continue;
        }
        // When a key appears twice, the last valid line wins.
        values_[key] = parsed;
    }
}

bool SettingsStore::get_bool(const std::string& key, bool default_value) const {
    auto it = values_.find(key);
    // A key stored as an int is not converted: asking for it as a bool gives the default, and
    // get_int() does the same for bools.
    if (it == values_.end() || !it->second.is_bool) return default_value;
    return it->second.number != 0;
}

int SettingsStore::get_int(const std::string& key, int default_value) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.is_bool) return default_value;
    return it->second.number;
}

void SettingsStore::set_bool(const std::string& key, bool value) {
    if (!valid_key(key)) {
        log_tag(kEngineLogTag, "settings: key \"%s\" ignored: keys may not be empty or hold spaces", key.c_str());
        return;
    }
    values_[key] = Value{true, value ? 1 : 0};
    // Called after the value is stored, so the hook can read it back; it also runs when the value
    // did not change.
    if (on_set) on_set(key, value ? "true" : "false");
}

void SettingsStore::set_int(const std::string& key, int value) {
    if (!valid_key(key)) {
        log_tag(kEngineLogTag, "settings: key \"%s\" ignored: keys may not be empty or hold spaces", key.c_str());
        return;
    }
    // Replaces the type as well, so a key that held a bool reads as an int from now on.
    values_[key] = Value{false, static_cast<std::int32_t>(value)};
    if (on_set) on_set(key, std::to_string(value));
}

bool SettingsStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

bool SettingsStore::flush() {
    if (path_.empty()) {
        log_tag(kEngineLogTag, "settings: flush without a file; nothing written");
        return false;
    }
    if (write_blocked_) return not_saved(path_, "it could not be read when the game started");
    std::string text = std::string(kHeader) + "\n";
    // The map is sorted by key, so equal contents produce the same file text.
    for (const auto& entry : values_) {
        text += entry.first;
        text += entry.second.is_bool ? (entry.second.number ? " bool true\n" : " bool false\n")
                                     : " int " + std::to_string(entry.second.number) + "\n";
    }

    const std::string folder = folder_of(path_);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return not_saved(path_, "cannot create folder " + folder + ": " + ec.message());

    // Kept beside the real file so that both are on one filesystem; rename() cannot cross to
    // another.
    const std::string temp = path_ + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return not_saved(path_, "cannot write " + temp + ": " + std::strerror(errno));
    int write_error = 0;
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (!write_all(fd, text) || ::fsync(fd) != 0) write_error = errno;
    // close() can report a late write error, but an earlier error is kept as the first cause.
    if (::close(fd) != 0 && write_error == 0) write_error = errno;
    if (write_error != 0) {
        ::unlink(temp.c_str());
        return not_saved(path_, "cannot write " + temp + ": " + std::strerror(write_error));
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        // Saved first because unlink() may overwrite errno.
        const int rename_error = errno;
        ::unlink(temp.c_str());
        return not_saved(path_, std::string("cannot replace it: ") + std::strerror(rename_error));
    }
    // The rename itself is only durable once the folder is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // By now the new file is in place, so a failed folder sync is logged but the flush still
        // counts as done.
        if (::fsync(dir) != 0)
            log_tag(kEngineLogTag, "settings: cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
        ::close(dir);
    }
    if (on_flush) on_flush();
    return true;
}

void SettingsStore::drop_unflushed() { load(); }

// Drops the hooks too; flush() then returns false until open() names a file again.
void SettingsStore::reset() {
    path_.clear();
    values_.clear();
    write_blocked_ = false;
    on_set = nullptr;
    on_flush = nullptr;
}

}  // namespace eng
