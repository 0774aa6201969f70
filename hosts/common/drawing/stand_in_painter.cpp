// The stand-ins' pictures, painted pixel by pixel into a plain RGBA image:
// the same on every host.
#include <algorithm>
#include <cmath>

#include "hosts/common/drawing/stand_in.h"

namespace drawing {
namespace {

const eng::Color3B kBladeEdge(28, 28, 32);
const eng::Color3B kWhite(255, 255, 255);

constexpr int kLabelPadX = 2, kLabelPadY = 1;          // between the outline and the text
constexpr float kBandEdge = 1.5f;                      // darker edge of a band, pixels
constexpr float kBladeBase = 7.f, kBladePoint = 1.5f;  // half widths
constexpr float kRingRadius = 5.5f, kRingWidth = 2.f, kTipDot = 1.5f;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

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
    float t = length2 > 0.f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.f;
    t = clamp01(t);
    if (along) *along = t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A rectangle of the picture's pixels (rows from the top).
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture being painted over an area of the box: pixel (col, row) has
// its centre at content point (x0 + col + 0.5, y0 + height - row - 0.5).
class Painting {
public:
    Painting(PixelImage& image, const eng::Rect& area) : image_(image), area_(area) {}

    // A colour over what a pixel holds, straight alpha.
    void blend(int col, int row, const eng::Color3B& c, float alpha) {
        if (alpha <= 0.f) return;
        alpha = std::min(alpha, 1.f);
        std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(row) * image_.width + col) * 4];
        const float old_a = static_cast<float>(p[3]) / 255.f;
        const float out_a = alpha + old_a * (1.f - alpha);
        auto mix = [&](std::uint8_t top, std::uint8_t under) {
            return static_cast<std::uint8_t>(std::lround((top * alpha + under * old_a * (1.f - alpha)) / out_a));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = static_cast<std::uint8_t>(std::lround(out_a * 255.f));
    }
    // Opaque, over whatever is there.
    void fill(const PixelBox& box, const eng::Color3B& c) {
        const int x0 = std::max(box.x, 0), x1 = std::min(box.x + box.w, image_.width);
        const int y0 = std::max(box.y, 0), y1 = std::min(box.y + box.h, image_.height);
        for (int row = y0; row < y1; ++row)
            for (int col = x0; col < x1; ++col) {
                std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(row) * image_.width + col) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    }
    // Every pixel with the colour and coverage a function gives for its
    // centre in content units.
    template <typename F>
    void paint(F colour_at) {
        for (int row = 0; row < image_.height; ++row)
            for (int col = 0; col < image_.width; ++col) {
                eng::Color3B c;
                const float alpha = colour_at(
                    eng::Vec2(area_.min_x() + col + 0.5f, area_.min_y() + area_.size.height - row - 0.5f), &c);
                blend(col, row, c, alpha);
            }
    }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const eng::Rect& area() const { return area_; }

private:
    PixelImage& image_;
    eng::Rect area_;
};

// The outlined rectangle over a rectangle of the picture.
void paint_rectangle(Painting& canvas, const PixelBox& box, const eng::Color3B& fill, const eng::Color3B& edge) {
    canvas.fill(box, edge);
    const PixelBox inner{box.x + kStandInOutline, box.y + kStandInOutline, box.w - 2 * kStandInOutline,
                         box.h - 2 * kStandInOutline};
    if (inner.w > 0 && inner.h > 0) canvas.fill(inner, fill);
}

void paint_band(Painting& canvas, const StandInShape& shape, const eng::Color3B& fill, const eng::Color3B& edge) {
    const float half = shape.width * 0.5f;
    const float rim = std::min(kBandEdge, half * 0.3f);
    canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
        const float d = segment_distance(p, shape.from, shape.to, nullptr);
        *c = lerp(fill, edge, clamp01(d - (half - rim) + 0.5f));
        return clamp01(half + 0.5f - d);
    });
}

// Its depth, for the label in its top border.
float paint_frame(Painting& canvas, const StandInShape& shape, int w, int h, const eng::Color3B& fill,
                  const eng::Color3B& edge) {
    const float depth = std::min(shape.width, std::min(w, h) * 0.5f);
    canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
        const float in = std::min(std::min(p.x, w - p.x), std::min(p.y, h - p.y));
        if (in >= depth) return 0.f;
        *c = in < kStandInOutline || in >= depth - kStandInOutline ? edge : fill;
        return 1.f;
    });
    return depth;
}

void paint_ellipse(Painting& canvas, int w, int h, const eng::Color3B& fill, const eng::Color3B& edge) {
    const float rx = w * 0.5f, ry = h * 0.5f;
    canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
        const float nx = (p.x - rx) / rx, ny = (p.y - ry) / ry;
        const float r = std::hypot(nx, ny);
        // Distance to the rim in pixels, to first order.
        const float grad = std::hypot(nx / rx, ny / ry);
        const float d = r > 0.f && grad > 0.f ? (1.f - r) * r / grad : std::min(rx, ry);
        *c = d < kStandInOutline ? edge : fill;
        return clamp01(d + 0.5f);
    });
}

