#include "hosts/common/drawing/frame_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "hosts/common/letterbox.h"

namespace drawing {
namespace {

constexpr int kMaxTextureSide = 4096;
constexpr int kSoftDotSide = 32;
constexpr float kTwoPi = 6.28318530718f;
// Label images not drawn for this many frames are freed: countdown labels
// change every second and would pile up.
constexpr std::uint64_t kTextKeepFrames = 120;

std::string font_path_for(const std::string& file) {
    eng::Assets& assets = eng::Assets::instance();
    if (file.empty()) return std::string();
    std::string path = assets.find(file);
    if (path.empty()) {
        // Fonts are often named with their folder ("fonts/X.ttf"); the art
        // pack is laid out by file name.
        const std::size_t slash = file.find_last_of("/\\");
        // The name is tried whole first and then without its folder, so "fonts/X.ttf" is looked up
        // again as "X.ttf". If that fails too, the path stays empty.
        if (slash != std::string::npos) path = assets.find(file.substr(slash + 1));
    }
    return path;
}

// White, with alpha falling off as the square of the distance from the
// middle.
PixelImage soft_dot() {
    PixelImage dot;
    dot.width = dot.height = kSoftDotSide;
    // All four channels start at 255 and the loop rewrites only the alpha, so the dot stays white
    // and takes its colour from the tint.
    dot.rgba.assign(kSoftDotSide * kSoftDotSide * 4, 255);
    const float half = kSoftDotSide * 0.5f;
    for (int y = 0; y < kSoftDotSide; ++y)
        for (int x = 0; x < kSoftDotSide; ++x) {
            // The added 0.5 measures from pixel centres. The distance is 0 in the middle and 1 at
            // the middle of a side; the corners lie beyond 1 and are clamped to transparent.
            // Halfway out, a is 0.5 and the alpha is 0.25 * 255, rounded to 64.
            const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            const float a = std::clamp(1.f - d, 0.f, 1.f);
            dot.rgba[(y * kSoftDotSide + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * a * 255.f));
        }
    return dot;
}

// A line break and the number's digits, with no string of its own.
void append_number(std::string* key, int value) {
    // The line break in front keeps neighbouring numbers apart in a key: without it, 1 then 23
    // would read the same as 12 then 3. The longest 32-bit value takes 12 characters with the
    // break, so 16 bytes hold it and the terminator.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "\n%d", value);
    key->append(digits, static_cast<std::size_t>(std::max(0, n)));
}

TextAlign align_of(eng::TextHAlign align) {
    return align == eng::TextHAlign::center  ? TextAlign::center
           : align == eng::TextHAlign::right ? TextAlign::right
                                             : TextAlign::left;
}

}  // namespace

FrameWalk::FrameWalk(DrawBackend& backend) : backend_(backend) {
    label_font_.measure.width = [this](const std::string& text, int px) { return backend_.text_width(text, px); };
    label_font_.measure.line_height = [this](int px) { return backend_.line_height(px); };
    label_font_.pixels = [this](const std::string& text, int px, PixelImage* out) {
        return backend_.text_pixels(text, px, out);
    };
}

FrameWalk::~FrameWalk() {
    // Failed loads are cached as entries with kNoImage, so those ids are skipped. The back end is
    // held by reference and called here, so it must outlive this object.
    auto release = [this](Held& image) {
        if (image.id != kNoImage) backend_.free_image(image.id);
        image.id = kNoImage;
    };
    for (auto& entry : images_) release(entry.second);
    for (auto& entry : stand_ins_) release(entry.second.image);
    for (auto& entry : texts_) release(entry.second.image);
    release(soft_dot_);
}

void FrameWalk::begin_tree() {
    view_ = eng::Director::instance().window_size();
    int w = 0, h = 0;
    backend_.output_size(&w, &h);
    if (w <= 0 || h <= 0) {
        w = static_cast<int>(view_.width);
        h = static_cast<int>(view_.height);
    }
    // The game keeps its size; its frame is scaled into the part of the
    // output that keeps its shape, and everything is drawn there.
    const GameArea area = game_area(view_, w, h);
    backend_.set_game_area(area.x, area.y, area.w, area.h);
    output_w_ = static_cast<float>(area.w);
    output_h_ = static_cast<float>(area.h);
    // An area 1920 pixels wide for a window of 960 units gives a scale of 2. A window without a
    // width or height gets 1, which avoids a division by zero.
    scale_x_ = view_.width > 0.f ? output_w_ / view_.width : 1.f;
    scale_y_ = view_.height > 0.f ? output_h_ / view_.height : 1.f;
}

void FrameWalk::draw_frame() {
    // The count goes up before the tree is drawn, so labels drawn now are stamped with this
    // frame's number when forget_unused_text compares them at the end. Calling draw_tree alone
    // neither advances the count nor frees old text.
    ++frame_;
    backend_.begin_frame();
    const eng::Director& director = eng::Director::instance();
    const eng::Node* scene = director.running_scene();
    // Only one scene is drawn a frame: the outgoing one during the first half of a transition,
    // then the running one. With a duration of 1 second, the change comes at 0.5.
    if (director.outgoing_scene() && director.transition_elapsed() < director.transition_duration() * 0.5f)
        scene = director.outgoing_scene();
    draw_tree(scene);

    // The fade is drawn after the tree so that it darkens everything, labels included.
    const float black = std::clamp(director.fade_black(), 0.f, 1.f);
    if (black > 0.f)
        backend_.fill_rect(PixelRect{0.f, 0.f, output_w_, output_h_},
                           Rgba{0, 0, 0, static_cast<std::uint8_t>(std::lround(black * 255.f))});
    backend_.end_frame();
    forget_unused_text();
}

void FrameWalk::draw_tree(const eng::Node* root) {
    // This runs even when there is no tree, because draw_frame still needs the output size for its
    // fade rectangle.
    begin_tree();
    if (!root) return;
    // The marks and covers are gathered before the first node is drawn, since a node's picture can
    // depend on other nodes: draw_image looks up its wire mark, and picture_for asks for a corner
    // where the label is free.
    find_wire_marks(root, &wire_marks_);
    covers_.collect(root);
    in_drawing_order(root, 1.f, [this](const eng::Node* node, float opacity) { draw_self(node, opacity); });
}

void FrameWalk::draw_self(const eng::Node* node, float opacity) {
    if (opacity <= 0.f) return;
    // The first type that matches decides, and a node of none of these types draws nothing of its
    // own.
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        draw_image(node, sprite->texture(), opacity);
    } else if (auto* item = dynamic_cast<const eng::MenuItemImage*>(node)) {
        if (!item->image_file().empty())
            draw_image(node, eng::TextureCache::instance().add_image(item->image_file()), opacity);
    } else if (auto* label = dynamic_cast<const eng::Label*>(node)) {
        draw_label(label, opacity);
    } else if (auto* timer = dynamic_cast<const eng::ProgressTimer*>(node)) {
        draw_progress(timer, opacity);
    } else if (auto* particles = dynamic_cast<const eng::ParticleSystem*>(node)) {
        draw_particles(particles, opacity);
    }
}

