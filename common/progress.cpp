#include "common/progress.h"

#include <algorithm>
#include <string>

#include "common/game_state.h"
#include "engine/log.h"

namespace {

// The levels cleared a key shows, or -1. "Get_Level" goes up to one below
// the number of levels: clearing the last level saves the level before it.
int shown_by(const eng::SettingsValues& values, const char* key, int offset, int levels) {
    if (!values.has_int(key)) return -1;
    const int cleared = values.get_int(key) - offset;
    return cleared >= 0 && cleared <= levels - 1 ? cleared : -1;
}

std::string describe(const eng::SettingsValues& values, const char* key) {
    if (values.has_int(key)) return std::to_string(values.get_int(key));
    return values.has_key(key) ? "not a number" : "missing";
}

void set_pair(eng::SettingsValues& values, int cleared) {
    values.set_int(kKeyLevel, cleared);
    values.set_int(kKeyCurrentLevel, cleared + 1);
}

}  // namespace

int progress_shown(const eng::SettingsValues& values, int levels) {
    return std::max(shown_by(values, kKeyLevel, 0, levels), shown_by(values, kKeyCurrentLevel, 1, levels));
}

bool progress_is_sound(const eng::SettingsValues& values, int levels) {
    const int cleared = shown_by(values, kKeyLevel, 0, levels);
    return cleared >= 0 && values.has_int(kKeyCurrentLevel) && values.get_int(kKeyCurrentLevel) == cleared + 1;
}

bool mend_progress(eng::SettingsStore& store, int levels) {
    const eng::SettingsValues& values = store.values();
    if (progress_is_sound(values, levels)) return false;
    const int shown = progress_shown(values, levels);
    const int cleared = std::max(shown, 0);
    eng::log("progress: %s %s and %s %s are not one pair; set to %d and %d, %s", kKeyLevel,
             describe(values, kKeyLevel).c_str(), kKeyCurrentLevel, describe(values, kKeyCurrentLevel).c_str(), cleared,
             cleared + 1, shown < 0 ? "as neither shows any progress" : "the most progress either shows");
    store.set_int(kKeyLevel, cleared);
    store.set_int(kKeyCurrentLevel, cleared + 1);
    return true;
}

void merge_progress(const eng::SettingsValues& file, eng::SettingsValues& values, int levels) {
    const int mine = progress_shown(values, levels);
    const int saved = progress_shown(file, levels);
    if (saved > mine) {
        eng::log("progress: the settings file holds more progress (%s %d) than this game (%d); it is kept", kKeyLevel,
                 saved, mine);
    }
    const int cleared = std::max(mine, saved);
    if (cleared >= 0) set_pair(values, cleared);
}
