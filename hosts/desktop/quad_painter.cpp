#include "hosts/desktop/quad_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {
namespace {

constexpr float kDegreesPerRadian = 57.2957795131f;
// How far from a right angle a quad's sides may be for a turned copy.
constexpr float kRightAngleTolerance = 1e-3f;

// Pixel edges are held within this of zero, far outside any window, so
// that the difference of two always fits an int.
constexpr float kEdgeLimit = 536870912.f;  // 2^29

// Texel coordinate of pixel edge d, on a span [d0, d1) showing [s0, s1).
float texel_at(float s0, float s1, int d0, int d1, int d) {
    return s0 + (s1 - s0) * static_cast<float>(d - d0) / static_cast<float>(d1 - d0);
}

SDL_Rect texel_rect(const Image& image, float x0, float y0, float x1, float y1) {
    const int sx0 = std::clamp(static_cast<int>(std::lround(x0)), 0, image.width - 1);
    const int sy0 = std::clamp(static_cast<int>(std::lround(y0)), 0, image.height - 1);
    const int sx1 = std::clamp(static_cast<int>(std::lround(x1)), sx0 + 1, image.width);
    const int sy1 = std::clamp(static_cast<int>(std::lround(y1)), sy0 + 1, image.height);
    return SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
}

}  // namespace

int pixel_edge(float x) {
    const float edge = std::ceil(x - 0.5f);
    if (!(edge > -kEdgeLimit)) return -static_cast<int>(kEdgeLimit);  // NaN too
    if (edge > kEdgeLimit) return static_cast<int>(kEdgeLimit);
    return static_cast<int>(edge);
}

double clipped_area(const SDL_FPoint* corners, int count, float w, float h) {
    // Sutherland-Hodgman against each edge of the window, then the shoelace
    // formula. Four clips add at most four corners.
    SDL_FPoint a[12], b[12];
    int n = std::min(count, 8);
    for (int i = 0; i < n; ++i) a[i] = corners[i];
    auto clip = [&](auto inside) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_FPoint& p = a[i];
            const SDL_FPoint& q = a[(i + 1) % n];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0.f) b[m++] = p;
            if ((dp >= 0.f) != (dq >= 0.f)) {
                const float t = dp / (dp - dq);
                b[m++] = SDL_FPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        n = m;
        std::copy(b, b + n, a);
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

Uint32 target_pixel_format(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0) {
        // The software renderer draws into the window's surface.
        if (SDL_Window* window = SDL_RenderGetWindow(renderer))
            if (SDL_Surface* surface = SDL_GetWindowSurface(window))
                if (surface->format->BytesPerPixel == 4) return surface->format->format;
    }
    return SDL_PIXELFORMAT_RGB888;
}

QuadPainter::QuadPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    opaque_format_ = target_pixel_format(renderer);
}

void QuadPainter::set_output(float width, float height) {
    width_ = width;
    height_ = height;
}