// With a window 640 units high and both scales 2, the point (10, 600) lands at pixel (20, 80): 40
// units below the top.
Point FrameWalk::to_pixels(const eng::Vec2& p) const { return Point{p.x * scale_x_, (view_.height - p.y) * scale_y_}; }

// Combines the node's own colour with the opacity the walk passes in, as a fraction: 0.5 becomes
// alpha 128. A very small opacity rounds to alpha 0, which draw_quad then skips.
Rgba FrameWalk::tint(const eng::Node* node, float opacity) const {
    const eng::Color3B& c = node->color();
    return Rgba{c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(std::clamp(opacity, 0.f, 1.f) * 255.f))};
}

Quad FrameWalk::quad_of(const eng::Affine& world, const eng::Rect& r) const {
    // The order is that of Quad: bottom left, bottom right, top right, top left, where min_y is
    // the bottom because y still points up. Each corner goes through the transform by itself, so
    // turned and skewed nodes come out right.
    return Quad{to_pixels(world.apply(eng::Vec2(r.min_x(), r.min_y()))),
                to_pixels(world.apply(eng::Vec2(r.max_x(), r.min_y()))),
                to_pixels(world.apply(eng::Vec2(r.max_x(), r.max_y()))),
                to_pixels(world.apply(eng::Vec2(r.min_x(), r.max_y())))};
}

