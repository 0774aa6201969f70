// The sound gate: every effect plays once, untouched, and only while the
// sound switch is on.
#include <gtest/gtest.h>

#include "common/game_state.h"
#include "common/sound.h"
#include "tests/support/harness.h"

namespace {

using SoundGateTest = GameHarness;

TEST_F(SoundGateTest, PlaysEachEffectOnceWhileTheSwitchIsOn) {
    const char* effects[] = {kClickSound, kObjectSound, kFindSound, kBeepSound, kExplosionSound};
    for (const char* file : effects) play_sound_effect(file);
    // A fatal check, because the loop below reads the records by index and must not run past a
    // shorter list.
    ASSERT_EQ(audio_calls().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const eng::AudioCall& call = audio_calls()[i];
        EXPECT_EQ(call.kind, eng::AudioCall::Kind::effect_play);
        EXPECT_EQ(call.file, effects[i]);
        EXPECT_FALSE(call.loop);
        // Pitch 1, pan 0 and gain 1 are the neutral values, so the gate passes the file on without
        // changing how it sounds.
        EXPECT_EQ(call.pitch, 1.f);
        EXPECT_EQ(call.pan, 0.f);
        EXPECT_EQ(call.gain, 1.f);
    }
}

TEST_F(SoundGateTest, PlaysNothingWhileTheSwitchIsOffAndLeavesTheMusicAlone) {
    eng::AudioEngine::instance().play_background_music(kBackgroundMusic, true);
    eng::AudioEngine::instance().set_background_music_volume(0.f);
    // Drops the records of the music calls above, so the empty list below speaks only for the two
    // effects.
    clear_records();
    MUSIC = 0;
    play_sound_effect(kClickSound);
    play_sound_effect(kBeepSound);
    EXPECT_TRUE(audio_calls().empty());
    EXPECT_TRUE(eng::AudioEngine::instance().background_music_playing());
    EXPECT_EQ(eng::AudioEngine::instance().background_music_volume(), 0.f);

    MUSIC = 1;
    play_sound_effect(kClickSound);
    // The switch is looked at on every call and nothing is queued: the click and beep asked for
    // while it was off do not play later.
    EXPECT_EQ(sounds(), std::vector<std::string>{kClickSound});
}

}  // namespace
