#include "scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "node.h"

namespace eng {
namespace {
// Game time is a sum of frame lengths in double precision; a call due at
// 10.1 s must not wait a frame because the sum reads 10.0999999999.
constexpr double kDueSlack = 1e-9;

// The game says 0.1f and means a tenth of a second: the shortest decimal
// that reads back as the same float, not the float's binary value
// 0.100000001490116, which would put the 101st tick 15 ns after 10.1 s.
double decimal_seconds(float seconds) {
    if (!(seconds > 0.f)) return 0.0;
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(seconds));
        if (std::strtof(text, nullptr) == seconds) return std::strtod(text, nullptr);
    }
    return double(seconds);
}
}  // namespace

Scheduler::Timer* Scheduler::find(const Node* node, const std::string& key) {
    for (Timer& t : timers_) {
        if (!t.dead && t.node == node && t.key == key) return &t;
    }
    for (Timer& t : added_while_updating_) {
        if (!t.dead && t.node == node && t.key == key) return &t;
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* node, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(node, key);
}

void Scheduler::schedule(Node* node, const std::string& key, Callback callback, float interval, bool repeat,
                         double now) {
    if (!node) return;
    const double length = decimal_seconds(interval);
    if (Timer* existing = find(node, key)) {
        // Only the interval changes; the clock keeps its phase, so the next
        // call comes one new interval after the last one. The callback is
        // kept (it may be the one running now).
        existing->interval = length;
        existing->base = existing->last_call;
        existing->fired = 0;
        return;
    }
    Timer timer{node, key, std::move(callback), length, repeat, node->running(), now, 0, now, false, false, 0.0};
    // New timers wait outside the list being walked, so that a callback's
    // own storage never moves while it runs.
    if (updating_)
        added_while_updating_.push_back(std::move(timer));
    else
        timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    Timer* timer = find(node, key);
    if (!timer) return;
    timer->dead = true;
    if (!updating_) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                      timers_.end());
    }
}

void Scheduler::unschedule_all(Node* node) {
    bool any = false;
    for (Timer& t : timers_) {
        if (t.node == node && !t.dead) t.dead = any = true;
    }
    for (Timer& t : added_while_updating_) {
        if (t.node == node && !t.dead) t.dead = any = true;
    }
    if (any && !updating_) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                      timers_.end());
    }
}

bool Scheduler::is_scheduled(const Node* node, const std::string& key) const { return find(node, key) != nullptr; }

void Scheduler::node_started_running(Node* node, double now) {
    auto start = [node, now](Timer& t) {
        if (t.dead || t.node != node) return;
        if (!t.started) {
            t.started = true;
            t.base = now;
            t.last_call = now;
            t.fired = 0;
        } else if (t.held) {
            const double away = std::max(0.0, now - t.held_since);
            t.base += away;
            t.last_call += away;
            t.held = false;
        }
    };
    for (Timer& t : timers_) start(t);
    for (Timer& t : added_while_updating_) start(t);
}

void Scheduler::node_stopped_running(Node* node, double now) {
    auto hold = [node, now](Timer& t) {
        if (t.dead || t.node != node || !t.started || t.held) return;
        t.held = true;
        t.held_since = now;
    };
    for (Timer& t : timers_) hold(t);
    for (Timer& t : added_while_updating_) hold(t);
}

void Scheduler::fire_due(Timer& t, double now) {
    // t stays valid: nothing is added to or erased from timers_ while
    // updating. Each call may unschedule it or destroy its node (which marks
    // it dead), so both are checked before every call.
    if (!t.repeat) {
        if (now < t.base + t.interval - kDueSlack) return;
        t.dead = true;
        t.callback(static_cast<float>(now - t.base));
        return;
    }
    if (t.interval <= 0.0) {  // every frame
        const double elapsed = now - t.last_call;
        t.last_call = now;
        t.callback(static_cast<float>(elapsed));
        return;
    }
    while (!t.dead && t.node->running() && !t.held) {
        // The n-th call is due at base + n * interval: no drift, and a long
        // frame catches up every call it covers.
        const double due = t.base + double(t.fired + 1) * t.interval;
        if (now < due - kDueSlack) break;
        const double elapsed = due - t.last_call;
        ++t.fired;
        t.last_call = due;
        t.callback(static_cast<float>(elapsed));
    }
}

void Scheduler::update(double now) {
    updating_ = true;
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& t = timers_[i];
        if (t.dead || !t.started || t.held || !t.node->running()) continue;
        fire_due(t, now);
    }
    updating_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
    if (!added_while_updating_.empty()) {
        for (Timer& t : added_while_updating_) {
            if (!t.dead) timers_.push_back(std::move(t));
        }
        added_while_updating_.clear();
    }
}

void Scheduler::clear() {
    timers_.clear();
    added_while_updating_.clear();
}

std::size_t Scheduler::size() const {
    std::size_t n = 0;
    for (const Timer& t : timers_) n += t.dead ? 0 : 1;
    for (const Timer& t : added_while_updating_) n += t.dead ? 0 : 1;
    return n;
}

}  // namespace eng
