#include "hosts/desktop/frame_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
#include "hosts/desktop/stand_in.h"
#include "hosts/desktop/window_geometry.h"
#include "stages/defusal/defusal_stage.h"

namespace desktop {
namespace {

constexpr int kMaxTextureSide = 4096;
constexpr int kSoftDotSide = 32;
constexpr float kTwoPi = 6.28318530718f;
// Label textures not drawn for this many frames are freed: countdown labels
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
        if (slash != std::string::npos) path = assets.find(file.substr(slash + 1));
    }
    return path;
}

// White, with alpha falling off as the square of the distance from the
// middle.
Pixels soft_dot() {
    Pixels dot;
    dot.width = dot.height = kSoftDotSide;
    dot.argb.resize(kSoftDotSide * kSoftDotSide);
    const float half = kSoftDotSide * 0.5f;
    for (int y = 0; y < kSoftDotSide; ++y)
        for (int x = 0; x < kSoftDotSide; ++x) {
            const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            const float a = std::clamp(1.f - d, 0.f, 1.f);
            dot.argb[y * kSoftDotSide + x] = static_cast<Uint32>(std::lround(a * a * 255.f)) << 24 | 0xffffffu;
        }
    return dot;
}

// The pixels of an image file as ARGB8888; empty when it cannot be read.
Pixels read_pixels(const std::string& path) {
    Pixels out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return out;
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&out.argb[static_cast<std::size_t>(y) * argb->w],
                    static_cast<const Uint8*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * 4u);
    SDL_FreeSurface(argb);
    return out;
}

// The upright rectangle around four points.
eng::Rect bounds_of(const eng::Vec2 (&p)[4]) {
    float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const eng::Vec2& c : p) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// True when every pixel of an ARGB8888 surface has full alpha.
bool every_pixel_opaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xffu) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string fallback_font)
    : renderer_(renderer), fallback_font_(std::move(fallback_font)), painter_(renderer), compositor_(renderer) {
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) eng::log_tag(eng::kHostLogTag, "text drawing is off: %s", TTF_GetError());
}

FrameRenderer::~FrameRenderer() {
    auto release = [](Image& image) {
        if (image.texture) SDL_DestroyTexture(image.texture);
        image.texture = nullptr;
    };
    for (auto& entry : images_) release(entry.second);
    for (auto& entry : stand_ins_) release(entry.second.image);
    for (auto& entry : texts_) release(entry.second.image);
    release(soft_dot_);
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    if (ttf_ready_) TTF_Quit();
}

void FrameRenderer::begin_tree() {
    const eng::Size view = eng::Director::instance().window_size();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = static_cast<int>(view.width);
        h = static_cast<int>(view.height);
    }
    // The game keeps its size; its frame is scaled into the part of the
    // output that keeps its shape, and the viewport keeps every quad there.
    const SDL_Rect area = game_area(view, w, h);
    SDL_RenderSetViewport(renderer_, &area);
    output_w_ = static_cast<float>(area.w);
    output_h_ = static_cast<float>(area.h);
    painter_.set_output(output_w_, output_h_);
    scale_x_ = view.width > 0.f ? output_w_ / view.width : 1.f;
    scale_y_ = view.height > 0.f ? output_h_ / view.height : 1.f;
    view_width_ = view.width;
    view_height_ = view.height;
}

void FrameRenderer::end_tree() {
    // SDL reads finger events against the viewport in place when they
    // arrive: between frames it is the whole window, as the input mapper
    // expects.
    SDL_RenderSetViewport(renderer_, nullptr);
}

void FrameRenderer::draw_frame() {
    ++frame_;
    painter_.reset_stats();
    in_frame_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    const eng::Director& director = eng::Director::instance();
    const eng::Node* scene = director.running_scene();
    if (director.outgoing_scene() && director.transition_elapsed() < director.transition_duration() * 0.5f)
        scene = director.outgoing_scene();
    if (scene) draw_tree(scene);

    const float black = std::clamp(director.fade_black(), 0.f, 1.f);
    if (black > 0.f) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, static_cast<Uint8>(std::lround(black * 255.f)));
        SDL_RenderFillRect(renderer_, nullptr);
    }
    end_tree();
    forget_unused_text();
    in_frame_ = false;
}

