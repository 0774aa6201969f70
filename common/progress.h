#pragma once
// The player's progress is one pair in the settings store: "Get_Level", the
// highest level cleared (0 to one below the number of levels), and
// "Get_Current_Level", the next level to clear, one above it (clearing the
// last level keeps the level before it and the last, 9 and 10 in a game of
// ten levels). A pair that breaks this (a key missing, damaged, out of range
// or out of step) counts as the most progress either key shows, so progress
// is never lost and never stuck; and no save writes less progress than the
// file holds. A key past its range shows every level cleared (the level map
// opens all of them from the last but one on), a key below it none; a key
// that holds no number shows nothing. `levels` is the number of levels of
// the game (the level list's count, which app/ passes in).
#include "engine/settings_store.h"

// The levels cleared that the pair in these values shows: the higher of
// "Get_Level" (0 to levels - 1) and "Get_Current_Level" - 1 (1 to levels),
// each held to its range first. -1 when neither key holds a number.
int progress_shown(const eng::SettingsValues& values, int levels);
bool progress_is_sound(const eng::SettingsValues& values, int levels);

// At start-up: when the store's pair is not sound, logs what it holds and
// sets the pair to the progress it shows (0 and 1 when it shows none). True
// when it set it; the caller flushes.
bool mend_progress(eng::SettingsStore& store, int levels);

// The store's merge at every flush: the pair written, and kept in the store,
// is the higher progress of the file's and the store's own, so a save never
// lowers what another game saved meanwhile, and the first of the progress
// rule's two saves already holds both keys.
void merge_progress(const eng::SettingsValues& file, eng::SettingsValues& values, int levels);
