#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/files.h"
#include "engine/sprite.h"
#include "support/engine_test.h"
#include "support/pictures.h"
#include "support/scratch_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Pictures : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files::setSearchPaths({dir.string()});
        TextureCache::shared().clear();
    }
    void TearDown() override {
        files::setSearchPaths({});
        TextureCache::shared().clear();
        EngineTest::TearDown();
    }
    // Writes a w × h picture; `jpeg` chooses the format.
    void writePicture(const std::string& name, int w, int h, bool jpeg) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 90, 255));
        const std::string path = (dir / name).string();
        ASSERT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
    }
    testsupport::ScratchFolder scratch{"pictures"};
    const fs::path dir = scratch.path();
};

TEST_F(Pictures, PngAndJpegLoadByContentWithTheirOwnSize) {
    writePicture("level_Bg.jpg", 64, 32, true);
    writePicture("Home.png", 20, 30, false);
    writePicture("named-wrong.jpg", 8, 8, false);  // a PNG behind a .jpg name still loads
    EXPECT_EQ(Sprite::create("level_Bg.jpg")->getContentSize(), Size(64, 32));
    EXPECT_EQ(Sprite::create("Home.png")->getContentSize(), Size(20, 30));
    EXPECT_EQ(Sprite::create("named-wrong.jpg")->getContentSize(), Size(8, 8));
    const Texture* t = TextureCache::shared().load("Home.png");
    EXPECT_EQ(t->pixels()[0], 200);
    EXPECT_EQ(t->pixels()[3], 255);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Pictures, MissingAndCorruptPicturesLogOnceAndGiveAnEmptySprite) {
    std::ofstream(dir / "empty.png").close();
    std::ofstream(dir / "junk.png") << "not a picture at all";
    for (const char* name : {"absent.png", "empty.png", "junk.png"}) {
        Sprite* s = Sprite::create(name);
        Sprite::create(name);  // cached: no second line
        EXPECT_EQ(s->getContentSize(), Size(0, 0)) << name;
        EXPECT_EQ(s->getPictureFile(), name);
    }
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "Cannot find picture \"absent.png\"");
    EXPECT_NE(log.lines()[1].find("\"empty.png\""), std::string::npos);
    EXPECT_NE(log.lines()[2].find("\"junk.png\""), std::string::npos);
}

TEST_F(Pictures, ReplacingThePictureKeepsEverythingButSize) {
    writePicture("a.png", 10, 20, false);
    writePicture("b.png", 30, 40, false);
    Sprite* s = Sprite::create("a.png");
    s->setPosition(5, 6);
    s->setAnchorPoint({0, 1});
    s->setScale(2, 3);
    s->setRotation(10);
    s->setFlippedX(true);
    s->setOpacity(70);
    s->setTag(101);
    s->setTexture("b.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    EXPECT_EQ(s->getPosition(), Vec2(5, 6));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getScaleX(), 2);
    EXPECT_EQ(s->getScaleY(), 3);
    EXPECT_EQ(s->getRotation(), 10);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_EQ(s->getOpacity(), 70);
    EXPECT_EQ(s->getTag(), 101);
}

TEST_F(Pictures, AFailedPictureStretchedByItsSizeStaysHarmless) {
    // A screen that stretches a picture to fill the design space divides by the picture's size.
    Scene* scene = runEmptyScene();
    Sprite* splash = Sprite::create("Default1.png");
    splash->setScaleX(768 / splash->getContentSize().width);
    splash->setScaleY(1024 / splash->getContentSize().height);
    splash->setPosition(384, 512);
    scene->addChild(splash);
    frame();
    EXPECT_TRUE(director->drawList().commands().empty());
    EXPECT_FALSE(Rect(0, 0, 0, 0).containsPoint(splash->convertToNodeSpace({384, 512})));
}

}  // namespace
