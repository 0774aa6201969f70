#pragma once
// The settings file's text in the browser's storage, localStorage under
// "defuse-settings", so progress outlives the page. The settings store
// reads and writes a file of the page's memory file system with its own
// rules (hosts/headless: --store); this copies the text from the storage
// into that file before the store opens it, and back after each save.
// Storage that is disabled, full or unreadable is logged, and the game
// plays on with what it holds.
#include <string>

constexpr const char* kStorageKey = "defuse-settings";

// Writes the stored text, if any, into the file (its folder made).
void restore_settings_file(const std::string& path);
// After the store has opened the file: a text it found damaged and moved
// aside ("PATH.corrupt") is kept in the storage too, under the first free
// key of "defuse-settings.corrupt", "defuse-settings.corrupt.1", ..., never
// over an older one, as the file store keeps its own.
void keep_damaged_settings(const std::string& path);
// Stores the file's text after a save.
void store_settings_file(const std::string& path);
