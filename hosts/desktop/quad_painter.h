#pragma once
// Puts images on the window as quads, the cheapest way the renderer has for
// each: an upright quad is a plain copy of its pixels (blended only where
// the image or its opacity needs it), a turned or mirrored rectangle is a
// turned copy, and only a skewed quad is drawn as triangles. A quad with
// nothing inside the window is not drawn at all. SDL's software renderer
// draws triangles pixel by pixel, many times slower than it copies.
//
// An upright copy covers the pixels whose centres lie inside the quad, as
// triangles do; a scaled copy samples the nearest texel on the software
// renderer, as its triangles did, and under the scale hint elsewhere.
#include <SDL.h>

#include "hosts/common/drawing/draw_backend.h"

namespace desktop {

// A texture and what is known of it: opaque means every pixel has full alpha.
struct Image {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;
};

// What has been drawn since the last reset: draw calls sent to the renderer,
// quads that reached the window and the pixels they covered, clipped to it
// (a full-window image is the window's pixel count once).
struct DrawStats {
    int calls = 0;
    int quads = 0;
    double pixels = 0.0;
};

// The image region a quad shows: (u0, v0) its top left, (u1, v1) its bottom
// right, as fractions of the image.
using ImageRegion = drawing::ImageRegion;

// The first pixel edge at or after a coordinate, by pixel centres: a span
// [a, b) covers the pixels whose centres lie in it, as triangles do. Held
// within 2^29 of zero (NaN at the low end), so spans never overflow.
int pixel_edge(float x);

// Area of a convex polygon (at most 8 corners) clipped to [0, w] x [0, h].
double clipped_area(const SDL_FPoint* corners, int count, float w, float h);

// The pixel format of what the renderer draws into, when it can tell (the
// software renderer's window surface), else 32-bit RGB without alpha.
Uint32 target_pixel_format(SDL_Renderer* renderer);

class QuadPainter {
public:
    // The renderer is not owned and must outlive this object.
    explicit QuadPainter(SDL_Renderer* renderer);

    // The size of the output in pixels, for clipping.
    void set_output(float width, float height);
    void reset_stats() { stats_ = DrawStats(); }
    const DrawStats& stats() const { return stats_; }

    // Corners in window pixels, in this order: the image's bottom left,
    // bottom right, top right, top left; a parallelogram. The tint's alpha
    // is the opacity.
    void draw(const Image& image, const SDL_FPoint (&corners)[4], const ImageRegion& region, SDL_Color tint);

    // For geometry drawn elsewhere (particles, sweeps): counts one call and
    // the quads and pixels it covered.
    void count_geometry(int quads, double pixels);

    // The software renderer, which draws triangles pixel by pixel.
    bool software() const { return software_; }
    // The format opaque images draw fastest from: the target's own.
    Uint32 opaque_format() const { return opaque_format_; }
    // Sets up a new texture for this painter (nearest sampling on the
    // software renderer).
    void prepare(SDL_Texture* texture) const;

private:
    // False when no pixel of it lies in the window.
    bool copy_upright(const Image& image, const SDL_FPoint& low, const SDL_FPoint& high, const ImageRegion& region);
    void copy_turned(const Image& image, const SDL_FPoint (&corners)[4], const ImageRegion& region);
    void triangles(const Image& image, const SDL_FPoint (&corners)[4], const ImageRegion& region, SDL_Color tint);

    SDL_Renderer* renderer_;
    bool software_ = false;
    Uint32 opaque_format_ = SDL_PIXELFORMAT_RGB888;
    float width_ = 1024.f, height_ = 768.f;
    DrawStats stats_;
};

}  // namespace desktop
