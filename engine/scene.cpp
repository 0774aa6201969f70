/*
 * Builds window-sized nodes: each create() allocates without throwing, runs init() and gives the
 * first reference to the autorelease pool, so a caller that keeps the result must retain it or
 * attach it to a parent.
 */
#include "scene.h"

#include "director.h"

namespace eng {
namespace {
int g_failing_layer_inits = 0;
}

Scene* Scene::create() {
    Scene* scene = new (std::nothrow) Scene();
    if (!scene) return nullptr;
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    set_content_size(Director::instance().window_size());
    return true;
}

Layer* Layer::create() {
    Layer* layer = new (std::nothrow) Layer();
    if (!layer) return nullptr;
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (g_failing_layer_inits > 0) {
        --g_failing_layer_inits;
        return false;
    }
    set_content_size(Director::instance().window_size());
    return true;
}

// A new call replaces the remaining count; zero or less disarms it.
void Layer::fail_next_inits(int n) { g_failing_layer_inits = n > 0 ? n : 0; }

}  // namespace eng
