#pragma once
// The game's settings store: its file opened with the game's own rules, the
// progress merge over the level list (common/progress.h) and the game's three
// keys. Hosts and tests open the game's store through here, so the rules come
// with every open and no one installs, replaces or forgets them.
#include <memory>
#include <string>

#include "engine/settings_store.h"

eng::SettingsRules game_settings_rules();

// Opens path as the game's settings file; values in memory are replaced.
void open_game_settings(const std::string& path);
// The same over a host's own storage (engine/settings_storage.h), such as a
// web page's localStorage.
void open_game_settings(std::unique_ptr<eng::SettingsStorage> storage);
