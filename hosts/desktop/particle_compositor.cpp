#include "hosts/desktop/particle_compositor.h"

#include <algorithm>
#include <cmath>

#include "hosts/desktop/quad_painter.h"

namespace desktop {
namespace {

// x / 255 rounded down, exact for every product of two bytes.
inline Uint32 div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's own arithmetic for a tinted, blended copy, so the result is what
// it draws particle by particle: the texel tinted, its colour multiplied
// by its alpha, each step rounded down; then blended over.
inline Uint32 tinted(Uint32 t, Uint32 mr, Uint32 mg, Uint32 mb, Uint32 ma) {
    const Uint32 a = div255((t >> 24) * ma);
    Uint32 r = div255(((t >> 16) & 0xffu) * mr), g = div255(((t >> 8) & 0xffu) * mg), b = div255((t & 0xffu) * mb);
    // At full alpha the multiplication would change nothing, so it is skipped.
    if (a < 255) {
        r = div255(r * a);
        g = div255(g * a);
        b = div255(b * a);
    }
    return a << 24 | r << 16 | g << 8 | b;
}

// Expects s with its colour already multiplied by its alpha, as tinted returns it. Each channel of
// s is then at most its alpha and the kept part of d at most 255 minus that alpha, so no sum
// passes 255 and carries into the next channel. For s = 0x80800000 over white, keep is 127 and the
// result is red 255, green 127, blue 127.
inline Uint32 over(Uint32 s, Uint32 d) {
    const Uint32 keep = 255 - (s >> 24);
    const Uint32 r = ((s >> 16) & 0xffu) + div255(keep * ((d >> 16) & 0xffu));
    const Uint32 g = ((s >> 8) & 0xffu) + div255(keep * ((d >> 8) & 0xffu));
    const Uint32 b = (s & 0xffu) + div255(keep * (d & 0xffu));
    return 0xff000000u | r << 16 | g << 8 | b;
}

// The texel a pixel centre falls on, along a span [s0, s1) showing n texels.
int nearest_texel(int pixel, float s0, float s1, int n) {
    return std::clamp(static_cast<int>((static_cast<float>(pixel) + 0.5f - s0) / (s1 - s0) * static_cast<float>(n)), 0,
                      n - 1);
}

}  // namespace

ParticleCompositor::ParticleCompositor(SDL_Renderer* renderer) : renderer_(renderer) {}

ParticleCompositor::~ParticleCompositor() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool ParticleCompositor::make_room(int w, int h) {
    if (texture_ && w <= texture_w_ && h <= texture_h_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_w_ = std::max(w, texture_w_);
    texture_h_ = std::max(h, texture_h_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texture_w_, texture_h_);
    if (!texture_) {
        texture_w_ = texture_h_ = 0;
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return true;
}

bool ParticleCompositor::draw(const Pixels& image, const std::vector<ParticleQuad>& quads, int width, int height) {
    if (quads.empty() || image.width <= 0 || image.height <= 0) return false;
    // The box of the window's pixels that the quads cover.
    int bx0 = width, by0 = height, bx1 = 0, by1 = 0;
    for (const ParticleQuad& q : quads) {
        const int x0 = std::max(pixel_edge(q.x0), 0), x1 = std::min(pixel_edge(q.x1), width);
        const int y0 = std::max(pixel_edge(q.y0), 0), y1 = std::min(pixel_edge(q.y1), height);
        if (x0 >= x1 || y0 >= y1 || q.color.a == 0) continue;
        bx0 = std::min(bx0, x0);
        by0 = std::min(by0, y0);
        bx1 = std::max(bx1, x1);
        by1 = std::max(by1, y1);
    }
    if (bx0 >= bx1 || by0 >= by1) return false;
    const int w = bx1 - bx0, h = by1 - by0;
    if (!make_room(w, h)) return false;

    // What the window shows there now, blended over in place.
    const SDL_Rect area{0, 0, w, h};
    const SDL_Rect box{bx0, by0, w, h};
    // Copies land in the viewport, but SDL reads pixels at the target's own
    // coordinates.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    const SDL_Rect read{bx0 + viewport.x, by0 + viewport.y, w, h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
    if (SDL_RenderReadPixels(renderer_, &read, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) != 0) {
        SDL_UnlockTexture(texture_);
        return false;
    }
    for (const ParticleQuad& q : quads) {
        const int x0 = std::max(pixel_edge(q.x0), bx0), x1 = std::min(pixel_edge(q.x1), bx1);
        const int y0 = std::max(pixel_edge(q.y0), by0), y1 = std::min(pixel_edge(q.y1), by1);
        if (x0 >= x1 || y0 >= y1 || q.color.a == 0) continue;
        columns_.resize(static_cast<std::size_t>(x1 - x0));
        for (int x = x0; x < x1; ++x) columns_[x - x0] = nearest_texel(x, q.x0, q.x1, image.width);
        const Uint32 mr = q.color.r, mg = q.color.g, mb = q.color.b, ma = q.color.a;
        // A particle larger than its image tints each texel once.
        const std::size_t texels = image.argb.size();
        const bool table = texels <= static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
        if (table) {
            tinted_.resize(texels);
            for (std::size_t i = 0; i < texels; ++i) tinted_[i] = tinted(image.argb[i], mr, mg, mb, ma);
        }
        const std::uint32_t* source = table ? tinted_.data() : image.argb.data();
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row = source + static_cast<std::size_t>(nearest_texel(y, q.y0, q.y1, image.height)) *
                                                    static_cast<std::size_t>(image.width);
            Uint32* out =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::size_t>(y - by0) * pitch) +
                (x0 - bx0);
            for (int i = 0; i < x1 - x0; ++i) {
                const Uint32 s = table ? row[columns_[i]] : tinted(row[columns_[i]], mr, mg, mb, ma);
                if ((s >> 24) != 0) out[i] = over(s, out[i]);
            }
        }
    }
    SDL_UnlockTexture(texture_);
    return SDL_RenderCopy(renderer_, texture_, &area, &box) == 0;
}

}  // namespace desktop
