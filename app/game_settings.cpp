/*
 * Builds the rules the settings store needs and passes a fresh set with each open, whether by file
 * path or by a storage object.
 */
#include "app/game_settings.h"

#include <utility>

#include "common/game_state.h"
#include "common/progress.h"
#include "stages/levels.h"

eng::SettingsRules game_settings_rules() {
    eng::SettingsRules rules;
    const int levels = level_count();
    // The level count is captured by value because the merge runs after this function has
    // returned.
    rules.merge = [levels](const eng::SettingsValues& file, eng::SettingsValues& values) {
        merge_progress(file, values, levels);
    };
    rules.own_keys = {kKeyRunMoreThanOnce, kKeyLevel, kKeyCurrentLevel};
    return rules;
}

void open_game_settings(const std::string& path) { eng::SettingsStore::instance().open(path, game_settings_rules()); }

void open_game_settings(std::unique_ptr<eng::SettingsStorage> storage) {
    eng::SettingsStore::instance().open(std::move(storage), game_settings_rules());
}
