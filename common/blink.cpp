/*
 * Runs one action sequence on the node: with after 1 and on_for 0.5, it shows at 1 second and
 * hides at 1.5.
 */
#include "common/blink.h"

#include <vector>

#include "engine/engine.h"

void blink(eng::Node* node, float on_for, float after) {
    std::vector<eng::FiniteTimeAction*> steps;
    steps.reserve(4);
    // Zero or less adds no wait, so the sequence starts with the show.
    if (after > 0.f) steps.push_back(eng::DelayTime::create(after));
    steps.push_back(eng::Show::create());
    steps.push_back(eng::DelayTime::create(on_for));
    steps.push_back(eng::Hide::create());
    node->run_action(eng::Sequence::create(steps));
}
