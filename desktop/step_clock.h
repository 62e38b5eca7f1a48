// Real time turned into whole game steps: the window advances the game by the same fixed step
// as the headless runner, however fast or unevenly the display goes, so a session played in a
// window is the very sequence of frames a replay runs.
#pragma once

#include <algorithm>
#include <cstdint>

namespace desktop {

class StepClock {
public:
    // `stepsPerSecond` steps a second of real time. After a stall longer than `maxLagNs`
    // nanoseconds (a debugger, a suspended machine) the clock forgets the time beyond it
    // instead of racing to catch up. Counted in whole nanoseconds times `stepsPerSecond`, so
    // 60 steps are exactly one second, however long the game runs.
    StepClock(std::int64_t stepsPerSecond, std::int64_t maxLagNs)
        : perSecond_(stepsPerSecond), maxLag_(maxLagNs * stepsPerSecond) {}

    // Adds the real time that passed; `nowNs` is any monotonic clock in nanoseconds. The first
    // call sets the start, with the first step due at once.
    void advance(std::int64_t nowNs) {
        accumulated_ = started_ ? std::min(accumulated_ + std::max<std::int64_t>(0, nowNs - last_) * perSecond_,
                                           maxLag_ + kStep)
                                : kStep;
        started_ = true;
        last_ = nowNs;
    }
    // True when a whole step of real time is there to be run.
    bool due() const { return accumulated_ >= kStep; }
    // Takes one step's worth of real time (call only when due()).
    void take() { accumulated_ -= kStep; }
    // Adds the real time that passed, however long (a window in the background counts every
    // step it sleeps through), and takes every whole step of it: returns how many.
    std::int64_t takeAll(std::int64_t nowNs) {
        if (!started_) advance(nowNs);
        else accumulated_ += std::max<std::int64_t>(0, nowNs - last_) * perSecond_;
        last_ = nowNs;
        const std::int64_t steps = accumulated_ / kStep;
        accumulated_ -= steps * kStep;
        return steps;
    }
    // Starts again from the next advance(), with a step due at once (a window back from the
    // background draws its first frame without waiting).
    void restart() { started_ = false; }
    // Nanoseconds of real time until the next step is due (rounded up).
    std::int64_t untilDueNs() const {
        return accumulated_ >= kStep ? 0 : (kStep - accumulated_ + perSecond_ - 1) / perSecond_;
    }

private:
    static constexpr std::int64_t kStep = 1'000'000'000;  // one step, in nanoseconds × steps a second
    std::int64_t perSecond_;
    std::int64_t maxLag_;
    std::int64_t accumulated_ = 0;
    std::int64_t last_ = 0;
    bool started_ = false;
};

}  // namespace desktop
