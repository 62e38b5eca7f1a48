// The comparison behind the picture check, on pictures of a few pixels.
#include "picture_diff.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace {

using picturetest::Picture;
using testsupport::ScratchFolder;

// A w × h picture of one colour.
Picture filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    Picture p{w, h, {}};
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

// Points at the four channel bytes of a pixel: (2, 1) in a picture 3 wide is pixel 5, at byte 20.
// The pointer holds until the vector is resized.
std::uint8_t* pixel(Picture& p, int x, int y) { return p.rgba.data() + (y * p.width + x) * 4; }

TEST(PictureDiff, APixelMatchesUpToTheToleranceInEachChannelAndIsMarkedRedBeyondIt) {
    const Picture reference = filled(3, 2, 120, 120, 120);
    struct Case {
        const char* what;
        int channel;
        int by;
        bool beyond;
    };
    // A change of 3 either way is still a match and 4 is the first beyond, tried in colour and in
    // alpha.
    const Case cases[] = {{"red up to it", 0, 3, false}, {"blue down to it", 2, -3, false},
                          {"green past it", 1, 4, true},  {"alpha past it", 3, -4, true},
                          {"red far past it", 0, 100, true}};
    for (const Case& c : cases) {
        // A fresh copy each time, so one pixel in one channel is all that differs.
        Picture actual = reference;
        // The base of 120 leaves room for each change: the results run from 116 to 220, so the
        // cast back to a byte loses nothing.
        pixel(actual, 2, 1)[c.channel] = static_cast<std::uint8_t>(pixel(actual, 2, 1)[c.channel] + c.by);
        // The tolerance is passed as 3, so these cases do not depend on kTolerance.
        const auto d = picturetest::compare(reference, actual, 3);
        EXPECT_EQ(d.within(), !c.beyond) << c.what;
        EXPECT_EQ(d.pixelsBeyond, c.beyond ? 1 : 0) << c.what;
        EXPECT_EQ(d.largest, std::abs(c.by)) << c.what;
        // The difference: the reference darkened to grey, the pixel past the tolerance red.
        Picture expected = filled(3, 2, 30, 30, 30);
        // The mark is the same red whichever channel is off, alpha included.
        if (c.beyond) {
            std::uint8_t* red = pixel(expected, 2, 1);
            red[0] = 255;
            red[1] = red[2] = 0;
        }
        EXPECT_EQ(d.picture, expected) << c.what;
    }
}

TEST(PictureDiff, PicturesOfDifferentSizesNeverMatch) {
    // Both pictures hold 8 pixels of the same colour and a tolerance of 255 lets any pixel pass,
    // so the swapped width and height are the sole difference.
    const auto d = picturetest::compare(filled(4, 2, 0, 0, 0), filled(2, 4, 0, 0, 0), 255);
    EXPECT_FALSE(d.sameSize);
    EXPECT_FALSE(d.within());
}

TEST(PictureDiff, AWrittenPictureReadsBackToTheSamePixelsOpaqueOrNot) {
    const ScratchFolder dir;
    Picture opaque = filled(5, 3, 200, 10, 90);
    // One odd pixel in the last corner shows up rows or columns that change places, which a single
    // colour would hide.
    pixel(opaque, 4, 2)[1] = 77;
    // An alpha of 128 makes writePng keep the fourth channel, where the first picture goes through
    // the three-channel path.
    Picture seeThrough = filled(2, 2, 1, 2, 3, 128);
    // Both go to the same file, so the second write also has to replace the first.
    for (const Picture* p : {&opaque, &seeThrough}) {
        std::string error;
        ASSERT_TRUE(picturetest::writePng(dir / "p.png", *p, error)) << error;
        const auto back = picturetest::readPng(dir / "p.png", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, *p);
    }
}

TEST(PictureDiff, AFileThatIsNoPictureIsRefusedByName) {
    const ScratchFolder dir;
    std::string error;
    // This file exists and can be opened but holds no PNG, whereas the next one is not there at
    // all; either error must name its file.
    EXPECT_FALSE(picturetest::readPng(dir.write("broken.png", "not a PNG"), error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_FALSE(picturetest::readPng(dir / "missing.png", error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    // The picture itself is valid, so the failure comes from opening a file in a folder that does
    // not exist, not from the size check.
    EXPECT_FALSE(picturetest::writePng(dir / "no-folder/p.png", filled(1, 1, 0, 0, 0), error));
    EXPECT_NE(error.find("no-folder/p.png"), std::string::npos) << error;
}

}  // namespace
