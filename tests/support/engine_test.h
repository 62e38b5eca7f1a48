// A fixture that gives each test a fresh engine: a 768 x 1024 view with the same design
// resolution, no scene, and a virtual clock of 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/director.h"
#include "engine/glview.h"
#include "engine/layer.h"
#include "engine/log.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        view = engine::GLView::createWithFrame("test", {768, 1024});
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
        director->setOpenGLView(view);
    }
    void TearDown() override { director->reset(); }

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

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    engine::LogCapture log;
};

}  // namespace enginetest
