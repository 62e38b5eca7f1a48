// Headless renders of small scenes, built through the real engine and checked at probe points.
// Every test runs on the GL renderer (Mesa on SDL's offscreen driver) and on the software one;
// probes keep away from edges, where the two differ by filtering.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "engine/draw_list.h"
#include "engine/platform.h"
#include "engine/renderer.h"
#include "render/scene_parts.h"
#include "render/visible_part.h"
#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;
using namespace rendertest;

namespace {

// Holds SDL video and the GL library until the program ends, never letting go. SDL unloads Mesa
// when its last GL window goes; what Mesa still held then reads as leaks to LeakSanitizer (whose
// tracer can even crash on it), and every test would load Mesa again.
class GraphicsHeld : public ::testing::Environment {
public:
    void SetUp() override {
        platform::preferHeadlessDrivers();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_LoadLibrary(nullptr);  // without GL the GL tests say so themselves
    }
};
[[maybe_unused]] const auto* const graphicsHeld = ::testing::AddGlobalTestEnvironment(new GraphicsHeld);

}  // namespace

// Sanitizer builds: this toolchain's LeakSanitizer misreads the dynamic TLS of libraries loaded
// at run time (Mesa, LLVM) and crashes at exit. Without tracking __tls_get_addr it scans those
// blocks as the ordinary heap they are, so no leak goes unseen.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

// The device a driver of createOffscreen draws with: "opengl" is our OpenGL ES 2 renderer,
// "sdl-NAME" SDL's render driver NAME.
std::string deviceName(std::string_view driver) {
    if (driver == "opengl") return "gles2";
    if (driver.starts_with("sdl-")) driver.remove_prefix(4);
    return std::string(driver);
}

class Render : public enginetest::EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::preferHeadlessDrivers();
        makeRenderer(768, 1024);
        scene = run(Scene::create());
    }
    void TearDown() override {
        renderer.reset();
        EngineTest::TearDown();
    }

    void makeRenderer(int w, int h) {
        renderer.reset();
        log.clear();
        renderer = Renderer::createOffscreen(w, h, GetParam());
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->name(), deviceName(GetParam()));
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];  // nor did its warm-up fail
    }

    // Runs a frame and renders the director's draw list; pixels are then probed.
    void draw() {
        frame();
        renderer->render(director->drawList(), director->getWinSize());
        pixels = renderer->readPixels(&width, &height);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height * 4));
    }
    Colour pixel(int x, int y) const {
        const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // The colour at a design point (the frame and the design space are both 768 x 1024 unless a
    // test changes them).
    Colour at(float x, float y) const {
        const Vec2 v = view->designToView({x, y});
        return pixel(static_cast<int>(v.x), static_cast<int>(v.y));
    }
    Sprite* add(Sprite* s, float x, float y, Node* parent = nullptr) { return place(s, x, y, parent ? parent : scene); }

    Scene* scene = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_P(Render, RotationAndAParentsTransformPlaceTheQuad) {
    // A 200 x 40 bar turned 30 degrees clockwise about its centre.
    Sprite* bar = add(solidSprite(200, 40, kRed), 200, 800);
    bar->setRotation(30);
    // A 50 x 20 picture inside a parent turned 90 degrees and stretched twice along its x:
    // it becomes a 20 wide, 100 tall bar centred 60 below the parent.
    Node* parent = Node::create();
    parent->setPosition(500, 300);
    parent->setRotation(90);
    parent->setScaleX(2);
    scene->addChild(parent);
    add(solidSprite(50, 20, kGreen), 30, 0, parent);
    draw();

    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    EXPECT_TRUE(near(at(200, 800), kRed));
    EXPECT_TRUE(near(at(200 + 80 * c, 800 - 80 * s), kRed));  // along the turned bar
    EXPECT_TRUE(near(at(200 - 80 * c, 800 + 80 * s), kRed));
    EXPECT_TRUE(near(at(280, 800), kBlack));                  // where it lay unturned
    EXPECT_TRUE(near(at(200 + 80 * c, 800 + 80 * s), kBlack)); // turned the other way

    EXPECT_TRUE(near(at(500, 200), kGreen));
    EXPECT_TRUE(near(at(500, 280), kGreen));
    EXPECT_TRUE(near(at(530, 240), kBlack));
    EXPECT_TRUE(near(at(500, 310), kBlack));
    EXPECT_TRUE(near(at(560, 300), kBlack));  // where it would be without the parent's turn
}

TEST_P(Render, MirroringFlipsThePictureInsideItsRect) {
    // The picture's red quadrant is top-left; each way of mirroring moves it elsewhere.
    struct Case {
        const char* what;
        bool flipX, flipY;
        float scaleX, scaleY;
        Vec2 redQuadrant;  // (-1 | 1, -1 | 1): left/right, bottom/top
    };
    const Case cases[] = {
        {"plain", false, false, 1, 1, {-1, 1}},
        {"flipped x", true, false, 1, 1, {1, 1}},
        {"flipped y", false, true, 1, 1, {-1, -1}},
        {"flipped both", true, true, 1, 1, {1, -1}},
        {"scale x -1", false, false, -1, 1, {1, 1}},
        {"scale y -1 and flipped y", false, true, 1, -1, {-1, 1}},
    };
    std::vector<Sprite*> sprites;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Sprite* s = Sprite::create();
        s->setTexture(quadrantTexture());
        s->setFlippedX(cases[i].flipX);
        s->setFlippedY(cases[i].flipY);
        s->setScale(2 * cases[i].scaleX, 2 * cases[i].scaleY);  // 80 x 80 on the frame
        sprites.push_back(add(s, 100 + 110 * static_cast<float>(i), 500));
    }
    draw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Vec2 centre = sprites[i]->getPosition();
        for (float qx : {-1.0f, 1.0f})
            for (float qy : {-1.0f, 1.0f}) {
                const bool red = qx == cases[i].redQuadrant.x && qy == cases[i].redQuadrant.y;
                EXPECT_TRUE(near(at(centre.x + 20 * qx, centre.y + 20 * qy), red ? kRed : kBlue))
                    << "quadrant " << qx << ", " << qy;
            }
    }
}

