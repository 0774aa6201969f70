#pragma once
// Where the wires of a defusal stage cut, found from the stage's own
// sprites in every frame, so that the stand-ins can show it on any layout:
// the cut point cuts a wire while the cut box centred on it meets the
// wire's hit box, that is inside the hit box grown by half the cut box.
#include <vector>

#include "engine/geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace drawing {

// A wire sprite of a defusal stage and where its wire cuts, in the window
// units of the drawing (y up); a cut half also names its whole wire and its
// piece of it (0: left of the part that cuts, 1: right of it).
struct WireMark {
    const eng::Node* sprite = nullptr;
    eng::Rect cuts;
    const eng::Sprite* whole = nullptr;
    int piece = 0;
};

// The marks of every defusal stage that is the root or one of its children
// (the scene's layer), replacing what `marks` held.
void find_wire_marks(const eng::Node* root, std::vector<WireMark>* marks);
// The node's mark, or null.
const WireMark* wire_mark(const std::vector<WireMark>& marks, const eng::Node* node);

}  // namespace drawing
