/*
 * Runs the game frame by frame and owns the scheduler, action manager, event dispatcher and input
 * queue that a frame passes through. Scene requests only fill next_; the following animated
 * mainLoop makes the switch, delivers queued input, advances actions and then scheduled work, and
 * rebuilds the draw list for the onDrawn_ callback. Work given to runOnGameThread travels in the
 * same queue as touches and keys, so it runs at the input step.
 */
#include "engine/director.h"

#include <variant>

#include "action_manager.h"
#include "engine/actions.h"
#include "engine/event_dispatcher.h"
#include "engine/input_queue.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

#include "../platform/state_reset.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

namespace {
const StateReset kResetDirector(StateReset::Stage::Scenes, [] { Director::getInstance()->reset(); });
}  // namespace

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()),
      input_(std::make_unique<InputQueue>()) {}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{}; }

// Without a view the point comes back unchanged, while getWinSize reports a default Size.
Vec2 Director::convertToGL(Vec2 viewPoint) const {
    return view_ ? view_->viewToDesign(viewPoint) : viewPoint;
}

void Director::runWithScene(Scene* scene) {
    if (!running_) next_ = scene;
    else replaceScene(scene);
}

// Requests don't stack: a second one before the switch overwrites the first, and null withdraws
// it, because mainLoop tests next_.
void Director::replaceScene(Scene* scene) { next_ = scene; }

void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() { animating_ = true; }

void Director::switchScene() {
    // Both members are settled before any scene callback runs. A replaceScene made from onExit or
    // onEnter thus lands in an empty next_ and waits for the next frame.
    RefPtr<Scene> outgoing = std::move(running_);
    running_ = std::move(next_);
    next_.reset();
    if (outgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        outgoing->cleanup();
    }
    outgoing.reset();  // the old scene and everything only it held go now
    if (running_) {
        if (trace::enabled()) trace::emit("scene " + running_->contentClassName());
        running_->onEnter();
    }
}

void Director::mainLoop(double dt) {
    // While animation is stopped, frame_ and time_ stand still and input stays queued, but the
    // autorelease pool is still drained on every call.
    if (animating_) {
        ++frame_;
        time_ += dt;
        if (next_) switchScene();
        deliverInput();
        actions_->update(dt, frame_);
        scheduler_->update(dt, frame_);
        buildDrawList();
        if (onDrawn_) onDrawn_(drawList_);
    }
    autorelease_pool::drain();
}

void Director::deliverInput() {
    for (InputQueue::Item& item : input_->take()) {
        if (auto* batch = std::get_if<InputQueue::TouchBatch>(&item)) {
            dispatcher_->dispatchTouches(batch->phase, batch->points);
        } else if (auto* key = std::get_if<InputQueue::KeyEvent>(&item)) {
            dispatcher_->dispatchKey(key->key, key->pressed);
        } else {
            std::get<InputQueue::Task>(item)();
        }
    }
}

void Director::runOnGameThread(std::function<void()> work) { input_->pushTask(std::move(work)); }

const DrawList& Director::buildDrawList() {
    drawList_.clear();
    if (running_) {
        running_->visit(drawList_, AffineTransform::identity(), 0.0f);
        drawList_.sortByGlobalZ();
    }
    return drawList_;
}

void Director::reset() {
    // Scenes go before the services are reset, so anything their release leaves in those services
    // is cleared too. The drain at the end frees objects autoreleased along the way.
    running_.reset();
    next_.reset();
    view_.reset();
    actions_->reset();
    scheduler_->reset();
    dispatcher_->reset();
    input_->clear();
    drawList_.clear();
    onDrawn_ = nullptr;
    interval_ = 1.0 / 60.0;
    contentScale_ = 1.0f;
    animating_ = true;
    frame_ = 0;
    time_ = 0;
    autorelease_pool::drain();
}

}  // namespace engine
