/*
 * Checks the arithmetic below drawing and touch: rectangles, affine transforms, bounding boxes and
 * the conversion between node and world space. The rectangle and transform tests need no engine
 * and use plain TEST, while those that build nodes derive from CoreTest to get a freshly reset
 * one. Most cases sit in tables with results worked out by hand, and the label or point of a
 * failing row is printed with it. None of the nodes is added to a scene, so the geometry has to
 * work without one running.
 */
#include <cmath>

#include "tests/engine/core_fixture.h"

namespace {

using eng::Rect;
using eng::Vec2;

struct ContainsCase {
    Vec2 point;
    bool inside;
};

// The rectangle covers x from 10 to 110 and y from 20 to 70, with the limits themselves included.
// The misses lie only 0.01 outside, so a strict comparison or a loose tolerance would both fail.
TEST(CoreGeometry, ContainsPointIsInclusiveOfEveryEdgeAndCorner) {
    const Rect r(10.f, 20.f, 100.f, 50.f);
    const ContainsCase cases[] = {
        {{10.f, 20.f}, true},     {{110.f, 70.f}, true},   {{110.f, 20.f}, true},   {{10.f, 70.f}, true},
        {{60.f, 20.f}, true},     {{110.f, 45.f}, true},   {{60.f, 45.f}, true},    {{9.99f, 45.f}, false},
        {{110.01f, 45.f}, false}, {{60.f, 19.99f}, false}, {{60.f, 70.01f}, false}, {{200.f, 200.f}, false},
    };
    for (const ContainsCase& c : cases) EXPECT_EQ(r.contains_point(c.point), c.inside) << c.point.x << "," << c.point.y;
}

// A second rectangle to hold against the square from 0 to 10. Sharing an edge or just a corner
// counts as a hit, and a gap of 0.01 does not: x = -5 with width 4.99 ends at -0.01.
struct IntersectCase {
    Rect other;
    bool hit;
    const char* what;
};

TEST(CoreGeometry, RectanglesIntersectUnlessOneLiesWhollyToOneSide) {
    const Rect r(0.f, 0.f, 10.f, 10.f);
    const IntersectCase cases[] = {
        {Rect(10.f, 0.f, 5.f, 5.f), true, "touches right edge"},
        {Rect(-5.f, 2.f, 5.f, 5.f), true, "touches left edge"},
        {Rect(2.f, 10.f, 5.f, 5.f), true, "touches top edge"},
        {Rect(2.f, -5.f, 5.f, 5.f), true, "touches bottom edge"},
        {Rect(10.f, 10.f, 5.f, 5.f), true, "touches top-right corner"},
        {Rect(-5.f, -5.f, 5.f, 5.f), true, "touches bottom-left corner"},
        {Rect(2.f, 2.f, 2.f, 2.f), true, "inside"},
        {Rect(-5.f, 3.f, 30.f, 2.f), true, "crosses"},
        {Rect(10.01f, 0.f, 5.f, 5.f), false, "right of"},
        {Rect(-5.f, 0.f, 4.99f, 5.f), false, "left of"},
        {Rect(0.f, 10.01f, 5.f, 5.f), false, "above"},
        {Rect(0.f, -5.f, 5.f, 4.99f), false, "below"},
        {Rect(10.01f, 10.01f, 5.f, 5.f), false, "off the corner"},
    };
    for (const IntersectCase& c : cases) {
        EXPECT_EQ(r.intersects_rect(c.other), c.hit) << c.what;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersects_rect(r), c.hit) << c.what << " (swapped)";
    }
}

// Both transforms can be inverted, with determinants 2 * 3 - 1 * (-0.5) = 6.5 and 0 * 0 - (-1) * 1
// = 1. A zero determinant would leave no way back from the result to p.
TEST(CoreGeometry, InverseUndoesConcatenatedTransform) {
    eng::Affine t;
    t.a = 2.f;
    t.b = 1.f;
    t.c = -0.5f;
    t.d = 3.f;
    t.tx = 7.f;
    t.ty = -4.f;
    eng::Affine u;
    u.a = 0.f;
    u.b = -1.f;
    u.c = 1.f;
    u.d = 0.f;
    u.tx = 10.f;
    const Vec2 p(3.f, 5.f);
    const Vec2 both = t.concat(u).apply(p);
    // Fixes the order of concat(): t.concat(u) applies u first and t second. These two do not
    // commute, so swapping them would give another point.
    const Vec2 stepwise = t.apply(u.apply(p));
    EXPECT_NEAR(both.x, stepwise.x, 1e-4);
    EXPECT_NEAR(both.y, stepwise.y, 1e-4);
    const Vec2 back = t.concat(u).inverse().apply(both);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scale_x, scale_y, rotation;
    Rect expected;
};

class CoreBoundingBox : public CoreTest {};

