#pragma once
// The player's progress is one pair in the settings store: "Get_Level", the
// highest level cleared (0 to 9), and "Get_Current_Level", the next level to
// clear, one above it (clearing the last level keeps 9 and 10). A pair that
// breaks this (a key missing, damaged, out of range or out of step) counts
// as the most progress either key shows, so progress is never lost and
// never stuck; and no save writes less progress than the file holds.
#include "engine/settings_store.h"

// The levels cleared that the pair in these values shows: the higher of
// "Get_Level" (0 to 9) and "Get_Current_Level" - 1 (1 to 10); a key out of
// its range shows nothing. -1 when neither shows anything.
int progress_shown(const eng::SettingsValues& values);
bool progress_is_sound(const eng::SettingsValues& values);

// At start-up: when the store's pair is not sound, logs what it holds and
// sets the pair to the progress it shows (0 and 1 when it shows none). True
// when it set it; the caller flushes.
bool mend_progress(eng::SettingsStore& store);

// The store's merge at every flush: the pair written, and kept in the store,
// is the higher progress of the file's and the store's own, so a save never
// lowers what another game saved meanwhile, and the first of the progress
// rule's two saves already holds both keys.
void merge_progress(const eng::SettingsValues& file, eng::SettingsValues& values);
