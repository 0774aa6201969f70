#pragma once
// The engine's sound through the browser's Web Audio: music and effects by
// file name from the asset folder the page loaded. A file the folder lacks
// is logged once, as on the desktop; one the browser cannot decode is
// logged once when it tries. Browsers start sound only at a touch or a
// click: until the first, effects are dropped and the music waits, then
// plays as the game last asked.
#include <string>

#include "engine/audio.h"

class WebAudioBackend : public eng::AudioBackend {
public:
    // Decodes the folder's sounds, ready for the first touch.
    void open(const std::string& asset_folder, bool muted);
    // Silence without forgetting what plays.
    void set_muted(bool muted);
    bool muted() const { return muted_; }

    void play_music(const std::string& file, bool loop) override;
    void pause_music() override;
    void resume_music() override;
    void set_music_volume(float volume) override;
    void play_effect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stop_all_effects() override;

private:
    // The file's path in the asset folder, or empty (reported once).
    std::string path_of(const std::string& file);
    bool muted_ = false;
};