TEST_P(Render, OpacityAndPictureAlphaBlendOverWhatIsBelow) {
    struct Case {
        std::uint8_t pictureAlpha, opacity;
    };
    const Case cases[] = {{255, 255}, {255, 128}, {128, 255}, {128, 128}, {255, 0}};
    add(solidSprite(768, 200, kBlue), 384, 500);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        add(solidSprite(60, 60, kRed, cases[i].pictureAlpha), 100 + 120 * static_cast<float>(i), 500)
            ->setOpacity(cases[i].opacity);
    draw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double a = cases[i].pictureAlpha / 255.0 * cases[i].opacity / 255.0;
        const Colour expected{static_cast<int>(std::lround(255 * a)), 0, static_cast<int>(std::lround(255 * (1 - a)))};
        EXPECT_TRUE(near(at(100 + 120 * static_cast<float>(i), 500), expected))
            << "picture alpha " << int(cases[i].pictureAlpha) << ", opacity " << int(cases[i].opacity);
    }
    // The frame stays opaque wherever something translucent was drawn.
    EXPECT_EQ(pixels[static_cast<std::size_t>(((1024 - 500) * width + 340) * 4 + 3)], 255);
}

TEST_P(Render, AnOpaquePictureGivesThePixelsBlendingItWould) {
    // A turned, enlarged gradient over a translucent backdrop, drawn once as an opaque picture
    // (unblended) and once with a single translucent texel in its top-left corner (blended):
    // away from that corner every pixel of the two frames is the same.
    const auto gradient = [](std::uint8_t cornerAlpha) {
        return paintedTexture("gradient", 100, 100, [&](int x, int y, std::uint8_t* p) {
            p[0] = static_cast<std::uint8_t>(x * 2);
            p[1] = static_cast<std::uint8_t>(y * 2);
            p[2] = static_cast<std::uint8_t>((x * y) % 256);
            p[3] = x == 0 && y == 0 ? cornerAlpha : 255;
        });
    };
    add(solidSprite(768, 1024, kGreen, 100), 384, 512);
    Sprite* picture = add(Sprite::create(), 384, 512);
    picture->setTexture(gradient(255));
    picture->setRotation(30);
    picture->setScale(1.5f);
    draw();
    const std::vector<std::uint8_t> unblended = pixels;
    picture->setTexture(gradient(254));
    draw();

    const Vec2 corner = view->designToView(picture->convertToWorldSpace({0, 100}));
    int compared = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (std::hypot(x - corner.x, y - corner.y) < 8) continue;
            const std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
            ASSERT_TRUE(std::equal(&pixels[i], &pixels[i + 4], &unblended[i])) << "pixel " << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, width * height * 9 / 10);
}

