/*
 * Encodes a surface to PNG in memory, then puts the finished bytes on disk. A regular or new file
 * is written under a temporary name and renamed into place, while a device or pipe is written
 * directly. The file helpers report failure through errno, which write_png_file turns into the
 * message, so they save it across clean-up calls.
 */
#include "hosts/desktop/png_file.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace desktop {
namespace {

// An SDL stream that grows a byte buffer: the PNG encoder's writes cannot
// fail there (short of memory), so only the file's writes need checking.
struct MemoryStream {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

MemoryStream& stream_of(SDL_RWops* rw) { return *static_cast<MemoryStream*>(rw->hidden.unknown.data1); }

Sint64 memory_size(SDL_RWops* rw) { return static_cast<Sint64>(stream_of(rw).bytes.size()); }

Sint64 memory_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& m = stream_of(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                                                : static_cast<Sint64>(m.bytes.size());
    // Only positions before the start are refused. One past the end is accepted, and the next
    // write fills the gap with zeros.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    m.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(m.at);
}

size_t memory_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t memory_write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream& m = stream_of(rw);
    const std::size_t n = size * count;
    try {
        // Grows only by what reaches past the end: with 12 bytes held, 4 written at position 10
        // make 14, while 4 written at position 2 overwrite and leave 12.
        if (m.bytes.size() < m.at + n) m.bytes.resize(m.at + n);
    } catch (const std::bad_alloc&) {
        SDL_SetError("out of memory");
        // The exception stops here because the caller is C code; a count of 0 tells it that the
        // write failed.
        return 0;
    }
    std::memcpy(m.bytes.data() + m.at, data, n);
    m.at += n;
    return count;
}

int memory_close(SDL_RWops* rw) {
    // Frees only the stream object; the bytes belong to encode_png, which still needs them after
    // the close.
    SDL_FreeRW(rw);
    return 0;
}

bool encode_png(SDL_Surface* surface, std::vector<unsigned char>* out, std::string* why) {
    MemoryStream memory;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        *why = SDL_GetError();
        return false;
    }
    rw->size = memory_size;
    rw->seek = memory_seek;
    rw->read = memory_read;
    rw->write = memory_write;
    rw->close = memory_close;
    rw->hidden.unknown.data1 = &memory;
    // The 1 makes SDL_image close the stream, so rw must not be used after this call.
    const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
    if (!ok) *why = IMG_GetError();
    out->swap(memory.bytes);
    return ok;
}

bool write_all(int fd, const std::vector<unsigned char>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is chosen for the message.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Straight into what is there: a device or a pipe.
bool write_in_place(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Without O_CREAT, a path that has vanished since the check is an error and no new file is
    // made.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes);
    // Taken before close, which may overwrite the reason the write failed.
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!written) errno = saved;
    return written && closed;
}

bool write_beside_and_rename(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The temporary file lies in the target's own folder, because rename cannot cross file
    // systems.
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp makes it private; a screenshot gets what any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 the mode becomes 0644. The fsync comes before the rename, so the name
    // does not move to data that has not yet reached the disk.
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // Replaces the old file in one step; until then a failure leaves it untouched.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

}  // namespace

bool write_png_file(SDL_Surface* surface, const std::string& path, std::string* error) {
    const std::string cannot = "cannot write " + path + ": ";
    std::vector<unsigned char> bytes;
    std::string why;
    // Encoding comes first, so a surface that cannot be encoded touches no file.
    if (!encode_png(surface, &bytes, &why)) {
        *error = cannot + why;
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        *error = cannot + "it is a folder";
        return false;
    }
    // Clears what stat left behind, such as ENOENT for a new file, which could otherwise be
    // reported as the cause.
    errno = 0;
    // Renaming over something like /dev/null would replace the device itself with a plain file.
    const bool device = exists && !S_ISREG(st.st_mode);
    const bool ok = device ? write_in_place(path, bytes) : write_beside_and_rename(path, bytes);
    if (!ok) *error = cannot + (errno != 0 ? std::strerror(errno) : "a write failed");
    return ok;
}

}  // namespace desktop
