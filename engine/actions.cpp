/*
 * Runs timed changes on nodes. ActionManager holds the top-level actions and starts, steps and
 * stops them with the time passed since each one's last turn. A timed action turns its elapsed
 * time into a fraction t, 1 at the end, and update(t) applies it to the target. Sequence, Spawn,
 * RepeatForever and EaseBackInOut drive inner actions by the same calls and retain them while they
 * live. An action must be started before it is updated; stop clears target_, which the containers
 * test between calls because a callback may have stopped them.
 */
#include "actions.h"

#include <algorithm>
#include <cmath>

#include "director.h"
#include "node.h"
#include "sprite.h"

namespace eng {
namespace {

// Global, so that "started later" compares across nodes and nesting.
std::uint64_t g_next_serial = 0;

// Steps arrive as floats; their sum may miss a duration by a few 1e-8 s.
constexpr double kDoneSlack = 1e-6;

// The allocations passed in do not throw, so a failed one arrives as null and goes back to the
// caller as null.
template <class T>
T* autoreleased(T* action) {
    if (action) action->autorelease();
    return action;
}

// A t of 1 returns the end value itself, free of rounding. Other values are not held to 0..1: from
// 100 to 200, t = 1.1 gives 210, which an overshooting ease relies on.
Vec2 lerp(const Vec2& from, const Vec2& to, float t) {
    if (t == 1.f) return to;
    return Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

float lerp(float from, float to, float t) {
    if (t == 1.f) return to;
    return from + (to - from) * t;
}

}  // namespace

// --- Action --------------------------------------------------------------------

void Action::start(Node* target) {
    target_ = target;
    // Every start takes a higher serial, restarts included; it goes with each claim on a node's
    // property, and the property is set only when the claim is granted.
    serial_ = ++g_next_serial;
}

void Action::stop() { target_ = nullptr; }

// --- FiniteTimeAction ------------------------------------------------------------

void FiniteTimeAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0.0;
    first_step_ = true;
}

// With a duration of 0.5 s and 0.125 s elapsed, t is 0.25. With no duration, or within the slack
// of the end, t is exactly 1, so the end value is reached.
void FiniteTimeAction::step(float dt) {
    first_step_ = false;
    if (dt > 0.f) elapsed_ += dt;
    float t = 1.f;
    if (duration_ > 0.f && elapsed_ < double(duration_) - kDoneSlack)
        t = std::min(1.f, static_cast<float>(elapsed_ / double(duration_)));
    update(t);
}

// One step is required first: a zero-length action has enough elapsed time from the start and
// would count as done before its update had run.
bool FiniteTimeAction::done() const { return !first_step_ && elapsed_ >= double(duration_) - kDoneSlack; }

// --- MoveTo, ScaleTo, RotateTo ---------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& target) {
    return autoreleased(new (std::nothrow) MoveTo(duration, target));
}

void MoveTo::start(Node* target) {
    FiniteTimeAction::start(target);
    // Read at start, not at creation, so a move inside a sequence goes on from where the parts
    // before it left the node.
    from_ = target->position();
}

void MoveTo::update(float t) {
    // When the claim is refused the node is left alone, but the action's time still runs on to its
    // end.
    if (target_ && target_->claim(Node::Animated::position, serial_)) target_->set_position(lerp(from_, to_, t));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new (std::nothrow) ScaleTo(duration, sx, sy));
}

void ScaleTo::start(Node* target) {
    FiniteTimeAction::start(target);
    from_x_ = target->scale_x();
    from_y_ = target->scale_y();
}

void ScaleTo::update(float t) {
    if (target_ && target_->claim(Node::Animated::scale, serial_))
        target_->set_scale(lerp(from_x_, to_x_, t), lerp(from_y_, to_y_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new (std::nothrow) RotateTo(duration, degrees));
}

void RotateTo::start(Node* target) {
    FiniteTimeAction::start(target);
    from_ = target->rotation();
}

void RotateTo::update(float t) {
    if (target_ && target_->claim(Node::Animated::rotation, serial_)) target_->set_rotation(lerp(from_, to_, t));
}

// --- instant actions ---------------------------------------------------------------

Show* Show::create() { return autoreleased(new (std::nothrow) Show()); }

// t is ignored: the first update already takes effect.
void Show::update(float) {
    if (target_ && target_->claim(Node::Animated::visibility, serial_)) target_->set_visible(true);
}

Hide* Hide::create() { return autoreleased(new (std::nothrow) Hide()); }

void Hide::update(float) {
    if (target_ && target_->claim(Node::Animated::visibility, serial_)) target_->set_visible(false);
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new (std::nothrow) DelayTime(duration)); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new (std::nothrow) CallFunc(std::move(fn)));
}

