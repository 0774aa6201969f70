#pragma once
// How the screens and the stages open one another without including one
// another: the level map finds the levels and opens their search stages
// here, and the stages and the level-complete panel open the level map from
// here. app/ wires the links once (wire_scene_links), before the first
// screen runs, from the level list and the level map's own factory.
#include <vector>

namespace eng {
class Scene;
}

using SceneFactory = eng::Scene* (*)();

// A level's button on the level map: its image and its design point.
struct MapButton {
    const char* image = nullptr;
    float x = 0.f;
    float y = 0.f;
};

// A level as the level map shows and opens it.
struct LevelDoor {
    MapButton button;
    SceneFactory searchStage = nullptr;
};

struct SceneLinks {
    SceneFactory levelMap = nullptr;
    std::vector<LevelDoor> levels;  // level 1 first
};

void wire_scene_links(SceneLinks links);
const SceneLinks& scene_links();

// A new scene from the factory; null, with a log line naming what was to be
// opened, when there is no factory, so that the caller keeps its scene.
eng::Scene* linked_scene(SceneFactory factory, const char* what);
// A new level map.
eng::Scene* level_map_scene();
