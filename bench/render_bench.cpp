// The cost of a full frame: a 768 x 1024 opaque background and N translucent, rotated 100 x 100
// sprites, from building the draw list to reading the finished frame back (which waits for the
// GL renderer to finish), on Mesa's GL renderer and on the software one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

using namespace engine;

namespace {

// An opaque vertical gradient of the frame's size.
Texture* backgroundTexture() {
    const int w = 768, h = 1024;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(y / 4);
            p[1] = static_cast<std::uint8_t>(x / 3);
            p[2] = 160;
            p[3] = 255;
        }
    return Texture::createWithPixels("background", w, h, std::move(px));
}

// A 100 x 100 disc with a soft edge: translucent pixels everywhere but its middle.
Texture* discTexture() {
    const int n = 100;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
            const float d = std::hypot(static_cast<float>(x) - 49.5f, static_cast<float>(y) - 49.5f) / 50.0f;
            p[0] = 255;
            p[1] = static_cast<std::uint8_t>(120 + x);
            p[2] = static_cast<std::uint8_t>(80 + y);
            p[3] = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    return Texture::createWithPixels("disc", n, n, std::move(px));
}

void fullFrame(benchmark::State& state, const char* driver) {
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
    if (!renderer || renderer->name() != driver) {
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
BENCHMARK_CAPTURE(fullFrame, opengl, "opengl")
    ->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(fullFrame, software, "software")
    ->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