void CallFunc::start(Node* target) {
    FiniteTimeAction::start(target);
    called_ = false;
}

void CallFunc::update(float) {
    if (called_ || !target_) return;
    // Set before the call, so an update reached from inside fn_ cannot run it twice. start clears
    // it, so under a repeat each round calls once.
    called_ = true;
    if (fn_) fn_();
}

// --- Sequence ------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new (std::nothrow) Sequence(actions));
}

// Null parts are skipped. Each kept part begins at the sum of the lengths before it: parts of 0.1,
// 0 and 0.4 s begin at 0, 0.1 and 0.1, and the whole lasts 0.5 s.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(0.f) {
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        starts_.push_back(static_cast<float>(total));
        total += std::max(0.f, action->duration());
    }
    duration_ = static_cast<float>(total);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

// No part is started here: update starts each when its turn comes, so it reads its starting values
// after the parts before it have finished.
void Sequence::start(Node* target) {
    FiniteTimeAction::start(target);
    current_ = 0;
    current_started_ = false;
}

// One call may finish several parts. With parts of 0.1 and 0.4 s and t = 0.6, now is 0.3: the
// first part is run to 1 and stopped, and the second is given (0.3 - 0.1) / 0.4 = 0.5.
void Sequence::update(float t) {
    if (!target_ || current_ < 0) return;
    const double now = double(t) * double(duration_);
    // Grows with the length, as t carries only single precision: 1.1e-5 s for a sequence of 100 s.
    const double slack = 1e-6 + 1e-7 * double(duration_);
    const int count = static_cast<int>(actions_.size());
    // Parts that end by now run to their end in turn (instant and
    // zero-length parts included); then the part in progress is updated.
    // Any part may stop this sequence (a CallFunc that stops the node's
    // actions or destroys it): target_ is checked after each.
    while (current_ < count) {
        FiniteTimeAction* part = actions_[current_];
        const double begin = starts_[current_];
        const double end = begin + std::max(0.f, part->duration());
        // A t of 1 ends every part left, whatever rounding did to the begin and end times.
        if (t >= 1.f || now >= end - slack) {
            // A part that a long step jumps over is still started, so it has a target and starting
            // values for its final update.
            if (!current_started_) {
                part->start(target_);
                current_started_ = true;
            }
            part->update(1.f);
            if (!target_) return;
            part->stop();
            if (!target_) return;
            ++current_;
            current_started_ = false;
            continue;
        }
        // The part before may have ended within the slack, a hair ahead of this one's begin;
        // waiting for a later update keeps a negative fraction from the part.
        if (now < begin && !current_started_) break;
        if (!current_started_) {
            part->start(target_);
            current_started_ = true;
        }
        // end is above begin here, so the division holds: a zero-length part has either been ended
        // above or is not yet due.
        part->update(static_cast<float>((now - begin) / (end - begin)));
        break;
    }
}

void Sequence::stop() {
    // Only the part in progress is stopped: update stopped the earlier ones as they ended, and the
    // later ones have not started. The base stop comes last because it clears the target_ tested
    // here.
    if (target_ && current_ >= 0 && current_ < static_cast<int>(actions_.size()) && current_started_)
        actions_[current_]->stop();
    current_started_ = false;
    FiniteTimeAction::stop();
}

// Unlike stop, this reaches every part, started or not.
void Sequence::detach() {
    for (FiniteTimeAction* action : actions_) action->detach();
    FiniteTimeAction::detach();
}

// --- Spawn ---------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new (std::nothrow) Spawn(std::vector<FiniteTimeAction*>(actions)));
}

// The parts run side by side, so the longest sets the length: 0.2 and 0.5 s give 0.5 s. finished_
// has one flag for each kept part and must stay in step with actions_.
Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : FiniteTimeAction(0.f) {
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        action->retain();
        actions_.push_back(action);
        longest = std::max(longest, action->duration());
    }
    duration_ = longest;
    finished_.assign(actions_.size(), 0);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

// The flags are cleared so that a repeat can run the parts again. All parts start before any is
// updated, so they read the same starting values.
void Spawn::start(Node* target) {
    FiniteTimeAction::start(target);
    finished_.assign(actions_.size(), 0);
    for (FiniteTimeAction* action : actions_) action->start(target);
}