TEST_P(Render, EachFrameStartsBlackUnlessAnOpaquePictureCoversItWhole) {
    // Over a frame left all red, the next frame's first picture: only one that is opaque,
    // unclipped and over every pixel may take the place of the clear.
    struct Case {
        const char* what;
        int width, height;
        float rotation;
        std::uint8_t alpha;
        bool clipped;
        Colour corner;  // the frame's top-left pixel
    };
    const Case cases[] = {
        {"the whole frame", 768, 1024, 0, 255, false, kGreen},
        {"the whole frame turned over", 768, 1024, 180, 255, false, kGreen},
        {"one column short", 766, 1024, 0, 255, false, kGreen},
        {"a quarter turn of a square", 1024, 1024, 90, 255, false, kGreen},
        {"translucent", 768, 1024, 0, 128, false, {0, 128, 0}},
        {"clipped to the middle", 768, 1024, 0, 255, true, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        add(solidSprite(768, 1024, kRed), 384, 512);
        draw();
        scene->removeAllChildren();
        Node* parent = scene;
        if (c.clipped) {
            parent = ClipNode::create(Rect(100, 100, 568, 824));
            scene->addChild(parent);
        }
        Sprite* s = add(solidSprite(c.width, c.height, kGreen, c.alpha), 384 + (c.width - 768) / 2.0f, 512, parent);
        s->setRotation(c.rotation);
        draw();
        EXPECT_TRUE(near(pixel(0, 0), c.corner));
        EXPECT_TRUE(near(pixel(767, 1023), c.width == 766 || c.clipped ? kBlack : c.corner));
        EXPECT_TRUE(near(at(384, 512), c.alpha == 255 ? kGreen : c.corner));
    }
}

TEST_P(Render, GlobalZDrawsOverTreeOrder) {
    // Later siblings are on top...
    add(solidSprite(100, 100, kRed), 200, 500);
    add(solidSprite(100, 100, kGreen), 250, 500);
    // ...unless an earlier one has a higher global z.
    add(solidSprite(100, 100, kRed), 500, 500)->setGlobalZOrder(1);
    add(solidSprite(100, 100, kGreen), 550, 500);
    draw();
    EXPECT_TRUE(near(at(225, 500), kGreen));
    EXPECT_TRUE(near(at(525, 500), kRed));
    EXPECT_TRUE(near(at(580, 500), kGreen));
}

TEST_P(Render, ClipKeepsTheSubtreeInsideItsWindowOnly) {
    Texture* white = enginetest::solidTexture("white", 300, 300);
    ClipNode* clip = ClipNode::create(Rect(100, 400, 200, 100));
    scene->addChild(clip);
    // Same picture inside and after the clip: the clip must end with its subtree.
    Sprite* inside = Sprite::create();
    inside->setTexture(white);
    add(inside, 200, 450, clip);
    Sprite* after = Sprite::create();
    after->setTexture(white);
    add(after, 550, 450);
    // An empty clip window shows nothing of its subtree.
    ClipNode* empty = ClipNode::create(Rect(600, 800, 0, 50));
    scene->addChild(empty);
    add(solidSprite(100, 100, kRed), 600, 820, empty);
    draw();

    const Colour kWhite{255, 255, 255};
    EXPECT_TRUE(near(at(110, 410), kWhite));
    EXPECT_TRUE(near(at(290, 490), kWhite));
    EXPECT_TRUE(near(at(200, 520), kBlack));  // the picture reaches 600, its window 500
    EXPECT_TRUE(near(at(200, 380), kBlack));
    EXPECT_TRUE(near(at(80, 450), kBlack));
    EXPECT_TRUE(near(at(550, 580), kWhite));  // unclipped beyond the window's top
    EXPECT_TRUE(near(at(550, 320), kWhite));
    EXPECT_TRUE(near(at(600, 820), kBlack));
    EXPECT_TRUE(near(at(580, 820), kBlack));
}

TEST_P(Render, AdditiveBlendingAddsToWhatIsBelow) {
    add(solidSprite(768, 300, {100, 50, 0}), 384, 500);
    struct Case {
        std::uint8_t alpha;
        bool textured;
        Colour expected;
    };
    const Case cases[] = {
        {255, true, {200, 150, 100}},
        {128, true, {150, 100, 50}},
        {255, false, {200, 150, 100}},
        {255, true, {255, 255, 200}},  // saturates
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Colour c = i == 3 ? Colour{200, 250, 200} : Colour{100, 100, 100};
        AdditiveQuad* q = AdditiveQuad::create({80, 80}, c, cases[i].alpha, cases[i].textured);
        q->setPosition(60 + 150 * static_cast<float>(i), 460);
        scene->addChild(q);
    }
    draw();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(near(at(100 + 150 * static_cast<float>(i), 500), cases[i].expected)) << "case " << i;
    EXPECT_TRUE(near(at(30, 500), {100, 50, 0}));
}

TEST_P(Render, APictureLaidTexelForPixelShowsItsTexelsAndAnyOtherPlacementIsFiltered) {
    // 20 x 20 texels in columns of white and black, one texel wide: drawn texel for pixel the
    // frame shows the columns as they are; half a pixel off, or a little larger, each pixel
    // mixes two columns into grey.
    RefPtr<Texture> columns(columnsTexture());
    struct Case {
        const char* what;
        float x, scale;
        bool flipped, sharp;
    };
    const Case cases[] = {
        {"on whole pixels", 100, 1, false, true},
        {"mirrored on whole pixels", 200, 1, true, true},
        {"half a pixel off", 300.5f, 1, false, false},
        {"a little larger", 400, 1.1f, false, false},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create();
        s->setTexture(columns.get());
        s->setScale(c.scale);
        s->setFlippedX(c.flipped);
        add(s, c.x, 500);
    }
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int sharp = 0, grey = 0;
        const int left = static_cast<int>(std::ceil(c.x - 10 * c.scale)) + 2;
        for (int x = left; x < left + 12; ++x) {
            const int v = pixel(x, 1024 - 500).r;
            if (v == 0 || v == 255) ++sharp;
            else if (v > 40 && v < 215) ++grey;
        }
        if (c.sharp) {
            EXPECT_EQ(sharp, 12);
            // Column by column as in the picture (the mirror flips which columns are white).
            const int texel = static_cast<int>(left - (c.x - 10));
            const bool white = (texel % 2 == 0) != c.flipped;
            EXPECT_EQ(pixel(left, 1024 - 500).r, white ? 255 : 0);
        } else if (std::string(GetParam()) != "software") {  // which samples unfiltered anyway
            EXPECT_GE(grey, 6);
        }
    }
}

