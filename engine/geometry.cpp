/*
 * Rectangle tests and the affine math that places one coordinate space inside another. concat()
 * chains transforms from the inside out, inverse() leads back in, and apply() on a rectangle gives
 * an upright box for hit tests. Nothing here keeps state.
 */
#include "geometry.h"

#include <algorithm>
#include <limits>

namespace eng {

bool Rect::contains_point(const Vec2& p) const {
    return p.x >= min_x() && p.x <= max_x() && p.y >= min_y() && p.y <= max_y();
}

bool Rect::intersects_rect(const Rect& o) const {
    return !(max_x() < o.min_x() || o.max_x() < min_x() || max_y() < o.min_y() || o.max_y() < min_y());
}

Affine Affine::concat(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    // The product of two floats is exact in double, so a very small scale is not rounded to zero
    // here.
    const double det = double(a) * d - double(b) * c;
    if (det == 0.0) {
        // A collapsed node (scale 0) has no inside: every point maps to NaN,
        // which no rectangle contains.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        Affine r;
        r.a = r.b = r.c = r.d = r.tx = r.ty = nan;
        return r;
    }
    Affine r;
    r.a = static_cast<float>(d / det);
    r.b = static_cast<float>(-b / det);
    r.c = static_cast<float>(-c / det);
    r.d = static_cast<float>(a / det);
    // Undoes the move too: with a 2, d 4, tx 10 and ty 20 the inverse has tx -5 and ty -5, so (12,
    // 24) goes back to (1, 1).
    r.tx = static_cast<float>((double(c) * ty - double(d) * tx) / det);
    r.ty = static_cast<float>((double(b) * tx - double(a) * ty) / det);
    return r;
}

Rect Affine::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2(r.min_x(), r.min_y())), apply(Vec2(r.max_x(), r.min_y())),
                       apply(Vec2(r.min_x(), r.max_y())), apply(Vec2(r.max_x(), r.max_y()))};
    // Turning or mirroring can make any corner the extreme one, so all four are compared and the
    // size does not come out negative.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng
