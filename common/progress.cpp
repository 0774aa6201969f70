#include "common/progress.h"

#include <algorithm>
#include <string>

#include "common/game_state.h"
#include "engine/log.h"

namespace {

// "Get_Level" of the last level cleared: the game has ten levels.
constexpr int kHighestLevelSaved = 9;

// The levels cleared a key shows, or -1.
int shown_by(const eng::SettingsValues& values, const char* key, int offset) {
    if (!values.has_int(key)) return -1;
    const int cleared = values.get_int(key) - offset;
    return cleared >= 0 && cleared <= kHighestLevelSaved ? cleared : -1;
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

int progress_shown(const eng::SettingsValues& values) {
    return std::max(shown_by(values, kKeyLevel, 0), shown_by(values, kKeyCurrentLevel, 1));
}

bool progress_is_sound(const eng::SettingsValues& values) {
    const int cleared = shown_by(values, kKeyLevel, 0);
    return cleared >= 0 && values.has_int(kKeyCurrentLevel) && values.get_int(kKeyCurrentLevel) == cleared + 1;
}

bool mend_progress(eng::SettingsStore& store) {
    const eng::SettingsValues& values = store.values();
    if (progress_is_sound(values)) return false;
    const int shown = progress_shown(values);
    const int cleared = std::max(shown, 0);
    eng::log("progress: %s %s and %s %s are not one pair; set to %d and %d, %s", kKeyLevel,
             describe(values, kKeyLevel).c_str(), kKeyCurrentLevel, describe(values, kKeyCurrentLevel).c_str(),
             cleared, cleared + 1, shown < 0 ? "as neither shows any progress" : "the most progress either shows");
    store.set_int(kKeyLevel, cleared);
    store.set_int(kKeyCurrentLevel, cleared + 1);
    return true;
}

void merge_progress(const eng::SettingsValues& file, eng::SettingsValues& values) {
    const int mine = progress_shown(values);
    const int saved = progress_shown(file);
    if (saved > mine) {
        eng::log("progress: the settings file holds more progress (%s %d) than this game (%d); it is kept",
                 kKeyLevel, saved, mine);
    }
    const int cleared = std::max(mine, saved);
    if (cleared >= 0) set_pair(values, cleared);
}
