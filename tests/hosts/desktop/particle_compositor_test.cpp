// Particles blended in one pass come out as SDL draws them one by one.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hosts/desktop/particle_compositor.h"

namespace {

// Owns a pixel buffer and a software renderer that draws straight into it, so a test can read back
// what was drawn without a window.
class Surface {
public:
    explicit Surface(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        // Stays null when the surface could not be made, so checking the renderer alone covers
        // both steps.
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~Surface() {
        // The renderer draws into the surface, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // A gradient to blend over.
    void paint_background() {
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) {
                // Filled pixel by pixel; on a 100 x 100 surface the largest value is 99 * 2 = 198,
                // which still fits a Uint8.
                const SDL_Rect dot{x, y, 1, 1};
                SDL_FillRect(surface, &dot,
                             SDL_MapRGB(surface->format, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 2), 90));
            }
    }
    Uint32 at(int x, int y) const {
        // The pitch counts bytes, so a quarter of it is the row length in pixels: with a pitch of
        // 400, at(3, 2) reads index 203. The mask drops the top byte, which this format leaves
        // unused.
        return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xffffffu;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST(ParticleCompositor, BlendsAsTheRendererDoesParticleByParticle) {
    // An 8 x 8 image of every kind of alpha, and particles that overlap,
    // cross the edge and scale it by whole steps (so both sample the same
    // texels).
    desktop::Pixels image;
    image.width = image.height = 8;
    // 37 is odd, so the 64 texels get 64 different alphas, starting at 0 and wrapping past 255:
    // texel 7 gets 259 % 256 = 3.
    for (int i = 0; i < 64; ++i)
        image.argb.push_back(static_cast<std::uint32_t>((i * 37) % 256) << 24 |
                             static_cast<std::uint32_t>(i * 4) << 16 | 0x80u << 8 |
                             static_cast<std::uint32_t>(255 - i * 3));
    std::vector<desktop::ParticleQuad> quads;
    std::uint32_t seed = 7;
    // A fixed seed gives the same particles on each run. The low bits of such a generator repeat
    // quickly, so the result is taken from bit 8 upwards.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 40; ++i) {
        // 8, 16, 24 or 32 pixels, that is one to four times the image. Positions run from -10 to
        // 99, so some quads hang over an edge.
        const float side = 8.f * static_cast<float>(1 + next(4));
        const float x = static_cast<float>(next(110) - 10), y = static_cast<float>(next(110) - 10);
        // Every fifth particle has full alpha. The braces evaluate left to right, so the draws
        // happen in a fixed order.
        quads.push_back(desktop::ParticleQuad{
            x, y, x + side, y + side,
            SDL_Color{static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)), static_cast<Uint8>(next(256)),
                      static_cast<Uint8>(i % 5 == 0 ? 255 : next(256))}});
    }

    Surface composited(100, 100), one_by_one(100, 100);
    ASSERT_NE(composited.renderer, nullptr) << SDL_GetError();
    ASSERT_NE(one_by_one.renderer, nullptr) << SDL_GetError();
    composited.paint_background();
    one_by_one.paint_background();
    {
        desktop::ParticleCompositor compositor(composited.renderer);
        ASSERT_TRUE(compositor.draw(image, quads, 100, 100));
        // Presenting flushes queued drawing into the surface, which at() reads directly.
        SDL_RenderPresent(composited.renderer);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(one_by_one.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    ASSERT_NE(texture, nullptr);
    SDL_UpdateTexture(texture, nullptr, image.argb.data(), 8 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (const desktop::ParticleQuad& q : quads) {
        // The tint and alpha belong to the texture, not to the copy, so they are set again before
        // each particle.
        SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(texture, q.color.a);
        // The corners are whole numbers, so the casts lose nothing.
        const SDL_Rect dst{static_cast<int>(q.x0), static_cast<int>(q.y0), static_cast<int>(q.x1 - q.x0),
                           static_cast<int>(q.y1 - q.y0)};
        SDL_RenderCopy(one_by_one.renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(one_by_one.renderer);
    SDL_DestroyTexture(texture);

    // The first counts pixels, the second counts colour channels more than one step apart.
    // Channels are compared separately because 0x000100 and 0x0000ff are neighbours as numbers but
    // 255 apart in blue.
    int differ = 0, off_by_more = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Uint32 a = composited.at(x, y), b = one_by_one.at(x, y);
            if (a == b) continue;
            ++differ;
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu)) > 1)
                    ++off_by_more;
        }
    EXPECT_EQ(off_by_more, 0) << differ;
    EXPECT_LT(differ, 100);  // of 10000: rounding at most
}

// The return value tells whether anything was left to draw. It is false for an empty list, and for
// a list holding one quad that starts at x = 60 beyond a width of 50 and one with zero alpha.
TEST(ParticleCompositor, DrawsNothingOutsideTheOutput) {
    Surface s(50, 50);
    ASSERT_NE(s.renderer, nullptr);
    desktop::Pixels dot;
    dot.width = dot.height = 1;
    dot.argb = {0xffffffffu};
    desktop::ParticleCompositor compositor(s.renderer);
    EXPECT_FALSE(compositor.draw(dot, {}, 50, 50));
    EXPECT_FALSE(compositor.draw(dot,
                                 {{60.f, 10.f, 70.f, 20.f, SDL_Color{255, 255, 255, 255}},
                                  {10.f, 10.f, 20.f, 20.f, SDL_Color{255, 255, 255, 0}}},
                                 50, 50));
    // Runs from 45 to 70 and is cut at 50: the last pixel is white, while 44, just before its
    // corner, keeps the black of a new surface.
    EXPECT_TRUE(compositor.draw(dot, {{45.f, 45.f, 70.f, 70.f, SDL_Color{255, 255, 255, 255}}}, 50, 50));
    SDL_RenderPresent(s.renderer);
    EXPECT_EQ(s.at(49, 49), 0xffffffu);
    EXPECT_EQ(s.at(44, 44), 0u);
}

}  // namespace