void FrameWalk::draw_quad(const Held& image, const eng::Affine& world, const eng::Rect& r, const ImageRegion& region,
                          Rgba color) {
    if (image.id == kNoImage || color.a == 0) return;
    backend_.draw_image(ImageDraw{image.id, region, quad_of(world, r), color});
}

FrameWalk::Placed FrameWalk::placed_picture(const eng::Node* node, eng::Texture* texture, bool muted,
                                            const eng::Rect& vivid) {
    // The picture points into the image caches, and a later stand_in call may replace the entry,
    // so a Placed is for immediate use and not for keeping.
    const Picture picture = picture_for(node, texture, false, muted, vivid);
    const eng::Size k = box_scale(node, texture);
    // With a box twice as wide as its texture, an area starting at -10 and 120 wide becomes one
    // starting at -20 and 240 wide.
    const eng::Rect& a = picture.area;
    return Placed{picture, eng::Rect(a.min_x() * k.width, a.min_y() * k.height, a.size.width * k.width,
                                     a.size.height * k.height)};
}

eng::Size FrameWalk::box_scale(const eng::Node* node, eng::Texture* texture) {
    // The picture's area is in the texture's units; the box may be sized
    // apart from it.
    eng::Size size = node->content_size();
    // If either side of the box is missing, both are taken from the texture, which makes the scale
    // 1.
    if (size.width <= 0.f || size.height <= 0.f) size = texture->size();
    return eng::Size(texture->size().width > 0.f ? size.width / texture->size().width : 1.f,
                     texture->size().height > 0.f ? size.height / texture->size().height : 1.f);
}

