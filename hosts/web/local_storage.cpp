/*
 * Carries out the settings store's calls through the page's storage functions. Each method passes
 * its key, gets back a status and strings the page allocated, takes those over with take and turns
 * the status into an engine result.
 */
#include "hosts/web/local_storage.h"

#include <cstdlib>

#include "hosts/web/browser.h"

namespace {

constexpr const char* kFull = "the storage is full";
// Names a damaged text may be kept under: KEY.corrupt, then KEY.corrupt.1 to
// this.
constexpr int kMaxAsideNumber = 9999;

// A string the browser allocated, freed with it.
std::string take(char* text) {
    // Null becomes an empty string, and free accepts null, so callers need not check outputs that
    // were left unset.
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Why a call failed, in the log's words.
std::string reason(int status, std::string why) { return status == kWebStorageFull ? kFull : why; }

}  // namespace

eng::StorageRead LocalStorage::read() {
    char* text = nullptr;
    char* why = nullptr;
    const int status = web_storage_read(key_.c_str(), &text, &why);
    // Both strings are taken before the status is looked at, so no return path leaks one.
    std::string found = take(text);
    std::string words = take(why);
    if (status == kWebStorageDone) return eng::StorageRead::found(std::move(found));
    // A missing key is no failure here, while keep_aside, with nothing to move, reports it as one.
    if (status == kWebStorageMissing) return eng::StorageRead::nothing();
    return eng::StorageRead::failed(reason(status, std::move(words)));
}

eng::StorageResult LocalStorage::write(const std::string& text) {
    char* why = nullptr;
    const int status = web_storage_write(key_.c_str(), text.c_str(), &why);
    std::string words = take(why);
    if (status == kWebStorageDone) return eng::StorageResult::done();
    return eng::StorageResult::failed(reason(status, std::move(words)));
}

eng::StorageResult LocalStorage::keep_aside() {
    char* where = nullptr;
    char* why = nullptr;
    const int status = web_storage_move_aside(key_.c_str(), kMaxAsideNumber, &where, &why);
    const std::string aside = take(where);
    std::string words = take(why);
    switch (status) {
        case kWebStorageDone:
            return eng::StorageResult::done("moved " + key_ + " aside to " + aside);
        case kWebStorageMissing:
            return eng::StorageResult::failed("cannot move " + key_ + " aside: it is not there");
        case kWebStorageNoName:
            return eng::StorageResult::failed("no free name to move " + key_ + " aside");
        // Only this case can be a full storage, so only it goes through reason.
        default:
            return eng::StorageResult::failed("cannot move " + key_ + " aside: " + reason(status, std::move(words)));
    }
}