// t is a fraction of the whole, so each part needs its own: in a spawn of 0.5 s, t = 0.2 is 0.1 s,
// which is half of a 0.2 s part. A part that reaches 1 is stopped and passed over from then on.
void Spawn::update(float t) {
    if (!target_) return;
    const double now = double(t) * double(duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = actions_[i];
        const double length = part->duration();
        float local = 1.f;
        if (t < 1.f && length > 0.0 && now < length - 1e-6) local = static_cast<float>(now / length);
        part->update(local);
        if (!target_) return;
        if (local >= 1.f) {
            finished_[i] = 1;
            part->stop();
            if (!target_) return;
        }
    }
}

void Spawn::stop() {
    if (target_) {
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (!finished_[i]) {
                // Marked before the call, so that a stop that leads back here does not stop the
                // same part again.
                finished_[i] = 1;
                actions_[i]->stop();
            }
        }
    }
    FiniteTimeAction::stop();
}

void Spawn::detach() {
    for (FiniteTimeAction* action : actions_) action->detach();
    FiniteTimeAction::detach();
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    return autoreleased(new (std::nothrow) RepeatForever(action));
}

RepeatForever::RepeatForever(FiniteTimeAction* inner) : inner_(inner) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
    inner_stepped_ = false;
}

void RepeatForever::restart() {
    inner_->stop();
    // Tested after the stop, which may have ended this repeat as well.
    if (target_) inner_->start(target_);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    if (inner_->duration() <= 0.f) {
        // A zero-length inner action would repeat endlessly within one
        // step: it runs once a step instead.
        if (inner_stepped_) restart();
        if (!target_) return;
        inner_->step(dt);
        inner_stepped_ = true;
        return;
    }
    inner_->step(dt);
    inner_stepped_ = true;
    // Time past the inner action's end carries into the next round, so a
    // repeating cycle keeps its period whatever the frame length.
    for (int rounds = 0; target_ && inner_->done() && rounds < 100000; ++rounds) {
        const double leftover = std::max(0.0, inner_->elapsed_time() - double(inner_->duration()));
        restart();
        if (!target_) return;
        inner_->step(static_cast<float>(leftover));
    }
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::detach() {
    inner_->detach();
    Action::detach();
}

// --- EaseBackInOut -----------------------------------------------------------------------

EaseBackInOut* EaseBackInOut::create(FiniteTimeAction* inner) {
    if (!inner) return nullptr;
    return autoreleased(new (std::nothrow) EaseBackInOut(inner));
}

// Reads the inner duration at once, so inner must not be null; create turns null away.
EaseBackInOut::EaseBackInOut(FiniteTimeAction* inner) : FiniteTimeAction(inner->duration()), inner_(inner) {
    inner_->retain();
}

EaseBackInOut::~EaseBackInOut() { inner_->release(); }

void EaseBackInOut::start(Node* target) {
    FiniteTimeAction::start(target);
    inner_->start(target);
}

// Calls the inner update directly, not its step: this action keeps the time, and the inner one
// receives the bent fraction.
void EaseBackInOut::update(float t) {
    if (target_) inner_->update(curve(t));
}

void EaseBackInOut::stop() {
    if (target_) inner_->stop();
    FiniteTimeAction::stop();
}

void EaseBackInOut::detach() {
    inner_->detach();
    FiniteTimeAction::detach();
}

// Gives 0, 0.5 and 1 at t of 0, 0.5 and 1, but swings outside 0..1 near both ends. At t = 0.25 the
// doubled t is 0.5 and overshoot about 2.595, so the result is 0.25 * (3.595 * 0.5 - 2.595) / 2,
// about -0.1: a little behind the start.
float EaseBackInOut::curve(float t) {
    const float overshoot = 1.70158f * 1.525f;
    t *= 2.f;
    if (t < 1.f) return (t * t * ((overshoot + 1.f) * t - overshoot)) / 2.f;
    t -= 2.f;
    return (t * t * ((overshoot + 1.f) * t + overshoot)) / 2.f + 1.f;
}

// --- Animation, Animate ----------------------------------------------------------------------

Animation* Animation::create(const std::vector<std::string>& frames, float delay_per_unit, unsigned loops) {
    Animation* animation = new (std::nothrow) Animation(frames, delay_per_unit, loops);
    if (animation) animation->autorelease();
    return animation;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return autoreleased(new (std::nothrow) Animate(animation));
}

Animate::Animate(Animation* animation) : FiniteTimeAction(animation->duration()), animation_(animation) {
    animation_->retain();
}

Animate::~Animate() { animation_->release(); }

void Animate::start(Node* target) {
    FiniteTimeAction::start(target);
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    // assign() reuses the string's buffer when the animation restarts.
    if (sprite)
        original_.assign(sprite->image_file());
    else
        original_.clear();
    // Matches no frame, so the first update sets an image even when it is frame 0.
    shown_ = -1;
}

// The loops are laid end to end: 4 frames in 2 loops make 8 units, so t = 0.7 falls in unit 5 and
// shows frame 5 % 4 = 1. The image is set only when the frame changes; a target that is not a
// Sprite is left alone.
void Animate::update(float t) {
    Sprite* sprite = dynamic_cast<Sprite*>(target_);
    const std::vector<std::string>& frames = animation_->frames();
    const std::size_t total = frames.size() * animation_->loops();
    if (!sprite || total == 0) return;
    std::size_t index = total - 1;
    // A frame boundary read in single precision may fall a hair short.
    if (t < 1.f) index = static_cast<std::size_t>(std::max(0.f, t) * static_cast<float>(total) + 1e-4f);
    if (index >= total) index = total - 1;
    const int frame = static_cast<int>(index % frames.size());
    if (frame == shown_) return;
    shown_ = frame;
    if (sprite->claim(Node::Animated::image, serial_)) sprite->set_texture(frames[frame]);
}

// The image from before the start is put back only if the claim is granted, and before the base
// stop clears target_.
void Animate::stop() {
    Sprite* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->restore_original_frame() && !original_.empty() &&
        sprite->claim(Node::Animated::image, serial_))
        sprite->set_texture(original_);
    FiniteTimeAction::stop();
}

