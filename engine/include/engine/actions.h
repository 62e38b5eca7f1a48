// Timed actions that change a node over time.
//
// An action runs on one node (Node::runAction). Every frame the engine steps each node's
// running actions in the order they were started; an action started during a frame first
// advances in the next frame's step, by that step's full time. A finite action's progress is
// elapsed / duration clamped to 1; an instant action (or one of duration 0) completes on its
// first step. Leftover time carries across the steps of a sequence and the rounds of a repeat,
// so repeated cycles never drift.
//
// A repeat of an instant action (its part lasts 0 s) runs at most one round a step, so no step
// can freeze the game: Repeat(CallFunc, n) calls once a frame for n frames, alone or inside a
// composite, and whatever holds it (a sequence, spawn, repeat or ease) waits for its last round
// before it counts it finished.
//
// Position actions are additive: each step moves the node by the change of its own path since
// its last step, so two position actions add up, and a position set from outside while one
// runs shifts the rest of its path.
//
// Actions are owned by unique_ptr: composites own their parts, and runAction hands the whole
// to the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Binds the action to `target` and captures its start state.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action finishes or is removed.
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }

    // Set by the engine when the action was removed (stop-all) while a part of it was running,
    // so composites stop at once.
    bool isCancelled() const { return root_ ? root_->cancelled_ : cancelled_; }
    void cancel() { cancelled_ = true; }

protected:
    Action() = default;
    // Makes `part` share this action's cancellation (composites call it before starting a part).
    void adopt(Action& part) { part.root_ = root_ ? root_ : this; }
    Node* target_ = nullptr;

private:
    Action* root_ = nullptr;
    bool cancelled_ = false;
};

// An action with a duration; its effect is a function of progress t in [0, 1].
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return done_; }
    // Applies the state at progress t.
    virtual void update(double t) = 0;
    // False while update(1.0) has not yet done all the action's work (a repeat of an instant
    // action still has rounds to run, one a step); whatever runs it then calls update(1.0) again
    // in the next step.
    virtual bool isComplete() const { return true; }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

using FiniteActionPtr = std::unique_ptr<FiniteTimeAction>;

// --- position ---------------------------------------------------------------------------------

class MoveBy : public FiniteTimeAction {
public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    MoveBy(double d, Vec2 delta) : FiniteTimeAction(d), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_, previous_;
};

class MoveTo : public MoveBy {
public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

private:
    MoveTo(double d, Vec2 end) : MoveBy(d, {}), end_(end) {}
    Vec2 end_;
};

// Jumps: y offset = height · 4 · f · (1 − f), f the fraction of the current jump, on top of the
// straight line from the start by delta.
class JumpBy : public FiniteTimeAction {
public:
    static std::unique_ptr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    JumpBy(double d, Vec2 delta, float h, int j) : FiniteTimeAction(d), delta_(delta), height_(h), jumps_(j) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_, previous_;
};

class JumpTo : public JumpBy {
public:
    static std::unique_ptr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    JumpTo(double d, Vec2 end, float h, int j) : JumpBy(d, {}, h, j), end_(end) {}
    Vec2 end_;
};

// --- scale, rotation, opacity -----------------------------------------------------------------

class ScaleTo : public FiniteTimeAction {
public:
    static std::unique_ptr<ScaleTo> create(float duration, float scale);
    static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    ScaleTo(double d, float sx, float sy) : FiniteTimeAction(d), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Turns the short way round to the target angle (degrees, clockwise).
class RotateTo : public FiniteTimeAction {
public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    RotateTo(double d, float deg) : FiniteTimeAction(d), end_(deg) {}
    float end_;
    float start_ = 0, diff_ = 0;
};

class FadeTo : public FiniteTimeAction {
public:
    static std::unique_ptr<FadeTo> create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    FadeTo(double d, std::uint8_t o) : FiniteTimeAction(d), end_(o) {}
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

// --- instants and waiting ---------------------------------------------------------------------

class DelayTime : public FiniteTimeAction {
public:
    static std::unique_ptr<DelayTime> create(float duration);
    void update(double) override {}

private:
    explicit DelayTime(double d) : FiniteTimeAction(d) {}
};

// Instant actions act once, when their progress reaches 1.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    virtual void execute() = 0;

private:
    bool executed_ = false;
};

class Show : public ActionInstant {
public:
    static std::unique_ptr<Show> create();

private:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static std::unique_ptr<Hide> create();

private:
    void execute() override;
};

class CallFunc : public ActionInstant {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);

private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override;
    std::function<void()> fn_;
};

