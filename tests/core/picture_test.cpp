#include <gtest/gtest.h>

#include <SDL_image.h>
#include <zlib.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(Pictures, PicturesDecodedAheadLoadAsTheyWouldAndReportFailuresWhenAskedFor) {
    writePicture("a.png", 20, 30, false);
    writePicture("b.jpg", 64, 32, true);
    std::ofstream(dir / "junk.png") << "not a picture at all";
    std::ofstream(dir / "notes.txt") << "not a picture either";

    // Asked for at once: the worker has it queued, in hand or done; each gives the same picture.
    TextureCache::shared().preloadSearchFolders();
    EXPECT_EQ(Sprite::create("b.jpg")->getContentSize(), Size(64, 32));

    // Asked for once the worker is through: textures made from what it decoded.
    TextureCache::shared().clear();
    TextureCache::shared().preloadSearchFolders();
    TextureCache::shared().finishPreloading();
    Texture* a = TextureCache::shared().find("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(log.lines().empty());  // the broken one is not reported before it is used
    Sprite* sprite = Sprite::create("a.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 30));
    EXPECT_EQ(TextureCache::shared().load("a.png"), a);
    EXPECT_EQ(a->pixels()[0], 200);

    EXPECT_EQ(Sprite::create("junk.png")->getContentSize(), Size(0, 0));
    Sprite::create("junk.png");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Cannot decode picture \"junk.png\""), std::string::npos) << log.lines()[0];
}

// Looks at files as an unprivileged user on this thread and the threads it starts meanwhile (a
// decode-ahead worker), so that a file of mode 000 is unreadable also when the tests run as root.
class AsAnotherUser {
public:
    AsAnotherUser() : root_(::geteuid() == 0) {
        if (root_) ::setfsuid(65534);
    }
    ~AsAnotherUser() {
        if (root_) ::setfsuid(0);
    }

private:
    bool root_;
};

// A picture that cannot be read says so and why, naming it, whether the cache reads it itself
// (headless) or the decode-ahead worker did (in a window); one too large is refused unread.
TEST_F(Pictures, PicturesThatCannotBeReadSayWhyOnBothPaths) {
    writePicture("locked.png", 8, 8, false);
    fs::permissions(dir / "locked.png", fs::perms::none);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string huge = (dir / "huge.png").string();
    testsupport::writeFile(huge, "");
    ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{4} << 30), 0);  // sparse: 4 GiB, nothing on the disk
    const std::vector<std::string> expected = {
        "Cannot read picture \"locked.png\": Permission denied",
        "Cannot read picture \"huge.png\": too large: 4294967296 bytes, more than the 64 MiB allowed"};
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "loaded at once");
        TextureCache::shared().clear();
        log.clear();
        {
            AsAnotherUser other;
            if (ahead) TextureCache::shared().preloadSearchFolders();
            for (const char* name : {"locked.png", "huge.png"}) {
                EXPECT_EQ(Sprite::create(name)->getContentSize(), Size(0, 0)) << name;
                Sprite::create(name);
            }
        }
        EXPECT_EQ(log.lines(), expected);
    }
    // One byte over a limit is too large; the limit itself is not.
    testsupport::writeFile(dir / "ten.png", "0123456789");
    EXPECT_EQ(files::readAll("ten.png", 10).bytes, "0123456789");
    EXPECT_EQ(files::readAll("ten.png", 9).problem, "too large: 10 bytes, more than the 9 bytes allowed");
    EXPECT_EQ(files::readAll("absent.png", 9).problem, "");
}

TEST_F(Pictures, PixelsLetGoAreDecodedAgainFromTheFileOnlyForFilePictures) {
    writePicture("a.png", 20, 30, false);
    TextureCache::shared().setKeepsPixels(false);  // as headless runs: sizes only
    const Texture* a = TextureCache::shared().load("a.png");
    TextureCache::shared().setKeepsPixels(true);
    EXPECT_EQ(a->contentSize(), Size(20, 30));
    ASSERT_EQ(a->pixels().size(), 20u * 30u * 4u);
    EXPECT_EQ(a->pixels()[0], 200);
    a->releasePixels();  // as a renderer does once the picture is on its device
    EXPECT_EQ(a->pixels()[0], 200);

    Texture* made = Texture::createWithPixels("made", 1, 1, {1, 2, 3, 4});
    made->releasePixels();  // nothing to decode it from: it keeps them
    EXPECT_EQ(made->pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(log.lines().empty());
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

namespace {

// Damaged pictures as an art set can hold them. Each is made from a small real picture with
// one field changed, so that the rest of the file is as a decoder expects it.
std::string encoded(bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    testsupport::ScratchFolder folder{"encoded"};
    const std::string path = (folder.path() / "p").string();
    if (jpeg) IMG_SaveJPG(s, path.c_str(), 90);
    else IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return testsupport::readFile(path);
}

void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A PNG whose header claims w × h (its checksum mended, so only the size is wrong).
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = encoded(false);
    putBigEndian32(png, 16, w);
    putBigEndian32(png, 20, h);
    putBigEndian32(png, 29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png;
}

// A JPEG whose frame header claims w × h.
std::string jpegClaiming(std::uint16_t w, std::uint16_t h) {
    std::string jpeg = encoded(true);
    const std::size_t sof = jpeg.find("\xFF\xC0", 2);
    jpeg[sof + 5] = static_cast<char>(h >> 8);
    jpeg[sof + 6] = static_cast<char>(h);
    jpeg[sof + 7] = static_cast<char>(w >> 8);
    jpeg[sof + 8] = static_cast<char>(w);
    return jpeg;
}

// The PNG header and then an ancillary chunk whose length runs far past the end of the data.
std::string pngWithRunawayChunk() {
    std::string png = encoded(false).substr(0, 33);
    png += std::string("\x7F\xFF\xFF\xF0", 4) + "tEXt" + "short";
    return png;
}

// A PNG whose image data chunk holds only its first half, well formed otherwise: it fails in
// the middle of decoding the rows.
std::string pngWithHalfTheImageData() {
    const std::string png = encoded(false);
    const std::size_t idat = png.find("IDAT") - 4;
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + idat);
    const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    std::string chunk = std::string(4, '\0') + "IDAT" + png.substr(idat + 8, length / 2) + std::string(4, '\0');
    putBigEndian32(chunk, 0, length / 2);
    putBigEndian32(chunk, chunk.size() - 4,
                   static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), length / 2 + 4)));
    return png.substr(0, idat) + chunk + png.substr(png.find("IEND") - 4);
}

