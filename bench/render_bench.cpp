// The cost of a full frame: a 768 x 1024 opaque background and N translucent, rotated 100 x 100
// sprites, from building the draw list to reading the finished frame back (which waits for the
// GL renderer to finish), by our OpenGL ES 2 renderer and SDL's GL renderer (both on Mesa) and by
// SDL's software renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "peer_scene.h"

using namespace engine;

namespace {

// The peer scene's pictures: an opaque gradient of the frame's size and a soft-edged disc.
Texture* backgroundTexture() {
    return Texture::createWithPixels("background", peer::kWidth, peer::kHeight, peer::backgroundPixels());
}

Texture* discTexture() { return Texture::createWithPixels("disc", peer::kDisc, peer::kDisc, peer::discPixels()); }

void fullFrame(benchmark::State& state, const char* driver, const char* device) {
    platform::preferHeadlessDrivers();
    Director* director = Director::getInstance();
    director->reset();
    GLView* view = GLView::createWithFrame("bench", {768, 1024});
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop();

    Sprite* background = Sprite::create();
    background->setTexture(backgroundTexture());
    background->setPosition(384, 512);
    scene->addChild(background);
    Texture* disc = discTexture();
    Random random(1);
    for (int64_t i = 0; i < state.range(0); ++i) {
        Sprite* s = Sprite::create();
        s->setTexture(disc);
        s->setPosition(random.nextUnit() * 768, random.nextUnit() * 1024);
        s->setRotation(random.nextUnit() * 360);
        s->setOpacity(200);
        scene->addChild(s);
    }
    director->mainLoop();

    auto renderer = Renderer::createOffscreen(768, 1024, driver);
    if (!renderer || renderer->name() != device) {
        state.SkipWithError((std::string("no ") + driver + " renderer").c_str());
        director->reset();
        return;
    }
    renderer->render(director->buildDrawList(), director->getWinSize());  // textures go up once
    for (auto _ : state) {
        renderer->render(director->buildDrawList(), director->getWinSize());
        const std::vector<std::uint8_t>& pixels = renderer->readPixels(nullptr, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
    state.counters["calls"] = renderer->lastBatchCount();
    renderer.reset();
    director->reset();
}

}  // namespace

// Real time: llvmpipe rasterises on threads of its own.
BENCHMARK_CAPTURE(fullFrame, gles2, "opengl", "gles2")
    ->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fullFrame, sdl_opengl, "sdl-opengl", "opengl")
    ->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fullFrame, software, "software", "software")
    ->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
