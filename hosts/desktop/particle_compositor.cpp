#include "hosts/desktop/particle_compositor.h"

#include <algorithm>
#include <cmath>

#include "hosts/desktop/quad_painter.h"

namespace desktop {
namespace {

constexpr float kByte = 1.f / 255.f;

Uint32 to_byte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<Uint32>(v * 255.f + 0.5f);
}

// The texel a pixel centre falls on, along a span [s0, s1) showing n texels.
int nearest_texel(int pixel, float s0, float s1, int n) {
    return std::clamp(static_cast<int>((static_cast<float>(pixel) + 0.5f - s0) / (s1 - s0) * static_cast<float>(n)),
                      0, n - 1);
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
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, texture_w_,
                                 texture_h_);
    if (!texture_) {
        texture_w_ = texture_h_ = 0;
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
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
    sum_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 0.f);

    for (const ParticleQuad& q : quads) {
        const int x0 = std::max(pixel_edge(q.x0), bx0), x1 = std::min(pixel_edge(q.x1), bx1);
        const int y0 = std::max(pixel_edge(q.y0), by0), y1 = std::min(pixel_edge(q.y1), by1);
        if (x0 >= x1 || y0 >= y1 || q.color.a == 0) continue;
        columns_.resize(static_cast<std::size_t>(x1 - x0));
        for (int x = x0; x < x1; ++x) columns_[x - x0] = nearest_texel(x, q.x0, q.x1, image.width);
        const float r = q.color.r * kByte, g = q.color.g * kByte, b = q.color.b * kByte;
        const float a = q.color.a * kByte;
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row = &image.argb[static_cast<std::size_t>(nearest_texel(y, q.y0, q.y1, image.height)) *
                                                   static_cast<std::size_t>(image.width)];
            float* out = &sum_[(static_cast<std::size_t>(y - by0) * w + static_cast<std::size_t>(x0 - bx0)) * 4u];
            for (int i = 0; i < x1 - x0; ++i, out += 4) {
                const std::uint32_t t = row[columns_[i]];
                const float sa = static_cast<float>(t >> 24) * a * kByte;
                if (sa <= 0.f) continue;
                const float keep = 1.f - sa;
                out[0] = static_cast<float>((t >> 16) & 0xffu) * r * kByte * sa + out[0] * keep;
                out[1] = static_cast<float>((t >> 8) & 0xffu) * g * kByte * sa + out[1] * keep;
                out[2] = static_cast<float>(t & 0xffu) * b * kByte * sa + out[2] * keep;
                out[3] = sa + out[3] * keep;
            }
        }
    }

    // Handed over with straight alpha, as SDL blends.
    const SDL_Rect area{0, 0, w, h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<std::size_t>(y) * pitch);
        const float* in = &sum_[static_cast<std::size_t>(y) * w * 4u];
        for (int x = 0; x < w; ++x, in += 4) {
            const Uint32 alpha = to_byte(in[3]);
            if (alpha == 0) {
                row[x] = 0;
                continue;
            }
            const float unmix = 1.f / in[3];
            row[x] = alpha << 24 | to_byte(in[0] * unmix) << 16 | to_byte(in[1] * unmix) << 8 | to_byte(in[2] * unmix);
        }
    }
    SDL_UnlockTexture(texture_);
    const SDL_Rect dst{bx0, by0, w, h};
    return SDL_RenderCopy(renderer_, texture_, &area, &dst) == 0;
}

}  // namespace desktop