TEST_P(Render, DesignSpaceIsStretchedOverTheWholeFrame) {
    ASSERT_NO_FATAL_FAILURE(makeRenderer(384, 256));  // half the width, a quarter of the height
    view->setFrameSize({384, 256});
    add(solidSprite(100, 100, kRed), 384, 512);   // the design centre
    add(solidSprite(100, 100, kGreen), 100, 900); // near the top-left
    draw();
    ASSERT_EQ(width, 384);
    ASSERT_EQ(height, 256);
    // The red square becomes 50 x 25 pixels around the frame centre.
    EXPECT_TRUE(near(pixel(192, 128), kRed));
    EXPECT_TRUE(near(pixel(192 + 20, 128 + 9), kRed));
    EXPECT_TRUE(near(pixel(192 - 20, 128 - 9), kRed));
    EXPECT_TRUE(near(pixel(192 + 30, 128), kBlack));
    EXPECT_TRUE(near(pixel(192, 128 + 16), kBlack));
    // y is flipped: design y 900 of 1024 lies near the frame's top.
    EXPECT_TRUE(near(pixel(50, 31), kGreen));
    EXPECT_TRUE(near(pixel(50, 256 - 31), kBlack));
}

TEST_P(Render, ConsecutiveCommandsSharingTextureBlendAndClipAreOneCall) {
    Texture* a = enginetest::solidTexture("a", 10, 10);
    Texture* b = enginetest::solidTexture("b", 10, 10);
    auto sprite = [&](Texture* t, Node* parent) {
        Sprite* s = Sprite::create();
        s->setTexture(t);
        return add(s, 100, 100, parent);
    };
    for (int i = 0; i < 5; ++i) sprite(a, scene);  // one call
    sprite(b, scene);                              // a second
    ClipNode* clip = ClipNode::create(Rect(0, 0, 300, 300));
    scene->addChild(clip);
    sprite(b, clip);                               // same texture, new clip: a third
    sprite(b, clip);
    sprite(a, scene);                              // a fourth
    draw();
    EXPECT_EQ(renderer->lastBatchCount(), 4);
}

