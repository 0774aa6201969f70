/*
 * Works out, from the boxes of a defusal stage, where the cut point has to be for each wire to be
 * cut. find_wire_marks empties the list and hands on the root and its direct children that are
 * such stages; mark_stage then appends one mark for a whole wire and, when both halves exist, one
 * for each half. wire_mark searches the finished list by node. Marks hold plain pointers into the
 * node tree and own nothing.
 */
#include "hosts/common/drawing/wire_marks.h"

#include <algorithm>
#include <cmath>

#include "stages/defusal/defusal_stage.h"

namespace drawing {
namespace {

void mark_stage(const DefusalStage& stage, std::vector<WireMark>* marks) {
    if (!stage.cutBox) return;
    // The stage tests boxes in its own space.
    const eng::Affine to_world = stage.node_to_world_transform();
    const eng::Size reach = stage.cutBox->bounding_box().size;
    for (const DefusalStage::WireSprites& wire : stage.wires) {
        if (!wire.wholeWire || !wire.hitBox) continue;
        const eng::Rect hit = wire.hitBox->bounding_box();
        // A hit box from x 100 to 140 and a cut box 20 wide give 90 to 150 before the transform.
        const eng::Vec2 low =
            to_world.apply(eng::Vec2(hit.min_x() - reach.width * 0.5f, hit.min_y() - reach.height * 0.5f));
        const eng::Vec2 high =
            to_world.apply(eng::Vec2(hit.max_x() + reach.width * 0.5f, hit.max_y() + reach.height * 0.5f));
        // The transform may mirror an axis, so the corners are put in order again.
        const eng::Rect cuts(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                             std::fabs(high.y - low.y));
        marks->push_back(WireMark{wire.wholeWire, cuts});
        const eng::Sprite* const* halves = wire.cutHalves;
        if (!halves[0] || !halves[1]) continue;
        // The half further left takes the piece left of the cut.
        const int left = halves[0]->position().x <= halves[1]->position().x ? 0 : 1;
        for (int h = 0; h < 2; ++h) marks->push_back(WireMark{halves[h], cuts, wire.wholeWire, h == left ? 0 : 1});
    }
}

}  // namespace

void find_wire_marks(const eng::Node* root, std::vector<WireMark>* marks) {
    marks->clear();
    if (!root) return;
    if (auto* stage = dynamic_cast<const DefusalStage*>(root)) mark_stage(*stage, marks);
    for (const eng::Node* child : root->children())
        if (auto* stage = dynamic_cast<const DefusalStage*>(child)) mark_stage(*stage, marks);
}

// The result points into the vector, so refilling the vector invalidates it.
const WireMark* wire_mark(const std::vector<WireMark>& marks, const eng::Node* node) {
    for (const WireMark& mark : marks)
        if (mark.sprite == node) return &mark;
    return nullptr;
}

}  // namespace drawing
