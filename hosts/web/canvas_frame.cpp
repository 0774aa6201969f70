#include "hosts/web/canvas_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "hosts/web/browser.h"

namespace {

constexpr int kMaxStandInSide = 4096;
// Large enough that particles are mostly drawn smaller than it, which the
// canvas does unfiltered (js/canvas.js).
constexpr int kSoftDotSide = 128;
constexpr float kPi = 3.14159265358979f;

// White, with alpha falling off as the square of the distance from the
// middle: a particle without an image of its own.
std::vector<std::uint8_t> soft_dot_pixels() {
    // Every byte starts at 255, so the colour stays white even where alpha is 0; the loop writes
    // only the fourth byte of each pixel.
    std::vector<std::uint8_t> rgba(kSoftDotSide * kSoftDotSide * 4, 255);
    const float half = kSoftDotSide * 0.5f;
    for (int y = 0; y < kSoftDotSide; ++y)
        for (int x = 0; x < kSoftDotSide; ++x) {
            // Measured from pixel centres, hence the 0.5. At x = y = 64, d is about 0.011 and
            // alpha comes to 249; in a corner d is above 1 and the clamp gives 0.
            const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            const float a = std::clamp(1.f - d, 0.f, 1.f);
            rgba[(y * kSoftDotSide + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * a * 255.f));
        }
    return rgba;
}

// Upright in the space below: the rectangle's top left corner at its origin,
// y down.
eng::Affine flipped_at(float x, float top) { return eng::Affine{1.f, 0.f, 0.f, -1.f, x, top}; }

}  // namespace

void CanvasFrame::set_output(int width, int height) {
    // At least one pixel a side, so the scales draw_frame derives from these never become 0.
    output_w_ = std::max(1, width);
    output_h_ = std::max(1, height);
}

eng::Affine CanvasFrame::to_canvas(const eng::Affine& world) const {
    // World y runs up and canvas y down: a point at y lands on row scale_y_ * (view_height_ - y).
    // With a view 768 high on 1536 pixels, y = 768 is row 0 and y = 0 is row 1536.
    const eng::Affine canvas{scale_x_, 0.f, 0.f, -scale_y_, 0.f, scale_y_ * view_height_};
    return canvas.concat(world);
}

void CanvasFrame::draw_frame() {
    const eng::Director& director = eng::Director::instance();
    const eng::Size view = director.window_size();
    // An empty view keeps scale 1 instead of dividing by zero. The axes scale apart, so a canvas
    // of other proportions than the view stretches the picture.
    scale_x_ = view.width > 0.f ? static_cast<float>(output_w_) / view.width : 1.f;
    scale_y_ = view.height > 0.f ? static_cast<float>(output_h_) / view.height : 1.f;
    view_height_ = view.height;
    web_canvas_begin();

    const eng::Node* scene = director.running_scene();
    // The scenes swap at the midpoint: in a transition of 1 second the outgoing scene is drawn
    // until 0.5. With a duration of 0 the running scene is drawn at once.
    if (director.outgoing_scene() && director.transition_elapsed() < director.transition_duration() * 0.5f)
        scene = director.outgoing_scene();
    if (scene) draw_node(scene, 1.f);

    const float black = std::clamp(director.fade_black(), 0.f, 1.f);
    // Drawn last and straight in canvas pixels, so it covers the whole output whatever the scene's
    // transforms.
    if (black > 0.f)
        web_canvas_fill_rect(0.f, 0.f, static_cast<float>(output_w_), static_cast<float>(output_h_), 0, 0, 0, black);
}

void CanvasFrame::draw_node(const eng::Node* node, float inherited_opacity) {
    // Hides the whole subtree, as the children are only reached from here.
    if (!node->visible()) return;
    const float opacity = inherited_opacity * static_cast<float>(node->opacity()) / 255.f;
    // Only a menu hands its opacity down. Under any other node the children start again from 1, so
    // a parent at half opacity does not fade them.
    const float passed_on = dynamic_cast<const eng::Menu*>(node) ? opacity : 1.f;
    const std::vector<eng::Node*>& children = node->children();
    std::size_t i = 0;
    // Children with a negative z go behind the node, the rest in front. The loop stops at the
    // first z of 0 or more, so the list must already be in z order.
    for (; i < children.size() && children[i]->local_z() < 0; ++i) draw_node(children[i], passed_on);
    draw_self(node, opacity);
    for (; i < children.size(); ++i) draw_node(children[i], passed_on);
}

