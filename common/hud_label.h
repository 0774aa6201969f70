#pragma once
// A label of a stage's heads-up display: the clock's three labels and the
// tries label.
#include <string>

class ScreenLayer;
namespace eng {
class Label;
struct Color3B;
}  // namespace eng

// A true-type label that takes the size of its text, centred at the design
// point (x, y), scaled by the design scales, in one colour, added to the
// screen at z 0.
eng::Label* add_hud_label(ScreenLayer& screen, const std::string& text, const char* font, float size, float x, float y,
                          const eng::Color3B& colour);
