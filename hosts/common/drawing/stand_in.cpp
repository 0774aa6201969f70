#include "hosts/common/drawing/stand_in.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace drawing {
namespace {

// Strong enough to match across the screen at a glance, dark enough for a
// white label.
const eng::Color3B kRed(214, 38, 38);
const eng::Color3B kGreen(34, 168, 58);
const eng::Color3B kBlue(40, 92, 226);
// A blade reads as steel on any of the tones.
const eng::Color3B kBladeSteel(226, 229, 234);

// The words that name colours, as a file name's words are compared: lower
// case.
struct ColourWord {
    const char* word;
    NamedColour colour;
};
// Entries must be lower case letters only, because colour_named_by compares them with whole runs
// of lowered letters.
constexpr ColourWord kColourWords[] = {
    {"red", NamedColour::red}, {"green", NamedColour::green}, {"blue", NamedColour::blue}};

std::string lower(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Hue is in degrees and must not be negative, as fmod keeps the sign and the row index would too;
// saturation and value run from 0 to 1. For 90, 0.1, 0.6: c is 0.06, h 1.5, x 0.03 and m 0.54, so
// the second row gives (145, 153, 138).
eng::Color3B hsv(float hue, float saturation, float value) {
    const float c = value * saturation;
    const float h = std::fmod(hue, 360.f) / 60.f;
    const float x = c * (1.f - std::fabs(std::fmod(h, 2.f) - 1.f));
    // Each sixth of the circle, the channels as (largest, middle, none).
    const int sextant = std::min(5, static_cast<int>(h));
    const float rgb[6][3] = {{c, x, 0.f}, {x, c, 0.f}, {0.f, c, x}, {0.f, x, c}, {x, 0.f, c}, {c, 0.f, x}};
    const float m = value - c;
    auto channel = [m](float v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255.f)); };
    return eng::Color3B(channel(rgb[sextant][0]), channel(rgb[sextant][1]), channel(rgb[sextant][2]));
}

// Splits after every underscore: the places where a label may wrap.
std::vector<std::string> wrap_points(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // The underscore stays on the word it ends, so joining the words gives the text back:
        // "Pause_screen_play" becomes "Pause_", "screen_", "play".
        word += c;
        if (c == '_') {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Words packed greedily into lines no wider than width; empty when a word
// alone is wider.
std::vector<std::string> pack(const std::vector<std::string>& words, std::size_t first, int pixel_size, int width,
                              const TextMeasure& measure) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = first; i < words.size(); ++i) {
        // At 6 pixels a letter and a width of 80, "Pause_screen_" takes 78 and fits, adding "play"
        // would take 102, so "play" starts a second line.
        const std::string longer = line + words[i];
        if (measure.width(longer, pixel_size) <= width) {
            line = longer;
            continue;
        }
        // An empty line here means that the first word alone is too wide; the test below catches
        // the same for later words.
        if (line.empty()) return {};
        lines.push_back(line);
        line = words[i];
        if (measure.width(line, pixel_size) > width) return {};
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

const std::vector<std::string>& colour_words() {
    // Built once, on the first call, so the reference returned stays valid for later callers.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all;
        for (const ColourWord& named : kColourWords) all.push_back(named.word);
        return all;
    }();
    return words;
}

NamedColour colour_named_by(const std::string& file) {
    std::string word;
    // The added underscore ends the last word, so it is compared inside the loop like the others.
    // The first colour wins: "Wire_red_blue.png" is red. "Bored.png" names none, since only whole
    // words count, and digits end a word, so "red2" is red.
    for (char c : lower(label_text(file)) + '_') {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        for (const ColourWord& named : kColourWords)
            if (word == named.word) return named.colour;
        word.clear();
    }
    return NamedColour::none;
}

eng::Color3B named_colour(NamedColour colour) {
    switch (colour) {
        case NamedColour::red:
            return kRed;
        case NamedColour::green:
            return kGreen;
        case NamedColour::blue:
            return kBlue;
        case NamedColour::none:
            break;
    }
    return eng::Color3B(128, 128, 128);
}

eng::Color3B stand_in_fill(const std::string& file) {
    const NamedColour named = colour_named_by(file);
    if (named != NamedColour::none) return named_colour(named);
    // Saturation 0.05 to 0.15 and value 0.36 to 0.62: greys with a hint of
    // a hue, no two channels more than 24 apart.
    const std::uint32_t h = fnv1a(file);
    const float hue = static_cast<float>(h % 360u);
    // Saturation takes bits 9 to 12 of the hash and value bits 13 to 17, so the two do not share
    // bits. A 6 in the first gives 0.05 + 0.04 = 0.09; a 31 in the second gives 0.62.
    const float saturation = 0.05f + static_cast<float>((h >> 9) & 15u) / 15.f * 0.10f;
    const float value = 0.36f + static_cast<float>((h >> 13) & 31u) / 31.f * 0.26f;
    return hsv(hue, saturation, value);
}

eng::Color3B blade_steel() { return kBladeSteel; }

eng::Color3B muted(const eng::Color3B& c) {
    // Two fifths of the way to the colour's own grey, then down to 72 %:
    // red, green and blue still lead their other channels clearly.
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // The red (214, 38, 38) has a grey of about 90.6; its red channel goes to 164.6 and then 119,
    // the other two to 59 and then 43.
    auto channel = [grey](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround((v + (grey - v) * 0.4f) * 0.72f));
    };
    return eng::Color3B(channel(c.r), channel(c.g), channel(c.b));
}

eng::Color3B stand_in_outline(const std::string& file) {
    const eng::Color3B c = stand_in_fill(file);
    return eng::Color3B(c.r / 2, c.g / 2, c.b / 2);
}

// Empty or blank text is valid and means the rectangle, which has no word of its own. shape must
// not be null; why may be.
bool parse_stand_in_shape(const std::string& text, StandInShape* shape, std::string* why) {
    *shape = StandInShape();
    std::istringstream in(text);
    std::string kind;
    if (!(in >> kind)) return true;
    std::vector<float> numbers;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const float v = std::strtof(word.c_str(), &end);
        // strtof stops quietly at the first character it cannot use and accepts "inf" and "nan",
        // hence the separate tests: "12px" fails on what is left over, "nan" on isfinite.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e5f) {
            if (why) *why = "\"" + word + "\" is not a number";
            return false;
        }
        numbers.push_back(v);
    }
    // The count must match exactly, which is also what keeps the indexes into numbers below within
    // range.
    auto expect = [&](std::size_t count, const char* form) {
        if (numbers.size() == count) return true;
        if (why) *why = std::string("a ") + kind + " takes " + form;
        return false;
    };
    // Filled aside and copied out only after the last check, so a rejected text leaves the plain
    // rectangle set at the start.
    StandInShape out;
    if (kind == "band") {
        if (!expect(5, "X1 Y1 X2 Y2 WIDTH")) return false;
        out.kind = StandInShape::Kind::band;
        out.from = eng::Vec2(numbers[0], numbers[1]);
        out.to = eng::Vec2(numbers[2], numbers[3]);
        out.width = numbers[4];
    } else if (kind == "frame") {
        if (!expect(1, "WIDTH")) return false;
        out.kind = StandInShape::Kind::frame;
        out.width = numbers[0];
    } else if (kind == "ellipse") {
        if (!expect(0, "nothing")) return false;
        out.kind = StandInShape::Kind::ellipse;
    } else if (kind == "part") {
        if (!expect(4, "X Y W H")) return false;
        out.kind = StandInShape::Kind::part;
        // X and Y are not held to the image here, where its size is not known; painted_area clamps
        // them when painting.
        out.part = eng::Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
        if (!(out.part.size.width >= 1.f && out.part.size.height >= 1.f)) {
            if (why) *why = "the part must be at least 1 x 1";
            return false;
        }
    } else if (kind == "blade") {
        if (!expect(2, "DX DY")) return false;
        out.kind = StandInShape::Kind::blade;
        out.reach = eng::Vec2(numbers[0], numbers[1]);
    } else {
        if (why) *why = "no shape is called \"" + kind + "\"";
        return false;
    }
    if ((out.kind == StandInShape::Kind::band || out.kind == StandInShape::Kind::frame) && !(out.width > 0.f)) {
        if (why) *why = "the width must be above 0";
        return false;
    }
    *shape = out;
    return true;
}

eng::Rect label_at(const StandInPicture& picture, LabelCorner corner) {
    const eng::Rect& a = picture.label_area;
    const eng::Size& b = picture.label_block;
    const bool right = corner == LabelCorner::top_right || corner == LabelCorner::bottom_right;
    const bool bottom = corner == LabelCorner::bottom_left || corner == LabelCorner::bottom_right;
    // Content units run upwards, so the top corners start a block's height below max_y. With an
    // area from (4, 4) to (96, 46) and a 50 x 12 block, top right starts at (46, 34).
    return eng::Rect(right ? a.max_x() - b.width : a.min_x(), bottom ? a.min_y() : a.max_y() - b.height, b.width,
                     b.height);
}

std::string label_text(const std::string& file) {
    const std::size_t dot = file.find_last_of('.');
    // Only the last extension goes, and a name whose only dot comes first is kept whole instead of
    // leaving an empty label.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

StandInLabel fit_stand_in_label(const std::string& file, int width, int height, const TextMeasure& measure) {
    const std::vector<std::string> words = wrap_points(label_text(file));
    if (width <= 0 || height <= 0) return {};
    // Every size is tried before a word is dropped, so a small whole name wins over a large
    // shortened one. After a drop the sizes start again from the largest.
    for (std::size_t drop = 0; drop < words.size(); ++drop) {
        for (int size = kLabelLargest; size >= kLabelSmallest; --size) {
            std::vector<std::string> lines = pack(words, drop, size, width, measure);
            if (lines.empty()) continue;
            // Line count and line height both depend on the size, so this can only be tested after
            // packing: three lines of 14 need 42 and fail in a height of 40, where a smaller size
            // may pass.
            if (static_cast<long>(lines.size()) * measure.line_height(size) > height) continue;
            return StandInLabel{size, std::move(lines)};
        }
    }
    return {};
}

}  // namespace drawing