TEST_P(Render, APictureThatShowsNothingDoesNotKeepItsNeighboursApart) {
    // Red, another picture, red again: the two reds share a call unless the middle one shows.
    Texture* red = enginetest::solidTexture("red", 40, 40, 255, 0, 0);
    Texture* blue = enginetest::solidTexture("blue", 40, 40, 0, 0, 255);
    struct Case {
        const char* what;
        std::function<void(Sprite*)> place;  // the middle picture, 40 x 40, in the scene or a clip
        int calls;
    };
    const Case cases[] = {
        {"beyond the frame", [](Sprite* s) { s->setPosition(900, 100); }, 1},
        {"outside its clip", [&](Sprite* s) {
             ClipNode* clip = ClipNode::create(Rect(0, 0, 300, 300));
             scene->addChild(clip);
             s->removeFromParent();
             clip->addChild(s);
             s->setPosition(400, 100);
         }, 1},
        {"at opacity 0", [](Sprite* s) { s->setOpacity(0); }, 1},
        {"turned until it lies off the frame", [](Sprite* s) {
             s->setScaleX(3);  // 120 x 40, lying along the bottom edge once turned, below it
             s->setPosition(100, -21);
             s->setRotation(180);
         }, 1},
        {"a pixel's width inside the frame", [](Sprite* s) { s->setPosition(768 + 19, 500); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        for (Texture* t : {red, blue, red}) {
            Sprite* s = Sprite::create();
            s->setTexture(t);
            add(s, 100, 100);
        }
        Sprite* first = static_cast<Sprite*>(scene->getChildren()[0].get());
        Sprite* middle = static_cast<Sprite*>(scene->getChildren()[1].get());
        Sprite* last = static_cast<Sprite*>(scene->getChildren()[2].get());
        last->setPosition(200, 100);
        c.place(middle);
        draw();
        EXPECT_EQ(renderer->lastBatchCount(), c.calls);
        EXPECT_TRUE(near(at(first->getPosition().x, 100), kRed, 0));
        EXPECT_TRUE(near(at(200, 100), kRed, 0));
        if (c.calls == 3) {
            EXPECT_TRUE(near(at(767, 500), kBlue, 0));
        }
    }
}

TEST_P(Render, ScreenshotIsAPngOfTheFrame) {
    ASSERT_NO_FATAL_FAILURE(makeRenderer(120, 90));
    view->setFrameSize({120, 90});
    view->setDesignResolutionSize(120, 90, ResolutionPolicy::ExactFit);
    Sprite* green = add(solidSprite(40, 30, kGreen), 60, 45);
    draw();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / (std::string("render-shot-") + GetParam() + ".png")).string();
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer->saveScreenshot(path));
    // The screenshot's pixel at (x, y), from the top.
    const auto shotAt = [&](int x, int y) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            ADD_FAILURE() << IMG_GetError();
            return kBlack;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(rgba->w, 120);
        EXPECT_EQ(rgba->h, 90);
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        const Colour c{p[0], p[1], p[2]};
        SDL_FreeSurface(rgba);
        return c;
    };
    EXPECT_TRUE(near(shotAt(60, 45), kGreen, 0));
    EXPECT_TRUE(near(shotAt(10, 10), kBlack, 0));

    // A second shot to the same path replaces the first whole, leaving no temporary file.
    green->removeFromParent();
    add(solidSprite(40, 30, kRed), 60, 45);
    draw();
    ASSERT_TRUE(renderer->saveScreenshot(path));
    EXPECT_TRUE(near(shotAt(60, 45), kRed, 0));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove(path);

    log.clear();
    EXPECT_FALSE(renderer->saveScreenshot("/no/such/folder/shot.png"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("/no/such/folder/shot.png"), std::string::npos) << log.lines()[0];
}

