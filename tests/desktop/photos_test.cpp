// Where the desktop keeps the game's photos: the user's pictures folder in a window (asked of
// xdg-user-dir, a real child process here), the data folder's pictures/ headless, never a file
// replaced; and the game's camera played headless through scripts, as QA plays it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "desktop/child_process.h"
#include "support/scoped_env.h"
#include "photos.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::readFile;
using desktoptest::ScratchFolder;
using desktoptest::writeFile;

// Sets an environment variable for the rest of the test, and puts it back afterwards.
using Environment = testsupport::ScopedEnv;

// An executable script `name` in `folder` running `body` under /bin/sh.
void writeProgram(const fs::path& folder, const std::string& name, const std::string& body) {
    // The folder may be missing, as when a test has just removed it. The owner's execute bit set
    // below is what lets the script be started by name through PATH.
    fs::create_directories(folder);
    writeFile(folder / name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(folder / name, fs::perms::owner_all);
}

TEST(PicturesFolder, IsWhatXdgUserDirNamesElseTheHomesPictures) {
    const ScratchFolder home;
    const Environment homeSet("HOME", home.path().string());
    const fs::path bin = home.path() / "bin";
    const Environment path("PATH", bin.string());
    struct Case {
        const char* name;
        std::string program;  // the stand-in xdg-user-dir's body; empty: there is none
        std::string folder;
    };
    const std::string homePictures = (home.path() / "Pictures").string();
    // The home folder is printed with a trailing slash and must still be recognised as the home
    // folder. The failing program prints a usable folder first, so its exit status has to be
    // checked as well as its output.
    for (const Case& c : {Case{"a folder of its own", "echo /srv/Bilder", "/srv/Bilder"},
                          Case{"none", "", homePictures},
                          Case{"the home folder: no pictures folder is set", "echo " + home.path().string() + "/", homePictures},
                          Case{"a failure", "echo /srv/Bilder; exit 1", homePictures},
                          Case{"nothing", "true", homePictures}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(bin);
        // Asked for anything but PICTURES the script exits with 3, which would make the first case
        // fall back to the home's Pictures and fail.
        if (!c.program.empty()) writeProgram(bin, "xdg-user-dir", "[ \"$1\" = PICTURES ] || exit 3\n" + c.program);
        EXPECT_EQ(desktop::picturesFolder(), c.folder);
    }
}

TEST(PhotoNames, GoByTheLocalTimeInAWindow) {
    const Environment utc("TZ", "UTC");
    // The C library keeps the zone it has read, so the new TZ has to be loaded explicitly.
    tzset();
    constexpr std::time_t kChristmasEvening = 1798230665;  // 2026-12-25 20:31:05 UTC
    EXPECT_EQ(desktop::datedPhotoName(kChristmasEvening, 1), "2026-12-25 20.31.05.png");
    EXPECT_EQ(desktop::datedPhotoName(kChristmasEvening, 2), "2026-12-25 20.31.05 (2).png");

    // Two photos in one second: the second takes the next name, and the first stays as it was.
    const ScratchFolder folder;
    // The time is fixed, so both photos compete for the same name: the first gets n = 1, the
    // second finds that taken and gets n = 2.
    const auto named = [&](int n) { return desktop::datedPhotoName(kChristmasEvening, n); };
    std::string error;
    const auto first = engine::photo::keepAsNewFile(folder.path().string(), "first", named, error);
    const auto second = engine::photo::keepAsNewFile(folder.path().string(), "second", named, error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(fs::path(*first).filename(), "2026-12-25 20.31.05.png");
    EXPECT_EQ(fs::path(*second).filename(), "2026-12-25 20.31.05 (2).png");
    EXPECT_EQ(readFile(*first), "first");
    EXPECT_EQ(readFile(*second), "second");
}

// The names are sorted because a directory is listed in no particular order. A folder that is
// missing gives an empty list instead of an exception.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WindowAlbum, KeepsEveryPhotoInTheUsersPicturesAndSaysWhyWhenItCannot) {
    const ScratchFolder home;
    const Environment homeSet("HOME", home.path().string());
    // With a PATH that leads to no programs there is no xdg-user-dir to ask, so the album has to
    // fall back to Pictures in HOME.
    const Environment path("PATH", (home.path() / "no-programs").string());
    // One album serves the whole test. It must work out its folder at each photo, because the
    // steps below change what stands at Pictures, and then HOME itself, and expect the same album
    // to notice.
    const engine::photo::Album album = desktop::photoAlbum(false, "unused");
    std::string error;
    const auto one = album("one", error), two = album("two", error);
    ASSERT_TRUE(one && two) << error;
    const fs::path kept = home.path() / "Pictures" / "Glimmer Parlor";
    EXPECT_EQ(fs::path(*one).parent_path(), kept);
    EXPECT_EQ(filesIn(kept).size(), 2u);
    EXPECT_EQ(readFile(*one), "one");
    EXPECT_EQ(readFile(*two), "two");
    // These names come from the real clock, so only the century and the extension can be checked.
    for (const std::string& name : filesIn(kept)) EXPECT_TRUE(name.starts_with("20") && name.ends_with(".png")) << name;

    fs::remove_all(home.path() / "Pictures");
    // A plain file at this name stops the folder from being made even when the tests run as root,
    // whom missing permissions would not stop.
    writeFile(home.path() / "Pictures", "a file where the folder goes");
    EXPECT_FALSE(album("three", error));
    EXPECT_NE(error.find(kept.string()), std::string::npos) << error;

    // Destroyed before homeSet, this first puts the scratch home back, and homeSet then restores
    // the original value.
    const Environment noHome("HOME", "");
    EXPECT_FALSE(album("four", error));
    EXPECT_NE(error.find("no pictures folder"), std::string::npos) << error;
}

#ifdef GLIMMER_TEST_GAME

// The makeup's camera pressed twice within a second, then the dress-up's once.
const char* const kScript = R"(wait 4
tap @mainscreen_Play-Button.png
wait 2.5
tap @Level_1.png
wait 1
tap @makeup_character_tool_1.png
wait 1.5
tap @makeup_thumb_item_1_9.png
wait 0.5
tap @camera_button.png
wait 0.4
tap @camera_button.png
wait 0.5
tap @setting_1.png
wait 0.6
tap @setting_2.png
wait 3
tap @Level_2.png
wait 3
tap @camera_button.png
wait 0.5
)";

// Holds the scratch folder together with the result, because the tests read the trace, the log and
// the pictures from it after the child has ended.
struct GameRun {
    ScratchFolder dir;
    desktoptest::ChildResult result;
    std::string trace() const { return readFile(dir.path() / "trace.txt"); }
};

// A headless run of `script` with `options` after the usual ones, in a folder of its own whose
// HOME it is too, once `before` has prepared the folder.
std::unique_ptr<GameRun> headless(const std::string& script, std::vector<std::string> options = {},
                                  const std::function<void(const fs::path& folder)>& before = {}) {
    auto run = std::make_unique<GameRun>();
    // Runs before the child starts, so whatever it plants in the folder is already there when the
    // game first looks.
    if (before) before(run->dir.path());
    writeFile(run->dir.path() / "script.txt", script);
    // The relative paths land in the run's own folder, where runChild starts the child. The
    // options go last, so a repeated one such as --seed can replace the value given here.
    std::vector<std::string> argv{GLIMMER_TEST_GAME, "--headless", "--data-dir", "data", "--seed", "7",
                                  "--script", "script.txt", "--trace", "trace.txt", "--log", "log.txt"};
    argv.insert(argv.end(), options.begin(), options.end());
    // The child inherits this process's environment, so HOME has to stay set until runChild
    // returns.
    const Environment home("HOME", run->dir.path().string());
    run->result = desktoptest::runChild(argv, run->dir);
    return run;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

TEST(HeadlessCamera, KeepsCountedPhotosInTheDataFolderAndTracesThemAlikeInEveryRun) {
    const auto run = headless(kScript, {"--record", "recording.txt"});
    ASSERT_EQ(run->result.status, 0) << run->result.err;
    const std::string trace = run->trace();
    // The spaces in " photo " keep the sharePhoto lines out. Times count frames of 1/60 s: the
    // first photo is at frame 579 (9.650). The tap's last frame, 24 frames of waiting and the next
    // tap's two put the second at 579 + 26 = 605, which is 10.083.
    EXPECT_EQ(linesWith(trace, " photo "),
              (std::vector<std::string>{"t=9.650 photo photo-1.png", "t=10.083 photo photo-2.png",
                                        "t=17.317 photo photo-3.png"}))
        << trace;
    EXPECT_EQ(linesWith(trace, "host call sharePhoto").size(), 3u);
    EXPECT_EQ(filesIn(run->dir.path() / "data" / "pictures"),
              (std::vector<std::string>{"photo-1.png", "photo-2.png", "photo-3.png"}));
    // Pictures in HOME is where a window's album would fall back to, and HOME is the run's folder
    // here, so a photo that went astray would show up.
    EXPECT_FALSE(fs::exists(run->dir.path() / "Pictures")) << "a headless run wrote into the home folder";
    for (const char* name : {"photo-1.png", "photo-3.png"})
        EXPECT_TRUE(readFile(run->dir.path() / "data" / "pictures" / name).starts_with("\x89PNG")) << name;

    // This run is not recorded, so an equal trace also shows that recording does not alter the
    // game.
    const auto again = headless(kScript);
    EXPECT_EQ(again->trace(), trace);
    const std::string recording = readFile(run->dir.path() / "recording.txt");
    // A recording is itself a script. Its first line, which names the seed and the window size, is
    // a comment to the script reader, so both are passed again as options.
    const auto replay = headless(recording, {"--seed", "7", "--window", "768x1024"});
    EXPECT_EQ(replay->trace(), trace);
}

TEST(HeadlessCamera, AnUnwritablePicturesFolderIsLoggedAndTheRunGoesOn) {
    // A plain file stands where the pictures folder should go, so every attempt to keep a photo
    // fails.
    const auto run = headless(kScript, {}, [](const fs::path& folder) {
        fs::create_directories(folder / "data");
        writeFile(folder / "data" / "pictures", "not a folder");
    });
    ASSERT_EQ(run->result.status, 0) << run->result.err;
    EXPECT_TRUE(linesWith(run->trace(), " photo ").empty());
    // A photo that was not kept must not be offered for sharing, yet the shutter is heard at each
    // of the three presses.
    EXPECT_TRUE(linesWith(run->trace(), "sharePhoto").empty());
    EXPECT_EQ(linesWith(run->trace(), "camera_shutter.mp3").size(), 3u);
    // Three lines for three presses: each failure is reported, not just the first.
    EXPECT_EQ(linesWith(readFile(run->dir.path() / "log.txt"), "No photo taken: cannot make the folder").size(), 3u);
}

#endif

}  // namespace
