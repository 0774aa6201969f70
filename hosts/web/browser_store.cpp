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

// A string the browser allocated, freed with it.
std::string take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

void restore_settings_file(const std::string& path) {
    std::error_code ec;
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

void store_settings_file(const std::string& path) {
    if (g_unreadable) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    char* why = nullptr;
    if (!web_storage_write(kStorageKey, text.str().c_str(), &why))
        eng::log_tag(eng::kEngineLogTag, "settings: %s not saved in the browser's storage: %s", kStorageKey,
                     take(why).c_str());
    else
        take(why);
}