void QuadPainter::prepare(SDL_Texture* texture) const {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The software renderer's triangles always sampled the nearest texel.
    if (software_) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

void QuadPainter::count_geometry(int quads, double pixels) {
    ++stats_.calls;
    stats_.quads += quads;
    stats_.pixels += pixels;
}

void QuadPainter::draw(const Image& image, const SDL_FPoint (&c)[4], const ImageRegion& region, SDL_Color tint) {
    if (!image.texture || tint.a == 0 || image.width <= 0 || image.height <= 0) return;
    const double area = clipped_area(c, 4, width_, height_);
    if (!(area > 0.0)) return;
    // Along the image's width, and from its bottom to its top.
    const SDL_FPoint u{c[1].x - c[0].x, c[1].y - c[0].y};
    const SDL_FPoint v{c[3].x - c[0].x, c[3].y - c[0].y};
    SDL_Texture* t = image.texture;
    bool drawn = false;
    if (u.y == 0.f && v.x == 0.f && u.x > 0.f && v.y < 0.f) {
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_SetTextureBlendMode(t, image.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        drawn = copy_upright(image, SDL_FPoint{c[0].x, c[3].y}, SDL_FPoint{c[1].x, c[0].y}, region);
    } else if (std::fabs(u.x * v.x + u.y * v.y) <= kRightAngleTolerance * std::hypot(u.x, u.y) * std::hypot(v.x, v.y)) {
        // Turned copies need blending: the corners around the turned image
        // are transparent.
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        copy_turned(image, c, region);
        drawn = true;
    } else {
        triangles(image, c, region, tint);
        drawn = true;
    }
    if (!drawn) return;
    ++stats_.calls;
    ++stats_.quads;
    stats_.pixels += area;
}

bool QuadPainter::copy_upright(const Image& image, const SDL_FPoint& low, const SDL_FPoint& high,
                               const ImageRegion& r) {
    const int x0 = pixel_edge(low.x), x1 = pixel_edge(high.x);
    const int y0 = pixel_edge(low.y), y1 = pixel_edge(high.y);
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, static_cast<int>(std::lround(width_)));
    const int cy0 = std::max(y0, 0), cy1 = std::min(y1, static_cast<int>(std::lround(height_)));
    if (cx0 >= cx1 || cy0 >= cy1) return false;
    // The renderer is given the part inside the window only: the software
    // one scales a quad that crosses the window's edge through a surface of
    // its own, every time.
    const float s0 = r.u0 * image.width, s1 = r.u1 * image.width;
    const float t0 = r.v0 * image.height, t1 = r.v1 * image.height;
    const SDL_Rect src = texel_rect(image, texel_at(s0, s1, x0, x1, cx0), texel_at(t0, t1, y0, y1, cy0),
                                    texel_at(s0, s1, x0, x1, cx1), texel_at(t0, t1, y0, y1, cy1));
    const SDL_Rect dst{cx0, cy0, cx1 - cx0, cy1 - cy0};
    return SDL_RenderCopy(renderer_, image.texture, &src, &dst) == 0;
}

void QuadPainter::copy_turned(const Image& image, const SDL_FPoint (&c)[4], const ImageRegion& r) {
    const SDL_FPoint u{c[1].x - c[0].x, c[1].y - c[0].y};
    const SDL_FPoint v{c[3].x - c[0].x, c[3].y - c[0].y};
    const float w = std::hypot(u.x, u.y), h = std::hypot(v.x, v.y);
    const SDL_FPoint centre{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    // Pixel y grows downwards, so a positive angle turns clockwise, as the
    // engine's rotation does. The image's top-to-bottom runs along -v; when
    // that is not a quarter turn clockwise from u, the image is mirrored.
    const double angle = std::atan2(u.y, u.x) * kDegreesPerRadian;
    const bool mirrored = u.x * -v.y - u.y * -v.x < 0.f;
    const SDL_Rect src =
        texel_rect(image, r.u0 * image.width, r.v0 * image.height, r.u1 * image.width, r.v1 * image.height);
    const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    SDL_RenderCopyExF(renderer_, image.texture, &src, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

void QuadPainter::triangles(const Image& image, const SDL_FPoint (&c)[4], const ImageRegion& r, SDL_Color tint) {
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, 255);
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    const SDL_FPoint uv[4] = {{r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}, {r.u0, r.v0}};
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{c[i], tint, uv[i]};
    // Four triangles around the centre: SDL's software renderer takes two
    // triangles that form a rectangle for a plain copy and then loses a
    // quarter turn of the texture.
    v[4] = SDL_Vertex{SDL_FPoint{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f}, tint,
                      SDL_FPoint{(r.u0 + r.u1) * 0.5f, (r.v0 + r.v1) * 0.5f}};
    static const int indices[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, image.texture, v, 5, indices, 12);
}

}  // namespace desktop
