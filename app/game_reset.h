#pragma once
// One reset for every host and test that runs the game: the engine's
// services (director, caches, audio and ad records, settings store, random
// source, log) and the game-state globals, as a new process finds them. The
// game's rules need nothing back: the settings store takes them each time the
// game opens it (app/game_settings.h), and app_started wires the scenes.
void reset_game();