void FrameRenderer::draw_tree(const eng::Node* root) {
    if (!in_frame_) painter_.reset_stats();
    begin_tree();
    find_wire_marks(root);
    covers_.clear();
    cover_at_ = 0;
    if (root) collect_covers(root, 1.f);
    if (root) draw_node(root, 1.f);
    if (!in_frame_) end_tree();
}

void FrameRenderer::draw_node(const eng::Node* node, float inherited_opacity) {
    if (!node->visible()) return;
    const float opacity = inherited_opacity * static_cast<float>(node->opacity()) / 255.f;
    const float passed_on = dynamic_cast<const eng::Menu*>(node) ? opacity : 1.f;
    const std::vector<eng::Node*>& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i) draw_node(children[i], passed_on);
    draw_self(node, opacity);
    for (; i < children.size(); ++i) draw_node(children[i], passed_on);
}

void FrameRenderer::collect_covers(const eng::Node* node, float inherited_opacity) {
    if (!node->visible()) return;
    const float opacity = inherited_opacity * static_cast<float>(node->opacity()) / 255.f;
    const float passed_on = dynamic_cast<const eng::Menu*>(node) ? opacity : 1.f;
    const std::vector<eng::Node*>& children = node->children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->local_z() < 0; ++i) collect_covers(children[i], passed_on);
    eng::Size size = node->content_size();
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
        if (!sprite->texture())
            size = eng::Size();
        else if (size.width <= 0.f || size.height <= 0.f)
            size = sprite->texture()->size();
    } else if (!dynamic_cast<const eng::MenuItemImage*>(node) && !dynamic_cast<const eng::Label*>(node) &&
               !dynamic_cast<const eng::ProgressTimer*>(node)) {
        size = eng::Size();
    }
    if (opacity > 0.f && size.width > 0.f && size.height > 0.f) {
        const eng::Affine world = node->node_to_world_transform();
        const eng::Vec2 corners[4] = {world.apply(eng::Vec2(0.f, 0.f)), world.apply(eng::Vec2(size.width, 0.f)),
                                      world.apply(eng::Vec2(size.width, size.height)),
                                      world.apply(eng::Vec2(0.f, size.height))};
        covers_.push_back(Cover{node, bounds_of(corners)});
    }
    for (; i < children.size(); ++i) collect_covers(children[i], passed_on);
}

bool FrameRenderer::covered(const eng::Node* node, const eng::Rect& r) {
    std::size_t at = cover_at_;
    while (at < covers_.size() && covers_[at].node != node) ++at;
    if (at == covers_.size()) return false;
    cover_at_ = at;
    for (std::size_t i = at + 1; i < covers_.size(); ++i) {
        const eng::Rect& b = covers_[i].box;
        if (std::max(r.min_x(), b.min_x()) < std::min(r.max_x(), b.max_x()) &&
            std::max(r.min_y(), b.min_y()) < std::min(r.max_y(), b.max_y()))
            return true;
    }
    return false;
}

LabelCorner FrameRenderer::free_corner(const eng::Node* node, const eng::Affine& world, const StandInPicture& label,
                                       const eng::Rect& texture_to_box) {
    for (LabelCorner corner : kLabelCorners) {
        const eng::Rect r = label_at(label, corner);
        const float kx = texture_to_box.size.width, ky = texture_to_box.size.height;
        const eng::Vec2 corners[4] = {world.apply(eng::Vec2(r.min_x() * kx, r.min_y() * ky)),
                                      world.apply(eng::Vec2(r.max_x() * kx, r.min_y() * ky)),
                                      world.apply(eng::Vec2(r.max_x() * kx, r.max_y() * ky)),
                                      world.apply(eng::Vec2(r.min_x() * kx, r.max_y() * ky))};
        const eng::Rect at = bounds_of(corners);
        const bool in_window =
            at.min_x() >= 0.f && at.min_y() >= 0.f && at.max_x() <= view_width_ && at.max_y() <= view_height_;
        if (in_window && !covered(node, at)) return corner;
    }
    return LabelCorner::top_left;
}

