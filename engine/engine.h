#pragma once
// Everything the game uses of the engine.
#include "actions.h"
#include "ads.h"
#include "application.h"
#include "audio.h"
#include "director.h"
#include "geometry.h"
#include "label.h"
#include "log.h"
#include "menu.h"
#include "node.h"
#include "observer.h"
#include "particle_system.h"
#include "progress_timer.h"
#include "random_source.h"
#include "ref.h"
#include "scene.h"
#include "scheduler.h"
#include "settings_store.h"
#include "sprite.h"
#include "texture_cache.h"
#include "touch.h"

namespace eng {
// Puts every engine service back to its start state (director, texture
// cache, assets, audio and ad records, settings, random script, log
// threshold). Observers (observer.h) stay with whoever installed them.
void reset_engine();
// Forgets the audio and ad calls recorded so far. A host calls it after
// each frame it steps (it has seen the calls through their hooks), so the
// records never outgrow a frame.
void clear_call_records();
}  // namespace eng
