#include "hosts/desktop/frame_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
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

namespace desktop {
namespace {

constexpr int kStandInNameSize = 12;  // pixels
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

// Area of a convex polygon clipped to [0, w] x [0, h] (Sutherland-Hodgman,
// then the shoelace formula).
double clipped_area(const SDL_FPoint* corners, int count, float w, float h) {
    SDL_FPoint a[12], b[12];
    int n = count;
    for (int i = 0; i < n; ++i) a[i] = corners[i];
    // Each edge keeps the side where d(p) >= 0.
    auto clip = [&](auto d) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint& p = a[i];
            const SDL_FPoint& q = a[(i + 1) % n];
            const float dp = d(p), dq = d(q);
            if (dp >= 0.f) b[m++] = p;
            if ((dp >= 0.f) != (dq >= 0.f)) {
                const float t = dp / (dp - dq);
                b[m++] = SDL_FPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        n = m;
        for (int i = 0; i < n; ++i) a[i] = b[i];
    };
    clip([](const SDL_FPoint& p) { return p.x; });
    clip([w](const SDL_FPoint& p) { return w - p.x; });
    clip([](const SDL_FPoint& p) { return p.y; });
    clip([h](const SDL_FPoint& p) { return h - p.y; });
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& p = a[i];
        const SDL_FPoint& q = a[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) * 0.5;
}

SDL_Texture* texture_from_surface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, std::string fallback_font)
    : renderer_(renderer), fallback_font_(std::move(fallback_font)) {
    ttf_ready_ = TTF_Init() == 0;
    if (!ttf_ready_) eng::log_tag("desktop", "text drawing is off: %s", TTF_GetError());
}

FrameRenderer::~FrameRenderer() {
    for (auto& entry : images_)
        if (entry.second) SDL_DestroyTexture(entry.second);
    for (auto& entry : stand_ins_) SDL_DestroyTexture(entry.second);
    for (auto& entry : texts_) SDL_DestroyTexture(entry.second.texture);
    for (auto& entry : fonts_)
        if (entry.second) TTF_CloseFont(entry.second);
    if (soft_dot_) SDL_DestroyTexture(soft_dot_);
    if (ttf_ready_) TTF_Quit();
}

void FrameRenderer::begin_tree() {
    const eng::Size view = eng::Director::instance().window_size();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = static_cast<int>(view.width);
        h = static_cast<int>(view.height);
    }
    output_w_ = static_cast<float>(w);
    output_h_ = static_cast<float>(h);
    scale_x_ = view.width > 0.f ? static_cast<float>(w) / view.width : 1.f;
    scale_y_ = view.height > 0.f ? static_cast<float>(h) / view.height : 1.f;
    view_height_ = view.height;
}

void FrameRenderer::draw_frame() {
    ++frame_;
    stats_ = DrawStats();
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
    forget_unused_text();
    in_frame_ = false;
}

void FrameRenderer::draw_tree(const eng::Node* root) {
    if (!in_frame_) stats_ = DrawStats();
    begin_tree();
    if (root) draw_node(root, 1.f);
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

void FrameRenderer::draw_quad(SDL_Texture* texture, const eng::Affine& world, const eng::Rect& r, float u0,
                              float v0, float u1, float v1, SDL_Color color) {
    const eng::Vec2 corners[4] = {{r.min_x(), r.min_y()}, {r.max_x(), r.min_y()},
                                  {r.max_x(), r.max_y()}, {r.min_x(), r.max_y()}};
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{to_pixels(world.apply(corners[i])), color, uv[i]};
    const SDL_FPoint at[4] = {v[0].position, v[1].position, v[2].position, v[3].position};
    count_quad(at);
    // Four triangles around the centre: SDL's software renderer takes two
    // triangles that form a rectangle for a plain copy and then loses a
    // quarter turn of the texture.
    v[4] = SDL_Vertex{to_pixels(world.apply(eng::Vec2(r.mid_x(), r.mid_y()))), color,
                      SDL_FPoint{(u0 + u1) * 0.5f, (v0 + v1) * 0.5f}};
    static const int indices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, texture, v, 5, indices, 12);
}

void FrameRenderer::count_quad(const SDL_FPoint (&corners)[4]) {
    const double area = clipped_area(corners, 4, output_w_, output_h_);
    if (area <= 0.0) return;
    ++stats_.quads;
    stats_.pixels += area;
}