void CanvasFrame::draw_self(const eng::Node* node, float opacity) {
    // Tested here and not in draw_node, so a fully transparent node still has its children drawn.
    if (opacity <= 0.f) return;
    // The first cast that fits wins: a type derived from another one in this chain has to be
    // tested before its base. A node of no listed type draws nothing itself.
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

void CanvasFrame::draw_picture(const Picture& picture, const eng::Affine& world, const eng::Rect& content,
                               const eng::Rect& source, const eng::Color3B& tint, float opacity) {
    if (picture.image < 0 || content.size.width <= 0.f || content.size.height <= 0.f) return;
    // Moves the origin to the rectangle's top left corner and turns y over a second time. That
    // cancels the flip in to_canvas, so the image stands upright, and rotation and scale of the
    // node still apply.
    const eng::Affine m = to_canvas(world).concat(flipped_at(content.min_x(), content.max_y()));
    web_canvas_draw_image(picture.image, source.min_x(), source.min_y(), source.size.width, source.size.height, m.a,
                          m.b, m.c, m.d, m.tx, m.ty, content.size.width, content.size.height,
                          std::clamp(opacity, 0.f, 1.f), tint.r, tint.g, tint.b);
}

void CanvasFrame::draw_image(const eng::Node* node, eng::Texture* texture, float opacity) {
    if (!texture) return;
    const Picture picture = picture_for(node, texture);
    eng::Size size = node->content_size();
    // A node without a size of its own is drawn at the texture's size.
    if (size.width <= 0.f || size.height <= 0.f) size = texture->size();
    // The picture's area is in the texture's units; the box may be sized
    // apart from it.
    const float kx = texture->size().width > 0.f ? size.width / texture->size().width : 1.f;
    const float ky = texture->size().height > 0.f ? size.height / texture->size().height : 1.f;
    // With a texture of 100 x 50 in a box of 200 x 50, kx is 2 and ky is 1: an area from x = 10,
    // 30 wide, covers 20 to 80 in the box.
    const eng::Rect& a = picture.area;
    draw_picture(picture, node->node_to_world_transform(),
                 eng::Rect(a.min_x() * kx, a.min_y() * ky, a.size.width * kx, a.size.height * ky),
                 eng::Rect(0.f, 0.f, picture.width, picture.height), node->color(), opacity);
}

// A failure is cached too, as -1, so a file that cannot be decoded is not tried again each frame.
// An empty file name suppresses the report, which particle_image uses because it has another image
// to turn to.
int CanvasFrame::file_image(const std::string& path, const std::string& file) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        const int image = web_canvas_image_from_file(path.c_str());
        if (image < 0 && !file.empty())
            eng::Assets::instance().report_unreadable(file, "not an image the browser can read");
        it = files_.emplace(path, image).first;
    }
    return it->second;
}

CanvasFrame::Picture CanvasFrame::picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box) {
    const eng::Size& size = texture->size();
    if (!texture->path().empty()) {
        const int image = file_image(texture->path(), texture->file());
        if (image >= 0) return Picture{image, size.width, size.height, eng::Rect(0.f, 0.f, size.width, size.height)};
    }
    if (whole_box) return stand_in(texture->file(), size, eng::Vec2(), true).picture;
    // A blade's reach is in window units from the middle, whatever the
    // scale: back through the node's transform into its box.
    eng::Vec2 tip;
    if (node) {
        eng::Size box = node->content_size();
        if (box.width <= 0.f || box.height <= 0.f) box = size;
        const eng::Affine world = node->node_to_world_transform();
        // The manifest's offset is added to the middle in window space, so the middle goes through
        // the node's transform first.
        const eng::Vec2 middle = world.apply(eng::Vec2(box.width * 0.5f, box.height * 0.5f));
        const std::string& shape = eng::Assets::instance().manifest_shape(texture->file());
        float dx = 0.f, dy = 0.f;
        // Any other shape leaves the tip at its default, which is the same each frame and causes
        // no repainting.
        if (std::sscanf(shape.c_str(), "blade %f %f", &dx, &dy) == 2) {
            // For a node scaled by 2 and not rotated, a blade of 40 and 0 ends 20 units right of
            // the box's middle.
            const eng::Vec2 at = world.inverse().apply(eng::Vec2(middle.x + dx, middle.y + dy));
            tip = eng::Vec2(at.x * size.width / box.width, at.y * size.height / box.height);
        }
    }
    return stand_in(texture->file(), size, tip, false).picture;
}