void FrameRenderer::draw_self(const eng::Node* node, float opacity) {
    if (opacity <= 0.f) return;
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

SDL_FPoint FrameRenderer::to_pixels(const eng::Vec2& p) const {
    return SDL_FPoint{p.x * scale_x_, (view_height_ - p.y) * scale_y_};
}

SDL_Color FrameRenderer::tint(const eng::Node* node, float opacity) const {
    const eng::Color3B& c = node->color();
    return SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(std::lround(std::clamp(opacity, 0.f, 1.f) * 255.f))};
}

void FrameRenderer::draw_quad(const Image& image, const eng::Affine& world, const eng::Rect& r,
                              const ImageRegion& region, SDL_Color color) {
    const SDL_FPoint corners[4] = {to_pixels(world.apply(eng::Vec2(r.min_x(), r.min_y()))),
                                   to_pixels(world.apply(eng::Vec2(r.max_x(), r.min_y()))),
                                   to_pixels(world.apply(eng::Vec2(r.max_x(), r.max_y()))),
                                   to_pixels(world.apply(eng::Vec2(r.min_x(), r.max_y())))};
    painter_.draw(image, corners, region, color);
}

void FrameRenderer::draw_geometry(const Image& image, int quads, double pixels) {
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, 255);
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, image.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    painter_.count_geometry(quads, pixels);
}

void FrameRenderer::find_wire_marks(const eng::Node* root) {
    wire_marks_.clear();
    if (!root) return;
    auto mark = [this](const eng::Node* root_or_child) {
        auto* stage = dynamic_cast<const DefusalStage*>(root_or_child);
        if (!stage || !stage->cutBox) return;
        // The stage tests boxes in its own space: the cut point cuts where
        // the cut box, centred on it, meets the hit box.
        const eng::Affine to_world = stage->node_to_world_transform();
        const eng::Size reach = stage->cutBox->bounding_box().size;
        for (const DefusalStage::WireSprites& wire : stage->wires) {
            if (!wire.wholeWire || !wire.hitBox) continue;
            const eng::Rect hit = wire.hitBox->bounding_box();
            const eng::Vec2 low =
                to_world.apply(eng::Vec2(hit.min_x() - reach.width * 0.5f, hit.min_y() - reach.height * 0.5f));
            const eng::Vec2 high =
                to_world.apply(eng::Vec2(hit.max_x() + reach.width * 0.5f, hit.max_y() + reach.height * 0.5f));
            const eng::Rect cuts(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                                 std::fabs(high.y - low.y));
            wire_marks_.push_back(WireMark{wire.wholeWire, cuts});
            const eng::Sprite* const* halves = wire.cutHalves;
            if (!halves[0] || !halves[1]) continue;
            // The half further left takes the piece left of the cut.
            const int left = halves[0]->position().x <= halves[1]->position().x ? 0 : 1;
            for (int h = 0; h < 2; ++h)
                wire_marks_.push_back(WireMark{halves[h], cuts, wire.wholeWire, h == left ? 0 : 1});
        }
    };
    mark(root);
    for (const eng::Node* child : root->children()) mark(child);
}

const FrameRenderer::WireMark* FrameRenderer::wire_mark(const eng::Node* node) const {
    for (const WireMark& mark : wire_marks_)
        if (mark.sprite == node) return &mark;
    return nullptr;
}

FrameRenderer::Placed FrameRenderer::placed_picture(const eng::Node* node, eng::Texture* texture, bool muted) {
    const Picture picture = picture_for(node, texture, false, muted);
    eng::Size size = node->content_size();
    if (size.width <= 0.f || size.height <= 0.f) size = texture->size();
    // The picture's area is in the texture's units; the box may be sized
    // apart from it.
    const float kx = texture->size().width > 0.f ? size.width / texture->size().width : 1.f;
    const float ky = texture->size().height > 0.f ? size.height / texture->size().height : 1.f;
    const eng::Rect& a = picture.area;
    return Placed{picture, eng::Rect(a.min_x() * kx, a.min_y() * ky, a.size.width * kx, a.size.height * ky)};
}

void FrameRenderer::draw_image(const eng::Node* node, eng::Texture* texture, float opacity) {
    if (!texture) return;
    const WireMark* mark = texture->path().empty() ? wire_mark(node) : nullptr;
    const SDL_Color color = tint(node, opacity);
    if (mark && mark->whole && draw_cut_piece(*mark, color)) return;
    const Placed placed = placed_picture(node, texture, mark != nullptr);
    if (!placed.picture.image->texture) return;
    const eng::Affine world = node->node_to_world_transform();
    draw_quad(*placed.picture.image, world, placed.area, ImageRegion(), color);
    if (mark && mark->cuts.size.width > 0.f)
        draw_inside(placed_picture(node, texture, false), world, mark->cuts, color);
}