void FrameRenderer::draw_image(const eng::Node* node, eng::Texture* texture, float opacity) {
    if (!texture) return;
    SDL_Texture* t = image_texture(texture);
    if (!t) return;
    eng::Size size = node->content_size();
    if (size.width <= 0.f || size.height <= 0.f) size = texture->size();
    draw_quad(t, node->node_to_world_transform(), eng::Rect(0.f, 0.f, size.width, size.height), 0.f, 0.f, 1.f,
              1.f, tint(node, opacity));
}

SDL_Texture* FrameRenderer::image_texture(eng::Texture* texture) {
    const std::string& path = texture->path();
    if (!path.empty()) {
        auto it = images_.find(path);
        if (it == images_.end()) {
            SDL_Texture* loaded = IMG_LoadTexture(renderer_, path.c_str());
            if (loaded)
                SDL_SetTextureBlendMode(loaded, SDL_BLENDMODE_BLEND);
            else
                eng::Assets::instance().report_unreadable(texture->file(), IMG_GetError());
            it = images_.emplace(path, loaded).first;
        }
        if (it->second) return it->second;
    }
    return stand_in_texture(texture->file(), texture->size());
}

SDL_Texture* FrameRenderer::stand_in_texture(const std::string& file, const eng::Size& size) {
    const int w = std::clamp(static_cast<int>(std::lround(size.width)), 1, kMaxTextureSide);
    const int h = std::clamp(static_cast<int>(std::lround(size.height)), 1, kMaxTextureSide);
    const std::string key = file + '\n' + std::to_string(w) + 'x' + std::to_string(h);
    auto it = stand_ins_.find(key);
    if (it != stand_ins_.end()) return it->second;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const eng::Color3B fill = stand_in_fill(file);
    const eng::Color3B edge = stand_in_outline(file);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, edge.r, edge.g, edge.b, 255));
    const SDL_Rect inner{kStandInOutline, kStandInOutline, w - 2 * kStandInOutline, h - 2 * kStandInOutline};
    if (inner.w > 0 && inner.h > 0)
        SDL_FillRect(surface, &inner, SDL_MapRGBA(surface->format, fill.r, fill.g, fill.b, 255));
    if (TTF_Font* f = font(fallback_font_, kStandInNameSize)) {
        if (SDL_Surface* name = TTF_RenderUTF8_Blended(f, file.c_str(), SDL_Color{255, 255, 255, 255})) {
            SDL_Rect at{kStandInOutline + 2, kStandInOutline + 1, name->w, name->h};
            SDL_Rect clip{kStandInOutline, kStandInOutline, std::max(0, inner.w), std::max(0, inner.h)};
            SDL_SetClipRect(surface, &clip);
            SDL_BlitSurface(name, nullptr, surface, &at);
            SDL_FreeSurface(name);
        }
    }
    SDL_Texture* texture = texture_from_surface(renderer_, surface);
    stand_ins_.emplace(key, texture);
    return texture;
}

TTF_Font* FrameRenderer::font(const std::string& path, int pixel_size) {
    if (!ttf_ready_ || path.empty()) return nullptr;
    const auto key = std::make_pair(path, pixel_size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixel_size);
    if (!f && !font_reported_[path]) {
        font_reported_[path] = true;
        eng::log_tag("desktop", "cannot open font %s: %s", path.c_str(), TTF_GetError());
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
            if (s) {
                entry.width = s->w;
                entry.height = s->h;
                entry.texture = texture_from_surface(renderer_, s);
            }
        }
        it = texts_.emplace(key, entry).first;
    }
    CachedText& cached = it->second;
    cached.last_used = frame_;
    if (!cached.texture) return;

    const float tw = static_cast<float>(cached.width) / k;
    const float th = static_cast<float>(cached.height) / k;
    const eng::Size& box = label->content_size();
    float x = (box.width - tw) * 0.5f;
    float y = (box.height - th) * 0.5f;
    if (boxed) {
        if (label->h_align() == eng::TextHAlign::left) x = 0.f;
        if (label->h_align() == eng::TextHAlign::right) x = box.width - tw;
        if (label->v_align() == eng::TextVAlign::top) y = box.height - th;
        if (label->v_align() == eng::TextVAlign::bottom) y = 0.f;
    }
    draw_quad(cached.texture, world, eng::Rect(x, y, tw, th), 0.f, 0.f, 1.f, 1.f, tint(label, opacity));
}