// The reference points into the cache, and a later call with the same key may overwrite the entry,
// so callers copy the picture at once.
const CanvasFrame::StandIn& CanvasFrame::stand_in(const std::string& file, const eng::Size& size, const eng::Vec2& tip,
                                                  bool whole_box) {
    const int w = std::clamp(static_cast<int>(std::lround(size.width)), 1, kMaxStandInSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height)), 1, kMaxStandInSide);
    const float limit = static_cast<float>(kMaxStandInSide);
    // Rounding makes 10.2 and 10.4 the same tip, so the exact comparison below does not repaint
    // for a small drift.
    const eng::Vec2 at(std::clamp(std::round(tip.x), -limit, limit), std::clamp(std::round(tip.y), -limit, limit));
    // The tip is not part of the key: a moving blade replaces its one entry instead of adding an
    // image for each position.
    const std::string key =
        file + '\n' + std::to_string(w) + 'x' + std::to_string(h) + (whole_box ? "\nwhole box" : "");
    auto it = stand_ins_.find(key);
    // A blade's tip follows the window's scale: painted again when it moves
    // by a pixel or more.
    if (it != stand_ins_.end()) {
        if (it->second.tip == at) return it->second;
        // The image must be let go before the entry is overwritten, as its number is kept nowhere
        // else.
        web_canvas_forget(it->second.picture.image);
    }
    const std::string shape = whole_box ? std::string() : eng::Assets::instance().manifest_shape(file);
    // Starts as the full size and goes to the page as an in-and-out argument. What the call leaves
    // there becomes the picture's size and its place in the box.
    float area[4] = {0.f, 0.f, static_cast<float>(w), static_cast<float>(h)};
    StandIn made;
    made.tip = at;
    made.picture.image = web_canvas_stand_in(file.c_str(), w, h, shape.c_str(), at.x, at.y, area);
    made.picture.width = area[2];
    made.picture.height = area[3];
    made.picture.area = eng::Rect(area[0], area[1], area[2], area[3]);
    return stand_ins_[key] = made;
}

void CanvasFrame::draw_label(const eng::Label* label, float opacity) {
    const std::string& text = label->string();
    if (text.empty() || label->font_size() <= 0.f) return;
    const eng::Size& box = label->content_size();
    const eng::Size& dims = label->dimensions();
    // Alignment counts only when both dimensions are set; otherwise the text is centred both ways.
    const bool boxed = dims.width > 0.f && dims.height > 0.f;
    const float line_height = label->font_size() * 1.2f;
    std::vector<std::string> lines;
    // Empty lines keep their place: a text ending in a line end gets an empty last line, which
    // counts towards the block's height.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // 0 is left, 1 centre and 2 right; x is the matching edge or middle of the box and has to
    // change along with it.
    int align = 1;
    float x = box.width * 0.5f;
    if (boxed && label->h_align() == eng::TextHAlign::left) align = 0, x = 0.f;
    if (boxed && label->h_align() == eng::TextHAlign::right) align = 2, x = box.width;
    const float block = line_height * static_cast<float>(lines.size());
    // The upper edge of the text block, with y up. In a box 100 high, two lines of size 20 give a
    // line height of 24, a block of 48 and a top of 74, so the lines' middles lie at 62 and 38.
    float top = (box.height + block) * 0.5f;
    if (boxed && label->v_align() == eng::TextVAlign::top) top = box.height;
    if (boxed && label->v_align() == eng::TextVAlign::bottom) top = block;
    const eng::Affine world = label->node_to_world_transform();
    const eng::Color3B& c = label->color();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float middle = top - line_height * (static_cast<float>(i) + 0.5f);
        const eng::Affine m = to_canvas(world).concat(flipped_at(x, middle));
        web_canvas_fill_text(lines[i].c_str(), label->font_file().c_str(), label->font_size(), align, m.a, m.b, m.c,
                             m.d, m.tx, m.ty, std::clamp(opacity, 0.f, 1.f), c.r, c.g, c.b);
    }
}

