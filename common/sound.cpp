/*
 * Any MUSIC value other than 1 drops the request here.
 */
#include "common/sound.h"

#include "common/game_state.h"
#include "engine/audio.h"

void play_sound_effect(const char* file) {
    if (MUSIC != 1) return;
    eng::AudioEngine::instance().play_effect(file, false, 1.0f, 0.0f, 1.0f);
}
