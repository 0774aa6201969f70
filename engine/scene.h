#pragma once
#include "node.h"

namespace eng {

// The root of a screen's node tree; its content size is the window size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* kind() const override { return "scene"; }

protected:
    Scene() = default;
};

// A full-window layer; the game's screens derive from it.
class Layer : public Node {
public:
    static Layer* create();
    // The layer's own initialisation step; the game's build calls it first.
    // Fails when a test has armed fail_next_inits().
    bool init() override;
    const char* kind() const override { return "layer"; }

    // Test hook: the next n calls of Layer::init() fail.
    static void fail_next_inits(int n);

protected:
    Layer() = default;
};

}  // namespace eng
