// The game driven as a phone's GL thread drives it, through the engine's host driver, with an
// OpenGL ES 2 context of Mesa's surfaceless EGL platform current on the test's thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/host_driver.h"
#include "engine/input_queue.h"
#include "engine/renderer.h"
#include "game/game_test.h"
#include "support/egl_context.h"

using namespace engine;

namespace gametest {
namespace {

// The driver is one shared object, so its state would pass from one test to the next; it is reset
// both before and after each of them.
class HostDriverTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        driver().reset();
        std::string error;
        context = testsupport::EglContext::create(768, 1024, error);
        ASSERT_NE(context, nullptr) << error;
    }
    void TearDown() override {
        // The driver is reset while the context still exists, since GL calls need a current
        // context; the context goes next and the base fixture last.
        driver().reset();
        context.reset();
        GameTest::TearDown();
    }

    static HostDriver& driver() { return HostDriver::shared(); }
    // What start() is given in each test. The asset choice is a callback that the driver runs, and
    // the fixed seed makes the runs repeatable.
    HostDriver::Setup setup() const {
        return {.selectAssets = [] { files::setSearchPaths({GLIMMER_TEST_ASSET_DIR}); },
                .dataFolder = dataDir.string(),
                .appName = "glimmerparlor-test",
                .seed = 1234};
    }
    // Start, a surface and its size, as a phone's host begins.
    void startOnASurface() {
        ASSERT_TRUE(driver().start(nullptr, setup()));
        driver().surfaceCreated();
        driver().surfaceChanged(768, 1024);
    }
    void drawFrames(int n) {
        for (int i = 0; i < n; ++i) driver().drawFrame(1.0 / 60.0);
    }

    // Held by pointer so that a test can destroy the context and make another halfway through.
    std::unique_ptr<testsupport::EglContext> context;
};

// Every call but start is made too early. Each must leave one log line and no trace in the game;
// drawFrame comes twice to show that a repeat is not logged again.
TEST_F(HostDriverTest, CallsOutOfOrderAreLoggedOnceAndChangeNothing) {
    driver().surfaceCreated();  // before start
    driver().drawFrame(1.0 / 60.0);
    driver().drawFrame(1.0 / 60.0);
    driver().touches(0, 0, std::vector<TouchPoint>{{0, {10, 10}}});
    driver().backKey();
    driver().pause();
    driver().resume();
    driver().surfaceChanged(100, 100);
    // Neither early drawFrame may count as a frame, and the early touch and back key may not wait
    // in the queue for the game to start.
    EXPECT_EQ(Director::getInstance()->frameCount(), 0u);
    EXPECT_TRUE(Director::getInstance()->getInputQueue().empty());
    for (const char* call : {"surfaceCreated", "drawFrame", "touches", "backKey", "pause", "resume", "surfaceChanged"}) {
        int lines = 0;
        // The comparison adds 1 or 0, so this counts the lines that name this call.
        for (const std::string& l : log.lines()) lines += l.starts_with(std::string("host: ") + call + " before");
        EXPECT_EQ(lines, 1) << call;
    }

    const auto attrs = driver().start(nullptr, setup());
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->depthBits, 24);
    EXPECT_EQ(attrs->stencilBits, 8);
    // Cleared so that the comparison below sees just what the second start logs.
    log.clear();
    // A second start still answers with the same surface attributes, so a host that starts again
    // can go on.
    const auto again = driver().start(nullptr, setup());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->redBits, attrs->redBits);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"host: the game has started already; this start changes nothing"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr) << "no launch before a surface";
}

TEST_F(HostDriverTest, TheGameLaunchesOnceHoweverOftenTheSurfaceComesAgain) {
    startOnASurface();
    ASSERT_NE(driver().renderer(), nullptr);
    drawFrames(3);
    EXPECT_EQ(screenName(), "SplashScreen");
    const double time = Director::getInstance()->gameTime();
    // The context is lost and made anew, as after the background on a phone.
    context.reset();
    std::string error;
    context = testsupport::EglContext::create(768, 1024, error);
    ASSERT_NE(context, nullptr) << error;
    driver().surfaceCreated();
    driver().surfaceChanged(768, 1024);
    ASSERT_NE(driver().renderer(), nullptr);
    drawFrames(1);
    EXPECT_EQ(traced("scene ").size(), 1u) << "the launch hook ran once";
    // Exact equality holds because the one frame drawn performs this same addition.
    EXPECT_EQ(Director::getInstance()->gameTime(), time + 1.0 / 60.0) << "the game went on where it was";
    // The two counts are added, so one launch gives 1, while a second launch or a refused second
    // start would give 2.
    EXPECT_EQ(log.count("D/main: engine_app_init") + log.count("host: the game has started already; this start changes nothing"),
              1);
}

