// Our OpenGL ES 2 renderer in a context of the host's own, as a phone's GLSurfaceView hands it:
// an EGL context without a display (testsupport::EglContext), current on the test's thread.
// It must draw what SDL's GL renderer draws, frame for frame; survive the loss of its context;
// follow the surface's size; and refuse to start without a context.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/renderer.h"
#include "render/png_encode.h"
#include "render/scene_parts.h"
#include "support/egl_context.h"
#include "support/engine_test.h"
#include "support/scratch_folder.h"

using namespace engine;
using namespace rendertest;

namespace {

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};

// The largest difference of any colour channel between two frames of one size.
int largestDifference(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
    return largest;
}

class Gles2 : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        context = testsupport::EglContext::create(768, 1024, error);
        ASSERT_NE(context, nullptr) << error;
        renderer = Renderer::createForCurrentContext();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->name(), "gles2");
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];  // its warm-up drew in every blend state
        scene = run(Scene::create());
    }
    void TearDown() override {
        if (context) context->makeCurrent();
        renderer.reset();
        sdl.reset();
        context.reset();
        EngineTest::TearDown();
    }

    // The director's frame drawn by `r` and read back. Our renderer draws in the test's
    // context; SDL's makes its own current as it needs.
    Frame draw(Renderer& r) {
        if (&r != sdl.get()) context->makeCurrent();
        r.render(director->drawList(), director->getWinSize());
        Frame f;
        f.rgba = r.readPixels(&f.width, &f.height);
        // SDL believes the context it made current last still is, and would draw into ours:
        // it is told that none is.
        if (&r != sdl.get()) SDL_GL_MakeCurrent(nullptr, nullptr);
        return f;
    }

    // SDL's GL renderer, made on first use.
    Renderer& sdlGl() {
        if (!sdl) sdl = Renderer::createOffscreen(768, 1024, "sdl-opengl");
        EXPECT_NE(sdl, nullptr);
        EXPECT_EQ(sdl->name(), "opengl");
        return *sdl;
    }

    Sprite* add(Sprite* s, float x, float y, Node* parent = nullptr) { return place(s, x, y, parent ? parent : scene); }

    std::unique_ptr<testsupport::EglContext> context;
    std::unique_ptr<Renderer> renderer, sdl;
    Scene* scene = nullptr;
};

