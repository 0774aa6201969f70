/*
 * Draws a replacement picture for an image from its file name, a shape, a size and a font.
 * paint_stand_in works out the area to cover, makes a surface, and fills the shape through SDL or
 * through PaintArea's per-pixel coverage functions. It then gives a label rectangle to
 * paint_label, which has fit_stand_in_label choose the text size and line breaks. A blade goes on
 * after the label, so its steel lies on top. Shapes and the tip are in content points with y up,
 * while surface rows and label rectangles run down, so many sums here convert between the two.
 */
#include "hosts/desktop/stand_in.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace desktop {
namespace {

// Strong enough to match across the screen at a glance, dark enough for a
// white label.
const eng::Color3B kRed(214, 38, 38);
const eng::Color3B kGreen(34, 168, 58);
const eng::Color3B kBlue(40, 92, 226);
// A blade reads as steel on any of the tones.
const eng::Color3B kBladeSteel(226, 229, 234);
const eng::Color3B kBladeEdge(28, 28, 32);

// The words that name colours, as a file name's words are compared: lower
// case.
struct ColourWord {
    const char* word;
    NamedColour colour;
};
// Both colour_words and colour_named_by read this table, so a new entry reaches both, but its tone
// needs a case in named_colour as well.
constexpr ColourWord kColourWords[] = {
    {"red", NamedColour::red}, {"green", NamedColour::green}, {"blue", NamedColour::blue}};

// Added to the two-pixel outline on both sides: a rectangle's label area is 2 * (2 + 2) = 8 pixels
// narrower and 2 * (2 + 1) = 6 lower than its box.
constexpr int kLabelPadX = 2, kLabelPadY = 1;          // between the outline and the text
constexpr float kBandEdge = 1.5f;                      // darker edge of a band, pixels
constexpr float kBladeBase = 7.f, kBladePoint = 1.5f;  // half widths
// The ring's radius is that of its outer edge: with a width of 2 the stroke lies 3.5 to 5.5 pixels
// from the tip, clear of the dot inside it.
constexpr float kRingRadius = 5.5f, kRingWidth = 2.f, kTipDot = 1.5f;

std::string lower(std::string text) {
    // The cast to unsigned char matters for names with bytes above 127, since std::tolower is
    // undefined for negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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

// A colour over what a pixel holds (straight alpha, ARGB8888).
void blend(Uint32* pixel, const eng::Color3B& c, float alpha) {
    // Also keeps out_a above 0 for the division below, and lets a coverage function that returns 0
    // leave its colour unset.
    if (alpha <= 0.f) return;
    alpha = std::min(alpha, 1.f);
    const Uint32 old = *pixel;
    const float old_a = static_cast<float>(old >> 24) / 255.f;
    const float out_a = alpha + old_a * (1.f - alpha);
    // Each layer counts by its share of the alpha, and dividing by out_a brings the sum back to
    // straight alpha. White at 0.5 over an empty pixel stays 255 with alpha 128 instead of
    // darkening to grey.
    auto mix = [&](std::uint8_t top, int shift) {
        const float under = static_cast<float>((old >> shift) & 0xffu);
        return static_cast<Uint32>(std::lround((top * alpha + under * old_a * (1.f - alpha)) / out_a));
    };
    *pixel =
        static_cast<Uint32>(std::lround(out_a * 255.f)) << 24 | mix(c.r, 16) << 16 | mix(c.g, 8) << 8 | mix(c.b, 0);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// t must lie within 0 to 1, which callers ensure with clamp01; beyond that a channel could leave 0
// to 255 and wrap in the cast.
eng::Color3B lerp(const eng::Color3B& a, const eng::Color3B& b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return eng::Color3B(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}

// Distance from p to the segment a-b, and where along it the nearest point
// lies (0 at a, 1 at b).
float segment_distance(const eng::Vec2& p, const eng::Vec2& a, const eng::Vec2& b, float* along) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // When both ends coincide there is no direction to project on, so t is 0 and the distance is
    // that to a: a band of no length becomes a disc.
    float t = length2 > 0.f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.f;
    // Past either end the nearest point is the end itself, which is what rounds off the ends of
    // bands and blades.
    t = clamp01(t);
    if (along) *along = t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The painting surface over an area of the box: pixel (col, row) has its
// centre at content point (x0 + col + 0.5, y0 + height - row - 0.5).
struct PaintArea {
    // Must hold 32-bit ARGB8888 pixels and be as large as area, because paint writes through raw
    // pointers and takes its bounds from the surface alone.
    SDL_Surface* surface;
    eng::Rect area;
    // The pitch is in bytes, so the row offset is added before the cast to pixels.
    Uint32* row(int r) const {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + r * surface->pitch);
    }
    // Row 0 is the top of the area. With the area's bottom at y = 10 and a height of 20, row 0 has
    // its centre at 29.5 and row 19 at 10.5.
    eng::Vec2 centre(int col, int r) const {
        return eng::Vec2(area.min_x() + col + 0.5f, area.min_y() + area.size.height - r - 0.5f);
    }
    // Paints every pixel with the colour and coverage a function gives.
    template <typename F>
    void paint(F colour_at) {
        for (int r = 0; r < surface->h; ++r) {
            Uint32* line = row(r);
            for (int col = 0; col < surface->w; ++col) {
                eng::Color3B c;
                const float alpha = colour_at(centre(col, r), &c);
                blend(&line[col], c, alpha);
            }
        }
    }
};

// Splits after every underscore: the places where a label may wrap.
std::vector<std::string> wrap_points(const std::string& text) {
    // The underscore stays with the word before it, so joining the pieces gives the text back:
    // "btn_play_big" becomes "btn_", "play_" and "big". Empty text gives no pieces.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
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
    // Starts at the word numbered first, which lets the caller drop leading words. If nine
    // characters fit on a line, "btn_", "play_", "big" pack as "btn_play_" and "big".
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string longer = line + words[i];
        if (measure.width(longer, pixel_size) <= width) {
            line = longer;
            continue;
        }
        // Nothing is on the line yet, so this word alone is too wide. The empty result tells the
        // caller to try a smaller size or fewer words.
        if (line.empty()) return {};
        lines.push_back(line);
        line = words[i];
        // Has to be tested here: the next round measures this word joined to its successor and
        // would push it as a finished line, too wide as it is.
        if (measure.width(line, pixel_size) > width) return {};
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The label in an area of the surface (pixels, y down), painted in white.
void paint_label(StandInPicture& picture, const std::string& file, const SDL_Rect& area, bool centred,
                 LabelCorner corner, const LabelFont& font) {
    if (area.w <= 0 || area.h <= 0 || !font) return;
    TextMeasure measure;
    measure.width = [&font](const std::string& text, int size) {
        int w = 0, h = 0;
        TTF_Font* f = font(size);
        // A font that can't be had, or text that can't be measured, counts as 1048576 pixels wide.
        // Nothing fits at that size, so the search moves on to the next without an error path of
        // its own.
        if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 1 << 20;
        return w;
    };
    measure.line_height = [&font](int size) {
        TTF_Font* f = font(size);
        // The larger of the two, so that lines don't run into each other when a font's line skip
        // is less than its height.
        return f ? std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)) : 1 << 20;
    };
    const StandInLabel label = fit_stand_in_label(file, area.w, area.h, measure);
    if (label.lines.empty()) return;
    TTF_Font* f = font(label.pixel_size);
    const int line_height = measure.line_height(label.pixel_size);
    const int block_h = line_height * static_cast<int>(label.lines.size());
    int block_w = 0;
    for (const std::string& line : label.lines) block_w = std::max(block_w, measure.width(line, label.pixel_size));
    const bool right = corner == LabelCorner::top_right || corner == LabelCorner::bottom_right;
    const bool bottom = corner == LabelCorner::bottom_left || corner == LabelCorner::bottom_right;
    // Places the block as a whole. Its lines all start at x0, so they stay aligned on the left
    // even in a centred or right-hand label.
    const int x0 = centred ? area.x + (area.w - block_w) / 2 : right ? area.x + area.w - block_w : area.x;
    const int y0 = centred ? area.y + (area.h - block_h) / 2 : bottom ? area.y + area.h - block_h : area.y;
    // Surface rows run down from the top of the painted area.
    picture.label_area = eng::Rect(picture.area.min_x() + area.x, picture.area.max_y() - (area.y + area.h),
                                   static_cast<float>(area.w), static_cast<float>(area.h));
    picture.label_block =
        eng::Size(static_cast<float>(std::min(block_w, area.w)), static_cast<float>(std::min(block_h, area.h)));
    picture.corners = !centred;
    // Blended here rather than blitted: SDL's blit leaves an opaque pixel
    // under text a little short of opaque, and the whole stand-in would
    // then be blended on every frame.
    SDL_Surface* s = picture.surface;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, label.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        // The conversion fixes the pixel layout, so that the top byte read below is the glyph's
        // alpha. The rendered surface is freed next whether or not this succeeds.
        SDL_Surface* text = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        // A line that fails is left out and the others keep their places, since top depends on the
        // line's index.
        if (!text) continue;
        const int top = y0 + static_cast<int>(i) * line_height;
        // These writes bypass SDL's clipping, so both loops cut the text to the label area
        // themselves. With the area at row 3 and a line starting at row 1, y begins at 2.
        for (int y = std::max(0, area.y - top); y < text->h && top + y < area.y + area.h; ++y) {
            const Uint32* from =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) + y * text->pitch);
            Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + (top + y) * s->pitch);
            for (int x = std::max(0, area.x - x0); x < text->w && x0 + x < area.x + area.w; ++x)
                blend(&to[x0 + x], eng::Color3B(255, 255, 255), static_cast<float>(from[x] >> 24) / 255.f);
        }
        SDL_FreeSurface(text);
    }
    picture.text = label;
}