void CanvasFrame::draw_progress(const eng::ProgressTimer* timer, float opacity) {
    const eng::Sprite* sprite = timer->sprite();
    if (!sprite || !sprite->texture()) return;
    // A share of the box: its picture must fill the box.
    const Picture picture = picture_for(sprite, sprite->texture(), true);
    const eng::Size size = timer->content_size();
    if (picture.image < 0 || size.width <= 0.f || size.height <= 0.f) return;
    const eng::Affine world = timer->node_to_world_transform();
    // The sprite is not drawn as a node here, so its own opacity has to be multiplied in; the tint
    // is the timer's.
    const float alpha = opacity * static_cast<float>(sprite->opacity()) / 255.f;
    const float pw = picture.width / size.width, ph = picture.height / size.height;

    if (timer->type() == eng::ProgressTimer::Type::bar) {
        const eng::Rect r = timer->visible_rect();
        if (r.size.width <= 0.f || r.size.height <= 0.f) return;
        // The visible part has y up and the image y down, so the source row is counted from the
        // box's top. In a box 100 high showing y 0 to 25, at one pixel a unit, it starts at row
        // 75.
        draw_picture(picture, world, r,
                     eng::Rect(r.min_x() * pw, (size.height - r.max_y()) * ph, r.size.width * pw, r.size.height * ph),
                     timer->color(), alpha);
        return;
    }
    // Radial: a sweep clockwise from twelve o'clock around the midpoint.
    const float fraction = timer->percentage() / 100.f;
    if (fraction <= 0.f) return;
    const eng::Rect whole(0.f, 0.f, size.width, size.height);
    const eng::Rect source(0.f, 0.f, picture.width, picture.height);
    // A full circle needs no wedge, and percentages above 100 end here as well.
    if (fraction >= 1.f) {
        draw_picture(picture, world, whole, source, timer->color(), alpha);
        return;
    }
    const eng::Affine m = to_canvas(world).concat(flipped_at(0.f, size.height));
    // The wedge is given from the box's top left corner with y down, hence the 1 - y.
    const float cx = timer->midpoint().x * size.width, cy = (1.f - timer->midpoint().y) * size.height;
    // A radius of twice the diagonal keeps the arc outside the box for a midpoint within it, so
    // only the straight edges cut. With y down, growing angles turn clockwise: -pi/2 points up,
    // and 25 percent ends at 0, three o'clock.
    web_canvas_clip_wedge(m.a, m.b, m.c, m.d, m.tx, m.ty, cx, cy, std::hypot(size.width, size.height) * 2.f,
                          -kPi * 0.5f, -kPi * 0.5f + 2.f * kPi * fraction);
    draw_picture(picture, world, whole, source, timer->color(), alpha);
    // Without this the wedge would go on clipping whatever is drawn next.
    web_canvas_unclip();
}

// Lookups are cached by name, failed ones included, so a missing image is not searched for each
// frame. The dot is made on first need and shared by the systems without a usable image.
int CanvasFrame::particle_image(const std::string& file) {
    auto it = particle_paths_.find(file);
    if (it == particle_paths_.end())
        it = particle_paths_.emplace(file, file.empty() ? std::string() : eng::Assets::instance().find_image(file))
                 .first;
    if (!it->second.empty()) {
        // An unreadable particle image falls back on the dot.
        const int image = file_image(it->second, std::string());
        if (image >= 0) return image;
    }
    // The pixels are a temporary that dies at the end of this statement, so the page must have
    // copied them when the call returns.
    if (soft_dot_ < 0) soft_dot_ = web_canvas_image_from_pixels(soft_dot_pixels().data(), kSoftDotSide, kSoftDotSide);
    return soft_dot_;
}

// One call for the whole system: each particle has a colour of its own.
void CanvasFrame::draw_particles(const eng::ParticleSystem* system, float opacity) {
    const std::size_t n = system->particle_count();
    if (n == 0) return;
    const int image = particle_image(system->config().texture_file);
    const eng::Affine world = system->node_to_world_transform();
    // Particles are drawn as upright squares, so one number stands for the node's scale: the root
    // of its area factor. Scales of 2 and 8 give 4; rotation changes nothing, and fabs covers
    // mirrored nodes.
    const float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const eng::Affine canvas = to_canvas(world);
    const eng::Color3B& tint = system->color();
    copies_.clear();
    const eng::Particle* particles = system->particles();
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Particle& p = particles[i];
        const eng::Vec2 centre = canvas.apply(p.position);
        // At least half a world unit, so a tiny particle does not vanish. The horizontal scale
        // serves both axes to keep the square.
        const float half = std::max(0.5f, p.size * scale * 0.5f) * scale_x_;
        const float alpha = std::clamp(p.color.a * opacity, 0.f, 1.f);
        // Skips what cannot be seen, allowing for the size: a centre at x = -5 with a half side of
        // 8 still reaches into the canvas.
        if (alpha <= 0.f || centre.x + half < 0.f || centre.y + half < 0.f || centre.x - half > output_w_ ||
            centre.y - half > output_h_)
            continue;
        // The particle's 0 to 1 is scaled by the node's 0 to 255: 0.5 by 200 gives 100.
        auto channel = [](float value, std::uint8_t by) {
            return std::round(std::clamp(value, 0.f, 1.f) * static_cast<float>(by));
        };
        // Seven floats a copy: left, top, side, red, green, blue, alpha. The count passed below
        // divides by the same 7.
        copies_.insert(copies_.end(), {centre.x - half, centre.y - half, 2.f * half, channel(p.color.r, tint.r),
                                       channel(p.color.g, tint.g), channel(p.color.b, tint.b), alpha});
    }
    if (!copies_.empty()) web_canvas_draw_copies(image, copies_.data(), static_cast<int>(copies_.size() / 7));
}
