#pragma once
// Per-node timed callbacks, owned by the director. Fire times are kept as
// multiples of the interval from the moment the timer started, in double
// precision, so repeating timers do not drift (101 ticks of 0.1 s land at
// 10.1 s).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float elapsed)>;

    void schedule(Node* node, const std::string& key, Callback callback, float interval, bool repeat, double now);
    void unschedule(Node* node, const std::string& key);
    void unschedule_all(Node* node);
    bool is_scheduled(const Node* node, const std::string& key) const;
    // A node that starts running starts the clock of the timers it scheduled
    // while it was not running.
    void node_started_running(Node* node, double now);
    // A node that stops running holds its timers' clocks until it runs
    // again, so it does not catch up on the time it spent out of the scene.
    void node_stopped_running(Node* node, double now);
    // Fires every due timer of running nodes, in the order they were
    // scheduled; now is the director's game time after this frame's advance.
    void update(double now);
    void clear();
    std::size_t size() const;

private:
    struct Timer {
        Node* node;
        std::string key;
        Callback callback;
        double interval;
        bool repeat;
        bool started;         // the clock runs once the node is running
        double base;          // time the clock started
        std::uint64_t fired;  // calls made since base (for repeating timers)
        double last_call;
        bool dead;
        bool held;  // started once, then its node stopped running
        double held_since;
    };
    void fire_due(Timer& timer, double now);
    Timer* find(const Node* node, const std::string& key);
    const Timer* find(const Node* node, const std::string& key) const;
    std::vector<Timer> timers_;
    std::vector<Timer> added_while_updating_;
    bool updating_ = false;
};

}  // namespace eng