TEST_F(Gles2, DrawsWhatSdlsGlRendererDraws) {
    // 64 x 64 texels of a gradient whose alpha falls from 255 at the top to 0 at the bottom.
    const auto gradient = [] {
        return paintedTexture("gradient", 64, 64, [](int x, int y, std::uint8_t* p) {
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = static_cast<std::uint8_t>(255 - x * 2);
            p[3] = static_cast<std::uint8_t>(255 - y * 4);
        });
    };
    const auto picture = [&](Texture* t, float x, float y) {
        Sprite* s = Sprite::create();
        s->setTexture(t);
        return add(s, x, y);
    };
    struct Case {
        const char* what;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"an opaque picture over the frame, translucent ones over it",
         [&] {
             picture(quadrantTexture(), 384, 512)->setScale(19.2f, 25.6f);
             picture(gradient(), 200, 700)->setScale(3);
             add(solidSprite(300, 200, kGreen, 128), 500, 300)->setOpacity(100);
         }},
        {"additive particles, textured and not, over a backdrop",
         [&] {
             add(solidSprite(768, 400, {100, 50, 0}), 384, 500);
             for (int i = 0; i < 4; ++i) {
                 const auto alpha = static_cast<std::uint8_t>(60 * i + 40);
                 AdditiveQuad* q = AdditiveQuad::create({90, 90}, {200, 120, 60}, alpha, i % 2 == 0);
                 q->setPosition(80 + 150 * static_cast<float>(i), 420 + 20 * static_cast<float>(i));
                 q->setRotation(15 * static_cast<float>(i));
                 scene->addChild(q);
             }
         }},
        {"clipped scroll windows",
         [&] {
             ClipNode* clip = ClipNode::create(Rect(100.5f, 400.25f, 200, 130));
             scene->addChild(clip);
             add(solidSprite(300, 300, kRed), 200, 450, clip)->setRotation(10);
             ClipNode* other = ClipNode::create(Rect(400, 100, 300, 300));
             scene->addChild(other);
             Sprite* g = Sprite::create();
             g->setTexture(gradient());
             add(g, 450, 150, other)->setScale(5);
         }},
        {"turned, mirrored and scaled pictures",
         [&] {
             picture(quadrantTexture(), 150, 800)->setRotation(30);
             Sprite* flipped = picture(quadrantTexture(), 400, 800);
             flipped->setFlippedX(true);
             flipped->setScale(1.7f, -2.3f);
             Sprite* both = picture(gradient(), 600, 300);
             both->setFlippedY(true);
             both->setRotation(-75);
             both->setScale(2.5f);
         }},
        {"pictures laid texel for pixel, and half a pixel off",
         [&] {
             picture(columnsTexture(), 100, 500);
             picture(columnsTexture(), 200, 500)->setFlippedX(true);
             picture(columnsTexture(), 300.5f, 500);
             picture(columnsTexture(), 400, 500)->setScale(1.1f);
         }},
        {"pictures of opacity 0 and beyond the frame",
         [&] {
             add(solidSprite(200, 200, kBlue), 384, 512);
             add(solidSprite(100, 100, kRed), 384, 512)->setOpacity(0);
             add(solidSprite(100, 100, kRed), 900, 512);
             add(solidSprite(200, 200, kBlue), 384, 300);
         }},
    };
    Frame blank{std::vector<std::uint8_t>(768 * 1024 * 4, 0), 768, 1024};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        c.build();
        frame();
        const Frame ours = draw(*renderer);
        const Frame theirs = draw(sdlGl());
        ASSERT_EQ(ours.width, 768);
        ASSERT_EQ(ours.height, 1024);
        EXPECT_LE(largestDifference(ours, theirs), 3);
        EXPECT_EQ(renderer->lastBatchCount(), sdl->lastBatchCount());
        // Something was drawn: the frame is not all black.
        EXPECT_GT(largestDifference(ours, blank), 0);
    }
}

// One command of `count` quads of 3 x 3 pixels in rows across the frame, as a large particle
// system draws.
class ManyQuads : public Node {
public:
    static ManyQuads* create(int count) {
        auto* n = new ManyQuads();
        n->init();
        n->count_ = count;
        n->autorelease();
        return n;
    }
    void draw(DrawList& list, const AffineTransform&, float globalZ) override {
        list.begin(this, nullptr, BlendMode::Normal, globalZ);
        Vertex* v = list.appendQuads(static_cast<std::size_t>(count_));
        for (int q = 0; q < count_; ++q) {
            const float x = static_cast<float>(q % 192 * 4), y = static_cast<float>(q / 192 * 4);
            const Vec2 corners[4] = {{x, y}, {x + 3, y}, {x, y + 3}, {x + 3, y + 3}};
            for (int i = 0; i < 4; ++i) {
                v[q * 4 + i].position = corners[i];
                v[q * 4 + i].g = static_cast<std::uint8_t>(q % 251);
            }
        }
    }

private:
    int count_ = 0;
};

TEST_F(Gles2, MoreQuadsThanOneCallTakesGoOutInSeveral) {
    scene->addChild(ManyQuads::create(40000));  // beyond two calls' 16,383 quads each
    frame();
    const Frame ours = draw(*renderer);
    EXPECT_EQ(renderer->lastBatchCount(), 3);
    EXPECT_LE(largestDifference(ours, draw(sdlGl())), 3);
    // The last quad is where it belongs: row 208, column 63 of the rows from the bottom.
    const std::size_t last = static_cast<std::size_t>(((1024 - 1 - 208 * 4 - 1) * 768 + 63 * 4 + 1) * 4);
    EXPECT_EQ(ours.rgba[last], 255);
    EXPECT_EQ(ours.rgba[last + 1], 39999 % 251);
}