eng::Rect FrameWalk::texels_inside(const eng::Node* node, eng::Texture* texture, const eng::Rect& window_rect) const {
    // The window rectangle's bounds in the box, as a wire is scaled and
    // moved but never turned, then in the texture's units, whole pixels.
    const eng::Affine world = node->node_to_world_transform();
    const eng::Affine to_box = world.inverse();
    // A picture drawn larger or smaller than its pixels samples them a
    // little apart from the pixels' centres: a pixel of the output in from
    // each side keeps every point of full colour where it cuts.
    const eng::Size k = box_scale(node, texture);
    auto one_to_one = [](float v) { return std::fabs(std::fabs(v) - 1.f) < 1e-4f; };
    // True when one texture unit covers exactly one output pixel on both axes; the absolute value
    // lets mirrored pictures count too. A node scale of 0.5 with an output scale of 2 qualifies,
    // and no margin is then taken off.
    const bool exact = one_to_one(world.a * k.width * scale_x_) && one_to_one(world.d * k.height * scale_y_);
    const float mx = exact ? 0.f : 1.f / scale_x_, my = exact ? 0.f : 1.f / scale_y_;
    const eng::Rect r(window_rect.min_x() + mx, window_rect.min_y() + my, window_rect.size.width - 2.f * mx,
                      window_rect.size.height - 2.f * my);
    const eng::Vec2 corners[4] = {
        to_box.apply(eng::Vec2(r.min_x(), r.min_y())), to_box.apply(eng::Vec2(r.max_x(), r.min_y())),
        to_box.apply(eng::Vec2(r.max_x(), r.max_y())), to_box.apply(eng::Vec2(r.min_x(), r.max_y()))};
    const eng::Rect box = bounds_of(corners);
    // Rounding inwards keeps only whole texture pixels that lie inside: bounds of 3.2 to 7.9 give
    // 4 to 7, three pixels. When nothing whole is left, the empty rectangle returned below means
    // no vivid part.
    const float x0 = std::ceil(box.min_x() / k.width), x1 = std::floor(box.max_x() / k.width);
    const float y0 = std::ceil(box.min_y() / k.height), y1 = std::floor(box.max_y() / k.height);
    if (x1 <= x0 || y1 <= y0) return eng::Rect();
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

void FrameWalk::draw_image(const eng::Node* node, eng::Texture* texture, float opacity) {
    if (!texture) return;
    const WireMark* mark = texture->path().empty() ? wire_mark(wire_marks_, node) : nullptr;
    const Rgba color = tint(node, opacity);
    // A false result means the whole wire has no texture or has an image file; the piece is then
    // drawn below with its own picture.
    if (mark && mark->whole && draw_cut_piece(*mark, color)) return;
    // A wire's part that cuts is painted into its picture, one per layout.
    const eng::Rect vivid = mark ? texels_inside(node, texture, mark->cuts) : eng::Rect();
    const Placed placed = placed_picture(node, texture, mark != nullptr, vivid);
    if (placed.picture.image->id == kNoImage) return;
    draw_quad(*placed.picture.image, node->node_to_world_transform(), placed.area, ImageRegion(), color);
}

bool FrameWalk::draw_cut_piece(const WireMark& half, Rgba color) {
    eng::Texture* texture = half.whole->texture();
    if (!texture || !texture->path().empty()) return false;
    // The piece is cut from the whole wire's picture and placed by the whole wire's transform, so
    // the position of the piece's own node plays no part. If that picture cannot be made, true is
    // still returned and the piece is not drawn at all.
    const Placed placed = placed_picture(half.whole, texture, true);
    if (placed.picture.image->id == kNoImage) return true;
    const eng::Rect& c = half.cuts;
    constexpr float kBeyond = 1e5f;  // window units: past any window
    // Piece 0 shows what lies left of the cut and the other what lies right of it. For a cut from
    // x 100 to 140, that is everything below 100 or above 140, and the stretch between appears in
    // neither.
    const eng::Rect side =
        half.piece == 0 ? eng::Rect(c.min_x() - kBeyond, c.min_y() - kBeyond, kBeyond, c.size.height + 2 * kBeyond)
                        : eng::Rect(c.max_x(), c.min_y() - kBeyond, kBeyond, c.size.height + 2 * kBeyond);
    draw_inside(placed, half.whole->node_to_world_transform(), side, color);
    return true;
}

void FrameWalk::draw_inside(const Placed& placed, const eng::Affine& world, const eng::Rect& window_rect, Rgba color) {
    if (placed.picture.image->id == kNoImage) return;
    const eng::Affine to_box = world.inverse();
    const eng::Rect& r = window_rect;
    const eng::Vec2 corners[4] = {
        to_box.apply(eng::Vec2(r.min_x(), r.min_y())), to_box.apply(eng::Vec2(r.max_x(), r.min_y())),
        to_box.apply(eng::Vec2(r.max_x(), r.max_y())), to_box.apply(eng::Vec2(r.min_x(), r.max_y()))};
    // The bounds match the window rectangle exactly only while the node is not turned; on a turned
    // node they would let more of the picture show.
    const eng::Rect bounds = bounds_of(corners);
    const eng::Rect& area = placed.area;
    const float x0 = std::max(bounds.min_x(), area.min_x()), x1 = std::min(bounds.max_x(), area.max_x());
    const float y0 = std::max(bounds.min_y(), area.min_y()), y1 = std::min(bounds.max_y(), area.max_y());
    if (x1 <= x0 || y1 <= y0) return;
    // Image fractions run down from the top while the box runs up, so v0 comes from y1. In an area
    // from 0 to 100, the part from 20 to 70 gives v0 0.3 and v1 0.8. The test above also ensures
    // that the area's sides are not zero here.
    const ImageRegion region{(x0 - area.min_x()) / area.size.width, (area.max_y() - y1) / area.size.height,
                             (x1 - area.min_x()) / area.size.width, (area.max_y() - y0) / area.size.height};
    draw_quad(*placed.picture.image, world, eng::Rect(x0, y0, x1 - x0, y1 - y0), region, color);
}

FrameWalk::Held FrameWalk::made(const PixelImage& pixels) {
    Held held;
    if (pixels.empty()) return held;
    held.id = backend_.make_image(pixels);
    if (held.id != kNoImage) {
        held.width = pixels.width;
        held.height = pixels.height;
    }
    return held;
}

const FrameWalk::Held& FrameWalk::loaded(const std::string& path, const std::string& file) {
    auto it = images_.find(path);
    if (it == images_.end()) {
        // A failure is cached like a success, so an unreadable file is tried only once. Callers
        // that pass an empty file name, as the particle code does, get no report.
        Held held;
        std::string why;
        held.id = backend_.load_image(path, &held.width, &held.height, &why);
        if (held.id == kNoImage && !file.empty()) eng::Assets::instance().report_unreadable(file, why);
        it = images_.emplace(path, held).first;
    }
    return it->second;
}

FrameWalk::Picture FrameWalk::picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box, bool muted,
                                          const eng::Rect& vivid) {
    const eng::Size& size = texture->size();
    const std::string& path = texture->path();
    if (!path.empty()) {
        const Held& image = loaded(path, texture->file());
        if (image.id != kNoImage) return Picture{&image, eng::Rect(0.f, 0.f, size.width, size.height)};
    }
    StandInShape shape = shape_of(texture->file());
    // A caller that shows a share of the box, such as a progress timer, needs a picture that fills
    // it, so other shapes give way to the default one.
    if (whole_box && shape.kind != StandInShape::Kind::rectangle) shape = StandInShape();
    eng::Vec2 tip;
    if (shape.kind == StandInShape::Kind::blade && node) {
        // The reach is in window units from the middle, whatever the scale:
        // back through the node's transform into its box.
        eng::Size box = node->content_size();
        if (box.width <= 0.f || box.height <= 0.f) box = size;
        const eng::Affine world = node->node_to_world_transform();
        const eng::Vec2 middle = world.apply(eng::Vec2(box.width * 0.5f, box.height * 0.5f));
        // For an unturned node at scale 0.5 with a box 100 wide, a reach of 20 window units is 40
        // box units, so the tip lies at 90. The next line converts that to texture units: 45 if
        // the texture is half as wide as the box.
        const eng::Vec2 at = world.inverse().apply(eng::Vec2(middle.x + shape.reach.x, middle.y + shape.reach.y));
        tip = eng::Vec2(at.x * size.width / box.width, at.y * size.height / box.height);
    }
    // The picture is first fetched with its label at the top left, because its label layout is
    // what free_corner needs. Another one is fetched only if a different corner is chosen; the
    // corner is part of the key, so both stay cached.
    const StandIn* made = &stand_in(texture->file(), size, shape, tip, muted, LabelCorner::top_left, vivid);
    if (made->label.corners && node && !whole_box) {
        eng::Size box = node->content_size();
        if (box.width <= 0.f || box.height <= 0.f) box = size;
        const eng::Size scale(size.width > 0.f ? box.width / size.width : 1.f,
                              size.height > 0.f ? box.height / size.height : 1.f);
        const LabelCorner corner =
            covers_.free_corner(node, node->node_to_world_transform(), made->label, scale, view_);
        if (corner != LabelCorner::top_left) made = &stand_in(texture->file(), size, shape, tip, muted, corner, vivid);
    }
    return Picture{&made->image, made->area};
}