bool FrameRenderer::draw_cut_piece(const WireMark& half, SDL_Color color) {
    eng::Texture* texture = half.whole->texture();
    if (!texture || !texture->path().empty()) return false;
    const Placed placed = placed_picture(half.whole, texture, true);
    if (!placed.picture.image->texture) return true;
    const eng::Rect& c = half.cuts;
    constexpr float kBeyond = 1e5f;  // window units: past any window
    const eng::Rect side =
        half.piece == 0 ? eng::Rect(c.min_x() - kBeyond, c.min_y() - kBeyond, kBeyond, c.size.height + 2 * kBeyond)
                        : eng::Rect(c.max_x(), c.min_y() - kBeyond, kBeyond, c.size.height + 2 * kBeyond);
    draw_inside(placed, half.whole->node_to_world_transform(), side, color);
    return true;
}

void FrameRenderer::draw_inside(const Placed& placed, const eng::Affine& world, const eng::Rect& window_rect,
                                SDL_Color color) {
    if (!placed.picture.image->texture) return;
    const eng::Affine to_box = world.inverse();
    const eng::Rect& r = window_rect;
    const eng::Vec2 corners[4] = {
        to_box.apply(eng::Vec2(r.min_x(), r.min_y())), to_box.apply(eng::Vec2(r.max_x(), r.min_y())),
        to_box.apply(eng::Vec2(r.max_x(), r.max_y())), to_box.apply(eng::Vec2(r.min_x(), r.max_y()))};
    const eng::Rect bounds = bounds_of(corners);
    float x0 = bounds.min_x(), x1 = bounds.max_x(), y0 = bounds.min_y(), y1 = bounds.max_y();
    const eng::Rect& area = placed.area;
    x0 = std::max(x0, area.min_x()), x1 = std::min(x1, area.max_x());
    y0 = std::max(y0, area.min_y()), y1 = std::min(y1, area.max_y());
    if (x1 <= x0 || y1 <= y0) return;
    const ImageRegion region{(x0 - area.min_x()) / area.size.width, (area.max_y() - y1) / area.size.height,
                             (x1 - area.min_x()) / area.size.width, (area.max_y() - y0) / area.size.height};
    draw_quad(*placed.picture.image, world, eng::Rect(x0, y0, x1 - x0, y1 - y0), region, color);
}

Image FrameRenderer::make_image(SDL_Surface* surface) {
    Image image;
    if (!surface) return image;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!argb) return image;
    image.opaque = every_pixel_opaque(argb);
    SDL_Surface* pixels = argb;
    if (image.opaque && painter_.opaque_format() != SDL_PIXELFORMAT_ARGB8888) {
        pixels = SDL_ConvertSurfaceFormat(argb, painter_.opaque_format(), 0);
        SDL_FreeSurface(argb);
        if (!pixels) return image;
    }
    const Uint32 format = pixels->format->format;
    image.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (image.texture) {
        SDL_UpdateTexture(image.texture, nullptr, pixels->pixels, pixels->pitch);
        painter_.prepare(image.texture);
        image.width = pixels->w;
        image.height = pixels->h;
    }
    SDL_FreeSurface(pixels);
    return image;
}

const Image& FrameRenderer::loaded(const std::string& path, const std::string& file) {
    auto it = images_.find(path);
    if (it == images_.end()) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface && !file.empty()) eng::Assets::instance().report_unreadable(file, IMG_GetError());
        it = images_.emplace(path, make_image(surface)).first;
    }
    return it->second;
}

