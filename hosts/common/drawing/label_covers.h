#pragma once
// What covers a stand-in's label: the window boxes of everything a tree
// draws, in drawing order, so that a label can take a corner of its area
// that nothing drawn after it covers.
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "hosts/common/drawing/stand_in.h"

namespace drawing {

// The opacity a node's children draw at: a menu passes its own on.
float passed_on(const eng::Node* node, float opacity);

// Calls draw(node, opacity) for the node and every node under it in drawing
// order: children with a negative z before their parent, the rest after; a
// hidden node and all under it left out; each node's opacity its own times
// what its parent passes on.
template <typename F>
void in_drawing_order(const eng::Node* node, float inherited_opacity, F&& draw) {
    if (!node->visible()) return;
    const float opacity = inherited_opacity * static_cast<float>(node->opacity()) / 255.f;
    const float children_opacity = passed_on(node, opacity);
    const std::vector<eng::Node*>& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i)
        in_drawing_order(children[i], children_opacity, draw);
    draw(node, opacity);
    for (; i < children.size(); ++i) in_drawing_order(children[i], children_opacity, draw);
}

class LabelCovers {
public:
    // Reads the tree in drawing order.
    void collect(const eng::Node* root);
    // The first corner of the label (in the box's content units, scaled by
    // `scale` into the node's box, placed by `world`) inside the window
    // (0, 0 to `window`, window units) that nothing drawn after the node
    // covers; top left when there is none. Nodes must be asked about in
    // drawing order.
    LabelCorner free_corner(const eng::Node* node, const eng::Affine& world, const StandInPicture& label,
                            const eng::Size& scale, const eng::Size& window);

private:
    struct Cover {
        const eng::Node* node;
        eng::Rect box;
    };
    bool covered(const eng::Node* node, const eng::Rect& window_rect);

    std::vector<Cover> covers_;
    std::size_t at_ = 0;
};

// The upright rectangle around four points.
eng::Rect bounds_of(const eng::Vec2 (&points)[4]);
// The node's own box when it draws something of its own at this opacity
// (a sprite with an image, a menu item, a label, a progress timer), else an
// empty size.
eng::Size drawn_size(const eng::Node* node, float opacity);

}  // namespace drawing
