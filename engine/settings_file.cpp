#include "settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "log.h"

namespace eng {
namespace {

constexpr int kMaxLinks = 40;
// A save waits about this many milliseconds at most for another process's
// save, looking again every kLockPollUs microseconds: often, so that a
// process that saves again at once does not keep the lock from one that
// waits.
constexpr int kLockWaitMs = 5000;
constexpr int kLockPollUs = 100;
// Names a save tries for its temporary file: PATH.tmp, then PATH.tmp.1 to
// this, where what stands at a name cannot be cleared away.
constexpr int kMaxTempNames = 99;
// Names a damaged file may be moved to: PATH.corrupt, then PATH.corrupt.1 to
// this.
constexpr int kMaxAsideNames = 9999;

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

StorageRead open_failed() {
    if (errno == ENOENT) return StorageRead::nothing();
    return StorageRead::failed(std::strerror(errno));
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

// Reads a regular file whole, up to the limit; anything else is never read,
// and nothing waits on it (a FIFO without a writer, a device).
StorageRead read_file(const std::string& path) {
    std::string why;
#ifdef O_PATH
    // A first look that opens nothing: opening a device can have effects of
    // its own, and it is not going to be read anyway.
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0) return open_failed();
    const bool regular = is_regular(probe, &why);
    ::close(probe);
    if (!regular) return StorageRead::failed(why);
#endif
    // What counts is what the opened descriptor is: the path may have changed
    // since the look.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return open_failed();
    if (!is_regular(fd, &why)) {
        ::close(fd);
        return StorageRead::failed(why);
    }
    std::string text;
    char buffer[4096];
    while (text.size() <= kSettingsTextLimit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return StorageRead::failed(std::strerror(error));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > kSettingsTextLimit) return StorageRead::failed(settings_text_too_long());
    return StorageRead::found(std::move(text));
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

// Moves a file to a name where nothing stands, never over what does: false
// with EEXIST when something stands there. Where the file system cannot
// rename without replacing, a hard link and the removal of the old name do
// the same; where it has no hard links either, a look and a rename, which
// no other game can come between, since a move aside holds the folder's
// lock as saves do.
bool move_to_free_name(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    if (exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Keeps the bad file for a person to look at; the first free name of
// PATH.corrupt, PATH.corrupt.1, PATH.corrupt.2, ..., and never one where
// something stands. When it could not be moved, it stays exactly as it is.
StorageResult move_aside(const std::string& path) {
    for (int n = 0; n <= kMaxAsideNames; ++n) {
        const std::string target = path + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
        if (move_to_free_name(path, target)) return StorageResult::done("moved " + path + " aside to " + target);
        if (errno != EEXIST) return StorageResult::failed("cannot move " + path + " aside: " + std::strerror(errno));
    }
    return StorageResult::failed("no free name to move " + path + " aside");
}

// Waits for the lock on fd; true also where the file system has no locks.
bool lock(int fd) {
    for (int waited = 0; waited < kLockWaitMs * 1000; waited += kLockPollUs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        ::usleep(kLockPollUs);
    }
    return false;
}

// Takes the lock on the settings file's folder that every save holds from
// before it reads the file until after its rename, and a load from before
// it looks at a damaged file again until after it moved it aside, so that
// two processes on one file take turns: each reads what the other wrote
// before it merges and writes, a file is moved aside only while it is still
// the damaged one, and what a save finds at a temporary path is never
// another save's file half written. The folder's descriptor, also kept to
// sync the rename, or -1 where the folder cannot be opened: a save then goes
// on unlocked, as on a file system without locks. -2, with *why, when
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

// The rename is only durable once the folder is synced.
void sync_folder(int dir, const std::string& folder) {
    if (dir < 0) return;
    if (::fsync(dir) != 0)
        log_tag(kEngineLogTag, "settings: cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

SettingsFile::~SettingsFile() { end_save(); }

StorageRead SettingsFile::read() { return read_file(saving_ ? target_ : path_); }

StorageResult SettingsFile::keep_aside() {
    if (saving_) return move_aside(target_);
    std::string target;
    int error = 0;
    if (!link_target(path_, &target, &error))
        return StorageResult::failed("cannot follow the link " + path_ + ": " + std::strerror(error));
    return move_aside(target);
}

// Through a symbolic link the save goes to the link's target.
StorageResult SettingsFile::begin_save() {
    end_save();
    int error = 0;
    if (!link_target(path_, &target_, &error))
        return StorageResult::failed(std::string("cannot follow its link: ") + std::strerror(error));
    const std::string folder = folder_of(target_);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return StorageResult::failed("cannot create folder " + folder + ": " + ec.message());

    std::string why;
    folder_fd_ = lock_folder(folder, &why);
    if (folder_fd_ == -2) {
        folder_fd_ = -1;
        return StorageResult::failed(why);
    }
    saving_ = true;
    return StorageResult::done();
}

// The temporary file is made only now, in the turn, so a turn that writes
// nothing (a load's move aside) leaves no trace beside the file.
StorageResult SettingsFile::write(const std::string& text) {
    if (!saving_) return StorageResult::failed("no save is under way");
    std::string why;
    temp_fd_ = create_temp(target_, &temp_, &why);
    if (temp_fd_ < 0) return StorageResult::failed(why);
    if (!write_all(temp_fd_, text) || ::fsync(temp_fd_) != 0)
        return StorageResult::failed("cannot write " + temp_ + ": " + std::strerror(errno));
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return StorageResult::failed(std::string("cannot replace it: ") + std::strerror(errno));
    renamed_ = true;
    sync_folder(folder_fd_, folder_of(target_));
    return StorageResult::done();
}

void SettingsFile::end_save() {
    if (temp_fd_ >= 0) ::close(temp_fd_);
    if (!temp_.empty() && !renamed_) ::unlink(temp_.c_str());
    if (folder_fd_ >= 0) ::close(folder_fd_);  // and with it the lock
    temp_fd_ = folder_fd_ = -1;
    temp_.clear();
    target_.clear();
    saving_ = renamed_ = false;
}

}  // namespace eng
