#include <gtest/gtest.h>

#include "engine/trace.h"
#include "support/engine_test.h"

using namespace engine;

namespace {

class SchedulerTest : public enginetest::EngineTest {
protected:
    // Frame numbers (counted from the scene's first frame = 1) at which `key` fired.
    std::vector<std::uint64_t> fired;
    std::function<void()> record() {
        return [this] { fired.push_back(director->frameCount()); };
    }
};

TEST_F(SchedulerTest, OneShotCountsFromTheSceneStart) {
    Scene* scene = Scene::create();
    scene->scheduleOnce(record(), 2.5f, "gotoHome");  // scheduled before the scene runs
    director->runWithScene(scene);
    advance(3.0);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{150}));  // 150 frames of 1/60 s
    EXPECT_FALSE(scene->isScheduled("gotoHome"));
}

TEST_F(SchedulerTest, RepeatCountMeansThatManyCallsAfterTheFirst) {
    Scene* scene = runEmptyScene();  // frame 1
    scene->schedule(record(), 0.25f, 3, 0.5f, "tick");
    advance(3.0);
    // Counting starts in frame 2: first after 0.5 s (30 frames), then every 15 frames.
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{31, 46, 61, 76}));
}

TEST_F(SchedulerTest, ReschedulingAPendingKeyKeepsItsTime) {
    Scene* scene = runEmptyScene();
    scene->scheduleOnce(record(), 0.5f, "navigationLevel");
    advance(0.25);
    scene->scheduleOnce(record(), 0.5f, "navigationLevel");  // still pending: kept as is
    advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{31}));
}

TEST_F(SchedulerTest, ARescheduledRepeatingTimerKeepsItsNextCallThenTakesTheNewInterval) {
    struct Case {
        float interval;  // the new one
        std::vector<std::uint64_t> after;  // calls from the change up to frame 440
    };
    // Calls every second from frame 61; the sixth is at frame 361 and the seventh is due at 421.
    for (const Case& c : {Case{0.1f, {421, 427, 433, 439}}, Case{10.0f, {421}}}) {
        SCOPED_TRACE(c.interval);
        fired.clear();
        Scene* scene = runEmptyScene();  // frame 1
        const std::uint64_t start = director->frameCount();
        scene->schedule(record(), 1.0f, kRepeatForever, 1.0f, "tick");
        frames(389);  // up to frame 390: six calls
        ASSERT_EQ(fired.size(), 6u);
        fired.clear();
        scene->schedule(record(), c.interval, kRepeatForever, 1.0f, "tick");
        frames(50);
        for (std::uint64_t& f : fired) f -= start - 1;
        EXPECT_EQ(fired, c.after);
    }
}

TEST_F(SchedulerTest, CancelInsideItsOwnCallbackAndCancelThenSchedule) {
    Scene* scene = runEmptyScene();
    int calls = 0;
    scene->schedule([&] { if (++calls == 2) scene->unschedule("loop"); }, 0.1f, kRepeatForever, 0.1f, "loop");
    advance(2.0);
    EXPECT_EQ(calls, 2);

    scene->scheduleOnce(record(), 0.5f, "enablePanel");
    advance(0.25);
    scene->unschedule("enablePanel");
    scene->scheduleOnce(record(), 0.3f, "enablePanel");  // a new timer from now
    advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{director->frameCount() - 60 + 18}));
}

TEST_F(SchedulerTest, LongStepsFireAsOftenAsDueWithoutDrift) {
    Scene* scene = runEmptyScene();
    int calls = 0;
    scene->schedule([&] { ++calls; }, 0.25f, kRepeatForever, 0.25f, "SteamProgress");
    director->mainLoop(1.0);  // one long step
    EXPECT_EQ(calls, 4);
    for (int i = 0; i < 3; ++i) director->mainLoop(0.1);  // 0.3 s more: the 1.25 s call is due
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, TimersDueTogetherFireInSchedulingOrderAndAreTraced) {
    Scene* scene = runEmptyScene();
    std::vector<std::string> lines;
    trace::setSink([&](std::string_view l) { lines.emplace_back(l); });
    Node* other = Node::create();
    scene->addChild(other);
    std::vector<std::string> order;
    other->scheduleOnce([&] { order.push_back("b"); }, 0.5f, "b");
    scene->scheduleOnce([&] { order.push_back("a"); }, 0.5f, "a");
    advance(1.0);
    trace::setSink(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"timer b", "timer a"}));
}

TEST_F(SchedulerTest, TimersOfADroppedSceneNeverFire) {
    Scene* first = runEmptyScene();
    Node* child = Node::create();
    first->addChild(child);
    bool firedOld = false;
    first->scheduleOnce([&] { firedOld = true; }, 0.5f, "x");
    child->scheduleOnce([&] { firedOld = true; }, 0.5f, "y");
    director->replaceScene(Scene::create());
    advance(2.0);
    EXPECT_FALSE(firedOld);

    Node* removed = Node::create();
    director->getRunningScene()->addChild(removed);
    removed->scheduleOnce([&] { firedOld = true; }, 0.1f, "z");
    removed->removeFromParent();
    advance(1.0);
    EXPECT_FALSE(firedOld);
}

}  // namespace
