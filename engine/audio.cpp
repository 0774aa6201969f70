/*
 * Keeps the music state and passes each request on in a fixed order: state first, then the
 * time-stamped record and its observer, then the back end. With no back end set, the state and
 * record still change in the same way, so a silent run can be checked like one with sound.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "director.h"

namespace eng {

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::play_background_music(const std::string& file, bool loop) {
    music_ = file;
    music_paused_ = false;
    AudioCall call{AudioCall::Kind::music_play, file};
    call.loop = loop;
    record(call);
    if (backend_) backend_->play_music(file, loop);
}

void AudioEngine::pause_background_music() {
    // With no music set the flag stays clear, though the call is still recorded and forwarded.
    if (!music_.empty()) music_paused_ = true;
    record({AudioCall::Kind::music_pause, std::string()});
    if (backend_) backend_->pause_music();
}

void AudioEngine::resume_background_music() {
    music_paused_ = false;
    record({AudioCall::Kind::music_resume, std::string()});
    if (backend_) backend_->resume_music();
}

void AudioEngine::set_background_music_volume(float volume) {
    // NaN is caught first because clamp would pass it through; 1.7 becomes 1 and NaN becomes 0.
    volume_ = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    AudioCall call{AudioCall::Kind::music_volume, std::string()};
    call.volume = volume_;
    record(call);
    if (backend_) backend_->set_music_volume(volume_);
}

void AudioEngine::play_effect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioCall call{AudioCall::Kind::effect_play, file};
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    record(call);
    if (backend_) backend_->play_effect(file, loop, pitch, pan, gain);
}

void AudioEngine::stop_all_effects() {
    record({AudioCall::Kind::effects_stop_all, std::string()});
    if (backend_) backend_->stop_all_effects();
}

void AudioEngine::reset() {
    // The back end stays: a host sets it once at start-up.
    calls_.clear();
    music_.clear();
    music_paused_ = false;
    volume_ = 1.f;
}

void AudioEngine::record(AudioCall call) {
    call.time = Director::instance().time();
    // This reference points into the record's own storage, so it holds only until the record next
    // changes.
    const AudioCall& added = calls_.add(std::move(call));
    on_call.notify(added);
}

}  // namespace eng
