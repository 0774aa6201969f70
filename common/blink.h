#pragma once
// A node shown for a while and hidden again: the search stages' red and
// green lights, the loading screen's dots.
namespace eng {
class Node;
}

// Shows the node `after` seconds from now (at once when 0) and hides it
// `on_for` seconds after that.
void blink(eng::Node* node, float on_for, float after = 0.f);
