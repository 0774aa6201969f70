#pragma once
// True-type text. Without a font back end the content size is worked out
// from the text alone, so layout is the same on every machine: each
// character is 0.6 x the font size wide, a line is 1.2 x the font size high.
// A label with non-zero dimensions takes those as its size.
#include <string>

#include "node.h"

namespace eng {

enum class TextHAlign { left, center, right };
enum class TextVAlign { top, center, bottom };

class Label : public Node {
public:
    static Label* create_ttf(const std::string& text, const std::string& font_file, float font_size,
                             const Size& dimensions = Size(), TextHAlign h_align = TextHAlign::left,
                             TextVAlign v_align = TextVAlign::top);
    bool init() override { return true; }
    const char* kind() const override { return "label"; }

    void set_string(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& font_file() const { return font_; }
    float font_size() const { return font_size_; }
    const Size& dimensions() const { return dimensions_; }
    TextHAlign h_align() const { return h_align_; }
    TextVAlign v_align() const { return v_align_; }

protected:
    Label() = default;

private:
    void update_size();
    std::string text_;
    std::string font_;
    float font_size_ = 12.f;
    Size dimensions_;
    TextHAlign h_align_ = TextHAlign::left;
    TextVAlign v_align_ = TextVAlign::top;
};

}  // namespace eng
