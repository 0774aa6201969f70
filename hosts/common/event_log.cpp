/*
 * Turns engine callbacks into text lines and prints node trees in the same style. EventLog's
 * constructor hooks a lambda to each source; the lambda builds the event's text with a helper such
 * as audio_event or ad_event and passes it to emit, which puts the time in front. The dump
 * functions write to the stream they are given and need no EventLog.
 */
#include "hosts/common/event_log.h"

#include <cstdio>

#include "engine/engine.h"

namespace {

std::string scene_class(const eng::Scene* scene) {
    // The name comes from the scene's first child, not from the scene itself; "-" keeps the field
    // filled when there is no child or no name.
    if (!scene || scene->children().empty()) return "-";
    const std::string& name = scene->children().front()->name();
    return name.empty() ? "-" : name;
}

std::string audio_event(const eng::AudioCall& call) {
    using K = eng::AudioCall::Kind;
    switch (call.kind) {
        case K::effect_play:
            return "sound " + call.file;
        case K::effects_stop_all:
            return "sound stop-all";
        case K::music_play:
            return "music play " + call.file + (call.loop ? " loop" : " once");
        case K::music_pause:
            return "music pause";
        case K::music_resume:
            return "music resume";
        case K::music_volume:
            return "music volume " + event_number(call.volume);
    }
    // An unlisted kind gives empty text, which emit drops without printing a line.
    return std::string();
}

std::string ad_event(const eng::AdCall& call) {
    using K = eng::AdCall::Kind;
    switch (call.kind) {
        case K::banner_show:
            return "ad banner-show " + std::to_string(call.argument);
        case K::banner_hide:
            return "ad banner-hide " + std::to_string(call.argument);
        case K::full_screen:
            return "ad full-screen";
    }
    return std::string();
}

// Escapes quotes, backslashes and newlines, so that any text stays on one line and its end can be
// found: a"b becomes "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The first cast that matches decides, so the order counts for types that derive from one another.
// A progress timer without a sprite falls through to the node's name, and an unnamed node gives
// "-".
std::string what_node_shows(const eng::Node* node) {
    if (auto* label = dynamic_cast<const eng::Label*>(node)) return quoted(label->string());
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) return quoted(sprite->image_file());
    if (auto* item = dynamic_cast<const eng::MenuItemImage*>(node)) return quoted(item->image_file());
    if (auto* bar = dynamic_cast<const eng::ProgressTimer*>(node)) {
        if (bar->sprite()) return quoted(bar->sprite()->image_file());
    }
    if (auto* particles = dynamic_cast<const eng::ParticleSystem*>(node)) return quoted(particles->file());
    if (!node->name().empty()) return quoted(node->name());
    return "-";
}

// mark: "" or "outgoing ", written before the indent.
void dump_node(std::ostream& out, const eng::Node* node, int depth, const char* mark) {
    // A position is relative to the parent, so the parent converts it; a root has none and its
    // position is used as it is.
    const eng::Vec2 at = node->parent() ? node->parent()->convert_to_world_space(node->position()) : node->position();
    out << event_time() << " dump " << mark << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->kind()
        << ' ' << what_node_shows(node) << " at " << fixed(at.x, 1) << ',' << fixed(at.y, 1) << " scale "
        << fixed(node->scale_x(), 3) << ',' << fixed(node->scale_y(), 3) << " rotation " << fixed(node->rotation(), 1)
        << " z " << node->local_z() << " opacity " << static_cast<int>(node->opacity()) << ' '
        << (node->visible() ? "visible" : "hidden") << " tag " << node->tag() << '\n';
    // Depth first, each node before its children, so the indent alone is enough to rebuild the
    // tree.
    for (const eng::Node* child : node->children()) dump_node(out, child, depth + 1, mark);
}

}  // namespace

std::string event_time() { return fixed(eng::Director::instance().time(), 3); }

std::string event_number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text = buffer;
    // %g writes 1 as "1", which becomes "1.0". Text that has a point, an exponent ("1e+06") or the
    // n of "inf" and "nan" is left as it is.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

// wants_log_ is declared before log_ and so is set by the time log_ reads it. The lambdas capture
// this, which ties them to this one object's address.
EventLog::EventLog(std::ostream& out, LogLines log_lines)
    : out_(out),
      wants_log_(log_lines == LogLines::traced),
      log_(wants_log_
               ? eng::install_log_sink([this](const std::string&, const std::string& text) { emit("log " + text); })
               : eng::LogSink()),
      scenes_(eng::Director::instance().on_scene_started,
              [this](eng::Scene* scene, float fade) {
                  std::string line = "scene " + scene_class(scene);
                  // A scene that starts without a fade gets no fade field at all, rather than a
                  // zero.
                  if (fade > 0.f) line += " fade " + event_number(fade);
                  emit(line);
              }),
      audio_(eng::AudioEngine::instance().on_call, [this](const eng::AudioCall& call) { emit(audio_event(call)); }),
      ads_(eng::Ads::instance().on_call, [this](const eng::AdCall& call) { emit(ad_event(call)); }),
      sets_(eng::SettingsStore::instance().on_set,
            [this](const std::string& key, const std::string& value) { emit("store set " + key + " " + value); }),
      flushes_(eng::SettingsStore::instance().on_flush, [this] { emit("store flush"); }) {}

// An unwanted log sink doesn't count against the result; the other five observers are always
// required.
bool EventLog::installed() const {
    return (log_.installed() || !wants_log_) && scenes_.installed() && audio_.installed() && ads_.installed() &&
           sets_.installed() && flushes_.installed();
}

void EventLog::emit(const std::string& text) const {
    if (!text.empty()) out_ << event_time() << ' ' << text << '\n';
}

void dump_tree(std::ostream& out, const eng::Node* root) {
    if (!root) {
        out << event_time() << " dump -\n";
        return;
    }
    dump_node(out, root, 0, "");
}

void dump_scenes(std::ostream& out) {
    const eng::Director& director = eng::Director::instance();
    // The outgoing scene is null when no scene is fading out, and then only the running scene is
    // printed.
    if (const eng::Scene* outgoing = director.outgoing_scene()) dump_node(out, outgoing, 0, "outgoing ");
    dump_tree(out, director.running_scene());
}
