/*
 * Keeps settings texts as items on a shelf that several storages can share, under a quota counted
 * in bytes. Reads, writes and moves aside go straight to the shelf, so storages with the same
 * shelf and key see each other's texts. Each refusal comes before the items change, so the old
 * text stays.
 */
#include "settings_memory.h"

#include <utility>

namespace eng {
namespace {

constexpr const char* kFull = "the storage is full";
// Names a damaged text may be kept under: KEY.corrupt, then KEY.corrupt.1 to
// this.
constexpr int kMaxAsideNames = 9999;

}  // namespace

std::size_t MemoryShelf::used() const {
    std::size_t bytes = 0;
    for (const auto& item : items) bytes += item.first.size() + item.second.size();
    return bytes;
}

MemoryStorage::MemoryStorage(std::shared_ptr<MemoryShelf> shelf, std::string key)
    : shelf_(std::move(shelf)), key_(std::move(key)) {}

StorageRead MemoryStorage::read() {
    if (!shelf_->unreadable.empty()) return StorageRead::failed(shelf_->unreadable);
    const auto it = shelf_->items.find(key_);
    if (it == shelf_->items.end()) return StorageRead::nothing();
    return StorageRead::found(it->second);
}

StorageResult MemoryStorage::write(const std::string& text) {
    if (!shelf_->unwritable.empty()) return StorageResult::failed(shelf_->unwritable);
    const auto it = shelf_->items.find(key_);
    // The entry being replaced doesn't count: with a quota of 100, a 5-byte key holding 60 bytes
    // can take 90, since 0 + 5 + 90 fits.
    const std::size_t now = shelf_->used() - (it == shelf_->items.end() ? 0 : key_.size() + it->second.size());
    if (now + key_.size() + text.size() > shelf_->quota) return StorageResult::failed(kFull);
    shelf_->items[key_] = text;
    return StorageResult::done();
}

// Needs room for both copies at once: that same entry can't move, as 65 + 13 + 60 exceeds 100.
StorageResult MemoryStorage::keep_aside() {
    const auto it = shelf_->items.find(key_);
    if (it == shelf_->items.end()) return StorageResult::failed("cannot move " + key_ + " aside: it is not there");
    std::string aside = key_ + ".corrupt";
    for (int n = 1; shelf_->items.count(aside); ++n) {
        if (n > kMaxAsideNames) return StorageResult::failed("no free name to move " + key_ + " aside");
        aside = key_ + ".corrupt." + std::to_string(n);
    }
    if (!shelf_->unwritable.empty())
        return StorageResult::failed("cannot move " + key_ + " aside: " + shelf_->unwritable);
    // The copy is made before the text goes, as setItem then removeItem.
    if (shelf_->used() + aside.size() + it->second.size() > shelf_->quota)
        return StorageResult::failed("cannot move " + key_ + " aside: " + kFull);
    // The text is taken out first, because erasing invalidates the iterator.
    std::string text = std::move(it->second);
    shelf_->items.erase(it);
    shelf_->items[aside] = std::move(text);
    return StorageResult::done("moved " + key_ + " aside to " + aside);
}

}  // namespace eng
