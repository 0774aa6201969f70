#pragma once
// The director owns the running scene, game time, the scheduler, the action
// manager and touch dispatch. Time moves only in step(); touches queued by the
// host are delivered at the start of the next step.
#include <cstdint>
#include <string>
#include <vector>

#include "actions.h"
#include "geometry.h"
#include "observer.h"
#include "scheduler.h"
#include "touch.h"

namespace eng {

class Scene;
class Node;
class GLView;

using SceneStartObserver = Observer<Scene*, float>;

class Director {
public:
    static Director& instance();

    // Tears everything down (scenes, timers, actions, listeners, pool) and
    // puts time back to 0; for hosts that start over and for tests. The
    // scene-started observer stays with whoever installed it.
    void reset();

    // --- window -------------------------------------------------------------
    void set_window_size(const Size& size);  // default 1024 x 768
    Size window_size() const { return window_size_; }
    Size visible_size() const { return window_size_; }
    // View location (origin top left, y down) -> drawing coordinates.
    Vec2 convert_to_gl(const Vec2& view_point) const;

    GLView* view() const { return view_; }
    void set_view(GLView* view);  // retains it
    void set_display_stats(bool on) { display_stats_ = on; }
    bool display_stats() const { return display_stats_; }
    void set_animation_interval(double seconds) { animation_interval_ = seconds; }
    double animation_interval() const { return animation_interval_; }

    // --- scenes ---------------------------------------------------------------
    // The first scene starts running at once.
    void run_with_scene(Scene* scene);
    // Replacements take effect at the end of the current step, after the
    // callback that asked returns; the last request in a frame wins.
    void replace_scene(Scene* scene);
    // Through black: the outgoing scene fades to black in the first half,
    // the incoming one comes up in the second half. Both run their callbacks
    // and actions during the fade; no touch reaches either. The incoming scene
    // starts running when the fade starts; the outgoing one is released when
    // it ends.
    void replace_scene_fade(float duration, Scene* scene);
    // The scene that runs now; during a fade, the incoming one.
    Scene* running_scene() const { return running_; }
    // During a fade, the outgoing scene; else null.
    Scene* outgoing_scene() const { return outgoing_; }
    bool in_transition() const { return outgoing_ != nullptr; }
    float transition_duration() const { return fade_duration_; }
    float transition_elapsed() const { return static_cast<float>(fade_elapsed_); }
    // 0 (clear) to 1 (black): the black drawn over the scenes now.
    float fade_black() const;
    // Told when a scene starts running: the scene and the fade's duration
    // (0 without a fade). One observer (observer.h): SceneStartObserver.
    ObserverSlot<Scene*, float> on_scene_started{"scene-started observer"};

    // --- time -----------------------------------------------------------------
    // Nothing advances while paused.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    // One frame: deliver queued touches, advance time by dt, fire timers, run
    // actions and per-frame updates, move the fade on, apply a pending
    // replacement, drain the autorelease pool.
    void step(double dt);
    double time() const { return time_; }
    std::uint64_t frames() const { return frames_; }

    // --- input ----------------------------------------------------------------
    // View coordinates. Delivered at the start of the next step.
    void queue_touch(EventDispatcher::Phase phase, int id, const Vec2& view_location);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& action_manager() { return actions_; }
    EventDispatcher& event_dispatcher() { return dispatcher_; }

    // Nodes with a per-frame update (particles).
    void add_update_node(Node* node);
    void remove_update_node(Node* node);

private:
    Director() = default;
    void start_scene(Scene* scene, float fade);
    void finish_fade();
    void apply_pending();

    Size window_size_{1024.f, 768.f};
    GLView* view_ = nullptr;
    bool display_stats_ = true;
    double animation_interval_ = 1.0 / 60.0;
    Scene* running_ = nullptr;
    Scene* outgoing_ = nullptr;
    Scene* pending_ = nullptr;
    float pending_fade_ = 0.f;
    float fade_duration_ = 0.f;
    double fade_elapsed_ = 0.0;
    bool paused_ = false;
    double time_ = 0.0;
    std::uint64_t frames_ = 0;
    struct QueuedTouch {
        EventDispatcher::Phase phase;
        int id;
        Vec2 view_location;
    };
    std::vector<QueuedTouch> touches_;
    std::vector<QueuedTouch> delivering_;
    std::vector<Node*> update_nodes_;
    bool updating_nodes_ = false;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;
};

}  // namespace eng
