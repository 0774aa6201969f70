/*
 * Gathers the map factory and the level links, then hands them over in one move.
 */
#include "app/scene_wiring.h"

#include <utility>

#include "common/scene_links.h"
#include "screens/level_screen.h"
#include "stages/levels.h"

void wire_scenes() {
    SceneLinks links;
    links.levelMap = &Level_Screen::scene;
    // Level numbers start at 1; one without an entry is skipped.
    for (int number = 1; number <= level_count(); ++number) {
        if (const Level* entry = level(number)) links.levels.push_back({entry->mapButton, entry->searchScene});
    }
    wire_scene_links(std::move(links));
}
