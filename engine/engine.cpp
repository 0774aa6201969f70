#include "engine.h"

namespace eng {

void reset_engine() {
    // The director first: releasing the scenes releases their sprites'
    // textures before the cache lets go of its own references.
    Director::instance().reset();
    TextureCache::instance().clear();
    Assets::instance().reset();
    AudioEngine::instance().reset();
    Ads::instance().reset();
    SettingsStore::instance().reset();
    RandomSource::instance().script({});
    set_log_threshold(LogLevel::debug);
    Layer::fail_next_inits(0);
}

void clear_call_records() {
    AudioEngine::instance().clear_calls();
    Ads::instance().clear_calls();
}

}  // namespace eng
