#pragma once
// A node scaled to a factor of its screen's design scales and back to them:
// the pulse of a tapped object, the press of a more-games button, the pop
// of an earned star.
class ScreenLayer;
namespace eng {
class Node;
}

// To factor x (designScaleX, designScaleY) in out_time seconds, then back
// to (designScaleX, designScaleY) in back_time.
void scale_pulse(const ScreenLayer& screen, eng::Node* node, float factor, float out_time, float back_time);
