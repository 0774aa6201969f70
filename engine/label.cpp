/*
 * Builds text nodes and measures them by counting characters. The factory fills in text, font size
 * and given dimensions, then measures once; a later change of text measures again, and the result
 * goes to the node's content size, which its transform and bounding box read.
 */
#include "label.h"

#include <algorithm>
#include <new>

namespace eng {
namespace {

// Characters, not bytes: a multi-byte UTF-8 sequence is one character.
bool starts_character(unsigned char c) { return (c & 0xC0u) != 0x80u; }

}  // namespace

Label* Label::create_ttf(const std::string& text, const std::string& font_file, float font_size, const Size& dimensions,
                         TextHAlign h_align, TextVAlign v_align) {
    Label* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->set_anchor_point(Vec2(0.5f, 0.5f));
    label->text_ = text;
    label->font_ = font_file;
    // A negative or NaN size fails the comparison and becomes 0.
    label->font_size_ = font_size > 0.f ? font_size : 0.f;
    label->dimensions_ = dimensions;
    label->h_align_ = h_align;
    label->v_align_ = v_align;
    // Must follow the assignments above: it reads text, font size and dimensions.
    label->update_size();
    label->autorelease();
    return label;
}

void Label::set_string(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    update_size();
}

// "ab\ncde" at font size 10 has 2 lines, the widest 3 characters, giving 18 x 24. Empty text still
// counts as one line, 0 wide.
void Label::update_size() {
    std::size_t lines = 1, column = 0, widest = 0;
    for (char ch : text_) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if (starts_character(c)) {
            widest = std::max(widest, ++column);
        }
    }
    Size size(0.6f * font_size_ * static_cast<float>(widest), 1.2f * font_size_ * static_cast<float>(lines));
    // Given dimensions win, each axis on its own.
    if (dimensions_.width > 0.f) size.width = dimensions_.width;
    if (dimensions_.height > 0.f) size.height = dimensions_.height;
    set_content_size(size);
}

}  // namespace eng
