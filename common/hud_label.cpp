/*
 * Makes a text label in the screen's design space and attaches it; the design scales are read
 * here, so they must be set before the call.
 */
#include "common/hud_label.h"

#include "common/screen.h"

eng::Label* add_hud_label(ScreenLayer& screen, const std::string& text, const char* font, float size, float x, float y,
                          const eng::Color3B& colour) {
    eng::Label* label =
        eng::Label::create_ttf(text, font, size, eng::Size(), eng::TextHAlign::center, eng::TextVAlign::top);
    label->set_position(screen.design_point(x, y));
    screen.scale_by_design(label);
    label->set_color(colour);
    screen.add_child(label, 0);
    return label;
}