// The parsed shape is kept for each name, so a bad description is logged once, and a manifest
// loaded later does not change a name already asked for.
const StandInShape& FrameWalk::shape_of(const std::string& file) {
    auto it = shapes_.find(file);
    if (it != shapes_.end()) return it->second;
    const std::string& text = eng::Assets::instance().manifest_shape(file);
    StandInShape shape;
    std::string why;
    if (!parse_stand_in_shape(text, &shape, &why))
        eng::log_tag(eng::kHostLogTag, "stand-in shape of %s not understood (%s): drawn as a rectangle", file.c_str(),
                     why.c_str());
    return shapes_.emplace(file, shape).first->second;
}

const FrameWalk::StandIn& FrameWalk::stand_in(const std::string& file, const eng::Size& size, const StandInShape& shape,
                                              const eng::Vec2& tip, bool muted, LabelCorner corner,
                                              const eng::Rect& vivid) {
    // The picture has at least one pixel a side, even for a size of 0, and at most
    // kMaxTextureSide: 5000 becomes 4096.
    const int w = std::clamp(static_cast<int>(std::lround(size.width)), 1, kMaxTextureSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height)), 1, kMaxTextureSide);
    // Built in a buffer kept from frame to frame: a lookup makes nothing new.
    std::string& key = key_;
    key.assign(file);
    append_number(&key, w);
    append_number(&key, h);
    append_number(&key, static_cast<int>(shape.kind));
    append_number(&key, muted ? 1 : 0);
    append_number(&key, static_cast<int>(corner));
    // A blade's tip follows the window's scale, and a wire's part that cuts
    // its layout and the window's: one image a name, made again when the
    // tip or the part moves.
    const float limit = static_cast<float>(kMaxTextureSide);
    // Rounding keeps tiny movements from repainting the picture: tips at 10.2 and 10.4 both become
    // 10.
    const eng::Vec2 at(std::clamp(std::round(tip.x), -limit, limit), std::clamp(std::round(tip.y), -limit, limit));
    auto it = stand_ins_.find(key);
    if (it != stand_ins_.end()) {
        const StandIn& old = it->second;
        // The tip is compared only for blades, but the vivid part for every shape. A mismatch
        // replaces the entry under the same key, so moving pictures do not pile up.
        if ((shape.kind != StandInShape::Kind::blade || (old.tip.x == at.x && old.tip.y == at.y)) && old.vivid == vivid)
            return old;
        // The id must be freed before the entry goes, as nothing else holds it. References handed
        // out earlier for this entry end here.
        if (old.image.id != kNoImage) backend_.free_image(old.image.id);
        stand_ins_.erase(it);
    }
    StandInPicture picture = paint_stand_in(file, shape, w, h, at, label_font_, muted, corner, vivid);
    StandIn entry;
    entry.area = picture.area;
    entry.tip = at;
    entry.vivid = vivid;
    // The pixels go to the back end before the picture is moved into the label. After that only
    // the layout is kept and the pixel memory is dropped.
    entry.image = made(picture.pixels);
    entry.label = std::move(picture);
    entry.label.pixels = PixelImage();
    return stand_ins_.emplace(key, std::move(entry)).first->second;
}