FrameRenderer::Picture FrameRenderer::picture_for(const eng::Node* node, eng::Texture* texture, bool whole_box,
                                                  bool muted) {
    const eng::Size& size = texture->size();
    const std::string& path = texture->path();
    if (!path.empty()) {
        const Image& image = loaded(path, texture->file());
        if (image.texture) return Picture{&image, eng::Rect(0.f, 0.f, size.width, size.height)};
    }
    StandInShape shape = shape_of(texture->file());
    if (whole_box && shape.kind != StandInShape::Kind::rectangle) shape = StandInShape();
    eng::Vec2 tip;
    if (shape.kind == StandInShape::Kind::blade && node) {
        // The reach is in window units from the middle, whatever the scale:
        // back through the node's transform into its box.
        eng::Size box = node->content_size();
        if (box.width <= 0.f || box.height <= 0.f) box = size;
        const eng::Affine world = node->node_to_world_transform();
        const eng::Vec2 middle = world.apply(eng::Vec2(box.width * 0.5f, box.height * 0.5f));
        const eng::Vec2 at = world.inverse().apply(eng::Vec2(middle.x + shape.reach.x, middle.y + shape.reach.y));
        tip = eng::Vec2(at.x * size.width / box.width, at.y * size.height / box.height);
    }
    const StandIn* made = &stand_in(texture->file(), size, shape, tip, muted);
    if (made->label.corners && node && !whole_box) {
        eng::Size box = node->content_size();
        if (box.width <= 0.f || box.height <= 0.f) box = size;
        // The scale from the texture's units into the box, as a rectangle's size.
        const eng::Rect scale(0.f, 0.f, size.width > 0.f ? box.width / size.width : 1.f,
                              size.height > 0.f ? box.height / size.height : 1.f);
        const LabelCorner corner = free_corner(node, node->node_to_world_transform(), made->label, scale);
        if (corner != LabelCorner::top_left) made = &stand_in(texture->file(), size, shape, tip, muted, corner);
    }
    return Picture{&made->image, made->area};
}

const StandInShape& FrameRenderer::shape_of(const std::string& file) {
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

const FrameRenderer::StandIn& FrameRenderer::stand_in(const std::string& file, const eng::Size& size,
                                                      const StandInShape& shape, const eng::Vec2& tip, bool muted,
                                                      LabelCorner corner) {
    const int w = std::clamp(static_cast<int>(std::lround(size.width)), 1, kMaxTextureSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height)), 1, kMaxTextureSide);
    const std::string key = file + '\n' + std::to_string(w) + 'x' + std::to_string(h) + '\n' +
                            std::to_string(static_cast<int>(shape.kind)) + (muted ? "\nmuted" : "") + '\n' +
                            std::to_string(static_cast<int>(corner));
    // A blade's tip follows the window's scale: one texture a name, made
    // again when the tip moves by a pixel or more.
    const float limit = static_cast<float>(kMaxTextureSide);
    const eng::Vec2 at(std::clamp(std::round(tip.x), -limit, limit), std::clamp(std::round(tip.y), -limit, limit));
    auto it = stand_ins_.find(key);
    if (it != stand_ins_.end()) {
        if (shape.kind != StandInShape::Kind::blade || (it->second.tip.x == at.x && it->second.tip.y == at.y))
            return it->second;
        if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
        stand_ins_.erase(it);
    }
    StandInPicture picture = paint_stand_in(
        file, shape, w, h, at, [this](int px) { return font(fallback_font_, px); }, muted, corner);
    StandIn made;
    made.area = picture.area;
    made.tip = at;
    made.label = picture;
    made.label.surface = nullptr;
    made.image = make_image(picture.surface);
    return stand_ins_.emplace(key, made).first->second;
}

TTF_Font* FrameRenderer::font(const std::string& path, int pixel_size) {
    if (!ttf_ready_ || path.empty()) return nullptr;
    const auto key = std::make_pair(path, pixel_size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixel_size);
    if (!f && !font_reported_[path]) {
        font_reported_[path] = true;
        eng::log_tag(eng::kHostLogTag, "cannot open font %s: %s", path.c_str(), TTF_GetError());
    }
    fonts_.emplace(key, f);
    return f;
}

