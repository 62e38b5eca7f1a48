// The picture check: the game plays desktop/tour.script headless, every screen drawn by the
// software renderer (SDL's own rasteriser, so the pictures do not depend on the machine's GL),
// and each screenshot it leaves must look as its reference in tests/pictures/reference/.
//
// A pixel matches when none of its channels differs by more than kTolerance levels of 255. On
// this machine the tour repeats to the byte; the tolerance absorbs what may change elsewhere
// without anything visible changing: the rounding of SDL's blending and scaling paths (SIMD or
// plain C, one level per blend, a few blends stacked where shine, particles and overlays meet)
// and of the JPEG decoder's inverse DCT (a level or two). A picture moved, missing, recoloured or
// faded by a visible amount differs by tens of levels.
//
// A screen that differs leaves NAME.new.png and NAME.diff.png (the reference in grey, the
// differing pixels red) in the build's picture-check/ folder. After an intended change,
// tools/refresh-pictures.sh rewrites the references (it runs this test with
// GLIMMER_REFRESH_PICTURES=1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "desktop/child_process.h"
#include "picture_diff.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::ScratchFolder;
using picturetest::Picture;

using picturetest::kTolerance;
const fs::path kReferences = GLIMMER_PICTURE_REFERENCES;
const fs::path kCheckFolder = GLIMMER_PICTURE_CHECK_DIR;

// The screen names (file names without ".png") of the pictures in `folder`.
std::set<std::string> screensIn(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") out.insert(entry.path().stem().string());
    return out;
}

Picture read(const fs::path& path) {
    std::string error;
    auto picture = picturetest::readPng(path.string(), error);
    if (!picture) ADD_FAILURE() << error;
    return picture.value_or(Picture{});
}

void write(const fs::path& path, const Picture& picture) {
    std::string error;
    if (!picturetest::writePng(path.string(), picture, error)) ADD_FAILURE() << error;
}

// Plays the tour in `run` as the references were made; its pictures land in run/tour/.
void playTour(const ScratchFolder& run) {
    fs::create_directories(run.path() / "tour");
    const auto result = desktoptest::runChild(
        {GLIMMER_TEST_GAME, "--headless", "--renderer", "software", "--seed", "1", "--window", "768x1024",
         "--assets", GLIMMER_TEST_ASSET_DIR, "--data-dir", "data", "--log", "log.txt",
         "--script", GLIMMER_TOUR_SCRIPT},
        run);
    ASSERT_EQ(result.status, 0) << result.err;
}

// Makes the references the tour's pictures, as small PNGs; references of screens the tour no
// longer shows go.
void refreshReferences(const fs::path& tour) {
    fs::create_directories(kReferences);
    const std::set<std::string> now = screensIn(tour);
    for (const std::string& gone : screensIn(kReferences))
        if (!now.contains(gone)) fs::remove(kReferences / (gone + ".png"));
    for (const std::string& screen : now) write(kReferences / (screen + ".png"), read(tour / (screen + ".png")));
}

TEST(Tour, EveryScreenLooksAsItsReference) {
#ifdef GLIMMER_PICTURES_LABELLED
    GTEST_SKIP() << "the references show the unlabelled art set, and this build labels its pictures";
#endif
    const ScratchFolder run("glimmer-tour");
    ASSERT_NO_FATAL_FAILURE(playTour(run));
    const fs::path tour = run.path() / "tour";
    if (std::getenv("GLIMMER_REFRESH_PICTURES")) {
        refreshReferences(tour);
        return;
    }

    // What an earlier run left must not pass for this run's findings.
    fs::create_directories(kCheckFolder);
    for (const auto& entry : fs::directory_iterator(kCheckFolder))
        if (entry.path().string().ends_with(".new.png") || entry.path().string().ends_with(".diff.png"))
            fs::remove(entry.path());

    const std::set<std::string> references = screensIn(kReferences);
    ASSERT_FALSE(references.empty()) << "no reference pictures in " << kReferences;
    const std::set<std::string> shown = screensIn(tour);
    for (const std::string& screen : references)
        if (!shown.contains(screen)) ADD_FAILURE() << screen << ": the tour left no picture of this screen";

    for (const std::string& screen : shown) {
        const fs::path fresh = kCheckFolder / (screen + ".new.png");
        const fs::path diff = kCheckFolder / (screen + ".diff.png");
        const Picture actual = read(tour / (screen + ".png"));
        if (!references.contains(screen)) {
            write(fresh, actual);
            ADD_FAILURE() << screen << ": no reference picture (see " << fresh.string()
                          << "; tools/refresh-pictures.sh adds it)";
            continue;
        }
        const auto d = picturetest::compare(read(kReferences / (screen + ".png")), actual, kTolerance);
        if (d.within()) continue;
        write(fresh, actual);
        if (!d.sameSize) {
            ADD_FAILURE() << screen << ": the picture is " << actual.width << "x" << actual.height
                          << ", not the size of its reference (see " << fresh.string() << ")";
            continue;
        }
        write(diff, d.picture);
        ADD_FAILURE() << screen << ": " << d.pixelsBeyond << " pixels differ from the reference by more than "
                      << kTolerance << " (at most " << d.largest << "); see " << fresh.string() << " and "
                      << diff.string();
    }
}

}  // namespace
