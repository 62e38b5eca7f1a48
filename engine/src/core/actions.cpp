/*
 * Runs timed changes on nodes. The manager steps each action once a frame; a finite action turns
 * its elapsed seconds into a progress t and passes it to update(), which sets a node property,
 * runs an instant or drives inner actions. Composites turn t back into seconds to work out each
 * part's own progress. startWithTarget() has to come before update(), because it captures the
 * state the change starts from. A step may cancel the very action that is running, so composites
 * check isCancelled() after updating a part and before moving on.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "action_manager.h"
#include "engine/check.h"
#include "engine/director.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

namespace {
constexpr double kBackOvershoot = 1.70158;

// The second argument is the offset from `from`, not the end point, and t may lie outside 0..1.
Vec2 lerp(Vec2 from, Vec2 delta, double t) {
    return {static_cast<float>(from.x + delta.x * t), static_cast<float>(from.y + delta.y * t)};
}
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }

// --- finite actions ---------------------------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// The last update gets exactly 1.0, which the composites test for with ==. A zero duration counts
// as over at once, which also keeps it out of the division. While isComplete() is false the action
// stays undone, and each further step sends 1.0 again.
void FiniteTimeAction::step(double dt) {
    elapsed_ += dt;
    const bool end = duration_ <= 0 || elapsed_ + kTimeEpsilon >= duration_;
    update(end ? 1.0 : elapsed_ / duration_);
    if (end && isComplete()) done_ = true;
}

// --- position ---------------------------------------------------------------------------------

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return std::unique_ptr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(double t) {
    // Follow any displacement made by others since our last step, then add our own.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = lerp(start_, delta_, t);
    target_->setPosition(p);
    previous_ = p;
}

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return std::unique_ptr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The offset can only be known now, from where the node stands at the start. If others
    // displace the node on the way, the landing point shifts by the same amount.
    delta_ = end_ - target->getPosition();
}

std::unique_ptr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return std::unique_ptr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(double t) {
    // f is the progress within the current hop, and 4f(1 - f) is a parabola from 0 up to 1 and
    // back. With two jumps, t = 0.25 gives f = 0.5 and the full height; t = 1 gives f = 0, so the
    // node lands without any lift.
    const double f = std::fmod(t * jumps_, 1.0);
    const double lift = height_ * 4.0 * f * (1.0 - f);
    start_ += target_->getPosition() - previous_;
    const Vec2 p{static_cast<float>(start_.x + delta_.x * t),
                 static_cast<float>(start_.y + delta_.y * t + lift)};
    target_->setPosition(p);
    previous_ = p;
}

std::unique_ptr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return std::unique_ptr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// --- scale, rotation, opacity -----------------------------------------------------------------

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::unique_ptr<ScaleTo>(new ScaleTo(duration, scale, scale));
}

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::unique_ptr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    // Unlike a move, this writes values computed from the captured start alone, so a scale set by
    // others in the meantime is overwritten.
    target_->setScale(static_cast<float>(startX_ + (static_cast<double>(endX_) - startX_) * t),
                      static_cast<float>(startY_ + (static_cast<double>(endY_) - startY_) * t));
}

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::unique_ptr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    const float r = target->getRotation();
    // From 350 to 10 degrees, the difference of -340 becomes +20, so the last update sets 370
    // rather than turning back through 340 degrees.
    start_ = std::fmod(r, 360.0f);  // keeps the sign of r
    // The short way, however many whole turns lie between: at most half a turn either way.
    diff_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(double t) { target_->setRotation(static_cast<float>(start_ + diff_ * t)); }

std::unique_ptr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return std::unique_ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    const double o = start_ + (static_cast<double>(end_) - start_) * t;
    // An eased t can push the value out of range: fading from 255 to 0 at t = 1.1 gives -25.5,
    // which without the clamp would wrap to a nearly opaque value in the cast.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(o, 0.0, 255.0))));
}

// --- instants and waiting ---------------------------------------------------------------------

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
    return std::unique_ptr<DelayTime>(new DelayTime(duration));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    executed_ = false;
}

// Runs its effect once per start, however often 1.0 arrives. The flag is set before execute(), so
// it already holds while the callback runs, and startWithTarget() clears it for the next round of
// a repeat.
void ActionInstant::update(double t) {
    if (t < 1.0 || executed_) return;
    executed_ = true;
    execute();
}

std::unique_ptr<Show> Show::create() { return std::unique_ptr<Show>(new Show()); }
void Show::execute() { target_->setVisible(true); }

std::unique_ptr<Hide> Hide::create() { return std::unique_ptr<Hide>(new Hide()); }
void Hide::execute() { target_->setVisible(false); }

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::unique_ptr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
    // Calling an empty std::function would throw.
    if (fn_) fn_();
}

// --- frame animation --------------------------------------------------------------------------

std::unique_ptr<Animate> Animate::create(std::vector<std::string> frames, float delayPerFrame) {
    // Computed in a statement of its own because `frames` is moved from in the next one.
    const double d = static_cast<double>(delayPerFrame) * static_cast<double>(frames.size());
    return std::unique_ptr<Animate>(new Animate(std::move(frames), d));
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Matches no frame index, so the first update always sets a texture.
    shown_ = -1;
}

void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const int n = static_cast<int>(frames_.size());
    if (!sprite || n == 0) return;
    // Four frames at t = 0.5 give index 2. The epsilon keeps a product that rounds just below a
    // whole number from showing the previous frame, and the clamp handles an eased t below 0.
    int k = t >= 1.0 ? n - 1 : static_cast<int>(std::floor(t * n + kTimeEpsilon));
    k = std::clamp(k, 0, n - 1);
    if (k == shown_) return;
    shown_ = k;
    sprite->setTexture(frames_[static_cast<std::size_t>(k)]);
}

// --- composition ------------------------------------------------------------------------------

namespace {
// Dereferences each part, so the list must already have been through lacksAPart() and been cleared
// if it held a null.
double totalDuration(const std::vector<FiniteActionPtr>& parts) {
    double d = 0;
    for (const auto& p : parts) d += p->getDuration();
    return d;
}
double longestDuration(const std::vector<FiniteActionPtr>& parts) {
    double d = 0;
    for (const auto& p : parts) d = std::max(d, p->getDuration());
    return d;
}

// A composite given a null part is a caller's mistake: checked where it happens, and elsewhere
// the composite does nothing and finishes at once.
bool lacksAPart(const std::vector<FiniteActionPtr>& parts) {
    const bool lacks = std::find(parts.begin(), parts.end(), nullptr) != parts.end();
    ENGINE_CHECK(!lacks, "a null action given to a sequence or spawn");
    return lacks;
}

// The constructors that take the result read its duration straight away, so a null is replaced by
// a delay of zero length.
FiniteActionPtr orNothing(FiniteActionPtr inner, const char* misuse) {
    ENGINE_CHECK(inner != nullptr, misuse);
    return inner ? std::move(inner) : FiniteActionPtr(DelayTime::create(0));
}

}  // namespace

std::unique_ptr<Sequence> Sequence::create(std::vector<FiniteActionPtr> parts) {
    if (lacksAPart(parts)) parts.clear();
    const double d = totalDuration(parts);
    return std::unique_ptr<Sequence>(new Sequence(std::move(parts), d));
}

Sequence::Sequence(std::vector<FiniteActionPtr> parts, double duration)
    : FiniteTimeAction(duration), parts_(std::move(parts)) {
    double end = 0;
    // Running end times: parts of 1, 0 and 2 seconds give 1, 1 and 3.
    for (const auto& p : parts_) ends_.push_back(end += p->getDuration());
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Only the first part starts here. Later ones start when they are reached, so that they
    // capture the state their predecessors leave behind.
    current_ = 0;
    currentStarted_ = false;
    if (!parts_.empty()) {
        adopt(*parts_[0]);
        parts_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::update(double t) {
    if (parts_.empty()) return;
    // Eased sequences may be given t outside [0, 1]: the first part then runs backwards and
    // the last one overshoots.
    const double time = t == 1.0 ? duration_ : t * duration_;
    const std::size_t n = parts_.size();
    // One long frame may pass through several parts. With parts of 1, 0 and 2 seconds and a time
    // of 1.5, the first two are finished and the third gets (1.5 - 1) / 2 = 0.25.
    while (true) {
        FiniteTimeAction& part = *parts_[current_];
        const double start = current_ ? ends_[current_ - 1] : 0.0;
        const double end = ends_[current_];
        const bool last = current_ + 1 == n;
        if (!currentStarted_) {
            adopt(part);
            part.startWithTarget(target_);
            currentStarted_ = true;
        }
        // The last part is left out, since it ends with the sequence and may be driven past its
        // end by an ease.
        if (!last && time + kTimeEpsilon >= end) {
            part.update(1.0);
            if (isCancelled() || !part.isComplete()) return;  // the rest waits for its rounds
            part.stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double d = part.getDuration();
        if (d <= 0) {
            // An eased time can fall back below the start of a part already reached, so the start
            // is tested again.
            if (time + kTimeEpsilon >= start) part.update(1.0);
        } else if (t == 1.0 && last) {
            part.update(1.0);
        } else {
            // A part taken over within rounding of its start begins there, not just before it;
            // only the first part may run backwards.
            const double progress = (time - start) / d;
            part.update(current_ > 0 ? std::max(progress, 0.0) : progress);
        }
        return;
    }
}

// current_ never moves past the last part, so that part has to be asked whether it has finished.
bool Sequence::isComplete() const {
    return parts_.empty() || (current_ + 1 == parts_.size() && parts_.back()->isComplete());
}

void Sequence::stop() {
    if (currentStarted_ && current_ < parts_.size()) parts_[current_]->stop();
    FiniteTimeAction::stop();
}

std::unique_ptr<Spawn> Spawn::create(std::vector<FiniteActionPtr> parts) {
    if (lacksAPart(parts)) parts.clear();
    const double d = longestDuration(parts);
    return std::unique_ptr<Spawn>(new Spawn(std::move(parts), d));
}

// finished_ is sized from the member parts_, not from the moved-from parameter, so the class must
// declare parts_ before it.
Spawn::Spawn(std::vector<FiniteActionPtr> parts, double duration)
    : FiniteTimeAction(duration), parts_(std::move(parts)), finished_(parts_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& p : parts_) {
        adopt(*p);
        p->startWithTarget(target);
    }
}

void Spawn::update(double t) {
    // Eased spawns may be given t outside [0, 1]: every part sees the time before the start, and
    // the longest parts (those that end with the spawn) see the time past the end; a shorter
    // part is finished once the time passes its own end.
    const double time = t == 1.0 ? duration_ : t * duration_;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction& part = *parts_[i];
        const double d = part.getDuration();
        // With parts of 1 and 2 seconds, t = 0.75 is a time of 1.5: the first part gets 1.0 and is
        // finished, the second gets 0.75. A part that reaches its end but is not complete stays
        // unfinished and gets 1.0 again at the next update.
        const bool end = t == 1.0 || d <= 0 || (d < duration_ && time + kTimeEpsilon >= d);
        part.update(end ? 1.0 : time / d);
        if (isCancelled()) return;
        if (end && part.isComplete()) {
            part.stop();
            finished_[i] = true;
        }
    }
}

// True for an empty list, so a spawn without parts completes at once.
bool Spawn::isComplete() const {
    return std::all_of(finished_.begin(), finished_.end(), [](bool f) { return f; });
}

void Spawn::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!finished_[i]) parts_[i]->stop();
    FiniteTimeAction::stop();
}

std::unique_ptr<Repeat> Repeat::create(FiniteActionPtr inner, std::uint32_t times) {
    if (!inner) times = 0;
    return std::unique_ptr<Repeat>(new Repeat(orNothing(std::move(inner), "a null action given to a repeat"), times));
}

// The base class is initialized before the members, so the duration is read from `inner` before
// the pointer is moved into inner_. `inner` must not be null.
Repeat::Repeat(FiniteActionPtr inner, std::uint32_t times)
    : FiniteTimeAction(inner->getDuration() * times), inner_(std::move(inner)), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    round_ = 0;
    innerStarted_ = false;
    if (times_ > 0) {
        adopt(*inner_);
        inner_->startWithTarget(target);
        innerStarted_ = true;
    }
}

void Repeat::update(double t) {
    // Eased repeats may be given t outside [0, 1]: the first round then runs backwards and the
    // last one overshoots (it ends only with the repeat itself).
    const double d = inner_->getDuration();
    const double time = t == 1.0 ? duration_ : t * duration_;
    // Three rounds of 0.5 seconds at t = 0.5 make a time of 0.75: round 0 is finished, and round 1
    // gets (0.75 - 0.5) / 0.5 = 0.5. Each round is brought to its end before the next one starts,
    // so a relative move continues from where the last round left the node.
    while (round_ < times_) {
        if (!innerStarted_) {
            adopt(*inner_);
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        const bool lastRound = round_ + 1 == times_;
        const double roundEnd = static_cast<double>(round_ + 1) * d;
        const bool roundOver = d <= 0 || (lastRound ? t == 1.0 : time + kTimeEpsilon >= roundEnd);
        if (!roundOver) {
            inner_->update((time - static_cast<double>(round_) * d) / d);
            return;
        }
        inner_->update(1.0);
        if (isCancelled() || !inner_->isComplete()) return;  // the round goes on next step
        inner_->stop();
        innerStarted_ = false;
        ++round_;
        if (d <= 0) return;  // rounds of an instant part: one per step
    }
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    // Keeps a second stop() from reaching the inner action again.
    innerStarted_ = false;
    FiniteTimeAction::stop();
}

std::unique_ptr<RepeatForever> RepeatForever::create(FiniteActionPtr inner) {
    // A null is kept here, not replaced, and the methods below do nothing when they find one.
    ENGINE_CHECK(inner != nullptr, "a null action given to a repeat-forever");
    return std::unique_ptr<RepeatForever>(new RepeatForever(std::move(inner)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    if (!inner_) return;
    adopt(*inner_);
    inner_->startWithTarget(target);
}

void RepeatForever::step(double dt) {
    if (!inner_) return;
    const double d = inner_->getDuration();
    elapsed_ += dt;
    if (d <= 0) {  // an instant part repeats once a frame
        inner_->update(1.0);
        if (isCancelled() || !inner_->isComplete()) return;
        inner_->stop();
        adopt(*inner_);
        inner_->startWithTarget(target_);
        return;
    }
    while (elapsed_ + kTimeEpsilon >= d) {
        inner_->update(1.0);
        if (isCancelled()) return;
        if (!inner_->isComplete()) {  // its last instant rounds run in the next steps
            // Holds the clock at the end of the round, so that the steps spent waiting do not pile
            // up into extra rounds to catch up on.
            elapsed_ = d;
            return;
        }
        inner_->stop();
        // A round may end up to kTimeEpsilon early, which would leave a slightly negative time.
        elapsed_ = std::max(0.0, elapsed_ - d);
        adopt(*inner_);
        inner_->startWithTarget(target_);
    }
    inner_->update(elapsed_ / d);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

EaseAction::EaseAction(FiniteActionPtr inner)
    : FiniteTimeAction(inner->getDuration()), inner_(std::move(inner)) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    adopt(*inner_);
    inner_->startWithTarget(target);
}

// The end bypasses the curve, whose rounding could miss the exact 1.0 that inner composites need
// in order to finish.
void EaseAction::update(double t) { inner_->update(t == 1.0 ? 1.0 : ease(t)); }

void EaseAction::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

std::unique_ptr<EaseBackIn> EaseBackIn::create(FiniteActionPtr inner) {
    return std::unique_ptr<EaseBackIn>(new EaseBackIn(orNothing(std::move(inner), "a null action given to an ease")));
}

double EaseBackIn::ease(double t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

std::unique_ptr<EaseBackOut> EaseBackOut::create(FiniteActionPtr inner) {
    return std::unique_ptr<EaseBackOut>(new EaseBackOut(orNothing(std::move(inner), "a null action given to an ease")));
}

// The mirror image of EaseBackIn, 1 - easeIn(1 - t): it passes 1, peaks near 1.1 at t = 0.58 and
// settles back.
double EaseBackOut::ease(double t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

// --- the manager ------------------------------------------------------------------------------

ActionHandle ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    if (!target || !action) return {};
    Action* raw = action.get();
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->action = std::move(action);
    // Ids start at 1, so 0 is never given to an action.
    e->handle = ActionHandle{++lastId_};
    e->born = Director::getInstance()->frameCount();  // it first advances in the next frame
    const ActionHandle handle = e->handle;
    entries_.push_back(std::move(e));
    ++target->runningActions_;
    raw->startWithTarget(target);  // captures the start state now
    return handle;
}

// Does nothing the second time, so the target's count drops once per action. The entry itself
// stays in the list until a later erase.
void ActionManager::finish(Entry& e) {
    if (!e.alive) return;
    e.alive = false;
    --e.target->runningActions_;
}

bool ActionManager::remove(const Node* target, ActionHandle handle) {
    if (!handle) return false;
    bool removed = false;
    for (auto& e : entries_)
        if (e->alive && e->handle == handle && e->target == target) {
            e->action->cancel();
            finish(*e);
            removed = true;
        }
    // During update() the entry is only marked dead: erasing it could destroy the action whose
    // step() is still on the call stack and shift the indices of the loop. update() erases the
    // dead entries when it is done.
    if (!updating_) std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    return removed;
}

void ActionManager::removeAll(const Node* target) {
    for (auto& e : entries_)
        if (e->alive && e->target == target) {
            e->action->cancel();
            finish(*e);
        }
    if (!updating_) std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

void ActionManager::update(double dt, std::uint64_t frame) {
    updating_ = true;
    // The count is fixed up front, so actions added by a step wait for the next frame. Such an
    // addition may reallocate the vector, but the entries are held by pointer and `e` stays valid.
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry& e = *entries_[i];
        // An action added in frame 10 is skipped by the update for frame 10 and first steps in
        // frame 11. While its target is not running it gets no time at all, so it later resumes
        // where it was.
        if (!e.alive || e.born >= frame || !e.target->isRunning()) continue;
        e.action->step(dt);
        // The step may have removed its own action, which is then already cancelled and counted
        // off, so it is not stopped here as well.
        if (e.alive && e.action->isDone()) {
            finish(e);
            e.action->stop();
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

void ActionManager::reset() {
    entries_.clear();
    updating_ = false;
}

// Counts only live entries, because dead ones can remain in the list while an update is running.
std::size_t ActionManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace engine
