/*
 * Moves the game on frame by frame and passes scenes through three slots: pending, running and
 * outgoing. The reference taken on request travels with the scene and is released when it leaves
 * its last slot. Replacements wait until touches, timers, actions and node updates have run in
 * step(), so the scene that asked still exists when its callback returns.
 */
#include "director.h"

#include <algorithm>

#include "application.h"
#include "node.h"
#include "ref.h"
#include "scene.h"

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes released while the program exits still find it.
    static Director* director = new Director();
    return *director;
}

void Director::reset() {
    if (pending_) {
        pending_->release();
        pending_ = nullptr;
    }
    // Each slot is emptied before its scene's on_exit() runs, so a callback no longer finds the
    // departing scene there.
    if (outgoing_) {
        Scene* scene = outgoing_;
        outgoing_ = nullptr;
        scene->on_exit();
        scene->release();
    }
    if (running_) {
        Scene* scene = running_;
        running_ = nullptr;
        scene->on_exit();
        scene->release();
    }
    AutoreleasePool::instance().drain();
    scheduler_.clear();
    actions_.clear();
    dispatcher_.clear();
    update_nodes_.clear();
    touches_.clear();
    delivering_.clear();
    if (view_) {
        view_->release();
        view_ = nullptr;
    }
    AutoreleasePool::instance().drain();
    window_size_ = Size(1024.f, 768.f);
    display_stats_ = true;
    animation_interval_ = 1.0 / 60.0;
    pending_fade_ = 0.f;
    fade_duration_ = 0.f;
    fade_elapsed_ = 0.0;
    paused_ = false;
    time_ = 0.0;
    frames_ = 0;
}

void Director::set_window_size(const Size& size) { window_size_ = size; }

Vec2 Director::convert_to_gl(const Vec2& view_point) const {
    // At height 768, a view y of 100 becomes 668.
    return Vec2(view_point.x, window_size_.height - view_point.y);
}

void Director::set_view(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

// --- scenes ----------------------------------------------------------------------

void Director::run_with_scene(Scene* scene) {
    if (!scene) return;
    if (running_ || pending_) {
        replace_scene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    start_scene(scene, 0.f);
}

void Director::replace_scene(Scene* scene) { replace_scene_fade(0.f, scene); }

void Director::replace_scene_fade(float duration, Scene* scene) {
    if (!scene) return;
    // The last request of a frame wins.
    scene->retain();
    // The new scene is already retained, so asking twice for the same one cannot destroy it here.
    if (pending_) pending_->release();
    pending_ = scene;
    // Negative and NaN durations become 0, a plain cut.
    pending_fade_ = duration > 0.f ? duration : 0.f;
}

float Director::fade_black() const {
    if (!outgoing_ || fade_duration_ <= 0.f) return 0.f;
    const double progress = std::min(1.0, fade_elapsed_ / double(fade_duration_));
    // Peaks halfway: in a 2 s fade, 0.5 s gives 0.5, 1 s gives 1 and 1.5 s gives 0.5 again.
    const double black = progress < 0.5 ? progress * 2.0 : 2.0 - progress * 2.0;
    return static_cast<float>(std::max(0.0, std::min(1.0, black)));
}

void Director::start_scene(Scene* scene, float fade) {
    scene->on_enter();
    on_scene_started.notify(scene, fade);
}

void Director::finish_fade() {
    Scene* old = outgoing_;
    outgoing_ = nullptr;
    fade_duration_ = 0.f;
    fade_elapsed_ = 0.0;
    if (old) {
        old->on_exit();
        old->release();
    }
}

void Director::apply_pending() {
    if (!pending_) return;
    Scene* next = pending_;
    // Emptied before any scene callback runs, so a replacement requested from on_exit() or
    // on_enter() stays pending for the next step.
    pending_ = nullptr;
    const float fade = pending_fade_;
    pending_fade_ = 0.f;
    // A replacement during a fade ends that fade first.
    if (outgoing_) finish_fade();
    // The running scene is not restarted; only the request's extra reference is given back.
    if (next == running_) {
        next->release();
        return;
    }
    Scene* old = running_;
    running_ = next;  // keeps the reference taken by the request
    // With a fade the new scene enters while the old one still runs; without one the old scene
    // exits first.
    if (old && fade > 0.f) {
        outgoing_ = old;
        fade_duration_ = fade;
        fade_elapsed_ = 0.0;
        start_scene(next, fade);
        return;
    }
    if (old) {
        old->on_exit();
        old->release();
    }
    start_scene(next, 0.f);
}

// --- time ------------------------------------------------------------------------------

void Director::step(double dt) {
    // Queued touches stay queued while paused, and no frame is counted.
    if (paused_) {
        AutoreleasePool::instance().drain();
        return;
    }
    if (dt < 0.0) dt = 0.0;

    // Touches queued by callbacks below wait for the next frame.
    delivering_.swap(touches_);
    for (const QueuedTouch& q : delivering_) {
        if (in_transition()) continue;  // no touch reaches a fading screen
        Touch touch;
        touch.id = q.id;
        touch.view_location = q.view_location;
        touch.location = convert_to_gl(q.view_location);
        dispatcher_.dispatch(q.phase, touch, running_);
    }
    delivering_.clear();

    time_ += dt;
    scheduler_.update(time_);
    actions_.update(static_cast<float>(dt));

    updating_nodes_ = true;
    // Nodes added during the walk wait for the next frame. Indexing keeps working if such an
    // addition reallocates the vector.
    const std::size_t count = update_nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Node* node = update_nodes_[i];
        if (node && node->running()) node->update(static_cast<float>(dt));
    }
    updating_nodes_ = false;
    update_nodes_.erase(std::remove(update_nodes_.begin(), update_nodes_.end(), nullptr), update_nodes_.end());

    if (outgoing_) {
        fade_elapsed_ += dt;
        // The slack absorbs rounding, so a sum of frame times just short of the duration does not
        // cost an extra frame.
        if (fade_elapsed_ >= double(fade_duration_) - 1e-9) finish_fade();
    }
    apply_pending();
    ++frames_;
    AutoreleasePool::instance().drain();
}

void Director::queue_touch(EventDispatcher::Phase phase, int id, const Vec2& view_location) {
    touches_.push_back(QueuedTouch{phase, id, view_location});
}

void Director::add_update_node(Node* node) {
    if (!node) return;
    // A second entry would update the node twice a frame. The list does not retain nodes, so one
    // must be removed before it is destroyed.
    if (std::find(update_nodes_.begin(), update_nodes_.end(), node) != update_nodes_.end()) return;
    update_nodes_.push_back(node);
}

void Director::remove_update_node(Node* node) {
    auto it = std::find(update_nodes_.begin(), update_nodes_.end(), node);
    if (it == update_nodes_.end()) return;
    if (updating_nodes_)
        *it = nullptr;  // compacted after the walk
    else
        update_nodes_.erase(it);
}

}  // namespace eng
