/*
 * Plays the engine's music and effects through SDL2_mixer, with open() as the gate: until it
 * succeeds, play calls return at once, while the mute state and music volume are still remembered.
 * One music track is held at a time; effects are loaded on first use and kept by file name until
 * close(). A failed load is remembered in the same way, so a bad file is not tried again while its
 * name is held.
 */
#include "hosts/desktop/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/texture_cache.h"

namespace desktop {
namespace {

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and 1.5 is clamped to 128.
int mixer_volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// The file is closed here, not by the mixer, which leaves it open when the
// content is not a sound it knows.
Mix_Chunk* load_chunk(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return chunk;
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() { close(); }

bool SdlAudioBackend::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log_tag(eng::kHostLogTag, "no audio device (%s): the game plays silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log_tag(eng::kHostLogTag, "no audio device (%s): the game plays silently", Mix_GetError());
        // Undoes the steps that had succeeded, leaving open_ false so that open() can be tried
        // again.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    open_ = true;
    return true;
}

void SdlAudioBackend::close() {
    if (!open_) return;
    // Playback stops before the sounds are freed, and they are freed while the mixer is still
    // open. The music name is cleared as well: if it stayed, play_music after a reopen would take
    // the same file as loaded and find no music.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    music_file_.clear();
    for (auto& entry : chunks_)
        if (entry.second) Mix_FreeChunk(entry.second);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void SdlAudioBackend::set_muted(bool muted) {
    muted_ = muted;
    if (!open_) return;
    apply_music_volume();
    // Music runs on at volume 0 and is heard again on unmute; effects are cut off and do not come
    // back.
    if (muted_) Mix_HaltChannel(-1);
}

void SdlAudioBackend::apply_music_volume() { Mix_VolumeMusic(muted_ ? 0 : mixer_volume(music_volume_)); }

void SdlAudioBackend::play_music(const std::string& file, bool loop) {
    if (!open_) return;
    // The same name again skips the load and starts the track from the beginning. The name is
    // stored before loading, so a failed file is not reported on every call.
    if (file != music_file_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        music_file_ = file;
        eng::Assets& assets = eng::Assets::instance();
        const std::string path = assets.find(file);
        if (path.empty()) {
            assets.report_missing(file);
        } else if (!(music_ = Mix_LoadMUS(path.c_str()))) {
            assets.report_unreadable(file, Mix_GetError());
        }
    }
    if (!music_) return;
    apply_music_volume();
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudioBackend::pause_music() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioBackend::resume_music() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudioBackend::set_music_volume(float volume) {
    music_volume_ = volume;
    if (open_) apply_music_volume();
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    // A stored null counts as found, which keeps a bad file from being searched for and logged at
    // each play.
    if (it != chunks_.end()) return it->second;
    eng::Assets& assets = eng::Assets::instance();
    const std::string path = assets.find(file);
    Mix_Chunk* loaded = nullptr;
    if (path.empty())
        assets.report_missing(file);
    else if (!(loaded = load_chunk(path)))
        assets.report_unreadable(file, Mix_GetError());
    chunks_.emplace(file, loaded);
    return loaded;
}

void SdlAudioBackend::play_effect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    if (!open_ || muted_) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    // A channel keeps its volume from the effect before, so it is set for each play.
    Mix_Volume(channel, mixer_volume(gain));
    const float p = std::clamp(pan, -1.f, 1.f);
    // Only the far side is turned down: pan 0.5 gives left 128 and right 255, and the centre gives
    // 255 on both.
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);
}

void SdlAudioBackend::stop_all_effects() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace desktop