TEST_P(Render, DeviceTexturesAreMadeOnceAndLetGoWhenIdle) {
    Sprite* s = add(solidSprite(10, 10, kRed), 100, 100);
    add(solidSprite(10, 10, kRed), 200, 100);
    draw();
    draw();
    EXPECT_EQ(renderer->deviceTextureCount(), 2u);
    s->removeFromParent();
    for (std::uint64_t i = 0; i < Renderer::kIdleRendersBeforeEviction; ++i)
        renderer->render(director->buildDrawList(), director->getWinSize());
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
    draw();
    EXPECT_TRUE(near(at(200, 100), kRed));

    // A renderer that draws now and then keeps only what its last renders drew.
    renderer->setIdleRendersBeforeEviction(2);
    Sprite* blue = add(solidSprite(10, 10, kBlue), 300, 100);
    draw();
    EXPECT_EQ(renderer->deviceTextureCount(), 2u);
    blue->setVisible(false);
    draw();
    EXPECT_EQ(renderer->deviceTextureCount(), 2u);
    draw();
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
}

TEST_P(Render, QuadsOfNoOpacityAreLeftOutAndChangeNothing) {
    add(solidSprite(100, 100, kRed), 100, 100);
    add(solidSprite(40, 40, kGreen), 100, 100)->setOpacity(0);
    AdditiveQuad* added = AdditiveQuad::create({60, 60}, kGreen, 0, true);  // additive, alpha 0 too
    added->setPosition(70, 70);
    scene->addChild(added);
    draw();
    EXPECT_TRUE(near(at(100, 100), kRed, 0));
    EXPECT_EQ(renderer->lastBatchCount(), 1);
}

