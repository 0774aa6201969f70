#include "common/progress.h"

#include <algorithm>
#include <string>

#include "common/game_state.h"
#include "engine/log.h"

namespace {

// Whether a key holds a number in its range: "Get_Level" (offset 0) goes up
// to one below the number of levels, as clearing the last level saves the
// level before it; "Get_Current_Level" (offset 1) one above that.
bool in_range(const eng::SettingsValues& values, const char* key, int offset, int levels) {
    if (!values.has_int(key)) return false;
    const int value = values.get_int(key);
    return value >= offset && value <= levels - 1 + offset;
}

// The levels cleared a key shows, or -1 when it holds no number. A number
// past its range is progress past the last level, every level cleared; one
// below it is no progress.
int shown_by(const eng::SettingsValues& values, const char* key, int offset, int levels) {
    if (!values.has_int(key)) return -1;
    return std::clamp(values.get_int(key), offset, levels - 1 + offset) - offset;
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
    return in_range(values, kKeyLevel, 0, levels) && values.has_int(kKeyCurrentLevel) &&
           values.get_int(kKeyCurrentLevel) == values.get_int(kKeyLevel) + 1;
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
