/*
 * Steps the director frame by frame to check when scene switches, input, posted work, timers and
 * object release take effect. Most tests queue something through the director, the view or a
 * timer, check that it is still pending, then call frame() and look at the result. A Probe layer
 * reports back by counting touch callbacks and by setting the test's flag when it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions.h"
#include "engine/event.h"
#include "engine/touch.h"
#include "engine/trace.h"
#include "support/engine_test.h"

using namespace engine;

namespace {

class Probe : public Layer {
public:
    // Passes true so that init() succeeds; the failing path has to call engine::create directly
    // with false.
    static Probe* create(bool* destroyed) { return engine::create<Probe>(destroyed, true); }
    // A false setUpWorks_ short-circuits, so Layer::init() does not run and the factory sees a
    // failed set-up.
    bool init() override { return setUpWorks_ && Layer::init(); }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { ++touches; }
    int touches = 0;

private:
    // The constructor is private, so the engine's factory template needs friendship to build a
    // Probe.
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
    Probe(bool* destroyed, bool setUpWorks) : destroyed_(destroyed), setUpWorks_(setUpWorks) {}
    ~Probe() override { *destroyed_ = true; }
    bool* destroyed_;
    bool setUpWorks_;
};

Scene* sceneWith(Probe* layer) {
    Scene* s = Scene::create();
    s->addChild(layer);
    layer->setTouchEnabled(true);
    return s;
}

class DirectorTest : public enginetest::EngineTest {};

TEST_F(DirectorTest, TheFirstSceneRunsWithTheFirstFrame) {
    std::vector<std::string> lines;
    trace::setSink([&](std::string_view l) { lines.emplace_back(l); });
    bool destroyed = false;
    Scene* s = sceneWith(Probe::create(&destroyed));
    director->runWithScene(s);
    // runWithScene only queues the scene; until a frame has run there is no running scene at all.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frame();
    // The sink writes to the local vector by reference, so it is removed before that vector goes
    // out of scope.
    trace::setSink(nullptr);
    EXPECT_EQ(director->getRunningScene(), s);
    EXPECT_TRUE(s->isRunning());
    EXPECT_EQ(lines, (std::vector<std::string>{"scene Probe"}));
}

TEST_F(DirectorTest, AReplacementTakesEffectBeforeTheNextFramesInput) {
    bool oldGone = false, newGone = false;
    Probe* oldLayer = Probe::create(&oldGone);
    run(sceneWith(oldLayer));
    Probe* newLayer = nullptr;
    Scene* next = nullptr;
    oldLayer->scheduleOnce([&] {
        newLayer = Probe::create(&newGone);
        next = sceneWith(newLayer);
        director->replaceScene(next);
    }, 0.1f, "go");
    advance(0.1);  // the timer fires in the last of these frames
    EXPECT_FALSE(oldGone);
    // The replacement is still only requested here, so the old layer is alive and its parent can
    // be asked for.
    EXPECT_EQ(director->getRunningScene(), oldLayer->getParent());

    view->handleTouches(TouchPhase::Began, {{0, {10, 10}}});
    frame();
    EXPECT_TRUE(oldGone);  // the old scene went at the start of the frame...
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(newLayer->touches, 1);  // ...so its input reached the new one
    EXPECT_FALSE(newGone);
}

TEST_F(DirectorTest, WorkFromAnotherThreadRunsInTheNextFrameAfterItsSwitchInOrderWithInput) {
    bool oldGone = false, newGone = false;
    Probe* oldLayer = Probe::create(&oldGone);
    run(sceneWith(oldLayer));
    Probe* newLayer = Probe::create(&newGone);
    Scene* next = sceneWith(newLayer);
    director->replaceScene(next);

    std::vector<std::string> seen;  // what the work saw, on the game thread
    // Joining the thread guarantees that its work is queued before the touch below. The first item
    // therefore sees 0 touches, while the second, queued after the touch, sees 1.
    std::thread([&] {
        director->runOnGameThread([&] { seen.push_back("first, touches " + std::to_string(newLayer->touches)); });
    }).join();
    view->handleTouches(TouchPhase::Began, {{0, {10, 10}}});
    director->runOnGameThread([&] {
        seen.push_back(std::string(director->getRunningScene() == next ? "new" : "old") + " scene, touches " +
                       std::to_string(newLayer->touches));
    });
    EXPECT_TRUE(seen.empty()) << "nothing runs before the frame";
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first, touches 0", "new scene, touches 1"}));

    // While the animation is stopped the work waits for the next frame that runs.
    director->stopAnimation();
    director->runOnGameThread([&] { seen.push_back("after the pause"); });
    // These frames pass with the animation stopped, so the posted work stays queued and seen keeps
    // its two entries.
    frames(3);
    EXPECT_EQ(seen.size(), 2u);
    director->startAnimation();
    frame();
    EXPECT_EQ(seen.back(), "after the pause");
}

TEST_F(DirectorTest, StoppedAnimationFreezesTimeWithoutAJumpAfterwards) {
    Scene* s = runEmptyScene();
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    int fired = 0;
    s->scheduleOnce([&] { ++fired; }, 0.5f, "t");
    advance(0.25);
    director->stopAnimation();
    advance(10.0);
    // A move of 60 units in one second has covered 60 * 0.25 = 15; the ten stopped seconds add
    // nothing.
    EXPECT_FLOAT_EQ(n->getPosition().x, 15);
    EXPECT_EQ(fired, 0);
    director->startAnimation();
    frame();
    // One frame of 1/60 second adds one unit, giving 16 instead of a leap to the end of the move.
    EXPECT_FLOAT_EQ(n->getPosition().x, 16);
    // Running time is now 0.25 + 1/60 + 0.25, about 0.517 seconds, just past the timer's 0.5.
    advance(0.25);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, UnretainedObjectsGoAtTheEndOfTheFrame) {
    bool destroyed = false;
    Probe::create(&destroyed);
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_TRUE(destroyed);
}

TEST_F(DirectorTest, AFactoryWhoseSetUpFailsGivesNullAndDestroysTheObjectAtOnce) {
    bool destroyed = false;
    const std::size_t pending = autorelease_pool::pending();
    EXPECT_EQ(engine::create<Probe>(&destroyed, false), nullptr);
    EXPECT_TRUE(destroyed);
    // An unchanged count shows that the failed object left no entry behind for the pool to release
    // a second time.
    EXPECT_EQ(autorelease_pool::pending(), pending);
}

}  // namespace
