#pragma once
// Prints what the game does, one event a line, each starting with the game
// time in seconds with three decimals:
//   T log TEXT | T sound FILE | T sound stop-all | T music play FILE loop|once
//   T music pause|resume | T music volume V | T ad banner-show N
//   T ad banner-hide N | T ad full-screen | T store set KEY VALUE
//   T store flush | T scene CLASS [fade D]
// and, on request, the node trees of the scenes on screen (T dump ...).
#include <ostream>
#include <string>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/settings_store.h"

namespace eng {
class Node;
}

// The trace's observers of the director, audio engine, ads, settings store
// and, unless the host keeps the log sink for itself (it then writes the
// "T log TEXT" lines), the log: installed for as long as the object lives.
// Each slot holds one observer (engine/observer.h): where one is taken
// already, that install is refused with its log line and installed() is
// false.
class EventLog {
public:
    enum class LogLines { traced, left_to_host };
    explicit EventLog(std::ostream& out, LogLines log_lines = LogLines::traced);
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Whether every observer it wanted is installed.
    bool installed() const;

private:
    void emit(const std::string& text) const;

    std::ostream& out_;
    bool wants_log_;
    eng::LogSink log_;
    eng::SceneStartObserver scenes_;
    eng::AudioObserver audio_;
    eng::AdObserver ads_;
    eng::StoreSetObserver sets_;
    eng::StoreFlushObserver flushes_;
};

// "12.345": game time now.
std::string event_time();
// A number as its shortest text with at least one decimal: "1.0", "0.25".
std::string event_number(double value);

// One node a line, indented two spaces a level:
//   T dump KIND "IMAGE|TEXT|NAME"|- at X,Y scale SX,SY rotation R z Z
//          opacity O visible|hidden tag TAG
// where X,Y is the node's position in drawing coordinates.
void dump_tree(std::ostream& out, const eng::Node* root);
// What the player may see now: during a fade the outgoing scene's tree, each
// line marked "T dump outgoing ...", then the running (incoming) scene's.
void dump_scenes(std::ostream& out);
