/*
 * Runs two scalings in sequence; the second aims at the design scales, not at the node's earlier
 * scale.
 */
#include "common/scale_pulse.h"

#include "common/screen.h"

void scale_pulse(const ScreenLayer& screen, eng::Node* node, float factor, float out_time, float back_time) {
    node->run_action(eng::Sequence::create(
        {eng::ScaleTo::create(out_time, factor * screen.designScaleX, factor * screen.designScaleY),
         eng::ScaleTo::create(back_time, screen.designScaleX, screen.designScaleY)}));
}