void FrameRenderer::draw_label(const eng::Label* label, float opacity) {
    const std::string& text = label->string();
    if (text.empty() || label->font_size() <= 0.f) return;
    const eng::Affine world = label->node_to_world_transform();
    // Text is rasterised at the size it covers on screen, so it stays sharp
    // under the design scale.
    const float k = std::sqrt(std::fabs(world.a * world.d - world.b * world.c) * scale_x_ * scale_y_);
    if (!(k > 0.f)) return;
    const int pixel_size = std::clamp(static_cast<int>(std::lround(label->font_size() * k)), 1, 512);
    const eng::Size& dims = label->dimensions();
    const bool boxed = dims.width > 0.f && dims.height > 0.f;
    const int wrap = boxed ? static_cast<int>(std::lround(dims.width * k)) : 0;

    std::string path = font_path_for(label->font_file());
    if (path.empty()) path = fallback_font_;
    const int align = static_cast<int>(label->h_align());
    const std::string key = path + '\n' + std::to_string(pixel_size) + '\n' + std::to_string(wrap) + '\n' +
                            std::to_string(align) + '\n' + text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        CachedText entry;
        TTF_Font* f = font(path, pixel_size);
        if (!f && path != fallback_font_) f = font(fallback_font_, pixel_size);
        if (f) {
            TTF_SetFontWrappedAlign(f, label->h_align() == eng::TextHAlign::center  ? TTF_WRAPPED_ALIGN_CENTER
                                       : label->h_align() == eng::TextHAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                                    : TTF_WRAPPED_ALIGN_LEFT);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                            static_cast<Uint32>(wrap));
            entry.image = make_image(s);
        }
        it = texts_.emplace(key, entry).first;
    }
    CachedText& cached = it->second;
    cached.last_used = frame_;
    if (!cached.image.texture) return;

    const float tw = static_cast<float>(cached.image.width) / k;
    const float th = static_cast<float>(cached.image.height) / k;
    const eng::Size& box = label->content_size();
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

void FrameRenderer::draw_progress(const eng::ProgressTimer* timer, float opacity) {
    const eng::Sprite* sprite = timer->sprite();
    if (!sprite || !sprite->texture()) return;
    // A share of the box: its picture must fill the box.
    const Image& image = *picture_for(sprite, sprite->texture(), true).image;
    const eng::Size size = timer->content_size();
    if (!image.texture || size.width <= 0.f || size.height <= 0.f) return;
    const eng::Affine world = timer->node_to_world_transform();
    const SDL_Color color = tint(timer, opacity * static_cast<float>(sprite->opacity()) / 255.f);

    if (timer->type() == eng::ProgressTimer::Type::bar) {
        const eng::Rect r = timer->visible_rect();
        if (r.size.width <= 0.f || r.size.height <= 0.f) return;
        draw_quad(image, world, r,
                  ImageRegion{r.min_x() / size.width, 1.f - r.max_y() / size.height, r.max_x() / size.width,
                              1.f - r.min_y() / size.height},
                  color);
        return;
    }
    // Radial: a sweep clockwise from twelve o'clock around the midpoint.
    const float fraction = timer->percentage() / 100.f;
    if (fraction <= 0.f) return;
    if (fraction >= 1.f) {
        draw_quad(image, world, eng::Rect(0.f, 0.f, size.width, size.height), ImageRegion(), color);
        return;
    }
    const eng::Vec2 c(timer->midpoint().x * size.width, timer->midpoint().y * size.height);
    auto vertex = [&](const eng::Vec2& p) {
        return SDL_Vertex{to_pixels(world.apply(p)), color, SDL_FPoint{p.x / size.width, 1.f - p.y / size.height}};
    };
    std::vector<SDL_Vertex>& v = vertices_;
    v.assign(1, vertex(c));
    const int steps = std::max(2, static_cast<int>(std::ceil(fraction * 180.f)));
    for (int i = 0; i <= steps; ++i) {
        const float angle = fraction * kTwoPi * static_cast<float>(i) / static_cast<float>(steps);
        const float dx = std::sin(angle), dy = std::cos(angle);
        float reach = 1e9f;
        if (dx > 1e-6f) reach = std::min(reach, (size.width - c.x) / dx);
        if (dx < -1e-6f) reach = std::min(reach, -c.x / dx);
        if (dy > 1e-6f) reach = std::min(reach, (size.height - c.y) / dy);
        if (dy < -1e-6f) reach = std::min(reach, -c.y / dy);
        v.push_back(vertex(eng::Vec2(c.x + dx * reach, c.y + dy * reach)));
    }
    indices_.clear();
    double area = 0.0;
    for (int i = 1; i <= steps; ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
        const SDL_FPoint fan[3] = {v[0].position, v[i].position, v[i + 1].position};
        area += clipped_area(fan, 3, output_w_, output_h_);
    }
    // A sweep needs its corners' texture coordinates: triangles it is.
    if (area > 0.0) draw_geometry(image, 1, area);
}

