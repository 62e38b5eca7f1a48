// The director: runs scenes, owns the view and drives the frame loop.
//
// One frame (mainLoop): switch scene if one was asked for, deliver queued input (and run the
// work queued for the game thread, in its place among it), advance actions, fire timers, build
// the draw list (and render it if a renderer is attached), then release what the autorelease
// pool holds.
//
// Scene changes: runWithScene sets the first scene and replaceScene a later one; either takes
// effect at the start of the next frame, before that frame's input. The outgoing scene stops
// (its actions, timers and listeners go) and is released; the incoming one starts. Until the
// first frame has run, there is no running scene.
//
// Time: each frame advances by the dt it is given (the virtual clock of tests and the headless
// runner passes a fixed 1/60 s). stopAnimation stops updates and drawing; after
// startAnimation the next frame is a normal step, with no jump for the time spent stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/draw_list.h"
#include "engine/event_dispatcher.h"  // handed out by getEventDispatcher()
#include "engine/glview.h"
#include "engine/layer.h"
#include "engine/ref.h"

namespace engine {

class ActionManager;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* view);

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }

    // The design size (the view's design resolution; zero without a view). All of it is
    // visible: the exact-fit policy shows the whole design space.
    Size getWinSize() const;
    // A view location (pixels, y down) in design coordinates (y up).
    Vec2 convertToGL(Vec2 viewPoint) const;

    Scene* getRunningScene() const { return running_.get(); }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);

    // The longest step a host's real clock may give a frame: after a stall (a debugger, a
    // suspended machine) the time beyond it is forgotten instead of raced through.
    static constexpr double kMaxFrameStep = 0.25;

    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Runs one frame of `dt` seconds (ignored while stopped).
    void mainLoop(double dt);
    // Runs one frame of the animation interval.
    void mainLoop() { mainLoop(interval_); }
    // Frames run so far: during mainLoop the number of the frame being run (the first is 1),
    // between frames that of the last one run.
    std::uint64_t frameCount() const { return frame_; }
    // Game time: the sum of the steps of the frames run so far.
    double gameTime() const { return time_; }

    // The draw list of the last frame drawn.
    const DrawList& drawList() const { return drawList_; }
    // Rebuilds the draw list of the running scene now (tests, screenshots).
    const DrawList& buildDrawList();
    // Called after each frame's draw list is built (renderers).
    void setFrameDrawnCallback(std::function<void(const DrawList&)> cb) { onDrawn_ = std::move(cb); }

    Scheduler& getScheduler() { return *scheduler_; }
    EventDispatcher& getEventDispatcher() { return *dispatcher_; }
    // Platform input waiting for the next frame (the view queues into it).
    InputQueue& getInputQueue() { return *input_; }
    // Queues `work` to run on the game thread in the next frame that runs, with that frame's
    // input, after a pending scene switch, in arrival order with the platform's touches and
    // keys. Any thread may call it (a Java host calls back on threads of its own); while the
    // animation is stopped the work waits for the next frame that runs.
    void runOnGameThread(std::function<void()> work);

    // Drops the scenes, view, timers, actions, listeners and queued input, and restores every
    // setting (resetEngineState does it first of all).
    void reset();

    ~Director();

private:
    // Nodes start and stop their actions in the director's list (an engine internal).
    friend class Node;
    ActionManager& getActionManager() { return *actions_; }

    Director();
    void switchScene();
    void deliverInput();

    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    double interval_ = 1.0 / 60.0;
    float contentScale_ = 1.0f;
    bool animating_ = true;
    std::uint64_t frame_ = 0;
    double time_ = 0;
    DrawList drawList_;
    std::function<void(const DrawList&)> onDrawn_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<InputQueue> input_;
};

}  // namespace engine