TEST_P(Render, APictureInClearMarginsShowsItsPartsWhereTheyBelongHoweverItIsTurned) {
    // 40 x 40 texels, clear but for a red block and a green one, each well inside the margins.
    const int w = 40, h = 40;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    const auto fill = [&](int x0, int y0, int x1, int y1, Colour c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = static_cast<std::uint8_t>(c.r);
                p[1] = static_cast<std::uint8_t>(c.g);
                p[2] = static_cast<std::uint8_t>(c.b);
                p[3] = 255;
            }
    };
    fill(10, 5, 20, 15, kRed);
    fill(24, 24, 32, 36, kGreen);
    RefPtr<Texture> picture(Texture::createWithPixels("margins", w, h, std::move(px)));

    struct Case {
        const char* what;
        float rotation, scale;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {"upright", 0, 4, false, false},
        {"turned", 25, 4, false, false},
        {"flipped and turned back", -60, 3, true, false},
        {"flipped both ways", 90, 3, true, true},
    };
    std::vector<Sprite*> sprites;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Sprite* s = Sprite::create();
        s->setTexture(picture.get());
        s->setRotation(cases[i].rotation);
        s->setScale(cases[i].scale);
        s->setFlippedX(cases[i].flipX);
        s->setFlippedY(cases[i].flipY);
        sprites.push_back(add(s, 200 + 360 * static_cast<float>(i % 2), 250 + 400 * static_cast<float>(i / 2)));
    }
    draw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Case& c = cases[i];
        // Where texel point (x, y), from the picture's top-left, lands in design space.
        const auto where = [&](float x, float y) {
            float lx = (x - 20) * c.scale, ly = (20 - y) * c.scale;
            if (c.flipX) lx = -lx;
            if (c.flipY) ly = -ly;
            const float a = c.rotation * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
            const Vec2 centre = sprites[i]->getPosition();
            return Vec2{centre.x + lx * cs + ly * sn, centre.y - lx * sn + ly * cs};
        };
        for (const auto& [x, y, colour] : {std::tuple{15.0f, 10.0f, kRed}, {12.0f, 7.0f, kRed}, {28.0f, 30.0f, kGreen},
                                           {30.0f, 34.0f, kGreen}, {5.0f, 35.0f, kBlack}, {22.0f, 20.0f, kBlack},
                                           {36.0f, 4.0f, kBlack}}) {
            const Vec2 p = where(x, y);
            EXPECT_TRUE(near(at(p.x, p.y), colour)) << "texel point " << x << ", " << y;
        }
    }
}

TEST_P(Render, PicturesPutOnTheDeviceAheadWaitThereForTheirFirstDraw) {
    TextureCache::shared().clear();
    TextureCache::shared().add("ahead.png", enginetest::solidTexture("ahead.png", 10, 10, 255, 0, 0, 255));
    renderer->uploadAhead(1000);
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
    // Not drawn yet: it is not let go however long it waits.
    for (std::uint64_t i = 0; i <= Renderer::kIdleRendersBeforeEviction; ++i)
        renderer->render(director->buildDrawList(), director->getWinSize());
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
    add(Sprite::create("ahead.png"), 100, 100);
    draw();
    EXPECT_TRUE(near(at(100, 100), kRed));
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);  // drawn from what went up ahead
    // Drawn, then idle: let go, and not put back ahead (only a draw brings it back).
    scene->removeAllChildren();
    for (std::uint64_t i = 0; i < Renderer::kIdleRendersBeforeEviction; ++i)
        renderer->render(director->buildDrawList(), director->getWinSize());
    EXPECT_EQ(renderer->deviceTextureCount(), 0u);
    renderer->uploadAhead(1000);
    EXPECT_EQ(renderer->deviceTextureCount(), 0u);
    TextureCache::shared().clear();
}