// Steel tapering from the middle to the tip, a dark ring around the tip and
// a steel dot on it: the point to aim with.
void paint_blade(Painting& canvas, const eng::Vec2& middle, const eng::Vec2& tip) {
    const eng::Color3B steel = blade_steel();
    if (std::hypot(tip.x - middle.x, tip.y - middle.y) > kRingRadius) {
        canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
            float along = 0.f;
            const float d = segment_distance(p, middle, tip, &along);
            const float half = kBladeBase + (kBladePoint - kBladeBase) * along;
            *c = lerp(steel, kBladeEdge, clamp01(d - (half - 1.2f) + 0.5f));
            return clamp01(half + 0.5f - d);
        });
    }
    canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
        const float d = std::hypot(p.x - tip.x, p.y - tip.y);
        *c = kBladeEdge;
        return clamp01(kRingWidth * 0.5f + 0.5f - std::fabs(d - (kRingRadius - kRingWidth * 0.5f)));
    });
    canvas.paint([&](const eng::Vec2& p, eng::Color3B* c) {
        *c = steel;
        return clamp01(kTipDot + 0.5f - std::hypot(p.x - tip.x, p.y - tip.y));
    });
}

// The label laid out in an area of the picture and painted in white, its
// lines' block at the corner or centred.
void paint_label(Painting& canvas, StandInPicture& picture, const std::string& file, const PixelBox& area, bool centred,
                 LabelCorner corner, const StandInFont& font) {
    if (area.w <= 0 || area.h <= 0 || !font.measure.width || !font.measure.line_height) return;
    const StandInLabel label = fit_stand_in_label(file, area.w, area.h, font.measure);
    if (label.lines.empty()) return;
    const int line_height = font.measure.line_height(label.pixel_size);
    const int block_h = line_height * static_cast<int>(label.lines.size());
    int block_w = 0;
    for (const std::string& line : label.lines) block_w = std::max(block_w, font.measure.width(line, label.pixel_size));
    const bool right = corner == LabelCorner::top_right || corner == LabelCorner::bottom_right;
    const bool bottom = corner == LabelCorner::bottom_left || corner == LabelCorner::bottom_right;
    const int x0 = centred ? area.x + (area.w - block_w) / 2 : right ? area.x + area.w - block_w : area.x;
    const int y0 = centred ? area.y + (area.h - block_h) / 2 : bottom ? area.y + area.h - block_h : area.y;
    // Rows run down from the top of the painted area.
    const eng::Rect& painted = canvas.area();
    picture.label_area = eng::Rect(painted.min_x() + area.x, painted.max_y() - (area.y + area.h),
                                   static_cast<float>(area.w), static_cast<float>(area.h));
    picture.label_block =
        eng::Size(static_cast<float>(std::min(block_w, area.w)), static_cast<float>(std::min(block_h, area.h)));
    picture.corners = !centred;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
        PixelImage text;
        if (!font.pixels || !font.pixels(label.lines[i], label.pixel_size, &text) || text.empty()) continue;
        const int top = y0 + static_cast<int>(i) * line_height;
        for (int y = std::max(0, area.y - top); y < text.height && top + y < area.y + area.h; ++y)
            for (int x = std::max(0, area.x - x0); x < text.width && x0 + x < area.x + area.w; ++x) {
                const std::uint8_t coverage = text.rgba[(static_cast<std::size_t>(y) * text.width + x) * 4 + 3];
                canvas.blend(x0 + x, top + y, kWhite, static_cast<float>(coverage) / 255.f);
            }
    }
    picture.text = label;
}

