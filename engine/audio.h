#pragma once
// Background music and sound effects. Every call is recorded in order (tests
// read the record, the headless runner prints each call as it comes) and
// then passed to the back end, which plays real sound on the desktop and
// nothing headless. The record holds the calls since a host last cleared
// it; every host clears it after each frame, so a long run keeps no more
// than a frame's calls. Calls outside frames (the app leaving and returning
// again and again) are held to a few thousand (call_record.h).
#include <string>
#include <vector>

#include "call_record.h"
#include "observer.h"

namespace eng {

struct AudioCall {
    enum class Kind { music_play, music_pause, music_resume, music_volume, effect_play, effects_stop_all };
    Kind kind;
    std::string file;  // music_play, effect_play
    bool loop = false;
    float pitch = 1.f, pan = 0.f, gain = 1.f;
    float volume = 1.f;  // music_volume
    double time = 0.0;   // game time of the call
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play_music(const std::string& file, bool loop) = 0;
    virtual void pause_music() = 0;
    virtual void resume_music() = 0;
    virtual void set_music_volume(float volume) = 0;
    virtual void play_effect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stop_all_effects() = 0;
};

using AudioObserver = Observer<const AudioCall&>;

class AudioEngine {
public:
    static AudioEngine& instance();
    void play_background_music(const std::string& file, bool loop);
    void pause_background_music();
    void resume_background_music();
    void set_background_music_volume(float volume);
    float background_music_volume() const { return volume_; }
    const std::string& background_music() const { return music_; }
    bool background_music_playing() const { return !music_.empty() && !music_paused_; }
    void play_effect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    void stop_all_effects();

    // Not owned; null for silence.
    void set_backend(AudioBackend* backend) { backend_ = backend; }
    const std::vector<AudioCall>& calls() const { return calls_.calls(); }
    // Forgets the calls recorded so far.
    void clear_calls() { calls_.clear(); }
    // Told every call as it is recorded. One observer (observer.h):
    // AudioObserver.
    ObserverSlot<const AudioCall&> on_call{"audio observer"};
    // Forgets the record and the music; the back end and the observer stay.
    void reset();

private:
    void record(AudioCall call);
    AudioBackend* backend_ = nullptr;
    CallRecord<AudioCall> calls_;
    std::string music_;
    bool music_paused_ = false;
    float volume_ = 1.f;
};

}  // namespace eng
