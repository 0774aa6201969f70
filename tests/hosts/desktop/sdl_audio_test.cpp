// Sound through SDL2_mixer: files from the asset folder, a missing one
// logged once and silent, and a silent game without an audio device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosts/desktop/sdl_audio.h"
#include "tests/support/temp_folder.h"

namespace {

// A short mono 16-bit beep.
void write_wav(const std::string& path) {
    // A tenth of a second of sound.
    const std::uint32_t rate = 22050, samples = 2205;
    std::ofstream out(path, std::ios::binary);
    // Writes the number as it lies in memory; WAV fields are little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The size counts what follows this field: 36 bytes of header and 4410 of samples, 4446 in
    // all.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    // The format block is 16 bytes long: plain PCM, one channel, the sample rate, bytes per
    // second, bytes per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // The sign flips every 25 samples, so a full wave takes 50 and the tone is a 441 Hz square
    // wave.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 25) % 2 ? 8000 : -8000));
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::reset_engine();
        sink_ = eng::install_log_sink([this](const std::string&, const std::string& text) { log.push_back(text); });
        ASSERT_FALSE(folder_.path().empty());
        temp = folder_.path();
        eng::Assets::instance().set_search_paths({temp});
        write_wav(temp + "/beep.wav");
        // Present but not decodable, so it must be reported as unreadable rather than missing.
        std::ofstream(temp + "/broken.mp3") << "not a sound";
    }
    void TearDown() override {
        eng::reset_engine();
        // The sink's callback holds this fixture, so it is removed before the log goes away.
        sink_.release();
    }
    int count(const std::string& text) const { return static_cast<int>(std::count(log.begin(), log.end(), text)); }

    std::string temp;
    TempFolder folder_{"audio"};
    std::vector<std::string> log;
    eng::LogSink sink_;  // into log
};

TEST_F(SdlAudioTest, PlaysWhatTheFolderHasAndLogsEachMissingFileOnce) {
    // Set before open(), since SDL picks its driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    desktop::SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    eng::AudioEngine& engine = eng::AudioEngine::instance();
    engine.set_backend(&audio);
    for (int i = 0; i < 3; ++i) {
        engine.play_effect("beep.wav");
        engine.play_effect("button-3.mp3");
        engine.play_effect("broken.mp3");
        // The first two rounds ask for the missing music and the last for the broken file, which
        // the effect path has already met three times.
        engine.play_background_music(i == 2 ? "broken.mp3" : "BG.mp3", true);
    }
    EXPECT_EQ(count("missing asset: button-3.mp3"), 1);
    EXPECT_EQ(count("missing asset: BG.mp3"), 1);
    EXPECT_EQ(count("missing asset: beep.wav"), 0);
    int broken = 0;
    // rfind at position 0 is a starts-with test, so whatever follows the file name may vary.
    for (const std::string& line : log) broken += line.rfind("unreadable asset: broken.mp3", 0) == 0;
    EXPECT_EQ(broken, 1);           // once, whether as music or as an effect
    EXPECT_GT(Mix_Playing(-1), 0);  // the beep
    // Muting must stop what is already playing and also keep later effects from starting; -1 asks
    // about all channels together.
    audio.set_muted(true);
    EXPECT_EQ(Mix_Playing(-1), 0);
    engine.play_effect("beep.wav");
    EXPECT_EQ(Mix_Playing(-1), 0);
    // The backend is local to this test while the engine is a singleton, so it is detached before
    // it is destroyed.
    engine.set_backend(nullptr);
}

TEST_F(SdlAudioTest, NoAudioDeviceMeansSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    desktop::SdlAudioBackend audio;
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.device_open());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("no audio device"), std::string::npos) << log.back();
    // Every call is harmless.
    audio.play_music("BG.mp3", true);
    audio.set_music_volume(0.f);
    audio.pause_music();
    audio.resume_music();
    audio.play_effect("beep.wav", false, 1.f, 0.f, 1.f);
    audio.stop_all_effects();
    audio.set_muted(true);
    // The environment belongs to the whole process, so a usable driver is put back for tests that
    // run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