struct DamagedPicture {
    const char* file;
    std::string bytes;
    const char* reason;
};

TEST_F(Pictures, DamagedPicturesAreRefusedBeforeDecodingWithOneLineEach) {
    const DamagedPicture cases[] = {
        {"giant.png", pngClaiming(60000, 60000), "60000 x 60000"},
        {"giant.jpg", jpegClaiming(60000, 60000), "60000 x 60000"},
        {"tall.png", pngClaiming(1, Texture::kMaxSide + 1), "1 x 8193"},
        {"overbudget.png", pngClaiming(5000, 5000), "5000 x 5000"},
        {"runaway-chunk.png", pngWithRunawayChunk(), "more than the data holds"},
        {"cut.png", encoded(false).substr(0, 60), "more than the data holds"},
        {"half.png", pngWithHalfTheImageData(), "image data"},
        {"cut.jpg", encoded(true).substr(0, 300), "SOS"},
        {"flat.png", pngClaiming(0, 4), "IHDR"},
        {"flat.jpg", jpegClaiming(0, 4), "Empty JPEG"},
        {"flat.pnm", "P6\n0 4\n255\n", "PNG or JPEG"},
    };
    for (const DamagedPicture& c : cases) testsupport::writeFile(dir / c.file, c.bytes);
    testsupport::writeFile(dir / "ok.png", encoded(false));
    testsupport::writeFile(dir / "ok.jpg", encoded(true));
    // Kept, or only checked as headless runs do (sizes, no pixels): the same refusals.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "pixels kept" : "pixels only checked");
        TextureCache::shared().clear();
        TextureCache::shared().setKeepsPixels(kept);
        for (const DamagedPicture& c : cases) {
            log.clear();
            EXPECT_EQ(Sprite::create(c.file)->getContentSize(), Size(0, 0)) << c.file;
            ASSERT_EQ(log.lines().size(), 1u) << c.file;
            EXPECT_EQ(log.lines()[0].rfind(std::string("Cannot decode picture \"") + c.file + "\": ", 0), 0u)
                << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
        // Sound pictures beside them still load, their pixels there when asked for.
        for (const char* name : {"ok.png", "ok.jpg"}) {
            EXPECT_EQ(Sprite::create(name)->getContentSize(), Size(8, 8)) << name;
            ASSERT_EQ(TextureCache::shared().load(name)->pixels().size(), 8u * 8u * 4u) << name;
            EXPECT_NEAR(TextureCache::shared().load(name)->pixels()[1], 200, 4) << name;
        }
    }
    TextureCache::shared().setKeepsPixels(true);
}

}  // namespace

namespace {

TEST_F(Pictures, NamesLeadingOutOfTheAssetFolderAreRefused) {
    testsupport::ScratchFolder elsewhere{"elsewhere"};
    testsupport::writeFile(elsewhere.path() / "secret.png", encoded(false));
    fs::create_directory(dir / "sub");
    testsupport::writeFile(dir / "sub" / "inside.png", encoded(false));
    const std::string outside = "../" + elsewhere.path().filename().string() + "/secret.png";
    for (const std::string& name : {elsewhere / "secret.png", outside, std::string("sub/../../x.png")}) {
        log.clear();
        EXPECT_EQ(Sprite::create(name)->getContentSize(), Size(0, 0)) << name;
        ASSERT_FALSE(log.lines().empty()) << name;
        EXPECT_EQ(log.lines()[0], "Refused asset name \"" + name + "\": it leads outside the asset folder");
        EXPECT_FALSE(files::readAll(name, 1024).bytes) << name;
    }
    EXPECT_EQ(Sprite::create("sub/inside.png")->getContentSize(), Size(8, 8));
}

// What the decode-ahead worker is given: each picture name once, as lookups would find it.
TEST_F(Pictures, PictureNamesListEachFolderInOrderAndTheFirstFolderWins) {
    testsupport::ScratchFolder second{"second"};
    for (const char* name : {"b.png", "A.JPG", "c.jpeg", "notes.txt", ".png"}) testsupport::writeFile(dir / name, "x");
    fs::create_directory(dir / "folder.png");
    for (const char* name : {"b.png", "a.png", "z.jpg"}) testsupport::writeFile(second.path() / name, "y");
    files::setSearchPaths({dir.string(), second.path().string(), (dir / "missing").string()});
    EXPECT_EQ(files::namesWithExtensions({".png", ".jpg", ".jpeg"}),
              (std::vector<std::string>{"A.JPG", "b.png", "c.jpeg", "a.png", "z.jpg"}));
    EXPECT_EQ(files::readAll("b.png", 1024).bytes, "x");
}

}  // namespace
