#pragma once
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float min_x() const { return origin.x; }
    float max_x() const { return origin.x + size.width; }
    float min_y() const { return origin.y; }
    float max_y() const { return origin.y + size.height; }
    float mid_x() const { return origin.x + size.width * 0.5f; }
    float mid_y() const { return origin.y + size.height * 0.5f; }
    // Inclusive of every edge.
    bool contains_point(const Vec2& p) const;
    // True unless one lies wholly left of, right of, above or below the
    // other: rectangles that only touch along an edge or a corner intersect.
    bool intersects_rect(const Rect& other) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4F {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: first other, then this.
    Affine concat(const Affine& other) const;
    Affine inverse() const;
    // Axis-aligned box of the transformed rectangle.
    Rect apply(const Rect& r) const;
};

}  // namespace eng