TEST_F(CoreBoundingBox, FollowsPositionAnchorScaleAndRotation) {
    // Each row is a 40x20 node at (100, 100). Centred, its box starts at (100 - 20, 100 - 10) =
    // (80, 90). A mirrored node still has a positive width, so its box runs from 60 to 100. At 45
    // degrees both sides become (40 + 20) * 0.7071 = 42.4264. The last row shows that scaling
    // comes before turning: 80x20 turned is 20x80, while the other order would give 40x40.
    const BoxCase cases[] = {
        {"plain", {0.f, 0.f}, 1.f, 1.f, 0.f, Rect(100.f, 100.f, 40.f, 20.f)},
        {"centred", {0.5f, 0.5f}, 1.f, 1.f, 0.f, Rect(80.f, 90.f, 40.f, 20.f)},
        {"top right anchor", {1.f, 1.f}, 1.f, 1.f, 0.f, Rect(60.f, 80.f, 40.f, 20.f)},
        {"centred, scaled 2", {0.5f, 0.5f}, 2.f, 2.f, 0.f, Rect(60.f, 80.f, 80.f, 40.f)},
        {"scaled x and y apart", {0.f, 0.f}, 2.f, 0.5f, 0.f, Rect(100.f, 100.f, 80.f, 10.f)},
        {"mirrored", {0.f, 0.f}, -1.f, 1.f, 0.f, Rect(60.f, 100.f, 40.f, 20.f)},
        {"collapsed", {0.5f, 0.5f}, 0.f, 0.f, 0.f, Rect(100.f, 100.f, 0.f, 0.f)},
        {"quarter turn about centre", {0.5f, 0.5f}, 1.f, 1.f, 90.f, Rect(90.f, 80.f, 20.f, 40.f)},
        // Clockwise: the right edge swings down below the anchor.
        {"quarter turn about corner", {0.f, 0.f}, 1.f, 1.f, 90.f, Rect(100.f, 60.f, 20.f, 40.f)},
        {"eighth turn", {0.5f, 0.5f}, 1.f, 1.f, 45.f, Rect(100.f - 21.2132f, 100.f - 21.2132f, 42.4264f, 42.4264f)},
        {"turned and scaled", {0.5f, 0.5f}, 2.f, 1.f, 90.f, Rect(90.f, 60.f, 20.f, 80.f)},
    };
    for (const BoxCase& c : cases) {
        eng::Node* node = node_at(100.f, 100.f, 40.f, 20.f);
        node->set_anchor_point(c.anchor);
        node->set_scale(c.scale_x, c.scale_y);
        node->set_rotation(c.rotation);
        // Opacity and visibility play no part.
        node->set_visible(false);
        node->set_opacity(0);
        const Rect box = node->bounding_box();
        // A tolerance is needed because the sine and cosine of a quarter turn are not exact in
        // floating point.
        EXPECT_NEAR(box.min_x(), c.expected.min_x(), 1e-3) << c.what;
        EXPECT_NEAR(box.min_y(), c.expected.min_y(), 1e-3) << c.what;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

TEST_F(CoreBoundingBox, WorldConversionWalksEveryAncestor) {
    eng::Node* outer = node_at(100.f, 50.f, 200.f, 200.f);
    eng::Node* inner = node_at(10.f, 20.f, 50.f, 50.f);
    // The parent's scale applies to the child's position as well as to the point inside it, so the
    // local point (5, 5) ends at (100 + 2 * 15, 50 + 2 * 25) = (130, 100).
    outer->set_scale(2.f);
    outer->add_child(inner);
    const Vec2 world = inner->convert_to_world_space(Vec2(5.f, 5.f));
    EXPECT_NEAR(world.x, 100.f + 2.f * (10.f + 5.f), 1e-4);
    EXPECT_NEAR(world.y, 50.f + 2.f * (20.f + 5.f), 1e-4);
    // The way back must undo each step in reverse order and return the point it started from.
    const Vec2 local = inner->convert_to_node_space(world);
    EXPECT_NEAR(local.x, 5.f, 1e-4);
    EXPECT_NEAR(local.y, 5.f, 1e-4);
}

TEST_F(CoreBoundingBox, SpritesAreCentredAndSizedByTheirImage) {
    eng::Sprite* sprite = eng::Sprite::create("core_unknown_image.png");
    sprite->set_position(100.f, 100.f);
    EXPECT_EQ(sprite->anchor_point(), Vec2(0.5f, 0.5f));
    // This image name yields a square of side kStandInSide, and image_file() still reports the
    // name that was asked for. With the anchor in the middle, the box starts half a side to the
    // left of the position.
    EXPECT_EQ(sprite->content_size(), eng::Size(eng::kStandInSide, eng::kStandInSide));
    EXPECT_EQ(sprite->bounding_box().min_x(), 100.f - eng::kStandInSide / 2.f);
    EXPECT_EQ(sprite->image_file(), "core_unknown_image.png");
}

}  // namespace