// The outlined rectangle over a rectangle of the surface (pixels, y down).
void paint_rectangle(SDL_Surface* s, const SDL_Rect& box, const eng::Color3B& fill, const eng::Color3B& edge) {
    SDL_FillRect(s, &box, SDL_MapRGBA(s->format, edge.r, edge.g, edge.b, 255));
    const SDL_Rect inner{box.x + kStandInOutline, box.y + kStandInOutline, box.w - 2 * kStandInOutline,
                         box.h - 2 * kStandInOutline};
    // A box four pixels or less across in either direction has no inside and stays entirely in the
    // edge colour.
    if (inner.w > 0 && inner.h > 0) SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, 255));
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all;
        for (const ColourWord& named : kColourWords) all.push_back(named.word);
        return all;
    }();
    return words;
}

// Compares whole runs of letters, ignoring case and extension, and the first match in the name
// wins. "btn_Red2.png" is red and "blue_red.png" blue, while "bored.png" names no colour.
NamedColour colour_named_by(const std::string& file) {
    std::string word;
    // The added underscore ends the last word, which would otherwise never be compared.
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
    // Reached for none. stand_in_fill handles that case before it calls, so this grey doesn't show
    // up in its results.
    return eng::Color3B(128, 128, 128);
}

eng::Color3B stand_in_fill(const std::string& file) {
    const NamedColour named = colour_named_by(file);
    if (named != NamedColour::none) return named_colour(named);
    // Saturation 0.05 to 0.15 and value 0.36 to 0.62: greys with a hint of
    // a hue, no two channels more than 24 apart.
    const std::uint32_t h = fnv1a(file);
    // The three values use the hash in different ways: its remainder for the hue, bits 9 to 12 for
    // the saturation, bits 13 to 17 for the value. Saturation bits of 6 give 0.05 + 0.04 = 0.09.
    // The hash covers the whole name, extension and letter case included.
    const float hue = static_cast<float>(h % 360u);
    const float saturation = 0.05f + static_cast<float>((h >> 9) & 15u) / 15.f * 0.10f;
    const float value = 0.36f + static_cast<float>((h >> 13) & 31u) / 31.f * 0.26f;
    return hsv(hue, saturation, value);
}

