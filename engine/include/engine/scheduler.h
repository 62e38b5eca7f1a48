// String-keyed timers of nodes, and per-frame update calls.
//
// Rules:
//  - A timer is identified by (node, key). One-shot: one call after its delay. Repeating:
//    first call after its delay, then every interval; `repeat` n means n + 1 calls in all.
//  - Scheduling a key that is pending for that node adds no second timer: the pending one keeps
//    the time of its next call and only takes the new interval, for the calls after that one.
//  - Cancelling removes the timer at once, also from inside its own call-back.
//  - A timer scheduled during a frame starts counting in the next frame's step; it keeps its
//    remainder between calls (no drift) and fires as often as a long step requires.
//  - Timers due in the same frame fire in the order they were scheduled. Timers of a node whose
//    scene is not running wait; timers of a cleaned-up or destroyed node are gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void()>;

    void schedule(Node* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(const Node* target);

    // One frame's step: update calls first (in the order they were asked for), then timers.
    void update(double dt, std::uint64_t frame);
    // Drops everything (tests).
    void reset();

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        double interval;
        unsigned repeat;
        double elapsed = 0;     // time counted since scheduling
        std::uint64_t calls = 0;
        // Call number `anchorCall` is due at elapsed time `anchor`, and every interval after it
        // (recomputed from the anchor, so the sum never drifts). Taking a new interval moves
        // the anchor to the next call, which keeps its time.
        double anchor;
        std::uint64_t anchorCall = 0;
        std::uint64_t born;     // frame during which it was scheduled
        bool alive = true;
    };
    struct Updater {
        Node* target;
        std::uint64_t born;
        bool alive = true;
    };
    // Elapsed time at which the timer's next call is due.
    static double nextDue(const Timer& t);
    void compact();

    std::vector<std::unique_ptr<Timer>> timers_;  // in scheduling order; stable addresses
    std::vector<Updater> updaters_;
    bool updating_ = false;
};

}  // namespace engine
