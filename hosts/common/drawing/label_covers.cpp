/*
 * Keeps the window boxes of what a tree draws, in drawing order, and uses them to find a label
 * corner that stays visible. collect fills covers_ and rewinds at_; free_corner then places the
 * label at each corner in turn and asks covered whether a later entry overlaps it. The boxes are
 * those of the moment collect ran, so a tree that has moved or changed needs a new collect before
 * more questions.
 */
#include "hosts/common/drawing/label_covers.h"

#include <algorithm>

#include "engine/label.h"
#include "engine/menu.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace drawing {

eng::Rect bounds_of(const eng::Vec2 (&p)[4]) {
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const eng::Vec2& c : p) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

eng::Size drawn_size(const eng::Node* node, float opacity) {
    // Written as a negated test so that a NaN opacity also counts as drawing nothing.
    if (!(opacity > 0.f)) return eng::Size();
    eng::Size size = node->content_size();
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        if (!sprite->texture()) return eng::Size();
        if (size.width <= 0.f || size.height <= 0.f) size = sprite->texture()->size();
        return size;
    }
    if (dynamic_cast<const eng::MenuItemImage*>(node) || dynamic_cast<const eng::Label*>(node) ||
        dynamic_cast<const eng::ProgressTimer*>(node))
        return size;
    return eng::Size();
}

// Only a menu fades what is under it: children of a menu at 0.5 start from 0.5, while those of a
// sprite at opacity 0 still start from 1 and can cover a label.
float passed_on(const eng::Node* node, float opacity) { return dynamic_cast<const eng::Menu*>(node) ? opacity : 1.f; }

void LabelCovers::collect(const eng::Node* root) {
    covers_.clear();
    at_ = 0;
    if (!root) return;
    in_drawing_order(root, 1.f, [this](const eng::Node* node, float opacity) {
        const eng::Size size = drawn_size(node, opacity);
        if (!(size.width > 0.f && size.height > 0.f)) return;
        const eng::Affine world = node->node_to_world_transform();
        // All four corners are needed, since under a rotation any of them can be the outermost.
        const eng::Vec2 corners[4] = {world.apply(eng::Vec2(0.f, 0.f)), world.apply(eng::Vec2(size.width, 0.f)),
                                      world.apply(eng::Vec2(size.width, size.height)),
                                      world.apply(eng::Vec2(0.f, size.height))};
        covers_.push_back(Cover{node, bounds_of(corners)});
    });
}

bool LabelCovers::covered(const eng::Node* node, const eng::Rect& r) {
    // The search resumes at the last node found, which lets one node be asked about for several
    // corners. A node that is not found leaves at_ alone and counts as uncovered.
    std::size_t at = at_;
    while (at < covers_.size() && covers_[at].node != node) ++at;
    if (at == covers_.size()) return false;
    at_ = at;
    // Later entries include the node's own children with a z of 0 or more.
    for (std::size_t i = at + 1; i < covers_.size(); ++i) {
        const eng::Rect& b = covers_[i].box;
        // Strict comparisons: boxes that only share an edge, such as 0 to 10 and 10 to 20, do not
        // overlap.
        if (std::max(r.min_x(), b.min_x()) < std::min(r.max_x(), b.max_x()) &&
            std::max(r.min_y(), b.min_y()) < std::min(r.max_y(), b.max_y()))
            return true;
    }
    return false;
}

LabelCorner LabelCovers::free_corner(const eng::Node* node, const eng::Affine& world, const StandInPicture& label,
                                     const eng::Size& scale, const eng::Size& window) {
    for (LabelCorner corner : kLabelCorners) {
        const eng::Rect r = label_at(label, corner);
        const float kx = scale.width, ky = scale.height;
        const eng::Vec2 corners[4] = {world.apply(eng::Vec2(r.min_x() * kx, r.min_y() * ky)),
                                      world.apply(eng::Vec2(r.max_x() * kx, r.min_y() * ky)),
                                      world.apply(eng::Vec2(r.max_x() * kx, r.max_y() * ky)),
                                      world.apply(eng::Vec2(r.min_x() * kx, r.max_y() * ky))};
        const eng::Rect at = bounds_of(corners);
        const bool in_window =
            at.min_x() >= 0.f && at.min_y() >= 0.f && at.max_x() <= window.width && at.max_y() <= window.height;
        if (in_window && !covered(node, at)) return corner;
    }
    return LabelCorner::top_left;
}

}  // namespace drawing