TEST_F(HostDriverTest, ATouchEventReachesTheGameAsAMotionEventMeansIt) {
    startOnASurface();
    drawFrames(1);
    // The ids 3 and 7 differ from the positions 0 and 1, so code that took an index for an id
    // would fail here.
    const std::vector<TouchPoint> two{{3, {10, 20}}, {7, {30, 40}}};
    struct Case {
        HostDriver::TouchAction action;
        int index;
        TouchPhase phase;
        std::vector<int> ids;  // the fingers of the batch queued; none: nothing queued
    };
    using A = HostDriver::TouchAction;
    // The index picks one pointer for the down and up actions, so PointerDown with index 1 queues
    // finger 7 alone. Move and Cancel concern every pointer and queue both. An index outside 0 to
    // 1, or an unknown action, queues nothing.
    const Case cases[] = {
        {A::Down, 0, TouchPhase::Began, {3}},
        {A::PointerDown, 1, TouchPhase::Began, {7}},
        {A::Move, 0, TouchPhase::Moved, {3, 7}},
        {A::PointerUp, 0, TouchPhase::Ended, {3}},
        {A::Up, 1, TouchPhase::Ended, {7}},
        {A::Cancel, 0, TouchPhase::Cancelled, {3, 7}},
        {A::PointerDown, 2, TouchPhase::Began, {}},  // no third pointer
        {A::Up, -1, TouchPhase::Ended, {}},
        {static_cast<A>(4), 0, TouchPhase::Began, {}},  // ACTION_OUTSIDE means nothing here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        driver().touches(static_cast<int>(c.action), c.index, two);
        // Taken after every case, so a batch is seen only by the action that queued it.
        const std::vector<InputQueue::Item> queued = Director::getInstance()->getInputQueue().take();
        if (c.ids.empty()) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        // Stops the test before queued[0] is read from an empty list.
        ASSERT_EQ(queued.size(), 1u);
        const auto& batch = std::get<InputQueue::TouchBatch>(queued[0]);
        EXPECT_EQ(batch.phase, c.phase);
        std::vector<int> ids;
        for (const TouchPoint& p : batch.points) ids.push_back(p.id);
        EXPECT_EQ(ids, c.ids);
        // The first point must carry the place of its own finger: (10, 20) for id 3, (30, 40) for
        // id 7.
        EXPECT_EQ(batch.points[0].viewLocation, c.ids[0] == 3 ? Vec2(10, 20) : Vec2(30, 40));
    }
    int ignored = 0;
    for (const std::string& l : log.lines()) ignored += l.starts_with("host: ") && l.ends_with("; ignored");
    // One line for each of the three cases that queue nothing.
    EXPECT_EQ(ignored, 3);
}

TEST_F(HostDriverTest, AFrameTakesTheHostsTimeWithinAQuarterSecond) {
    startOnASurface();
    drawFrames(1);
    // Steps below zero count as 0 and long ones are cut to kMaxFrameStep. NaN must become 0 too:
    // once added to the game time, it would stay there for good.
    const struct {
        double given, taken;
    } cases[] = {{0.02, 0.02},
                 {1.0, Director::kMaxFrameStep},
                 {-1.0, 0.0},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {std::numeric_limits<double>::infinity(), Director::kMaxFrameStep}};
    for (const auto& c : cases) {
        // Game time keeps adding up over the cases, so each is measured from its own start; the
        // subtraction rounds, hence the comparison with a small margin.
        const double before = Director::getInstance()->gameTime();
        driver().drawFrame(c.given);
        EXPECT_DOUBLE_EQ(Director::getInstance()->gameTime() - before, c.taken) << c.given;
    }
}

TEST_F(HostDriverTest, PauseStopsTheGameUntilResumeAndEachActsOnce) {
    startOnASurface();
    drawFrames(30);
    // Both calls are doubled: the second of each must do nothing further.
    driver().pause();
    driver().pause();
    const double time = Director::getInstance()->gameTime();
    drawFrames(10);
    EXPECT_EQ(Director::getInstance()->gameTime(), time);
    driver().resume();
    driver().resume();
    drawFrames(1);
    // One frame's time and no more: the ten frames drawn during the pause are not made up for
    // afterwards.
    EXPECT_DOUBLE_EQ(Director::getInstance()->gameTime(), time + 1.0 / 60.0);
}

TEST_F(HostDriverTest, ASurfaceOfNoSizeIsRefused) {
    startOnASurface();
    // One bad side is enough to refuse a surface, be it zero or negative, and the view keeps its
    // earlier size.
    driver().surfaceChanged(0, 500);
    driver().surfaceChanged(500, -1);
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(768, 1024));
    EXPECT_EQ(log.count("host: a surface of 0x500 pixels cannot be drawn; ignored"), 1);
    // A refusal is not final: the next proper size is taken.
    driver().surfaceChanged(384, 512);
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(384, 512));
}

}  // namespace
}  // namespace gametest