TEST_F(Gles2, APictureLargerThanTheDeviceTakesIsLeftOutOnce) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    Sprite* wide = Sprite::create();
    wide->setTexture(enginetest::solidTexture("too wide", largest + 1, 1));
    add(wide, 384, 700);
    add(solidSprite(100, 100, kRed), 384, 300);
    frame();
    log.clear();
    draw(*renderer);
    const Frame f = draw(*renderer);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("too wide"), std::string::npos) << log.lines()[0];
    const std::uint8_t* red = &f.rgba[static_cast<std::size_t>(((1024 - 300) * 768 + 384) * 4)];
    EXPECT_TRUE(near({red[0], red[1], red[2]}, kRed, 0));
}

TEST_F(Gles2, AfterItsContextIsLostANewRendererDrawsTheSameFrameAgain) {
    // A picture from a file, which lets go of its pixels once on the device, and one from memory.
    const testsupport::ScratchFolder folder("glimmer-gles2");
    std::vector<std::uint8_t> rgba(48 * 32 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 13);
    std::string png, why;
    ASSERT_TRUE(PngEncoder().encode(rgba.data(), 48, 32, png, why)) << why;
    testsupport::writeFile(folder.path() / "pattern.png", png);
    files::setSearchPaths({folder.path().string()});
    TextureCache::shared().clear();
    TextureCache::shared().setKeepsPixels(false);
    add(Sprite::create("pattern.png"), 300, 600)->setScale(4);
    add(solidSprite(100, 100, kGreen, 180), 400, 500);
    frame();
    const Frame before = draw(*renderer);

    // The context goes (the renderer lives on with no context current), then the renderer.
    renderer->abandonDevice();
    context.reset();
    log.clear();
    renderer->render(director->drawList(), director->getWinSize());
    EXPECT_TRUE(renderer->readPixels(nullptr, nullptr).empty());
    EXPECT_EQ(log.lines().size(), 2u);  // abandoned; the frame cannot be read
    renderer.reset();

    std::string error;
    context = testsupport::EglContext::create(768, 1024, error);
    ASSERT_NE(context, nullptr) << error;
    renderer = Renderer::createForCurrentContext();
    ASSERT_NE(renderer, nullptr);
    const Frame after = draw(*renderer);
    EXPECT_EQ(largestDifference(before, after), 0);
    EXPECT_EQ(renderer->deviceTextureCount(), 2u);
    TextureCache::shared().setKeepsPixels(true);
    TextureCache::shared().clear();
    files::setSearchPaths({});
}

TEST_F(Gles2, TheDesignSpaceIsStretchedOverTheSurfacesNewSize) {
    add(solidSprite(100, 100, kRed), 384, 512);    // the design centre
    add(solidSprite(100, 100, kGreen), 100, 900);  // near the top-left
    frame();
    renderer->setFrameSize(384, 256);  // the surface shrank to half its width, a quarter of its height
    const Frame f = draw(*renderer);
    ASSERT_EQ(f.width, 384);
    ASSERT_EQ(f.height, 256);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &f.rgba[static_cast<std::size_t>((y * f.width + x) * 4)];
        return Colour{p[0], p[1], p[2]};
    };
    // The red square becomes 50 x 25 pixels around the frame's centre; y runs down the frame.
    EXPECT_TRUE(near(at(192, 128), kRed));
    EXPECT_TRUE(near(at(192 + 20, 128 + 9), kRed));
    EXPECT_TRUE(near(at(192 + 30, 128), kBlack));
    EXPECT_TRUE(near(at(192, 128 + 16), kBlack));
    EXPECT_TRUE(near(at(50, 31), kGreen));
    EXPECT_TRUE(near(at(50, 256 - 31), kBlack));
}

TEST_F(Gles2, WithoutAnOpenGlEsContextThereIsNoRenderer) {
    renderer.reset();
    context.reset();  // none current
    log.clear();
    EXPECT_EQ(Renderer::createForCurrentContext(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no OpenGL ES context"), std::string::npos) << log.lines()[0];

    // SDL's GL renderer leaves a desktop GL context current: not one to draw ES 2 in.
    Renderer& theirs = sdlGl();
    theirs.render(director->drawList(), director->getWinSize());
    log.clear();
    EXPECT_EQ(Renderer::createForCurrentContext(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("not OpenGL ES"), std::string::npos) << log.lines()[0];
}

}  // namespace