void FrameWalk::draw_label(const eng::Label* label, float opacity) {
    const std::string& text = label->string();
    if (text.empty() || label->font_size() <= 0.f) return;
    const eng::Affine world = label->node_to_world_transform();
    // Text is rasterised at the size it covers on screen, so it stays sharp
    // under the design scale.
    const float k = std::sqrt(std::fabs(world.a * world.d - world.b * world.c) * scale_x_ * scale_y_);
    // Written as a negation so that NaN is turned away along with zero; k is a divisor further
    // down.
    if (!(k > 0.f)) return;
    // A node scaled by 1.5 with an output scale of 2 gives k = 3, so a font of size 20 is
    // rasterised at 60 pixels.
    const int pixel_size = std::clamp(static_cast<int>(std::lround(label->font_size() * k)), 1, 512);
    const eng::Size& dims = label->dimensions();
    const bool boxed = dims.width > 0.f && dims.height > 0.f;
    const int wrap = boxed ? static_cast<int>(std::lround(dims.width * k)) : 0;

    const std::string path = font_path_for(label->font_file());
    const TextAlign align = align_of(label->h_align());
    std::string& key = key_;
    // The key holds what shapes the pixels. Colour and opacity are left out because they are
    // applied as a tint, so a fading label reuses one image. The text comes last, since it may
    // contain line breaks itself.
    key.assign(path);
    append_number(&key, pixel_size);
    append_number(&key, wrap);
    append_number(&key, static_cast<int>(align));
    key += '\n';
    key += text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        CachedText entry;
        entry.image.id = backend_.make_text(TextRequest{text, path, pixel_size, wrap, align}, &entry.image.width,
                                            &entry.image.height);
        it = texts_.emplace(key, entry).first;
    }
    CachedText& cached = it->second;
    // Stamped before the test for a missing image, so a text that could not be made also stays
    // cached while it is in use and is not tried again each frame.
    cached.last_used = frame_;
    if (cached.image.id == kNoImage) return;

    // Back from pixels to the label's units: an image 90 pixels wide at k = 3 covers 30 units.
    const float tw = static_cast<float>(cached.image.width) / k;
    const float th = static_cast<float>(cached.image.height) / k;
    const eng::Size& box = label->content_size();
    // Centred by default. Only a label with dimensions of its own moves to a side, and its centre
    // alignments keep these values.
    float x = (box.width - tw) * 0.5f;
    float y = (box.height - th) * 0.5f;
    if (boxed) {
        if (label->h_align() == eng::TextHAlign::left) x = 0.f;
        if (label->h_align() == eng::TextHAlign::right) x = box.width - tw;
        if (label->v_align() == eng::TextVAlign::top) y = box.height - th;
        if (label->v_align() == eng::TextVAlign::bottom) y = 0.f;
    }
    draw_quad(cached.image, world, eng::Rect(x, y, tw, th), ImageRegion(), tint(label, opacity));
}

