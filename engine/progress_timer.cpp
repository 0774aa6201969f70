#include "progress_timer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "sprite.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = new (std::nothrow) ProgressTimer();
    if (!timer) return nullptr;
    if (!timer->init()) {
        timer->release();
        return nullptr;
    }
    timer->set_anchor_point(Vec2(0.5f, 0.5f));
    if (sprite) {
        sprite->retain();
        timer->sprite_ = sprite;
        timer->set_content_size(sprite->content_size());
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::set_percentage(float p) {
    if (std::isnan(p)) p = 0.f;
    percentage_ = std::clamp(p, 0.f, 100.f);
}

Rect ProgressTimer::visible_rect() const {
    const Size& size = content_size();
    const float alpha = percentage_ / 100.f;
    if (type_ == Type::radial) {
        // A sweep shows some of every row and column once it has begun.
        return alpha > 0.f ? Rect(0.f, 0.f, size.width, size.height) : Rect();
    }
    // Along an axis that changes, the shown fraction is the percentage; along
    // one that does not, the whole extent stays shown. The shown span grows
    // out of the midpoint, in proportion to the room on either side.
    auto span = [alpha](float rate, float mid, float extent, float* from, float* length) {
        const float r = std::clamp(rate, 0.f, 1.f);
        const float m = std::clamp(mid, 0.f, 1.f);
        const float fraction = (1.f - r) + r * alpha;
        *from = (m - fraction * m) * extent;
        *length = fraction * extent;
    };
    Rect out;
    span(rate_.x, midpoint_.x, size.width, &out.origin.x, &out.size.width);
    span(rate_.y, midpoint_.y, size.height, &out.origin.y, &out.size.height);
    return out;
}

}  // namespace eng
