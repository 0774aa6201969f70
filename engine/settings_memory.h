#pragma once
// Settings texts kept in memory by key, as a web page's localStorage keeps
// them: what the store's own tests run on, and the shape a host's storage
// takes (settings_storage.h). The shelf is shared, so a second store opened
// on it (a reload, another tab) finds what the first wrote, and a test can
// look in and act out storage that is full, disabled or damaged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "settings_storage.h"

namespace eng {

struct MemoryShelf {
    std::map<std::string, std::string> items;  // texts by key, those kept aside too
    // The bytes of keys and texts it holds at most: a write or a move aside
    // that would pass it fails, as storage that is full does.
    std::size_t quota = SIZE_MAX;
    // When set, every read fails with these words, as storage that is
    // disabled or refused does.
    std::string unreadable;
    // When set, every write and move aside fails with these words.
    std::string unwritable;

    std::size_t used() const;
};

class MemoryStorage : public SettingsStorage {
public:
    MemoryStorage(std::shared_ptr<MemoryShelf> shelf, std::string key);

    std::string name() const override { return key_; }
    StorageRead read() override;
    StorageResult write(const std::string& text) override;
    StorageResult keep_aside() override;

private:
    std::shared_ptr<MemoryShelf> shelf_;
    std::string key_;
};

}  // namespace eng