void FrameWalk::draw_progress(const eng::ProgressTimer* timer, float opacity) {
    const eng::Sprite* sprite = timer->sprite();
    if (!sprite || !sprite->texture()) return;
    // A share of the box: its picture must fill the box.
    const Held& image = *picture_for(sprite, sprite->texture(), true).image;
    const eng::Size size = timer->content_size();
    if (image.id == kNoImage || size.width <= 0.f || size.height <= 0.f) return;
    const eng::Affine world = timer->node_to_world_transform();
    // The sprite's opacity multiplies the timer's: 0.5 with a sprite at 128 gives about 0.25. The
    // colour is the timer's.
    const Rgba color = tint(timer, opacity * static_cast<float>(sprite->opacity()) / 255.f);

    if (timer->type() == eng::ProgressTimer::Type::bar) {
        const eng::Rect r = timer->visible_rect();
        if (r.size.width <= 0.f || r.size.height <= 0.f) return;
        // The picture is uncovered rather than squeezed: a visible part from x 0 to 100 in a box
        // 200 wide takes u from 0 to 0.5. The v values are flipped because the box's y points up.
        draw_quad(image, world, r,
                  ImageRegion{r.min_x() / size.width, 1.f - r.max_y() / size.height, r.max_x() / size.width,
                              1.f - r.min_y() / size.height},
                  color);
        return;
    }
    draw_radial(timer, image, world, color);
}

// A sweep clockwise from twelve o'clock around the midpoint.
void FrameWalk::draw_radial(const eng::ProgressTimer* timer, const Held& image, const eng::Affine& world, Rgba color) {
    const eng::Size size = timer->content_size();
    const float fraction = timer->percentage() / 100.f;
    if (fraction <= 0.f || color.a == 0) return;
    const eng::Rect whole(0.f, 0.f, size.width, size.height);
    if (fraction >= 1.f) {
        draw_quad(image, world, whole, ImageRegion(), color);
        return;
    }
    const eng::Vec2 c(timer->midpoint().x * size.width, timer->midpoint().y * size.height);
    // Starts the polygon afresh with the sweep's centre as its first point; the loop adds the
    // points on the box's edge.
    wedge_.assign(1, to_pixels(world.apply(c)));
    // Steps are at most 2 degrees: a quarter sweep gives 45 steps over 90 degrees, hence 46 edge
    // points after the centre.
    const int steps = std::max(2, static_cast<int>(std::ceil(fraction * 180.f)));
    for (int i = 0; i <= steps; ++i) {
        const float angle = fraction * kTwoPi * static_cast<float>(i) / static_cast<float>(steps);
        // Sine for x and cosine for y make angle 0 point straight up and growing angles turn
        // clockwise.
        const float dx = std::sin(angle), dy = std::cos(angle);
        // Finds how far the ray runs before it meets the nearest edge of the box. From the middle
        // of a 100 by 100 box at 45 degrees, both limits are 50 / 0.707, about 70.7, which is the
        // corner. The thresholds avoid dividing by nearly zero, and at least one direction is
        // always large enough to set a limit.
        float reach = 1e9f;
        if (dx > 1e-6f) reach = std::min(reach, (size.width - c.x) / dx);
        if (dx < -1e-6f) reach = std::min(reach, -c.x / dx);
        if (dy > 1e-6f) reach = std::min(reach, (size.height - c.y) / dy);
        if (dy < -1e-6f) reach = std::min(reach, -c.y / dy);
        wedge_.push_back(to_pixels(world.apply(eng::Vec2(c.x + dx * reach, c.y + dy * reach))));
    }
    backend_.draw_image_clipped(ImageDraw{image.id, ImageRegion(), quad_of(world, whole), color}, wedge_.data(),
                                static_cast<int>(wedge_.size()));
}

