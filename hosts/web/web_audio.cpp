/*
 * Forwards the engine's sound calls to the page. path_of turns file names into paths and reports
 * those it cannot find; the muted state is kept here as well as passed on, so play_effect can
 * return before any lookup.
 */
#include "hosts/web/web_audio.h"

#include <emscripten/emscripten.h>

#include "engine/texture_cache.h"
#include "hosts/web/browser.h"

// The page tells what it could not decode, once a file.
extern "C" EMSCRIPTEN_KEEPALIVE void defuse_sound_unreadable(const char* file, const char* why) {
    // A std::string must not be built from a null pointer, so null becomes an empty text.
    eng::Assets::instance().report_unreadable(file ? file : "", why ? why : "");
}

void WebAudioBackend::open(const std::string& asset_folder, bool muted) {
    muted_ = muted;
    web_sound_open(asset_folder.c_str(), muted ? 1 : 0);
}

void WebAudioBackend::set_muted(bool muted) {
    muted_ = muted;
    web_sound_set_muted(muted ? 1 : 0);
}

std::string WebAudioBackend::path_of(const std::string& file) {
    eng::Assets& assets = eng::Assets::instance();
    const std::string path = assets.find(file);
    if (path.empty()) assets.report_missing(file);
    return path;
}

// Unlike an effect, music is passed on while muted, and with an empty path too.
void WebAudioBackend::play_music(const std::string& file, bool loop) {
    const std::string path = path_of(file);
    web_sound_music_play(path.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::pause_music() { web_sound_music_pause(); }

void WebAudioBackend::resume_music() { web_sound_music_resume(); }

void WebAudioBackend::set_music_volume(float volume) { web_sound_music_volume(volume); }

void WebAudioBackend::play_effect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    // An effect asked for while muted is dropped, not held back for later.
    if (muted_) return;
    const std::string path = path_of(file);
    if (!path.empty()) web_sound_effect(path.c_str(), loop ? 1 : 0, gain, pan);
}

void WebAudioBackend::stop_all_effects() { web_sound_stop_effects(); }
