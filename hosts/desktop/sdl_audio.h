#pragma once
// The engine's sound through SDL2_mixer: music and effects by file name
// from the asset folder. A missing or unreadable file is logged once and
// stays silent; without an audio device every call does nothing.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "engine/audio.h"

namespace desktop {

class SdlAudioBackend : public eng::AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the audio device; false (logged) when there is none, and the
    // game then plays silently.
    bool open();
    void close();
    bool device_open() const { return open_; }

    // Silence without forgetting what plays: the game's own volume comes
    // back on unmute.
    void set_muted(bool muted);
    bool muted() const { return muted_; }

    void play_music(const std::string& file, bool loop) override;
    void pause_music() override;
    void resume_music() override;
    void set_music_volume(float volume) override;
    void play_effect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stop_all_effects() override;

private:
    void apply_music_volume();
    Mix_Chunk* chunk(const std::string& file);
    bool open_ = false;
    bool muted_ = false;
    float music_volume_ = 1.f;
    Mix_Music* music_ = nullptr;
    std::string music_file_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: missing or unreadable
};

}  // namespace desktop