const std::string& FrameWalk::particle_path(const std::string& file) {
    auto it = particle_paths_.find(file);
    if (it == particle_paths_.end())
        it = particle_paths_.emplace(file, file.empty() ? std::string() : eng::Assets::instance().find_image(file))
                 .first;
    return it->second;
}

const PixelImage& FrameWalk::particle_pixels(const std::string& file) {
    const std::string& path = particle_path(file);
    // The same test as in particle_image, so the pixels belong to the image that is drawn. When
    // the back end does not read pixels, an empty image is cached and returned.
    if (!path.empty() && loaded(path, std::string()).id != kNoImage) {
        auto it = particle_pixels_.find(path);
        if (it == particle_pixels_.end()) {
            PixelImage pixels;
            if (!backend_.read_pixels(path, &pixels)) pixels = PixelImage();
            it = particle_pixels_.emplace(path, std::move(pixels)).first;
        }
        return it->second;
    }
    if (soft_dot_pixels_.empty()) soft_dot_pixels_ = soft_dot();
    return soft_dot_pixels_;
}

const FrameWalk::Held& FrameWalk::particle_image(const std::string& file) {
    const std::string& path = particle_path(file);
    if (!path.empty()) {
        // An unreadable particle image falls back on the dot.
        const Held& image = loaded(path, std::string());
        if (image.id != kNoImage) return image;
    }
    // The dot is shared by all systems without a usable image. If the back end cannot make it, the
    // next call tries again from the pixels already computed.
    if (soft_dot_.id == kNoImage) {
        if (soft_dot_pixels_.empty()) soft_dot_pixels_ = soft_dot();
        soft_dot_ = made(soft_dot_pixels_);
    }
    return soft_dot_;
}

// One draw for the whole system: each particle has a colour of its own.
void FrameWalk::draw_particles(const eng::ParticleSystem* system, float opacity) {
    const std::size_t n = system->particle_count();
    if (n == 0) return;
    const std::string& file = system->config().texture_file;
    const Held& image = particle_image(file);
    if (image.id == kNoImage) return;
    const eng::Affine world = system->node_to_world_transform();
    // The square root of the area's growth gives one scale for both axes. Particles stay upright
    // squares, so a turned node moves them without turning them.
    const float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const eng::Color3B& tint_color = system->color();
    particles_.clear();
    const eng::Particle* particles = system->particles();
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Particle& p = particles[i];
        const eng::Vec2 centre = world.apply(p.position);
        // A particle is never smaller than one window unit a side: a size of 0.4 at scale 1 would
        // give a half of 0.2, which is raised to 0.5.
        const float half = std::max(0.5f, p.size * scale * 0.5f);
        const Point top_left = to_pixels(eng::Vec2(centre.x - half, centre.y + half));
        const Point bottom_right = to_pixels(eng::Vec2(centre.x + half, centre.y - half));
        // Nothing of it inside the game area.
        if (!(std::min(bottom_right.x, output_w_) > std::max(top_left.x, 0.f)) ||
            !(std::min(bottom_right.y, output_h_) > std::max(top_left.y, 0.f)))
            continue;
        // Multiplies a clamped 0 to 1 value by an 8-bit one: 0.5 with a node colour of 200 gives
        // 100. Alpha uses 255 instead, with the walk's opacity already multiplied in.
        auto channel = [](float value, std::uint8_t by) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * static_cast<float>(by)));
        };
        const Rgba color{channel(p.color.r, tint_color.r), channel(p.color.g, tint_color.g),
                         channel(p.color.b, tint_color.b), channel(p.color.a * opacity, 255)};
        if (color.a == 0) continue;
        particles_.push_back(ParticleDraw{
            PixelRect{top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y}, color});
    }
    if (!particles_.empty()) backend_.draw_particles(image.id, particle_pixels(file), particles_);
}

void FrameWalk::forget_unused_text() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Adding on the left avoids an unsigned subtraction that would wrap in the first frames. A
        // text last drawn in frame 10 is kept through frame 130 and freed in 131.
        if (it->second.last_used + kTextKeepFrames < frame_) {
            if (it->second.image.id != kNoImage) backend_.free_image(it->second.image.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace drawing