// The part of the box painted, in content units: the box, a band's bounds
// or a part within it, or the box and a blade's tip.
eng::Rect painted_area(const StandInShape& shape, int w, int h, const eng::Vec2& tip) {
    using Kind = StandInShape::Kind;
    float x0 = 0.f, y0 = 0.f, x1 = static_cast<float>(w), y1 = static_cast<float>(h);
    if (shape.kind == Kind::band) {
        const float reach = shape.width * 0.5f + 1.f;
        x0 = std::max(x0, std::floor(std::min(shape.from.x, shape.to.x) - reach));
        y0 = std::max(y0, std::floor(std::min(shape.from.y, shape.to.y) - reach));
        x1 = std::min(x1, std::ceil(std::max(shape.from.x, shape.to.x) + reach));
        y1 = std::min(y1, std::ceil(std::max(shape.from.y, shape.to.y) + reach));
        if (x1 <= x0 || y1 <= y0) x0 = y0 = 0.f, x1 = y1 = 1.f;
    } else if (shape.kind == Kind::part) {
        // Whole pixels inside the box; at least one.
        x0 = std::clamp(std::round(shape.part.min_x()), 0.f, x1 - 1.f);
        y0 = std::clamp(std::round(shape.part.min_y()), 0.f, y1 - 1.f);
        x1 = std::clamp(std::round(shape.part.max_x()), x0 + 1.f, x1);
        y1 = std::clamp(std::round(shape.part.max_y()), y0 + 1.f, y1);
    } else if (shape.kind == Kind::blade) {
        const float reach = kRingRadius + kRingWidth;
        x0 = std::min(x0, std::floor(tip.x - reach));
        y0 = std::min(y0, std::floor(tip.y - reach));
        x1 = std::max(x1, std::ceil(tip.x + reach));
        y1 = std::max(y1, std::ceil(tip.y + reach));
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Paints the shape; where its label goes, in the picture's pixels, and
// whether it is centred there.
PixelBox paint_shape(Painting& canvas, const StandInShape& shape, int w, int h, const eng::Color3B& fill,
                     const eng::Color3B& edge, bool* centred) {
    using Kind = StandInShape::Kind;
    const eng::Rect& area = canvas.area();
    const int pad_x = kStandInOutline + kLabelPadX, pad_y = kStandInOutline + kLabelPadY;
    *centred = false;
    switch (shape.kind) {
        case Kind::rectangle:
        case Kind::blade: {
            // The box's own corner within the picture, which a blade widens.
            const int left = static_cast<int>(-area.min_x()), top = static_cast<int>(area.max_y()) - h;
            paint_rectangle(canvas, PixelBox{left, top, w, h}, fill, edge);
            PixelBox label{left + pad_x, top + pad_y, w - 2 * pad_x, h - 2 * pad_y};
            // A blade runs through the middle: the label keeps above it.
            if (shape.kind == Kind::blade) label.h = h / 2 - static_cast<int>(kBladeBase) - pad_y;
            return label;
        }
        case Kind::part:
            paint_rectangle(canvas, PixelBox{0, 0, canvas.width(), canvas.height()}, fill, edge);
            return PixelBox{pad_x, pad_y, canvas.width() - 2 * pad_x, canvas.height() - 2 * pad_y};
        case Kind::band:
            paint_band(canvas, shape, fill, edge);
            return PixelBox{};
        case Kind::frame: {
            const float depth = paint_frame(canvas, shape, w, h, fill, edge);
            return PixelBox{pad_x, pad_y, w - 2 * pad_x, static_cast<int>(depth) - kStandInOutline - pad_y};
        }
        case Kind::ellipse: {
            paint_ellipse(canvas, w, h, fill, edge);
            const int iw = static_cast<int>(w / std::sqrt(2.f)), ih = static_cast<int>(h / std::sqrt(2.f));
            *centred = true;
            return PixelBox{(w - iw) / 2 + kLabelPadX, (h - ih) / 2 + kLabelPadY, iw - 2 * kLabelPadX,
                            ih - 2 * kLabelPadY};
        }
    }
    return PixelBox{};
}

// The pixels of `from` wholly inside a rectangle of content units, over
// those of `to`; both pictures cover the same area.
void copy_inside(const StandInPicture& from, const eng::Rect& inside, StandInPicture* to) {
    const eng::Rect& area = to->area;
    const int col0 = std::max(0, static_cast<int>(std::ceil(inside.min_x() - area.min_x())));
    const int col1 = std::min(to->pixels.width, static_cast<int>(std::floor(inside.max_x() - area.min_x())));
    const int row0 = std::max(0, static_cast<int>(std::ceil(area.max_y() - inside.max_y())));
    const int row1 = std::min(to->pixels.height, static_cast<int>(std::floor(area.max_y() - inside.min_y())));
    for (int row = row0; row < row1; ++row)
        for (int col = col0; col < col1; ++col) {
            const std::size_t at = (static_cast<std::size_t>(row) * to->pixels.width + col) * 4;
            std::copy(&from.pixels.rgba[at], &from.pixels.rgba[at] + 4, &to->pixels.rgba[at]);
        }
}

}  // namespace

StandInPicture paint_stand_in(const std::string& file, const StandInShape& shape, int w, int h, const eng::Vec2& tip,
                              const StandInFont& font, bool muted_colours, LabelCorner corner, const eng::Rect& vivid) {
    if (muted_colours && vivid.size.width > 0.f && vivid.size.height > 0.f) {
        StandInPicture picture = paint_stand_in(file, shape, w, h, tip, font, true, corner);
        copy_inside(paint_stand_in(file, shape, w, h, tip, font, false, corner), vivid, &picture);
        return picture;
    }
    StandInPicture picture;
    const eng::Color3B fill = muted_colours ? muted(stand_in_fill(file)) : stand_in_fill(file);
    const eng::Color3B edge = muted_colours ? muted(stand_in_outline(file)) : stand_in_outline(file);
    picture.area = painted_area(shape, w, h, tip);
    PixelImage& pixels = picture.pixels;
    pixels.width = static_cast<int>(picture.area.size.width);
    pixels.height = static_cast<int>(picture.area.size.height);
    pixels.rgba.assign(static_cast<std::size_t>(pixels.width) * pixels.height * 4, 0);
    Painting canvas(pixels, picture.area);
    bool centred = false;
    const PixelBox label = paint_shape(canvas, shape, w, h, fill, edge, &centred);
    paint_label(canvas, picture, file, label, centred, corner, font);
    if (shape.kind == StandInShape::Kind::blade) paint_blade(canvas, eng::Vec2(w * 0.5f, h * 0.5f), tip);
    return picture;
}

}  // namespace drawing