// --- ActionManager ------------------------------------------------------------------------------

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) return;
    for (const Entry& e : entries_) {
        if (e.action == action && !e.dead) return;  // already running
    }
    action->retain();
    // Counting from the present time means the first step covers only the time since this call; an
    // action added during update gets a step of 0 in that frame.
    entries_.push_back(Entry{action, target, false, false, Director::instance().time()});
}

// Marks the entry instead of erasing it, so the indexes of a running update stay good; compact
// takes it out later. The mark comes before stop or detach, so a call back into the manager passes
// over this entry.
void ActionManager::drop(std::size_t index, bool stop) {
    Entry& e = entries_[index];
    if (e.dead) return;
    e.dead = true;
    // Copied out because a callback may add entries, which can move the vector and leave e
    // dangling.
    Action* action = e.action;
    if (stop) {
        if (e.started) action->stop();
    } else {
        action->detach();
    }
}

void ActionManager::remove(Action* action) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action == action && !entries_[i].dead) {
            drop(i, true);
            break;
        }
    }
    // During update the removal is left to update's own compact, as moving entries now would upset
    // its loop.
    if (!updating_) compact();
}

void ActionManager::stop_all_for(Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].target == target) drop(i, true);
    }
    if (!updating_) compact();
}

// Differs from stop_all_for in that the actions are detached instead of stopped.
void ActionManager::remove_all_for(Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].target == target) drop(i, false);
    }
    if (!updating_) compact();
}

std::size_t ActionManager::count_for(const Node* target) const {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
        if (e.target == target && !e.dead) ++n;
    }
    return n;
}

// The step is the director's time less the entry's own last time, so the argument is not used and
// each action keeps its own clock.
void ActionManager::update(float /*dt*/) {
    const double now = Director::instance().time();
    updating_ = true;
    // By index: actions run from callbacks are appended and start this frame.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        // Copies, not a reference to the entry: an action started below may append to entries_ and
        // move it. The dead flag is read afresh by index after each call for the same reason.
        Node* target = entries_[i].target;
        Action* action = entries_[i].action;
        if (!target->running()) {
            entries_[i].last = now;  // the clock waits for the target to run
            continue;
        }
        const double delta = std::max(0.0, now - entries_[i].last);
        entries_[i].last = now;
        if (!entries_[i].started) {
            entries_[i].started = true;
            action->start(target);
            if (entries_[i].dead) continue;
        }
        action->step(static_cast<float>(delta));
        // The step may have removed its own action, which has then been ended already and must not
        // be stopped a second time.
        if (entries_[i].dead) continue;
        if (action->done()) {
            entries_[i].dead = true;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

// Moves the live entries forward in their order, then releases the dead ones. entries_ is whole
// again before the first release, since that may call the manager.
void ActionManager::compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead)
            dead_.push_back(entries_[i].action);
        else
            entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
    if (releasing_) return;  // the outer call releases what was added
    releasing_ = true;
    // A release may destroy nodes whose destructors come back here.
    for (std::size_t i = 0; i < dead_.size(); ++i) dead_[i]->release();
    dead_.clear();
    releasing_ = false;
}

void ActionManager::clear() {
    for (Entry& e : entries_) {
        if (!e.dead) {
            e.dead = true;
            e.action->detach();
        }
    }
    compact();
}

}  // namespace eng