void FrameRenderer::draw_progress(const eng::ProgressTimer* timer, float opacity) {
    const eng::Sprite* sprite = timer->sprite();
    if (!sprite || !sprite->texture()) return;
    SDL_Texture* t = image_texture(sprite->texture());
    const eng::Size size = timer->content_size();
    if (!t || size.width <= 0.f || size.height <= 0.f) return;
    const eng::Affine world = timer->node_to_world_transform();
    const SDL_Color color = tint(timer, opacity * static_cast<float>(sprite->opacity()) / 255.f);

    if (timer->type() == eng::ProgressTimer::Type::bar) {
        const eng::Rect r = timer->visible_rect();
        if (r.size.width <= 0.f || r.size.height <= 0.f) return;
        draw_quad(t, world, r, r.min_x() / size.width, 1.f - r.max_y() / size.height, r.max_x() / size.width,
                  1.f - r.min_y() / size.height, color);
        return;
    }
    // Radial: a sweep clockwise from twelve o'clock around the midpoint.
    const float fraction = timer->percentage() / 100.f;
    if (fraction <= 0.f) return;
    if (fraction >= 1.f) {
        draw_quad(t, world, eng::Rect(0.f, 0.f, size.width, size.height), 0.f, 0.f, 1.f, 1.f, color);
        return;
    }
    const eng::Vec2 c(timer->midpoint().x * size.width, timer->midpoint().y * size.height);
    auto vertex = [&](const eng::Vec2& p) {
        return SDL_Vertex{to_pixels(world.apply(p)), color, SDL_FPoint{p.x / size.width, 1.f - p.y / size.height}};
    };
    std::vector<SDL_Vertex> v{vertex(c)};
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
    std::vector<int> indices;
    double area = 0.0;
    for (int i = 1; i <= steps; ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
        const SDL_FPoint fan[3] = {v[0].position, v[i].position, v[i + 1].position};
        area += clipped_area(fan, 3, output_w_, output_h_);
    }
    if (area > 0.0) {
        ++stats_.quads;
        stats_.pixels += area;
    }
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

SDL_Texture* FrameRenderer::particle_texture(const std::string& file) {
    if (!file.empty()) {
        const std::string path = eng::Assets::instance().find(file);
        if (!path.empty()) {
            auto it = images_.find(path);
            if (it == images_.end()) {
                SDL_Texture* loaded = IMG_LoadTexture(renderer_, path.c_str());
                if (loaded) SDL_SetTextureBlendMode(loaded, SDL_BLENDMODE_BLEND);
                it = images_.emplace(path, loaded).first;
            }
            if (it->second) return it->second;
        }
    }
    if (!soft_dot_) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSoftDotSide, kSoftDotSide, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        const float half = kSoftDotSide * 0.5f;
        for (int y = 0; y < kSoftDotSide; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < kSoftDotSide; ++x) {
                const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
                const float a = std::clamp(1.f - d, 0.f, 1.f);
                row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(std::lround(a * a * 255.f)));
            }
        }
        soft_dot_ = texture_from_surface(renderer_, s);
    }
    return soft_dot_;
}

void FrameRenderer::draw_particles(const eng::ParticleSystem* system, float opacity) {
    const std::size_t n = system->particle_count();
    if (n == 0) return;
    SDL_Texture* t = particle_texture(system->config().texture_file);
    if (!t) return;
    const eng::Affine world = system->node_to_world_transform();
    const float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const eng::Color3B& tint_color = system->color();
    std::vector<SDL_Vertex> v;
    std::vector<int> indices;
    v.reserve(n * 4);
    indices.reserve(n * 6);
    const eng::Particle* particles = system->particles();
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Particle& p = particles[i];
        const eng::Vec2 centre = world.apply(p.position);
        const float half = std::max(0.5f, p.size * scale * 0.5f);
        auto channel = [](float value, std::uint8_t by) {
            return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * static_cast<float>(by)));
        };
        const SDL_Color color{channel(p.color.r, tint_color.r), channel(p.color.g, tint_color.g),
                              channel(p.color.b, tint_color.b), channel(p.color.a * opacity, 255)};
        const int base = static_cast<int>(v.size());
        const eng::Vec2 corners[4] = {{centre.x - half, centre.y - half}, {centre.x + half, centre.y - half},
                                      {centre.x + half, centre.y + half}, {centre.x - half, centre.y + half}};
        const SDL_FPoint uv[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
        for (int c = 0; c < 4; ++c) v.push_back(SDL_Vertex{to_pixels(corners[c]), color, uv[c]});
        const SDL_FPoint at[4] = {v[base].position, v[base + 1].position, v[base + 2].position, v[base + 3].position};
        count_quad(at);
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void FrameRenderer::forget_unused_text() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.last_used + kTextKeepFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
