// The game's tour of every screen (desktop/tour.script) drawn headless twice, by our OpenGL ES 2
// renderer (--renderer gl) and by SDL's GL renderer (--renderer sdl-gl), both on Mesa: each
// screen's two pictures must match within 3 of 255 per channel (the rounding of two shader
// paths through the same rasteriser). A screen that differs leaves NAME.gl.png, NAME.sdl-gl.png
// and NAME.diff.png in the build's gl-tour-check/ folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "desktop/child_process.h"
#include "pictures/picture_diff.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::ScratchFolder;
using picturetest::Picture;

constexpr int kTolerance = 3;

// Plays the tour in `run` with the runner's renderer `renderer`; its pictures land in run/tour/.
void playTour(const ScratchFolder& run, const std::string& renderer) {
    fs::create_directories(run.path() / "tour");
    const auto result = desktoptest::runChild(
        {GLIMMER_TEST_GAME, "--headless", "--renderer", renderer, "--seed", "1", "--window", "768x1024", "--assets",
         GLIMMER_TEST_ASSET_DIR, "--data-dir", "data", "--log", "log.txt", "--script", GLIMMER_TOUR_SCRIPT},
        run);
    ASSERT_EQ(result.status, 0) << renderer << ": " << result.err;
}

TEST(GlTour, OurGlRendererDrawsEveryScreenAsSdlsGlRenderer) {
    const ScratchFolder ours("glimmer-tour-gl"), sdls("glimmer-tour-sdl-gl");
    ASSERT_NO_FATAL_FAILURE(playTour(ours, "gl"));
    ASSERT_NO_FATAL_FAILURE(playTour(sdls, "sdl-gl"));
    const fs::path check = GLIMMER_GL_TOUR_CHECK_DIR;
    fs::remove_all(check);

    std::set<std::string> screens;
    for (const auto& entry : fs::directory_iterator(sdls.path() / "tour"))
        if (entry.path().extension() == ".png") screens.insert(entry.path().stem().string());
    ASSERT_GE(screens.size(), 10u) << "the tour left too few pictures";
    int largest = 0;
    for (const std::string& screen : screens) {
        const fs::path file = screen + ".png";
        ASSERT_TRUE(fs::exists(ours.path() / "tour" / file)) << screen << ": our renderer left no picture";
        std::string error;
        const std::optional<Picture> a = picturetest::readPng((ours.path() / "tour" / file).string(), error);
        ASSERT_TRUE(a) << error;
        const std::optional<Picture> b = picturetest::readPng((sdls.path() / "tour" / file).string(), error);
        ASSERT_TRUE(b) << error;
        const auto d = picturetest::compare(*b, *a, kTolerance);
        ASSERT_TRUE(d.sameSize) << screen << ": " << a->width << "x" << a->height << " against " << b->width << "x"
                                << b->height;
        largest = std::max(largest, d.largest);
        std::cout << screen << ": largest difference " << d.largest << "\n";
        if (d.within()) continue;
        fs::create_directories(check);
        const std::pair<const char*, const Picture*> left[] = {{".gl.png", &*a}, {".sdl-gl.png", &*b},
                                                               {".diff.png", &d.picture}};
        for (const auto& [suffix, picture] : left)
            EXPECT_TRUE(picturetest::writePng((check / (screen + suffix)).string(), *picture, error)) << error;
        ADD_FAILURE() << screen << ": " << d.pixelsBeyond << " pixels differ by more than " << kTolerance
                      << " (at most " << d.largest << "); see " << check.string();
    }
    RecordProperty("largest_difference", largest);
    std::cout << "largest difference over the tour: " << largest << " of 255\n";
}

}  // namespace
