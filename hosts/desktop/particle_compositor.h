#pragma once
// Particles on the software renderer. SDL draws each particle there as a
// copy of its own, scaled, tinted and blended pixel by pixel in generic
// code, some hundred times the cost of a plain copy of as many pixels: the
// title's smoke alone took longer than the rest of the frame. Here the
// pixels under one system's particles are read back once, the particles
// are blended over them in order with SDL's own arithmetic (the nearest
// texel, tint, then blend, each step rounded down as SDL rounds it), and
// the result goes back as one plain copy: the same pixels, several times
// faster.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace desktop {

// An image's pixels as 0xAARRGGBB, row by row from the top.
struct Pixels {
    std::vector<std::uint32_t> argb;
    int width = 0, height = 0;
};

// One particle: a square in window pixels (y down) and its colour.
struct ParticleQuad {
    float x0, y0, x1, y1;
    SDL_Color color;
};

class ParticleCompositor {
public:
    // The renderer is not owned and must outlive this object.
    explicit ParticleCompositor(SDL_Renderer* renderer);
    ~ParticleCompositor();
    ParticleCompositor(const ParticleCompositor&) = delete;
    ParticleCompositor& operator=(const ParticleCompositor&) = delete;

    // Blends the quads over what the renderer shows, in order, each showing
    // the image tinted by its colour, clipped to an output of width x height
    // pixels. False when nothing was drawn.
    bool draw(const Pixels& image, const std::vector<ParticleQuad>& quads, int width, int height);

private:
    bool make_room(int w, int h);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    std::vector<int> columns_;
    std::vector<std::uint32_t> tinted_;  // the image tinted for one particle
};

}  // namespace desktop