eng::Color3B blade_steel() { return kBladeSteel; }

eng::Color3B muted(const eng::Color3B& c) {
    // Two fifths of the way to the colour's own grey, then down to 72 %:
    // red, green and blue still lead their other channels clearly.
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // For the red (214, 38, 38) the grey is 90.6, so the channels move to 164.6 and 59.0 and then
    // scale down to (119, 43, 43).
    auto channel = [grey](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround((v + (grey - v) * 0.4f) * 0.72f));
    };
    return eng::Color3B(channel(c.r), channel(c.g), channel(c.b));
}

// Halves the unmuted fill, rounding down: (214, 38, 38) gives (107, 19, 19). paint_stand_in mutes
// the result separately.
eng::Color3B stand_in_outline(const std::string& file) {
    const eng::Color3B c = stand_in_fill(file);
    return eng::Color3B(c.r / 2, c.g / 2, c.b / 2);
}

// The result is built in out and copied to *shape after the last check, so a failure leaves the
// default shape and never a half-filled one. why may be null.
bool parse_stand_in_shape(const std::string& text, StandInShape* shape, std::string* why) {
    *shape = StandInShape();
    std::istringstream in(text);
    std::string kind;
    // Blank text is not an error; it means the default shape.
    if (!(in >> kind)) return true;
    std::vector<float> numbers;
    std::string word;
    // All the numbers are read before the kind is looked at, so a bad number is reported ahead of
    // an unknown shape name.
    while (in >> word) {
        char* end = nullptr;
        const float v = std::strtof(word.c_str(), &end);
        // The end pointer catches words that hold no number and ones with a tail, such as "12px".
        // strtof accepts "inf" and "nan", hence the test for finite values.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e5f) {
            if (why) *why = "\"" + word + "\" is not a number";
            return false;
        }
        numbers.push_back(v);
    }
    auto expect = [&](std::size_t count, const char* form) {
        if (numbers.size() == count) return true;
        if (why) *why = std::string("a ") + kind + " takes " + form;
        return false;
    };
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
        out.part = eng::Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
        // Just the size can be checked here, as the image's box isn't known yet; paint_stand_in
        // clamps the position to it.
        if (!(out.part.size.width >= 1.f && out.part.size.height >= 1.f)) {
            if (why) *why = "the part must be at least 1 x 1";
            return false;
        }
    } else if (kind == "blade") {
        if (!expect(2, "DX DY")) return false;
        out.kind = StandInShape::Kind::blade;
        // Stored for the caller: paint_stand_in doesn't read reach but takes the finished tip as
        // an argument.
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

// Follows the same corner rules as paint_label but in content points, so the top is the larger y.
// With the area at (4, 3), 92 x 34, a 50 x 12 block in the top right corner lies at (46, 25).
eng::Rect label_at(const StandInPicture& picture, LabelCorner corner) {
    const eng::Rect& a = picture.label_area;
    const eng::Size& b = picture.label_block;
    const bool right = corner == LabelCorner::top_right || corner == LabelCorner::bottom_right;
    const bool bottom = corner == LabelCorner::bottom_left || corner == LabelCorner::bottom_right;
    return eng::Rect(right ? a.max_x() - b.width : a.min_x(), bottom ? a.min_y() : a.max_y() - b.height, b.width,
                     b.height);
}

std::string label_text(const std::string& file) {
    // The last dot alone counts, so "icon.big.png" gives "icon.big". A name that starts with its
    // only dot is kept whole, as cutting there would leave nothing.
    const std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

StandInLabel fit_stand_in_label(const std::string& file, int width, int height, const TextMeasure& measure) {
    const std::vector<std::string> words = wrap_points(label_text(file));
    if (width <= 0 || height <= 0) return {};
    // Size gives way before words do: the full name is tried down to the smallest size before its
    // first word is dropped. "btn_play_big" next becomes "play_big", then "big", keeping the end
    // of the name. If even that fails the label is empty.
    for (std::size_t drop = 0; drop < words.size(); ++drop) {
        for (int size = kLabelLargest; size >= kLabelSmallest; --size) {
            std::vector<std::string> lines = pack(words, drop, size, width, measure);
            if (lines.empty()) continue;
            if (static_cast<long>(lines.size()) * measure.line_height(size) > height) continue;
            return StandInLabel{size, std::move(lines)};
        }
    }
    return {};
}

// w and h must be at least 1, or the clamps for a part get an upper bound below their lower one.
// When no surface can be made, the picture comes back with its area set and a null surface.
StandInPicture paint_stand_in(const std::string& file, const StandInShape& shape, int w, int h, const eng::Vec2& tip,
                              const LabelFont& font, bool muted_colours, LabelCorner corner) {
    using Kind = StandInShape::Kind;
    StandInPicture picture;
    const eng::Color3B fill = muted_colours ? muted(stand_in_fill(file)) : stand_in_fill(file);
    const eng::Color3B edge = muted_colours ? muted(stand_in_outline(file)) : stand_in_outline(file);

    // The area painted: the box, a band's bounds within it, or the box and
    // a blade's tip.
    float x0 = 0.f, y0 = 0.f, x1 = static_cast<float>(w), y1 = static_cast<float>(h);
    if (shape.kind == Kind::band) {
        // Half the width plus a pixel for the soft rim. A band from (10, 10) to (50, 10) of width
        // 6 reaches 4 pixels out, so the area is x 6 to 54 and y 6 to 14.
        const float reach = shape.width * 0.5f + 1.f;
        x0 = std::max(x0, std::floor(std::min(shape.from.x, shape.to.x) - reach));
        y0 = std::max(y0, std::floor(std::min(shape.from.y, shape.to.y) - reach));
        x1 = std::min(x1, std::ceil(std::max(shape.from.x, shape.to.x) + reach));
        y1 = std::min(y1, std::ceil(std::max(shape.from.y, shape.to.y) + reach));
        // A band wholly outside the box still needs a surface with a size, so it gets a single
        // pixel.
        if (x1 <= x0 || y1 <= y0) x0 = y0 = 0.f, x1 = y1 = 1.f;
    } else if (shape.kind == Kind::part) {
        // Whole pixels inside the box; at least one.
        x0 = std::clamp(std::round(shape.part.min_x()), 0.f, x1 - 1.f);
        y0 = std::clamp(std::round(shape.part.min_y()), 0.f, y1 - 1.f);
        // The bound on the right is still the box's width, and x0 is already final. In a box 100
        // wide, a part from 98.6 to 130 becomes 99 to 100, one pixel.
        x1 = std::clamp(std::round(shape.part.max_x()), x0 + 1.f, x1);
        y1 = std::clamp(std::round(shape.part.max_y()), y0 + 1.f, y1);
    } else if (shape.kind == Kind::blade) {
        // The area can only grow from the box. A tip at x = -20 needs 7.5 pixels more, so x0
        // becomes floor(-27.5) = -28.
        const float reach = kRingRadius + kRingWidth;
        x0 = std::min(x0, std::floor(tip.x - reach));
        y0 = std::min(y0, std::floor(tip.y - reach));
        x1 = std::max(x1, std::ceil(tip.x + reach));
        y1 = std::max(y1, std::ceil(tip.y + reach));
    }
    picture.area = eng::Rect(x0, y0, x1 - x0, y1 - y0);
    // The bounds are whole numbers by now, so the casts lose nothing.
    const int sw = static_cast<int>(x1 - x0), sh = static_cast<int>(y1 - y0);
    picture.surface = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture.surface) return picture;
    // blend mixes with what a pixel already holds, so the surface has to start fully transparent.
    SDL_FillRect(picture.surface, nullptr, 0);
    SDL_LockSurface(picture.surface);
    PaintArea canvas{picture.surface, picture.area};
    const eng::Vec2 middle(w * 0.5f, h * 0.5f);
    const int outline_and_pad_x = kStandInOutline + kLabelPadX, outline_and_pad_y = kStandInOutline + kLabelPadY;
    SDL_Rect label_area{outline_and_pad_x, outline_and_pad_y, w - 2 * outline_and_pad_x, h - 2 * outline_and_pad_y};
    bool centred = false;

    switch (shape.kind) {
        case Kind::rectangle:
        case Kind::blade:
            SDL_UnlockSurface(picture.surface);
            // Finds the box inside an area widened for the tip. With x0 = -28, h = 40 and y1 = 68,
            // it starts at column 28 and row 28.
            paint_rectangle(picture.surface, SDL_Rect{static_cast<int>(-x0), static_cast<int>(y1) - h, w, h}, fill,
                            edge);
            // Locked again because the unlock after the switch runs for every shape.
            SDL_LockSurface(picture.surface);
            label_area.x -= static_cast<int>(x0);
            label_area.y += static_cast<int>(y1) - h;
            // A blade runs through the middle: the label keeps above it.
            if (shape.kind == Kind::blade) label_area.h = h / 2 - static_cast<int>(kBladeBase) - outline_and_pad_y;
            break;
        case Kind::part:
            SDL_UnlockSurface(picture.surface);
            paint_rectangle(picture.surface, SDL_Rect{0, 0, sw, sh}, fill, edge);
            SDL_LockSurface(picture.surface);
            label_area =
                SDL_Rect{outline_and_pad_x, outline_and_pad_y, sw - 2 * outline_and_pad_x, sh - 2 * outline_and_pad_y};
            break;
        case Kind::band: {
            const float half = shape.width * 0.5f;
            // At most 30 % of the half width, so that a thin band keeps some fill in its middle:
            // width 4 gives a rim of 0.6, width 20 the full 1.5.
            const float rim = std::min(kBandEdge, half * 0.3f);
            canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
                const float d = segment_distance(p, shape.from, shape.to, nullptr);
                *c = lerp(fill, edge, clamp01(d - (half - rim) + 0.5f));
                // Fades over one pixel centred on the edge. For a half width of 3, coverage is 1
                // at distance 2.5, a half at 3 and 0 at 3.5.
                return clamp01(half + 0.5f - d);
            });
            // An empty area means that a band carries no label.
            label_area = SDL_Rect{0, 0, 0, 0};
            break;
        }
        case Kind::frame: {
            // Capped at half the shorter side, where opposite sides meet and the frame has no hole
            // left.
            const float depth = std::min(shape.width, std::min(w, h) * 0.5f);
            canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
                const float in = std::min(std::min(p.x, w - p.x), std::min(p.y, h - p.y));
                if (in >= depth) return 0.f;
                *c = in < kStandInOutline || in >= depth - kStandInOutline ? edge : fill;
                return 1.f;
            });
            // The label goes in the frame's top side, between its two outlines. A depth of 20
            // leaves 20 - 2 - 3 = 15 rows; a depth of 5 leaves none, and no label is drawn.
            label_area.h = static_cast<int>(depth) - kStandInOutline - outline_and_pad_y;
            break;
        }
        case Kind::ellipse: {
            const float rx = w * 0.5f, ry = h * 0.5f;
            canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
                const float nx = (p.x - rx) / rx, ny = (p.y - ry) / ry;
                const float r = std::hypot(nx, ny);
                // Distance to the rim in pixels, to first order.
                const float grad = std::hypot(nx / rx, ny / ry);
                // In a circle of radius 50, a point 40 from the centre has r = 0.8 and grad =
                // 0.016, so d = 0.2 * 0.8 / 0.016 = 10. At the centre itself grad is 0, and the
                // shorter radius stands in for the division.
                const float d = r > 0.f && grad > 0.f ? (1.f - r) * r / grad : std::min(rx, ry);
                *c = d < kStandInOutline ? edge : fill;
                return clamp01(d + 0.5f);
            });
            // The largest rectangle inside an ellipse has sides of the box divided by the root of
            // 2, so a width of 100 leaves 70, and 66 after padding.
            const int iw = static_cast<int>(w / std::sqrt(2.f)), ih = static_cast<int>(h / std::sqrt(2.f));
            label_area = SDL_Rect{(w - iw) / 2 + kLabelPadX, (h - ih) / 2 + kLabelPadY, iw - 2 * kLabelPadX,
                                  ih - 2 * kLabelPadY};
            centred = true;
            break;
        }
    }
    SDL_UnlockSurface(picture.surface);
    if (label_area.w > 0 && label_area.h > 0) paint_label(picture, file, label_area, centred, corner, font);

    if (shape.kind == Kind::blade) {
        // Steel tapering from the middle to the tip, a dark ring around the
        // tip and a steel dot on it: the point to aim with.
        SDL_LockSurface(picture.surface);
        // With the tip this close to the middle there is no blade to see, so just the ring and the
        // dot are drawn.
        if (std::hypot(tip.x - middle.x, tip.y - middle.y) > kRingRadius) {
            canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
                float along = 0.f;
                const float d = segment_distance(p, middle, tip, &along);
                // Narrows evenly with the position along the blade: 7 at the middle, 4.25 halfway
                // and 1.5 at the tip.
                const float half = kBladeBase + (kBladePoint - kBladeBase) * along;
                *c = lerp(kBladeSteel, kBladeEdge, clamp01(d - (half - 1.2f) + 0.5f));
                return clamp01(half + 0.5f - d);
            });
        }
        canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
            const float d = std::hypot(p.x - tip.x, p.y - tip.y);
            *c = kBladeEdge;
            // Measured from the stroke's centre line at 4.5. Coverage falls to 0 at distances 3
            // and 6, while the dot drawn next ends at 2, so the two never touch.
            return clamp01(kRingWidth * 0.5f + 0.5f - std::fabs(d - (kRingRadius - kRingWidth * 0.5f)));
        });
        canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
            *c = kBladeSteel;
            return clamp01(kTipDot + 0.5f - std::hypot(p.x - tip.x, p.y - tip.y));
        });
        SDL_UnlockSurface(picture.surface);
    }
    return picture;
}

}  // namespace desktop
