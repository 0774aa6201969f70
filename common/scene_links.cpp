/*
 * Keeps one set of links for the whole program, empty until wire_scene_links replaces it;
 * level_map_scene reads the factory at each call, so a later wiring takes effect.
 */
#include "common/scene_links.h"

#include <utility>

#include "engine/log.h"

namespace {

SceneLinks& links() {
    static SceneLinks wired;
    return wired;
}

}  // namespace

void wire_scene_links(SceneLinks wired) { links() = std::move(wired); }

const SceneLinks& scene_links() { return links(); }

eng::Scene* linked_scene(SceneFactory factory, const char* what) {
    if (!factory) {
        eng::log("no %s is linked; keeping the running screen", what);
        return nullptr;
    }
    return factory();
}

eng::Scene* level_map_scene() { return linked_scene(links().levelMap, "level map"); }
