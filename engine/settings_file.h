#pragma once
// A settings text kept in a file on disk (settings_storage.h). The file is
// only ever a regular file, reached directly or through symbolic links: a
// save through a link writes the link's target and the link stays. Anything
// else at the path (a folder, a FIFO, a device, a socket, a file over the
// limit, no permission, an I/O error) is never read past the limit, never
// waited on, and unreadable.
//
// A write goes to a new temporary file beside the target (PATH.tmp; what
// stands there is removed first, never opened or followed; where it cannot
// be, a folder with files in it, PATH.tmp.1, .2, ...), is synced, renamed
// over the target and the folder synced, so a process killed at any moment
// leaves the old file or the new one. A turn holds a lock on the target's
// folder from begin_save to end_save, so two processes saving one file, or
// starting on one damaged file, take turns. A damaged file is moved aside to
// the first free name of PATH.corrupt, PATH.corrupt.N where it lies, at the
// end of its links, never over anything that stands there.
#include <string>

#include "settings_storage.h"

namespace eng {

class SettingsFile : public SettingsStorage {
public:
    explicit SettingsFile(std::string path);
    ~SettingsFile() override;
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    std::string name() const override { return path_; }
    StorageRead read() override;
    StorageResult write(const std::string& text) override;
    StorageResult keep_aside() override;
    StorageResult begin_save() override;
    void end_save() override;

private:
    std::string path_;
    // During a save: the file at the end of the links, the temporary file
    // and the descriptors of it and of the locked folder.
    std::string target_;
    std::string temp_;
    int temp_fd_ = -1;
    int folder_fd_ = -1;
    bool saving_ = false;
    bool renamed_ = false;
};

}  // namespace eng
