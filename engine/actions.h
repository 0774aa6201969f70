#pragma once
// Timed actions run on nodes by the director's action manager. Every action is
// reference counted and made by its create(); a node retains the actions it
// runs. Interval actions map normalised time t in [0, 1] to their effect in
// update(t); easing passes t through a curve.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "geometry.h"
#include "ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    // Called once when the action starts on its target.
    virtual void start(Node* target);
    // Advances by dt seconds of game time.
    virtual void step(float dt) = 0;
    virtual bool done() const = 0;
    // Called once when the action ends or is stopped.
    virtual void stop();
    // The target is being destroyed: forget it (and stop touching it)
    // without any of stop()'s effects.
    virtual void detach() { target_ = nullptr; }
    Node* target() const { return target_; }
    // Serial given at start; later-started actions have larger serials.
    std::uint64_t serial() const { return serial_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    std::uint64_t serial_ = 0;
};

class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }
    // Normalised time 0..1 (easing may pass values outside it).
    virtual void update(float t) = 0;
    void start(Node* target) override;
    void step(float dt) override;
    bool done() const override;
    float elapsed() const { return static_cast<float>(elapsed_); }
    double elapsed_time() const { return elapsed_; }

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_ = 0.f;
    // Double, so that frames of 1/60 s add up to the duration exactly enough.
    double elapsed_ = 0.0;
    bool first_step_ = true;
};

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, const Vec2& target);
    void start(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float d, const Vec2& to) : FiniteTimeAction(d), to_(to) {}
    Vec2 from_, to_;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    void start(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : FiniteTimeAction(d), to_x_(sx), to_y_(sy) {}
    float from_x_ = 1.f, from_y_ = 1.f, to_x_, to_y_;
};

class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float d, float deg) : FiniteTimeAction(d), to_(deg) {}
    float from_ = 0.f, to_;
};

class Show : public FiniteTimeAction {
public:
    static Show* create();
    void update(float t) override;

private:
    Show() : FiniteTimeAction(0.f) {}
};

class Hide : public FiniteTimeAction {
public:
    static Hide* create();
    void update(float t) override;

private:
    Hide() : FiniteTimeAction(0.f) {}
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// Runs a function once, as an instant step of a sequence.
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void start(Node* target) override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0.f), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detach() override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> starts_;
    int current_ = -1;
    bool current_started_ = false;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detach() override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<char> finished_;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void start(Node* target) override;
    void step(float dt) override;
    bool done() const override { return false; }
    void stop() override;
    void detach() override;
    FiniteTimeAction* inner() const { return inner_; }

private:
    explicit RepeatForever(FiniteTimeAction* inner);
    ~RepeatForever() override;
    void restart();
    FiniteTimeAction* inner_;
    bool inner_stepped_ = false;
};

// Back-in-out easing (overshoots at both ends) around another interval action.
class EaseBackInOut : public FiniteTimeAction {
public:
    static EaseBackInOut* create(FiniteTimeAction* inner);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    void detach() override;
    static float curve(float t);

private:
    explicit EaseBackInOut(FiniteTimeAction* inner);
    ~EaseBackInOut() override;
    FiniteTimeAction* inner_;
};

// Frames of a sprite animation: image files, a delay per frame, a number of
// loops, and whether the sprite's first image comes back when it ends.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& frames, float delay_per_unit, unsigned loops = 1);
    void set_restore_original_frame(bool restore) { restore_ = restore; }
    bool restore_original_frame() const { return restore_; }
    unsigned loops() const { return loops_; }
    float delay_per_unit() const { return delay_; }
    const std::vector<std::string>& frames() const { return frames_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_); }
    bool init() { return true; }

private:
    Animation(const std::vector<std::string>& frames, float delay, unsigned loops)
        : frames_(frames), delay_(delay), loops_(loops) {}
    std::vector<std::string> frames_;
    float delay_;
    unsigned loops_;
    bool restore_ = false;
};

// Shows the animation's frames on a sprite target in turn.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(Animation* animation);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Animate(Animation* animation);
    ~Animate() override;
    Animation* animation_;
    std::string original_;
    int shown_ = -1;
};

// Runs the actions of running nodes; owned by the director.
class ActionManager {
public:
    void add(Action* action, Node* target);
    // Stops the action (its stop() runs) and drops it.
    void remove(Action* action);
    // Stops and drops every action of the target.
    void stop_all_for(Node* target);
    // The target is being destroyed: drops its actions without stopping them.
    void remove_all_for(Node* target);
    std::size_t count_for(const Node* target) const;
    // Advances every action whose target is running. Clocks follow the
    // director's game time: an action runs from the moment it was run (or
    // its target started running), so it ends together with a timer of the
    // same length scheduled at that moment.
    void update(float dt);
    void clear();

private:
    struct Entry {
        Action* action;
        Node* target;
        bool started;
        bool dead;
        double last;  // director time the action's clock last read
    };
    void compact();
    void drop(std::size_t index, bool stop);
    std::vector<Entry> entries_;
    std::vector<Action*> dead_;  // released after an update, capacity kept
    bool updating_ = false;
    bool releasing_ = false;
};

}  // namespace eng
