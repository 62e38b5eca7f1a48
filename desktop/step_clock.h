// Real time turned into whole game steps: the window advances the game by the same fixed step
// as the headless runner, however fast or unevenly the display goes, so a session played in a
// window is the very sequence of frames a replay runs.
#pragma once

#include <algorithm>
#include <cstdint>

namespace desktop {

class StepClock {
public:
    // `step` and `maxLag` in seconds: after a stall longer than `maxLag` (a debugger, a
    // suspended machine) the clock forgets the time beyond it instead of racing to catch up.
    StepClock(double step, double maxLag) : step_(step), maxLag_(maxLag) {}

    // Adds the real time that passed; `now` is any monotonic clock in seconds. The first call
    // sets the start, with the first step due at once.
    void advance(double now) {
        accumulated_ = started_ ? std::min(accumulated_ + std::max(0.0, now - last_), maxLag_ + step_) : step_;
        started_ = true;
        last_ = now;
    }
    // True when a whole step of real time is there to be run.
    bool due() const { return accumulated_ >= step_; }
    // Takes one step's worth of real time (call only when due()).
    void take() { accumulated_ -= step_; }
    // Seconds of real time until the next step is due.
    double untilDue() const { return std::max(0.0, step_ - accumulated_); }

private:
    double step_;
    double maxLag_;
    double accumulated_ = 0;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace desktop