// --- frame animation --------------------------------------------------------------------------

// Shows picture k of n from k/n of its duration (the first at once); the last one stays.
// The target must be a Sprite.
class Animate : public FiniteTimeAction {
public:
    static std::unique_ptr<Animate> create(std::vector<std::string> frames, float delayPerFrame);
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Animate(std::vector<std::string> frames, double d) : FiniteTimeAction(d), frames_(std::move(frames)) {}
    std::vector<std::string> frames_;
    int shown_ = -1;
};

// --- composition ------------------------------------------------------------------------------

// The parts of a composite, in order.
template <class... A>
std::vector<FiniteActionPtr> partList(std::unique_ptr<A>... parts) {
    std::vector<FiniteActionPtr> list;
    list.reserve(sizeof...(parts));
    (list.push_back(std::move(parts)), ...);
    return list;
}

// Each part runs to completion before the next starts (and captures its start state then).
class Sequence : public FiniteTimeAction {
public:
    static std::unique_ptr<Sequence> create(std::vector<FiniteActionPtr> parts);
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... parts) {
        return create(partList(std::move(parts)...));
    }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    bool isComplete() const override;
    void stop() override;

private:
    explicit Sequence(std::vector<FiniteActionPtr> parts, double duration);
    std::vector<FiniteActionPtr> parts_;
    std::vector<double> ends_;  // cumulative end time of each part
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// The parts run together; it lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    static std::unique_ptr<Spawn> create(std::vector<FiniteActionPtr> parts);
    template <class... A>
    static std::unique_ptr<Spawn> create(std::unique_ptr<A>... parts) {
        return create(partList(std::move(parts)...));
    }
    void startWithTarget(Node* target) override;
    void update(double t) override;
    bool isComplete() const override;
    void stop() override;

private:
    explicit Spawn(std::vector<FiniteActionPtr> parts, double duration);
    std::vector<FiniteActionPtr> parts_;
    std::vector<bool> finished_;
};

// Runs `inner` `times` times in a row (up to 4294967295); each round restarts it from the
// node's state at that moment. An instant `inner` runs one round a step.
class Repeat : public FiniteTimeAction {
public:
    static std::unique_ptr<Repeat> create(FiniteActionPtr inner, std::uint32_t times);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    bool isComplete() const override { return round_ >= times_; }
    void stop() override;

private:
    Repeat(FiniteActionPtr inner, std::uint32_t times);
    FiniteActionPtr inner_;
    std::uint32_t times_;
    std::uint64_t round_ = 0;  // rounds completed
    bool innerStarted_ = false;
};

// Runs `inner` again and again; never done (but at once when `inner` is null).
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(FiniteActionPtr inner);
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    bool isDone() const override { return !inner_; }
    void stop() override;

private:
    explicit RepeatForever(FiniteActionPtr inner) : inner_(std::move(inner)) {}
    FiniteActionPtr inner_;
    double elapsed_ = 0;  // within the current round
};

// Runs `inner` with its progress passed through an easing curve, whatever `inner` is: eased
// progress below 0 or above 1 reaches a sequence's first or last part, every part of a spawn
// that lasts as long as the spawn, and a repeat's first or last round as such (a move
// overshoots, a delay shows nothing of it).
class EaseAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;
    bool isComplete() const override { return inner_->isComplete(); }
    void stop() override;

protected:
    explicit EaseAction(FiniteActionPtr inner);
    // The eased progress; ease(0) = 0 and ease(1) = 1, values outside [0, 1] between.
    virtual double ease(double t) const = 0;

private:
    FiniteActionPtr inner_;
};

// The standard back curves with overshoot 1.70158: back-in first moves away from the target,
// back-out overshoots it.
class EaseBackIn : public EaseAction {
public:
    static std::unique_ptr<EaseBackIn> create(FiniteActionPtr inner);

private:
    using EaseAction::EaseAction;
    double ease(double t) const override;
};

class EaseBackOut : public EaseAction {
public:
    static std::unique_ptr<EaseBackOut> create(FiniteActionPtr inner);

private:
    using EaseAction::EaseAction;
    double ease(double t) const override;
};

}  // namespace engine