TEST_P(Render, BadInputIsLoggedOnceAndDrawsNothing) {
    add(solidSprite(100, 100, kRed), 384, 512);
    frame();
    log.clear();
    for (int i = 0; i < 3; ++i) renderer->render(director->drawList(), {0, 1024});
    EXPECT_EQ(log.lines().size(), 1u);
    pixels = renderer->readPixels(&width, &height);
    EXPECT_TRUE(near(at(384, 512), kBlack));

    log.clear();
    EXPECT_EQ(Renderer::createOffscreen(0, 100, GetParam()), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Pictures are autoreleased: the engine fixture drains them.
class VisiblePart : public enginetest::EngineTest {};

// What of a picture can show: the box around its texels of alpha above 0, one texel wider on
// each side for the filter, in texture coordinates.
TEST_F(VisiblePart, TheBoxHoldsEveryTexelThatIsNotClearAndOneMore) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> shown;  // texels (x, y) of alpha 128 in a 10 x 8 picture
        VisibleBox expected;
    };
    const Case cases[] = {
        {"two texels inside", {{3, 2}, {6, 5}}, {0.2f, 0.125f, 0.8f, 0.875f}},
        {"one at the top-left corner", {{0, 0}}, {0, 0, 0.2f, 0.25f}},
        {"one at the bottom-right corner", {{9, 7}}, {0.8f, 0.75f, 1, 1}},
        {"all clear", {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> px(10 * 8 * 4, 0);
        for (const auto& [x, y] : c.shown) px[static_cast<std::size_t>((y * 10 + x) * 4 + 3)] = 128;
        RefPtr<Texture> picture(Texture::createWithPixels("p", 10, 8, std::move(px)));
        const AlphaFacts facts = alphaFactsOf(*picture);
        EXPECT_FALSE(facts.opaque);
        EXPECT_FLOAT_EQ(facts.visible.u0, c.expected.u0);
        EXPECT_FLOAT_EQ(facts.visible.v0, c.expected.v0);
        EXPECT_FLOAT_EQ(facts.visible.u1, c.expected.u1);
        EXPECT_FLOAT_EQ(facts.visible.v1, c.expected.v1);
    }
    RefPtr<Texture> solid(enginetest::solidTexture("solid", 4, 4));
    EXPECT_TRUE(alphaFactsOf(*solid).opaque);
    EXPECT_TRUE(alphaFactsOf(*solid).visible.whole());
}

TEST_F(VisiblePart, AQuadIsCutOnlyWhereThatChangesNoPixel) {
    // A 100 x 80 quad at the origin showing its whole picture, upright.
    const auto quad = [](std::uint8_t alphaOfLast = 255) {
        const auto v = [](float x, float y, float u, float vv) {
            Vertex out;
            out.position = {x, y};
            out.u = u;
            out.v = vv;
            return out;
        };
        std::array<Vertex, 4> q{v(0, 0, 0, 1), v(100, 0, 1, 1), v(0, 80, 0, 0), v(100, 80, 1, 0)};
        q[3].a = alphaOfLast;
        return q;
    };
    const VisibleBox box{0.2f, 0.1f, 0.8f, 0.875f};
    {
        auto q = quad();
        Vertex cut[4] = {q[0], q[1], q[2], q[3]};
        ASSERT_TRUE(trimToVisible(cut, box));
        EXPECT_FLOAT_EQ(cut[0].position.x, 20);  // lower-left: u 0.2, v 0.875
        EXPECT_FLOAT_EQ(cut[0].position.y, 10);
        EXPECT_FLOAT_EQ(cut[0].v, 0.875f);
        EXPECT_FLOAT_EQ(cut[3].position.x, 80);  // upper-right: u 0.8, v 0.1
        EXPECT_FLOAT_EQ(cut[3].position.y, 72);
        EXPECT_FLOAT_EQ(cut[3].u, 0.8f);
    }
    {
        // Corners of different colours would be interpolated differently once cut.
        auto q = quad(128);
        Vertex cut[4] = {q[0], q[1], q[2], q[3]};
        ASSERT_TRUE(trimToVisible(cut, box));
        EXPECT_EQ(cut[0].position.x, 0);
        EXPECT_EQ(cut[3].position.y, 80);
    }
    {
        // A quad showing only a clear part of its picture shows nothing; one of a clear
        // picture neither.
        auto q = quad();
        for (Vertex& v : q) v.u = v.u * 0.1f;
        Vertex cut[4] = {q[0], q[1], q[2], q[3]};
        EXPECT_FALSE(trimToVisible(cut, box));
        auto r = quad();
        Vertex clear[4] = {r[0], r[1], r[2], r[3]};
        EXPECT_FALSE(trimToVisible(clear, VisibleBox{0, 0, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, Render, ::testing::Values("opengl", "sdl-opengl", "software"), [](const auto& test) {
    std::string name = test.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
