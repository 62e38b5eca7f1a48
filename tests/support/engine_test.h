// A fixture that gives each test a fresh engine: a 768 x 1024 view with the same design
// resolution, no scene, and a virtual clock of 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/director.h"
#include "engine/engine_state.h"
#include "engine/glview.h"
#include "engine/input_queue.h"
#include "engine/layer.h"
#include "support/log_capture.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetEngineState();  // as a new process has it
        log.listen();
        director = engine::Director::getInstance();
        view = engine::GLView::createWithFrame("test", {768, 1024});
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
        director->setOpenGLView(view);
    }
    void TearDown() override { engine::resetEngineState(); }

    // Makes `scene` the running scene (one frame runs).
    engine::Scene* run(engine::Scene* scene) {
        director->runWithScene(scene);
        frame();
        return scene;
    }
    // A running scene holding nothing.
    engine::Scene* runEmptyScene() { return run(engine::Scene::create()); }

    void frame() { director->mainLoop(1.0 / 60.0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Advances round(seconds × 60) frames.
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }

    // Input through the platform's path: queued on the view, delivered by the next frame, which
    // runs. Points are design units; they travel as view pixels like a real touch screen's.
    struct Finger {
        int id;
        engine::Vec2 at;
    };
    void touches(engine::TouchPhase phase, const std::vector<Finger>& fingers) {
        std::vector<engine::TouchPoint> points;
        for (const Finger& f : fingers) points.push_back({f.id, view->designToView(f.at)});
        view->handleTouches(phase, points);
        frame();
    }
    // Finger 0 down, a frame, up at the same point.
    void tap(engine::Vec2 at) {
        touches(engine::TouchPhase::Began, {{0, at}});
        touches(engine::TouchPhase::Ended, {{0, at}});
    }
    // Finger 0 down at `from`, then one move a frame along the line for `moves` frames, the last
    // one at `to`, then up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves) {
        touches(engine::TouchPhase::Began, {{0, from}});
        for (int i = 1; i <= moves; ++i)
            touches(engine::TouchPhase::Moved, {{0, from + (to - from) * (static_cast<float>(i) / moves)}});
        touches(engine::TouchPhase::Ended, {{0, to}});
    }
    // A key pressed and released, as the platform reports a back press; one frame.
    void pressKey(engine::KeyCode key) {
        view->handleKey(key, true);
        view->handleKey(key, false);
        frame();
    }

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    testsupport::LogCapture log;
};

}  // namespace enginetest