const std::string& FrameRenderer::particle_path(const std::string& file) {
    auto it = particle_paths_.find(file);
    if (it == particle_paths_.end())
        it = particle_paths_.emplace(file, file.empty() ? std::string() : eng::Assets::instance().find_image(file))
                 .first;
    return it->second;
}

const Pixels& FrameRenderer::particle_pixels(const std::string& file) {
    const std::string& path = particle_path(file);
    if (!path.empty()) {
        auto it = particle_pixels_.find(path);
        if (it == particle_pixels_.end()) it = particle_pixels_.emplace(path, read_pixels(path)).first;
        if (it->second.width > 0) return it->second;
    }
    if (soft_dot_pixels_.width == 0) soft_dot_pixels_ = soft_dot();
    return soft_dot_pixels_;
}

const Image& FrameRenderer::particle_image(const std::string& file) {
    const std::string& path = particle_path(file);
    if (!path.empty()) {
        // An unreadable particle image falls back on the dot.
        const Image& image = loaded(path, std::string());
        if (image.texture) return image;
    }
    if (!soft_dot_.texture) {
        Pixels dot = soft_dot();
        soft_dot_ = make_image(SDL_CreateRGBSurfaceWithFormatFrom(dot.argb.data(), dot.width, dot.height, 32,
                                                                  dot.width * 4, SDL_PIXELFORMAT_ARGB8888));
    }
    return soft_dot_;
}

// One draw for the whole system: each particle has a colour of its own.
void FrameRenderer::draw_particles(const eng::ParticleSystem* system, float opacity) {
    const std::size_t n = system->particle_count();
    if (n == 0) return;
    const bool composite = painter_.software();
    const Image* image = composite ? nullptr : &particle_image(system->config().texture_file);
    if (image && !image->texture) return;
    const eng::Affine world = system->node_to_world_transform();
    const float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const eng::Color3B& tint_color = system->color();
    vertices_.clear();
    indices_.clear();
    particle_quads_.clear();
    double area = 0.0;
    const eng::Particle* particles = system->particles();
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Particle& p = particles[i];
        const eng::Vec2 centre = world.apply(p.position);
        const float half = std::max(0.5f, p.size * scale * 0.5f);
        const eng::Vec2 corners[4] = {{centre.x - half, centre.y - half},
                                      {centre.x + half, centre.y - half},
                                      {centre.x + half, centre.y + half},
                                      {centre.x - half, centre.y + half}};
        SDL_FPoint at[4];
        for (int c = 0; c < 4; ++c) at[c] = to_pixels(corners[c]);
        const double covered = clipped_area(at, 4, output_w_, output_h_);
        if (!(covered > 0.0)) continue;
        auto channel = [](float value, std::uint8_t by) {
            return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * static_cast<float>(by)));
        };
        const SDL_Color color{channel(p.color.r, tint_color.r), channel(p.color.g, tint_color.g),
                              channel(p.color.b, tint_color.b), channel(p.color.a * opacity, 255)};
        if (color.a == 0) continue;
        area += covered;
        if (composite) {
            // at[3] is the top left in window pixels, at[1] the bottom right.
            particle_quads_.push_back(ParticleQuad{at[3].x, at[3].y, at[1].x, at[1].y, color});
            continue;
        }
        const int base = static_cast<int>(vertices_.size());
        const SDL_FPoint uv[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
        for (int c = 0; c < 4; ++c) vertices_.push_back(SDL_Vertex{at[c], color, uv[c]});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (composite) {
        if (compositor_.draw(particle_pixels(system->config().texture_file), particle_quads_,
                             static_cast<int>(std::lround(output_w_)), static_cast<int>(std::lround(output_h_))))
            painter_.count_geometry(static_cast<int>(particle_quads_.size()), area);
    } else if (!indices_.empty()) {
        draw_geometry(*image, static_cast<int>(indices_.size() / 6), area);
    }
}

void FrameRenderer::forget_unused_text() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.last_used + kTextKeepFrames < frame_) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
