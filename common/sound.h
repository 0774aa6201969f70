#pragma once
// The sound gate: every sound effect of the game goes through here and plays
// only while the sound switch (MUSIC) is on.

// Effect files.
constexpr const char* kClickSound = "button-3.mp3";
constexpr const char* kObjectSound = "button-11.mp3";
constexpr const char* kFindSound = "button-14.mp3";
constexpr const char* kBeepSound = "beep-21.mp3";
constexpr const char* kExplosionSound = "explosion-01.mp3";
constexpr const char* kBackgroundMusic = "BG.mp3";

// Plays the file once (no loop, pitch 1.0, pan 0.0, gain 1.0) when MUSIC is 1.
void play_sound_effect(const char* file);
