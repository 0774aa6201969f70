/*
 * Carries the settings text between a file and the browser's storage. restore_settings_file runs
 * first and fills the file; keep_damaged_settings then looks for a damaged copy beside it, and
 * store_settings_file sends the file's text back. They share g_unreadable, which is set only while
 * restoring and makes the other two return without writing.
 */
#include "hosts/web/browser_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "hosts/web/browser.h"

namespace {

// Storage that could not be read may still hold the player's progress:
// nothing is written over it this run.
bool g_unreadable = false;

constexpr int kMaxDamagedCopies = 100;

// A string the browser allocated, freed with it.
std::string take(char* text) {
    // Null gives an empty string, and freeing null does nothing, so callers need no check. The
    // pointer must not be used afterwards.
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::string file_text(const std::string& path, bool* found) {
    std::ifstream in(path, std::ios::binary);
    *found = static_cast<bool>(in);
    // Without an open file nothing is inserted and the text stays empty, so only found tells a
    // missing file from an empty one.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the storage holds a key; true too when it cannot tell.
bool stored(const std::string& key) {
    int failed = 0;
    char* why = nullptr;
    char* text = web_storage_read(key.c_str(), &failed, &why);
    take(why);
    const bool there = text != nullptr || failed;
    take(text);
    return there;
}

}  // namespace

void restore_settings_file(const std::string& path) {
    std::error_code ec;
    // With the error code given, a folder that cannot be made does not throw.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    int failed = 0;
    char* why = nullptr;
    char* text = web_storage_read(kStorageKey, &failed, &why);
    const std::string reason = take(why);
    if (failed) {
        g_unreadable = true;
        eng::log_tag(eng::kEngineLogTag,
                     "settings: the browser's storage cannot be read (%s): playing on the defaults, and "
                     "nothing is saved there this run",
                     reason.c_str());
        return;
    }
    if (!text) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << take(text);
}

void keep_damaged_settings(const std::string& path) {
    bool found = false;
    const std::string text = file_text(path + ".corrupt", &found);
    if (g_unreadable || !found) return;
    std::string key = std::string(kStorageKey) + ".corrupt";
    // n is the suffix to try next: with the keys ending in .corrupt and .corrupt.1 taken, n is 2
    // when the key ending in .corrupt.2 is built. The last key tried ends in .corrupt.100; if that
    // is taken too, nothing is kept.
    for (int n = 1; stored(key); ++n) {
        if (n > kMaxDamagedCopies) return;
        key = std::string(kStorageKey) + ".corrupt." + std::to_string(n);
    }
    char* why = nullptr;
    if (web_storage_write(key.c_str(), text.c_str(), &why))
        eng::log_tag(eng::kEngineLogTag, "settings: the damaged text is kept in the browser's storage as %s",
                     key.c_str());
    else
        eng::log_tag(eng::kEngineLogTag, "settings: the damaged text could not be kept as %s: %s", key.c_str(),
                     take(why).c_str());
}

void store_settings_file(const std::string& path) {
    if (g_unreadable) return;
    bool found = false;
    const std::string text = file_text(path, &found);
    char* why = nullptr;
    if (!web_storage_write(kStorageKey, text.c_str(), &why))
        eng::log_tag(eng::kEngineLogTag, "settings: %s not saved in the browser's storage: %s", kStorageKey,
                     take(why).c_str());
    else
        take(why);
}
