#pragma once
#include "geometry.h"
#include "node.h"

namespace eng {

class Sprite;

// A bar that shows part of a sprite: midpoint is where the bar grows from
// (0..1 in each axis), bar change rate says which axes grow.
class ProgressTimer : public Node {
public:
    enum class Type { radial, bar };
    static ProgressTimer* create(Sprite* sprite);
    bool init() override { return true; }
    const char* kind() const override { return "progress-timer"; }

    void set_type(Type t) { type_ = t; }
    Type type() const { return type_; }
    void set_midpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& midpoint() const { return midpoint_; }
    void set_bar_change_rate(const Vec2& r) { rate_ = r; }
    const Vec2& bar_change_rate() const { return rate_; }
    // 0..100, clamped.
    void set_percentage(float p);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_; }
    // The visible part of the sprite's content rectangle, in content space.
    Rect visible_rect() const;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.f, 1.f};
    float percentage_ = 0.f;
};

}  // namespace eng
