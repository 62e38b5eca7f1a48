/*
 * Runs per-frame updates and keyed timers for nodes, once per update() call, updates first. New
 * entries carry the frame they were born in and start counting in a later one. Cancelling just
 * marks an entry dead while update() is running, and compact() erases the dead ones at the end.
 * Entries hold bare node pointers, so a node must unschedule itself before it dies.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/trace.h"

namespace engine {

double Scheduler::nextDue(const Timer& t) {
    // Multiplying from the anchor avoids piling up rounding errors: delay 0.5 and interval 0.2
    // give calls due at 0.5, 0.7 and 0.9.
    return t.anchor + static_cast<double>(t.calls - t.anchorCall) * t.interval;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay) {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) {
            // A pending timer keeps the time of its next call and goes on at the new interval.
            t->anchor = nextDue(*t);
            // Must follow the nextDue() call above, which still needs the old anchorCall.
            t->anchorCall = t->calls;
            t->interval = interval;
            return;
        }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval;
    t->anchor = delay;
    t->repeat = repeat;
    t->born = Director::getInstance()->frameCount();  // it first counts in the next frame
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) t->alive = false;
    // Erasing during update() would shift the indexes it walks by and free the timer it is working
    // on.
    if (!updating_) compact();
}

void Scheduler::unscheduleAll(const Node* target) {
    for (auto& t : timers_)
        if (t->target == target) t->alive = false;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return t->alive && t->target == target && t->key == key;
    });
}

void Scheduler::scheduleUpdate(Node* target) {
    // Dead entries do not count, so a node can unschedule and schedule again within one update.
    for (auto& u : updaters_)
        if (u.alive && u.target == target) return;
    updaters_.push_back({target, Director::getInstance()->frameCount(), true});
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (auto& u : updaters_)
        if (u.target == target) u.alive = false;
    if (!updating_) compact();
}

void Scheduler::update(double dt, std::uint64_t frame) {
    updating_ = true;

    for (std::size_t i = 0, n = updaters_.size(); i < n; ++i) {
        const Updater u = updaters_[i];  // the vector may grow during the call
        if (u.alive && u.born < frame && u.target->isRunning()) u.target->update(static_cast<float>(dt));
    }

    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        // Each timer has its own heap allocation, so this pointer stays valid when a callback
        // makes timers_ grow.
        Timer* t = timers_[i].get();
        // Skipping a stopped node leaves `elapsed` untouched, so its timers pause and resume where
        // they were.
        if (!t->alive || t->born >= frame || !t->target->isRunning()) continue;
        t->elapsed += dt;
        // A long frame catches up: with delay and interval 0.2, a first dt of 0.5 fires for 0.2
        // and 0.4, then stops at 0.6.
        while (t->alive) {
            if (t->elapsed + kTimeEpsilon < nextDue(*t)) break;
            ++t->calls;
            // `repeat` counts the calls after the first: 0 gives one call, 2 gives three. Dying
            // before the callback lets that callback schedule the same key afresh.
            if (t->repeat != kRepeatForever && t->calls > t->repeat) t->alive = false;
            if (trace::enabled()) trace::emit("timer " + t->key);
            const Callback callback = t->callback;  // the timer may be cancelled inside
            callback();
            // With interval 0 the due time never advances, so the loop would go on firing.
            if (t->interval <= 0) break;  // an every-frame timer fires once a frame
        }
    }

    updating_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
    std::erase_if(updaters_, [](const Updater& u) { return !u.alive; });
}

void Scheduler::reset() {
    timers_.clear();
    updaters_.clear();
    updating_ = false;
}

}  // namespace engine
