// The runner as QA uses it: the executables started headless as child processes on scripts,
// judged by their exit status, messages, trace, dumps and screenshots. Most stories use the
// stand-in application (tests/desktop/standin), whose reactions are known; the stories that
// hold for any game also run against the real game executable when the build has it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "desktop/child_process.h"
#include "grown_up_check.h"

namespace {

using desktoptest::ChildResult;
using desktoptest::readFile;
using desktoptest::ScratchFolder;
using desktoptest::writeFile;
using Json = nlohmann::json;

const std::string kStandin = GLIMMER_TEST_STANDIN;
const std::string kAssets = GLIMMER_TEST_ASSET_DIR;

// Every runner executable of the build: the stand-in, and the game once it is built.
std::vector<std::string> executables() {
    std::vector<std::string> out{kStandin};
#ifdef GLIMMER_TEST_GAME
    out.push_back(GLIMMER_TEST_GAME);
#endif
    return out;
}

std::string shortName(const std::string& executable) {
    return executable == kStandin ? "standin" : "game";
}

// One headless run in a scratch folder of its own, which is also its working folder: the
// script, trace, log, data folder and whatever the script writes live there. `options` come
// after the usual ones, so they can replace them.
class HeadlessRun {
public:
    // `folders` are made in the run's folder first, for scripts that write into them.
    HeadlessRun(const std::string& executable, const std::string& script, std::vector<std::string> options = {},
                const std::vector<std::string>& folders = {}) {
        for (const std::string& folder : folders) std::filesystem::create_directories(dir_.path() / folder);
        writeFile(dir_.path() / "script.txt", script);
        std::vector<std::string> argv{executable, "--headless", "--assets", kAssets, "--data-dir", "data",
                                      "--seed", "7", "--script", "script.txt", "--trace", "trace.txt",
                                      "--log", "log.txt"};
        argv.insert(argv.end(), options.begin(), options.end());
        result_ = desktoptest::runChild(argv, dir_);
    }

    int status() const { return result_.status; }
    const std::string& err() const { return result_.err; }
    std::string file(const std::string& name) const { return readFile(dir_.path() / name); }
    bool has(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }
    Json json(const std::string& name) const { return Json::parse(file(name)); }
    std::string trace() const { return file("trace.txt"); }

private:
    ScratchFolder dir_;
    ChildResult result_;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The values written under `key`, in order, from the trace's "store set KEY V" lines.
std::vector<double> storedValues(const std::string& trace, const std::string& key) {
    std::vector<double> out;
    const std::string marker = " store set " + key + " ";
    for (const std::string& line : linesOf(trace))
        if (const auto at = line.find(marker); at != std::string::npos)
            out.push_back(std::strtod(line.c_str() + at + marker.size(), nullptr));
    return out;
}

// A trace line split into its frame (t × 60) and its event.
struct TraceLine {
    long frame;
    std::string event;
    bool operator==(const TraceLine&) const = default;
};

std::vector<TraceLine> parseTrace(const std::string& trace) {
    std::vector<TraceLine> out;
    for (const std::string& line : linesOf(trace)) {
        const auto space = line.find(' ');
        out.push_back({std::lround(std::strtod(line.c_str() + 2, nullptr) * 60.0), line.substr(space + 1)});
    }
    return out;
}

// Every node of a dumped tree with the box of its parent.
void collect(const Json& node, const Json* parent, std::vector<std::pair<const Json*, const Json*>>& out) {
    out.emplace_back(&node, parent);
    for (const Json& child : node["children"]) collect(child, &node, out);
}

struct Box {
    double left, bottom, width, height;
};

Box boxOf(const Json& node) {
    const Json& b = node["box"];
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

Box intersect(Box a, Box b) {
    const double l = std::max(a.left, b.left), r = std::min(a.left + a.width, b.left + b.width);
    const double d = std::max(a.bottom, b.bottom), u = std::min(a.bottom + a.height, b.bottom + b.height);
    return {l, d, std::max(0.0, r - l), std::max(0.0, u - d)};
}

// --- the stand-in, step by step ---------------------------------------------------------------

TEST(StandinRun, TracesLaunchInputAndHostCallbacksInTheOrderTheyHappen) {
    const HeadlessRun run(kStandin,
                          "wait 1.2              # the splash gives way to the home layer at 1 s\n"
                          "tap @Home.png\n"
                          "key back\n"
                          "wait 0.1\n"
                          "host resetViewScale 0.8\n"
                          "host saveShareCallback\n"
                          "dump dump.json\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(run.trace(),
              "t=0.000 store set launches 1\n"
              "t=0.000 store flush\n"
              "t=0.000 music play BackgroudMusic.mp3 loop\n"
              "t=0.000 scene StandinSplash\n"
              "t=0.983 timer next\n"
              "t=1.000 scene StandinHome\n"
              "t=1.217 store set touchX 384\n"
              "t=1.217 store set touchY 512\n"
              "t=1.217 effect play tap button.mp3 -> 1\n"
              "t=1.217 store set homeTapped true\n"
              "t=1.217 url open https://example.com/more games\n"
              "t=1.217 store flush\n"
              "t=1.250 scene StandinSplash\n"
              "t=1.350 store set AdScaleRatio 0.8\n"
              "t=1.350 store flush\n");
    EXPECT_EQ(run.file("log.txt"), "D/main: engine_app_init\nCannot find picture \"missing.png\"\nsaveShareCallback\n");

    const Json dump = run.json("dump.json");
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 1.383);
    EXPECT_EQ(dump["scene"], "StandinSplash");
    EXPECT_EQ(dump["store"], Json::parse(R"({"AdScaleRatio": 0.8, "homeTapped": true, "launches": 1,
                                             "touchX": 384, "touchY": 512})"));
    EXPECT_EQ(dump["audio"], Json::parse(R"({"music": "BackgroudMusic.mp3", "playing": true, "paused": false,
                                             "musicVolume": 1, "effectsVolume": 1})"));
    const Json& root = dump["root"];
    EXPECT_EQ(root["type"], "Scene");
    EXPECT_TRUE(root["picture"].is_null());
    EXPECT_EQ(root["scaleY"].get<double>(), 0.8);  // the float 0.8f, written as 0.8
    EXPECT_NE(run.file("dump.json").find("\"scaleY\": 0.8,"), std::string::npos);
    const Json& splash = root["children"][0];
    EXPECT_EQ(splash["type"], "StandinSplash");
    const Json& picture = splash["children"][0];
    for (const char* field : {"type", "picture", "x", "y", "box", "scaleX", "scaleY", "rotation", "opacity",
                              "visible", "tag", "z", "globalZ", "actions", "children"})
        EXPECT_TRUE(picture.contains(field)) << field;
    EXPECT_EQ(picture["picture"], "Default1.png");
    EXPECT_EQ(picture["x"], 384);
    EXPECT_EQ(picture["y"], 512);
    // The missing picture's infinite scale, and the box it makes, are written as null.
    const Json& missing = splash["children"][1];
    EXPECT_EQ(missing["picture"], "missing.png");
    EXPECT_TRUE(missing["scaleX"].is_null());
    EXPECT_EQ(missing["box"], Json::parse("[null, null, null, null]"));
}

TEST(StandinRun, TapAtPictureLandsOnTheCentreOfWhatIsShownOfIt) {
    // A half-size frame: the point must go through the view conversion both ways.
    const HeadlessRun run(kStandin,
                          "wait 1.5\n"
                          "dump boxes.json\n"
                          "tap @Home.png\n"
                          "tap @Level_1.png\n"
                          "tap @Level_2.png\n"
                          "tap @more1.png\n"
                          "tap @setting_1.png\n",
                          {"--window", "384x512"});
    ASSERT_EQ(run.status(), 0) << run.err();

    std::vector<std::pair<const Json*, const Json*>> nodes;
    const Json dump = run.json("boxes.json");
    collect(dump["root"], nullptr, nodes);
    const Box screen{0, 0, 768, 1024};
    // For each picture: which of its nodes is in front, and what is seen of it.
    struct Expectation {
        const char* picture;
        bool clippedByScreen;  // the box pokes out of the design space
        bool clippedByParent;  // the box pokes out of a clip window
    };
    const Expectation expectations[] = {
        {"Home.png", false, false},
        {"Level_1.png", true, false},    // half off the right edge
        {"Level_2.png", false, false},   // shown twice: global z 5 puts the first one in front
        {"more1.png", false, false},     // transparent, still tappable
        {"setting_1.png", false, true},  // its upper half lies outside its clip window
    };
    const auto xs = storedValues(run.trace(), "touchX");
    const auto ys = storedValues(run.trace(), "touchY");
    ASSERT_EQ(xs.size(), std::size(expectations));
    ASSERT_EQ(ys.size(), std::size(expectations));
    for (std::size_t i = 0; i < std::size(expectations); ++i) {
        const Expectation& e = expectations[i];
        SCOPED_TRACE(e.picture);
        const Json* front = nullptr;
        const Json* parent = nullptr;
        for (const auto& [node, up] : nodes) {
            if ((*node)["picture"] != e.picture) continue;
            if (!front || (*node)["globalZ"].get<double>() > (*front)["globalZ"].get<double>()) {
                front = node;
                parent = up;
            }
        }
        ASSERT_NE(front, nullptr);
        const Box whole = boxOf(*front);
        Box seen = intersect(whole, screen);
        if (e.clippedByParent) seen = intersect(seen, boxOf(*parent));
        // The fixture really has the case: the seen part differs from the whole exactly when expected.
        EXPECT_EQ(seen.width * seen.height < whole.width * whole.height, e.clippedByScreen || e.clippedByParent);
        EXPECT_NEAR(xs[i], seen.left + seen.width / 2, 1e-3);
        EXPECT_NEAR(ys[i], seen.bottom + seen.height / 2, 1e-3);
    }
    // Global z, not tree order, decides: the front "Level_2.png" is the first one in the tree.
    const auto firstLevel2 = std::find_if(nodes.begin(), nodes.end(),
                                          [](const auto& n) { return (*n.first)["picture"] == "Level_2.png"; });
    EXPECT_EQ((*firstLevel2->first)["globalZ"], 5);
}

TEST(StandinRun, DragMovesOncePerFrameAlongTheLineAndEveryTouchEventTakesAFrame) {
    const HeadlessRun run(kStandin,
                          "wait 1.2\n"
                          "drag 100 900 300 700 0.5\n"  // 30 moves, then up at the end point
                          "down 3 10 20\n"
                          "move 3 30 40\n"
                          "up 3 50 60\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    const auto moves = storedValues(run.trace(), "moves");
    ASSERT_EQ(moves.size(), 31u);
    EXPECT_EQ(moves.back(), 31);
    EXPECT_EQ(storedValues(run.trace(), "touchX"), (std::vector<double>{300, 50}));
    EXPECT_EQ(storedValues(run.trace(), "touchY"), (std::vector<double>{1024 - 700, 1024 - 60}));
    // One frame per event: the drag's down in frame 72, its 30 moves in 73..102, its up in
    // 103; then down, move and up in 104, 105 and 106.
    const auto trace = parseTrace(run.trace());
    auto has = [&](const TraceLine& line) { return std::find(trace.begin(), trace.end(), line) != trace.end(); };
    EXPECT_TRUE(has({73, "store set moves 1"}));
    EXPECT_TRUE(has({102, "store set moves 30"}));
    EXPECT_TRUE(has({103, "store set touchX 300"}));
    EXPECT_TRUE(has({105, "store set moves 31"}));
    EXPECT_TRUE(has({106, "store set touchX 50"}));
}

TEST(StandinRun, APlusLineSharesTheFrameOfTheLineBeforeAndRatiosMayBeAnyFloat) {
    const HeadlessRun run(kStandin,
                          "wait 1.2\n"
                          "down 0 384 512\n"
                          "+ up 0 384 512\n"  // a tap within one frame
                          "host resetViewScale -inf\n"
                          "+ host resetViewScale nan\n"
                          "host resetViewScale inf\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    const auto trace = parseTrace(run.trace());
    auto has = [&](const TraceLine& line) { return std::find(trace.begin(), trace.end(), line) != trace.end(); };
    EXPECT_TRUE(has({72, "store set homeTapped true"})) << run.trace();
    EXPECT_TRUE(has({73, "store set AdScaleRatio -inf"})) << run.trace();
    EXPECT_TRUE(has({73, "store set AdScaleRatio nan"})) << run.trace();
    EXPECT_TRUE(has({74, "store set AdScaleRatio inf"})) << run.trace();
    EXPECT_FALSE(has({74, "store set AdScaleRatio nan"})) << run.trace();
}

TEST(StandinRun, BackgroundStopsGameTimeWhileRunnerTimeGoesOn) {
    // The same game time (150 running frames) reached straight and with a second in the
    // background: 63 frames stand still (the background frame, 60 waited, two dumps).
    const HeadlessRun straight(kStandin, "wait 2.5\ndump end.json\n");
    const HeadlessRun paused(kStandin,
                             "wait 1.5\n"
                             "background\n"
                             "wait 0.5\n"
                             "dump during1.json\n"
                             "wait 0.5\n"
                             "dump during2.json\n"
                             "foreground\n"
                             "wait 0.9833\n"  // 59 frames: 90 + 1 + 59 = 150 running frames
                             "dump end.json\n");
    ASSERT_EQ(straight.status(), 0) << straight.err();
    ASSERT_EQ(paused.status(), 0) << paused.err();

    const Json during1 = paused.json("during1.json"), during2 = paused.json("during2.json");
    EXPECT_EQ(during2["root"], during1["root"]) << "actions moved in the background";
    EXPECT_EQ(during2["audio"]["paused"], true);
    EXPECT_EQ(during2["audio"]["playing"], false);
    EXPECT_NEAR(during2["time"].get<double>() - during1["time"].get<double>(), 31.0 / 60.0, 1e-3);

    const Json a = straight.json("end.json"), b = paused.json("end.json");
    EXPECT_EQ(b["root"], a["root"]);
    EXPECT_EQ(b["audio"], a["audio"]);
    EXPECT_DOUBLE_EQ(a["time"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(b["time"].get<double>(), 3.55);

    // Everything the game did from the background on happens exactly 63 frames later.
    constexpr long kBackgroundFrame = 90, kStill = 63;
    std::vector<TraceLine> expected;
    bool pausedYet = false;
    for (TraceLine line : parseTrace(straight.trace())) {
        if (line.frame >= kBackgroundFrame && !pausedYet) {
            expected.push_back({kBackgroundFrame, "music pause"});
            expected.push_back({kBackgroundFrame + kStill, "music resume"});
            pausedYet = true;
        }
        if (line.frame >= kBackgroundFrame) line.frame += kStill;
        expected.push_back(line);
    }
    ASSERT_TRUE(pausedYet);
    EXPECT_EQ(parseTrace(paused.trace()), expected);
    EXPECT_NE(paused.trace().find("timer tick"), std::string::npos);
}

TEST(StandinRun, TheDataFolderKeepsTheStoreBetweenRuns) {
    ScratchFolder shared;
    const std::string data = shared / "data";
    const HeadlessRun first(kStandin, "wait 0.1\n", {"--data-dir", data});
    const HeadlessRun second(kStandin, "dump d.json\n", {"--data-dir", data});
    ASSERT_EQ(second.status(), 0) << second.err();
    EXPECT_EQ(second.json("d.json")["store"]["launches"], 2);
    EXPECT_TRUE(second.json("d.json")["scene"].is_null());  // no frame had run yet
}

TEST(StandinRun, AScriptWithAByteOrderMarkAndAVanishingWaitRuns) {
    const HeadlessRun run(kStandin, "\xEF\xBB\xBFwait 1e-400\nwait 0.1\nwait -1e-400\ndump d.json\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_DOUBLE_EQ(run.json("d.json")["time"].get<double>(), 0.1);  // 1e-400 s is no frame at all
}

// --- a script line that cannot be carried out -------------------------------------------------

struct Impossible {
    const char* script;
    const char* message;
};

void PrintTo(const Impossible& u, std::ostream* out) { *out << u.message; }

class ImpossibleLine : public ::testing::TestWithParam<Impossible> {};

TEST_P(ImpossibleLine, StopsTheRunAtThatLine) {
    const HeadlessRun run(kStandin, GetParam().script);
    EXPECT_EQ(run.status(), 2);
    EXPECT_EQ(run.err(), std::string(GetParam().message) + "\n");
    EXPECT_FALSE(run.has("after.json")) << "the script went on";
}

INSTANTIATE_TEST_SUITE_P(
    Standin, ImpossibleLine,
    ::testing::Values(
        Impossible{"wait 1.5\ntap @Level_3.png\ndump after.json\n",
                "script line 2: tap @Level_3.png: nothing shows Level_3.png"},  // hidden
        Impossible{"wait 1.5\n\n# nothing by that name\ndrag @Nothing.png 1 2 0.5\ndump after.json\n",
                "script line 4: drag @Nothing.png 1 2 0.5: nothing shows Nothing.png"},
        Impossible{"tap @Default1.png\ndump after.json\n",  // nothing has been drawn before the first frame
                "script line 1: tap @Default1.png: nothing shows Default1.png"},
        Impossible{"wait 0.5\ndump no-such-folder/d.json\ndump after.json\n",
                "script line 2: dump no-such-folder/d.json: cannot write no-such-folder/d.json: "
                "No such file or directory"},
        Impossible{"wait 0.5\nscreenshot no-such-folder/s.png\ndump after.json\n",
                "script line 2: screenshot no-such-folder/s.png: cannot write no-such-folder/s.png: "
                "No such file or directory"}));

// --- every executable -------------------------------------------------------------------------

class AnyGame : public ::testing::TestWithParam<std::string> {};

TEST_P(AnyGame, SameSeedAndScriptGiveTheSameTraceDumpAndPictures) {
    const std::string script =
        "wait 3\n"
        "screenshot first.png\n"
        "tap 384 924\n"
        "drag 100 500 600 500 0.5\n"
        "key back\n"
        "wait 1.5\n"
        "screenshot second.png\n"
        "dump dump.json\n";
    const HeadlessRun one(GetParam(), script), two(GetParam(), script);
    ASSERT_EQ(one.status(), 0) << one.err();
    ASSERT_EQ(two.status(), 0) << two.err();
    EXPECT_NE(one.trace().find(" scene "), std::string::npos);
    EXPECT_EQ(one.trace(), two.trace());
    EXPECT_EQ(one.file("dump.json"), two.file("dump.json"));
    for (const char* picture : {"first.png", "second.png"}) {
        const std::string png = one.file(picture);
        ASSERT_GT(png.size(), 8u) << picture;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_TRUE(png == two.file(picture)) << picture << " differs between the runs";
    }
}

TEST_P(AnyGame, EachRendererDrawsTheScreenshotWithoutFallingBack) {
    for (const char* renderer : {"gl", "sdl-gl", "software"}) {
        const HeadlessRun run(GetParam(), "wait 3\nscreenshot shot.png\n", {"--renderer", renderer});
        ASSERT_EQ(run.status(), 0) << renderer << ": " << run.err();
        EXPECT_EQ(run.file("shot.png").substr(1, 3), "PNG") << renderer;
        // A renderer that cannot be made says so before falling back to SDL's software one.
        EXPECT_EQ(run.file("log.txt").find("Cannot render offscreen"), std::string::npos) << renderer;
        EXPECT_EQ(run.file("log.txt").find("OpenGL ES"), std::string::npos) << renderer;
    }
}

// The options a recording's first line names ("# --seed N --window WxH"), as arguments.
std::vector<std::string> replayOptions(const std::string& recording) {
    const std::string first = recording.substr(0, recording.find('\n'));
    EXPECT_TRUE(first.starts_with("# --seed ")) << first;
    std::vector<std::string> out;
    std::istringstream words(first.substr(2));
    for (std::string word; words >> word;) out.push_back(word);
    return out;
}

TEST_P(AnyGame, ARecordedSessionReplaysToTheSameTraceAndDumpEveryTime) {
    // Points off the pixel grid, several fingers and events in one frame, a non-finite host
    // ratio and the background: everything a recording has to write back exactly.
    const std::string script =
        "wait 2.9\n"
        "tap 384 924\n"
        "drag 100.25 500 600 433.3 0.3\n"
        "down 1 10.123457 20\n"
        "+ down 2 700.125 1000\n"
        "move 2 650.5 990.75\n"
        "up 2 650.5 990.75\n"
        "+ up 1 10.123457 20.000002\n"
        "+ host saveShareCallback\n"
        "host resetViewScale nan\n"  // squashes the stand-in to nothing: touches find no point
        "background\n"
        "wait 0.5\n"
        "foreground\n"
        "host resetViewScale 0.8\n"
        "key back\n"
        "wait 1.5\n"
        "dump dump.json\n"
        "wait 0.25\n";
    const HeadlessRun original(GetParam(), script, {"--record", "recording.txt", "--window", "600x800"});
    ASSERT_EQ(original.status(), 0) << original.err();
    const std::string recording = original.file("recording.txt");
    EXPECT_TRUE(recording.starts_with("# --seed 7 --window 600x800\n")) << recording;
    EXPECT_NE(recording.find("\n+ host saveShareCallback\nhost resetViewScale nan\n"), std::string::npos)
        << recording;
    EXPECT_NE(recording.find("\ndump dump.json\n"), std::string::npos) << recording;

    std::vector<std::string> options = replayOptions(recording);
    options.insert(options.end(), {"--record", "again.txt"});
    const HeadlessRun one(GetParam(), recording, options), two(GetParam(), recording, options);
    ASSERT_EQ(one.status(), 0) << one.err();
    ASSERT_EQ(two.status(), 0) << two.err();
    EXPECT_TRUE(one.trace() == two.trace()) << "two replays differ";
    EXPECT_EQ(linesOf(one.trace()), linesOf(original.trace()));
    EXPECT_EQ(one.file("dump.json"), original.file("dump.json"));
    // A replay recorded is the recording itself.
    EXPECT_EQ(one.file("again.txt"), recording);
}

TEST_P(AnyGame, HeadlessRunWithoutAScriptLaunchesAndEnds) {
    ScratchFolder dir;
    const auto result = desktoptest::runChild(
        {GetParam(), "--headless", "--assets", kAssets, "--data-dir", "data", "--trace", "trace.txt"}, dir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(readFile(dir.path() / "trace.txt").find("store flush"), std::string::npos);
}

// A run left going in the background (its script ends in a long wait), to look at while it runs.
class LiveRun {
public:
    LiveRun(const std::string& executable, const std::string& script) {
        writeFile(dir_.path() / "script.txt", script + "wait 10000000\n");
        pid_ = desktoptest::startChild({executable, "--headless", "--assets", kAssets, "--data-dir", "data", "--seed",
                                        "7", "--script", "script.txt", "--trace", "trace.txt", "--log", "log.txt"},
                                       dir_);
    }
    ~LiveRun() { end(0); }

    int pid() const { return pid_; }
    const ScratchFolder& dir() const { return dir_; }
    // Whether `name` appears in the run's folder within a few seconds.
    bool appears(const std::string& name) const {
        for (int i = 0; i < 2000; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(dir_.path() / name, ec) > 0 && !ec) return true;
            usleep(10000);
        }
        return false;
    }
    // Waits up to `seconds` for the run to end; killed then if it has not. Its exit status, or
    // -1 when it had to be killed.
    int end(double seconds) {
        if (pid_ <= 0) return -1;
        bool timedOut = false;
        const auto result = desktoptest::waitChild(pid_, dir_, seconds, &timedOut);
        pid_ = -1;
        return timedOut ? -1 : result.status;
    }

private:
    ScratchFolder dir_;
    int pid_ = -1;
};

// The files of process `pid` in `folder` that a program it starts would inherit (standard
// input and output aside, which it is meant to pass on).
std::vector<std::string> inheritedFiles(int pid, const std::filesystem::path& folder) {
    std::vector<std::string> out;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string inside = std::filesystem::canonical(folder).string() + "/";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (fd <= 2 || ec || target.rfind(inside, 0) != 0) continue;
        std::istringstream info(readFile(proc + "/fdinfo/" + std::to_string(fd)));
        for (std::string key; info >> key;) {
            if (key != "flags:") continue;
            std::string octal;
            info >> octal;
            if (!(std::stol(octal, nullptr, 8) & O_CLOEXEC)) out.push_back(target.substr(inside.size()));
        }
    }
    return out;
}

TEST_P(AnyGame, ProgramsItStartsInheritNoneOfItsFiles) {
    LiveRun run(GetParam(), "wait 0.1\n");
    ASSERT_TRUE(run.appears("trace.txt"));
    ASSERT_TRUE(run.appears("log.txt"));
    EXPECT_EQ(inheritedFiles(run.pid(), run.dir().path()), std::vector<std::string>{});
}

TEST_P(AnyGame, TerminatingAHeadlessRunStopsItAfterAScreenshot) {
    for (const int signal : {SIGTERM, SIGINT}) {
        LiveRun run(GetParam(), "screenshot shot.png\n");
        ASSERT_TRUE(run.appears("shot.png"));  // written whole: the run is past it
        ::kill(run.pid(), signal);
        EXPECT_EQ(run.end(10), 128 + signal) << strsignal(signal) << " did not stop the run";
    }
}

// Output that cannot be written ends the run with status 2 and a message, whatever it was.
TEST(StandinRun, OutputThatCannotBeWrittenFailsTheRun) {
    for (const char* option : {"--trace", "--log"}) {
        const HeadlessRun run(kStandin, "wait 0.5\n", {option, "/dev/full"});
        EXPECT_EQ(run.status(), 2) << option;
        EXPECT_EQ(run.err(), std::string("glimmerparlor: cannot write ") + option + " /dev/full: No space left on device\n");
    }
}

// Files of at most this many bytes: a full disk in the middle of a write, to the process.
class SmallDisk {
public:
    explicit SmallDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);  // inherited: writes then fail instead of killing
        const rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SmallDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    sighandler_t previous_;
};

TEST(StandinRun, ADumpOrScreenshotOnAFullDiskFailsAndLeavesTheOldFileWhole) {
    for (const char* command : {"dump", "screenshot"}) {
        ScratchFolder dir;
        writeFile(dir.path() / "script.txt", std::string("wait 1.5\n") + command + " out\ndump after.json\n");
        writeFile(dir.path() / "out", "old");
        ChildResult result;
        {
            const SmallDisk disk(2048);
            result = desktoptest::runChild({kStandin, "--headless", "--assets", kAssets, "--data-dir", "data",
                                            "--script", "script.txt", "--log", "log.txt"},
                                           dir);
        }
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.err, "script line 2: " + std::string(command) + " out: cannot write out: File too large\n");
        EXPECT_EQ(readFile(dir.path() / "out"), "old") << command;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.tmp")) << command;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "after.json")) << command;
    }
}

// Screenshots and dumps replace files; whatever else stands at the name is left alone and the
// run stops, never hanging on a FIFO nor writing where a link leads.
TEST(StandinRun, ADumpOrScreenshotOntoAnythingButAFileIsRefused) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        const char* why;
    } cases[] = {
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
        {"link", [](const std::filesystem::path& p) { std::filesystem::create_symlink("victim", p); },
         "it is a symbolic link, not a file"},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"dump", "screenshot"}) {
            SCOPED_TRACE(std::string(command) + " onto a " + c.name);
            ScratchFolder dir;
            writeFile(dir.path() / "script.txt", std::string("wait 0.1\n") + command + " out\n");
            writeFile(dir.path() / "victim", "kept");
            c.plant(dir.path() / "out");
            const ChildResult result = desktoptest::runChild(
                {kStandin, "--headless", "--assets", kAssets, "--data-dir", "data", "--script", "script.txt", "--log",
                 "log.txt"},
                dir);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, "script line 2: " + std::string(command) + " out: cannot write out: " + c.why + "\n");
            EXPECT_EQ(readFile(dir.path() / "victim"), "kept");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, AnyGame, ::testing::ValuesIn(executables()),
                         [](const auto& test) { return shortName(test.param); });

// Bad input: a message on standard error, exit status 2, and nothing run (no trace written, no
// store saved).
struct BadInput {
    const char* name;
    std::vector<std::string> options;
    std::string script;
    std::string message;
};

const BadInput kBadInputs[] = {
    {"UnknownOption", {"--fly"}, "", "glimmerparlor: unknown option --fly"},
    {"StrayArgument", {"extra"}, "", "glimmerparlor: unexpected argument extra"},
    {"WindowWithoutHeight", {"--window", "768x"}, "", "glimmerparlor: bad --window 768x"},
    {"WindowOfZero", {"--window", "0x1024"}, "", "glimmerparlor: bad --window 0x1024"},
    {"UnknownRenderer", {"--renderer", "vulkan"}, "", "glimmerparlor: bad --renderer vulkan: expected gl, software or sdl-gl"},
    {"NegativeSeed", {"--seed", "-1"}, "", "glimmerparlor: bad --seed -1"},
    {"SeedTooLarge", {"--seed", "4294967296"}, "", "glimmerparlor: bad --seed 4294967296"},
    {"OptionWithoutValue", {"--seed"}, "", "glimmerparlor: option --seed needs a value"},
    {"ValueForgotten", {"--log", "--headless"}, "", "glimmerparlor: option --log needs a value"},
    {"MissingAssetFolder", {"--assets", "no-such-folder"}, "", "glimmerparlor: no asset folder no-such-folder"},
    {"MissingScript", {"--script", "no-such-script"}, "",
     "glimmerparlor: cannot read script no-such-script: No such file or directory"},
    {"ScriptIsAFolder", {"--script", "."}, "", "glimmerparlor: cannot read script .: Is a directory"},
    {"UnwritableTrace", {"--trace", "no-such-folder/trace.txt"}, "",
     "glimmerparlor: cannot write --trace no-such-folder/trace.txt: No such file or directory"},
    {"DataDirIsAFile", {"--data-dir", "script.txt"}, "", "glimmerparlor: --data-dir script.txt is not a folder"},
    {"UnknownCommand", {}, "wait 1\njump 3\n", "script line 2: jump 3: unknown command jump"},
    {"WaitWithoutTime", {}, "wait\n", "script line 1: wait: expected wait S"},
    {"NegativeWait", {}, "wait -1\n", "script line 1: wait -1: S must not be negative"},
    {"WaitNotANumber", {}, "wait nan\n", "script line 1: wait nan: S is not a number: nan"},
    {"TapWithOneCoordinate", {}, "# comment\n\n  tap 5   # short\n",
     "script line 3: tap 5   # short: expected tap X Y or tap @PICTURE"},
    {"TapWithoutPicture", {}, "tap @\n", "script line 1: tap @: expected a picture file name after @"},
    {"DragTooShort", {}, "drag 1 2 3 4\n", "script line 1: drag 1 2 3 4: expected drag X1 Y1 X2 Y2 S or drag @PICTURE X2 Y2 S"},
    {"NegativeTouchId", {}, "down -1 5 5\n", "script line 1: down -1 5 5: ID must be a whole number of 0 or more: -1"},
    {"UnknownKey", {}, "key home\n", "script line 1: key home: unknown key home (only back)"},
    {"BadHostRatio", {}, "host resetViewScale big\n", "script line 1: host resetViewScale big: R is not a number: big"},
    {"CoordinateBeyondAFloat", {}, "tap 1e39 5\n", "script line 1: tap 1e39 5: X is too large: 1e39"},
    {"CoordinateBeyondADouble", {}, "tap 5 -1e400\n", "script line 1: tap 5 -1e400: Y is too large: -1e400"},
    {"RatioBeyondADouble", {}, "host resetViewScale 1e400\n",
     "script line 1: host resetViewScale 1e400: R is too large: 1e400"},
    {"RatioFarBeyondADouble", {}, "host resetViewScale 1e5000\n",
     "script line 1: host resetViewScale 1e5000: R is too large: 1e5000"},
    {"UnknownHostCall", {}, "host showAd\n",
     "script line 1: host showAd: expected host resetViewScale R or host saveShareCallback"},
    {"DumpWithoutFile", {}, "dump\n", "script line 1: dump: expected dump FILE"},
    {"BackgroundWithArgument", {}, "background now\n", "script line 1: background now: expected background alone"},
    {"PlusFirst", {}, "+ down 0 1 1\n",
     "script line 1: + down 0 1 1: + must follow a command of one frame (not wait, tap or drag)"},
    {"PlusAfterWait", {}, "wait 1\n+ key back\n",
     "script line 2: + key back: + must follow a command of one frame (not wait, tap or drag)"},
    {"PlusOfAWait", {}, "key back\n+ wait 1\n",
     "script line 2: + wait 1: + takes only down, move, up, key back, background, foreground or host"},
    {"PlusAlone", {}, "key back\n+\n", "script line 2: +: expected a command after +"},
    {"UnwritableRecording", {"--record", "no-such-folder/r.txt"}, "",
     "glimmerparlor: cannot write --record no-such-folder/r.txt: No such file or directory"},
    // Damaged scripts: whatever they hold, the message shows a short, printable excerpt.
    {"NulByte", {}, std::string("wait 1\nju\0mp 3\n", 14), "script line 2: ju\\x00mp 3: unknown command ju\\x00mp\n"},
    {"HugeLine", {}, "wait 1\ntap " + std::string(10'000'000, '7') + " 5\n",
     "script line 2: tap " + std::string(76, '7') + "... (10000006 bytes): the line is longer than 4096 bytes\n"},
    {"HugeWord", {}, "tap 1 " + std::string(4000, 'x') + "\n",
     "script line 1: tap 1 " + std::string(74, 'x') + "... (4006 bytes): Y is not a number: " + std::string(80, 'x') +
         "... (4000 bytes)\n"},
    {"EndlessScript", {"--script", "/dev/zero"}, "", "glimmerparlor: cannot read script /dev/zero: it is larger than 64 MiB"},
    {"ByteOrderMarkOnly", {}, "\xEF\xBB\xBF\xEF\xBB\xBFwait 1\n",
     "script line 1: \\xEF\\xBB\\xBFwait 1: unknown command \\xEF\\xBB\\xBFwait"},  // one is skipped
};

void PrintTo(const BadInput& bad, std::ostream* out) { *out << bad.name; }

class RefusesBadInput : public ::testing::TestWithParam<std::tuple<std::string, BadInput>> {};

TEST_P(RefusesBadInput, BeforeAnythingRuns) {
    const auto& [executable, bad] = GetParam();
    const HeadlessRun run(executable, bad.script, bad.options);
    EXPECT_EQ(run.status(), 2);
    EXPECT_EQ(run.err().rfind(bad.message, 0), 0u) << run.err().substr(0, 1000);
    EXPECT_LT(run.err().size(), 1000u) << "the message repeats what it was given";
    EXPECT_FALSE(run.has("trace.txt"));
    EXPECT_FALSE(run.has("data/settings.json"));
}

INSTANTIATE_TEST_SUITE_P(Runners, RefusesBadInput,
                         ::testing::Combine(::testing::ValuesIn(executables()), ::testing::ValuesIn(kBadInputs)),
                         [](const auto& test) {
                             return shortName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
                         });

// --- the game ------------------------------------------------------------------------------------

#ifdef GLIMMER_TEST_GAME
// A first launch played from start-up through the splash, the title screen and level select,
// and back to the title with the back key. No Java host: the host calls are "missing".
TEST(GameRun, StartUpSplashTitleLevelSelectAndBack) {
    const HeadlessRun run(GLIMMER_TEST_GAME,
                          "wait 4.5\n"
                          "tap @mainscreen_Play-Button.png\n"
                          "wait 1.5\n"
                          "key back\n"
                          "wait 1\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(linesOf(run.trace()), (std::vector<std::string>{
        // Launch: the store seeded on the first launch, the sound switched on, the splash.
        "t=0.000 store set AdScaleRatio 1",
        "t=0.000 store flush",
        "t=0.000 store set isGameLaunchFirstTime true",
        "t=0.000 store flush",
        "t=0.000 store set isMusicOn true",
        "t=0.000 store flush",
        "t=0.000 store set isMusicOn true",
        "t=0.000 store flush",
        "t=0.000 music volume 1",
        "t=0.000 effects volume 1",
        "t=0.000 scene SplashScreen",
        // 2.5 s later the title screen is built (starting the music) and starts next frame.
        "t=2.483 timer gotoHome",
        "t=2.483 music play BackgroudMusic.mp3 loop",
        "t=2.500 scene Main_Screen",
        "t=2.583 timer 1",
        "t=3.483 timer enableKeypad",
        "t=3.483 timer 2",
        // The play button: a sparkle and level select, whose ad request comes a second later.
        "t=4.500 effect play particle_sparkle.mp3 -> 1",
        "t=4.517 scene Level_Screen",
        "t=5.500 timer enableKeypad",
        "t=5.500 host call displayInterstitial ()V missing",
        // The back key: the title again, asking for the same music again.
        "t=6.033 music play BackgroudMusic.mp3 loop",
        "t=6.050 scene Main_Screen",
        "t=6.133 timer 1",
        "t=7.033 timer enableKeypad",
        "t=7.033 timer 2",
    }));
    const std::vector<std::string> log = linesOf(run.file("log.txt"));
    ASSERT_EQ(log.size(), 2u) << run.file("log.txt");
    EXPECT_EQ(log[0], "D/main: engine_app_init");
    EXPECT_NE(log[1].find("displayInterstitial"), std::string::npos);
}

// Without --seed the recording names the seed the run drew, so the sparkle's particles fly the
// same way in the replay: the pictures match.
TEST(GameRun, ARecordingWithoutAGivenSeedNamesTheSeedItRanWith) {
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 3\ntap 384 924\nwait 0.2\nscreenshot sparkle.png\n");
    const ChildResult result = desktoptest::runChild(
        {GLIMMER_TEST_GAME, "--headless", "--assets", kAssets, "--data-dir", "data", "--script", "script.txt",
         "--record", "recording.txt"},
        dir);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string recording = readFile(dir.path() / "recording.txt");
    const HeadlessRun replay(GLIMMER_TEST_GAME, recording, replayOptions(recording));
    ASSERT_EQ(replay.status(), 0) << replay.err();
    EXPECT_TRUE(replay.file("sparkle.png") == readFile(dir.path() / "sparkle.png")) << "the sparkle differs";
}

// Started with standard error closed, the game's own files still get descriptors of their own:
// no log line lands in the trace or the recording.
// Under a limit on its address space too small for Mesa's GL to start, a headless run still
// draws its screenshots (with SDL's software renderer, without GL) or stops with a message:
// never a crash.
TEST(GameRun, ASmallAddressSpaceGetsScreenshotsOrAMessageNeverACrash) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than any of these limits";
#endif
    for (const char* renderer : {"gl", "software"}) {
        for (const int megabytes : {300, 600, 1000}) {
            SCOPED_TRACE(std::string(renderer) + " under " + std::to_string(megabytes) + " MB");
            ScratchFolder dir;
            writeFile(dir.path() / "script.txt", "wait 0.1\nscreenshot shot.png\n");
            const ChildResult result = desktoptest::runChild(
                {"sh", "-c", "ulimit -v " + std::to_string(megabytes * 1024) + " && exec \"$0\" \"$@\"",
                 GLIMMER_TEST_GAME, "--headless", "--renderer", renderer, "--assets", kAssets, "--data-dir", "data",
                 "--script", "script.txt", "--log", "log.txt"},
                dir);
            if (result.status == 0) {
                EXPECT_TRUE(std::filesystem::exists(dir.path() / "shot.png"));
            } else {
                EXPECT_EQ(result.status, 2) << result.err;
                EXPECT_NE(result.err.find("script line 2: screenshot shot.png: "), std::string::npos) << result.err;
            }
        }
    }
}

TEST(GameRun, AClosedStandardErrorLendsItsDescriptorToNothing) {
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 3\ntap 384 924\nwait 0.5\n");
    const ChildResult result = desktoptest::runChild(
        {"sh", "-c", "exec \"$0\" \"$@\" 2>&-", GLIMMER_TEST_GAME, "--headless", "--assets", kAssets,
         "--data-dir", "data", "--seed", "3", "--script", "script.txt", "--trace", "trace.txt", "--record",
         "recording.txt"},
        dir);
    ASSERT_EQ(result.status, 0);
    for (const std::string& line : linesOf(readFile(dir.path() / "trace.txt")))
        EXPECT_TRUE(line.starts_with("t=")) << line;
    const std::string recording = readFile(dir.path() / "recording.txt");
    EXPECT_TRUE(recording.starts_with("# --seed 3 --window 768x1024\n")) << recording;
    const HeadlessRun replay(GLIMMER_TEST_GAME, recording, replayOptions(recording));
    EXPECT_EQ(replay.status(), 0) << replay.err();
}

// The headless makeup tour that ./play runs: an item picked in each of the nine categories
// (scrolling the tool bar and two rows on the way) ends on the character and in the log.
TEST(GameRun, TheMakeupScriptPicksAnItemInEveryCategory) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.path() / "screenshots");
    const ChildResult result = desktoptest::runChild(
        {GLIMMER_TEST_GAME, "--headless", "--assets", kAssets, "--data-dir", "data", "--seed", "7", "--script",
         GLIMMER_TEST_MAKEUP_SCRIPT, "--log", "log.txt"},
        dir);
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "screenshots/6-made-up.png"));

    const Json dump = Json::parse(readFile(dir.path() / "screenshots/made-up.json"));
    EXPECT_EQ(dump["scene"], "MakeUp");
    // The character's layers are the makeup screen's own pictures, shown.
    std::vector<std::string> shown;
    std::function<void(const Json&)> walk = [&](const Json& node) {
        if (node["visible"] != true) return;
        if (node["picture"].is_string() && node["picture"].get<std::string>().starts_with("makeup_use_item_"))
            shown.push_back(node["picture"]);
        for (const Json& child : node["children"]) walk(child);
    };
    walk(dump["root"]);
    const std::vector<std::pair<int, int>> picks = {{1, 9}, {2, 7}, {3, 10}, {4, 3}, {5, 6},
                                                    {6, 5}, {7, 8}, {8, 2}, {9, 10}};
    std::vector<std::string> chosen, touches;
    for (const auto& [category, item] : picks) {
        chosen.push_back("makeup_use_item_" + std::to_string(category) + "_" + std::to_string(item) + ".png");
        touches.push_back("Touch=" + std::to_string(item));
    }
    std::sort(shown.begin(), shown.end());
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(shown, chosen);

    std::vector<std::string> logged;
    for (const std::string& line : linesOf(readFile(dir.path() / "log.txt")))
        if (line.starts_with("Touch=")) logged.push_back(line);
    EXPECT_EQ(logged, touches);
}

// The node of a dump that shows `picture` (the first in tree order).
const Json* showing(const Json& node, const std::string& picture) {
    if (node["picture"] == picture) return &node;
    for (const Json& child : node["children"])
        if (const Json* found = showing(child, picture)) return found;
    return nullptr;
}

// The spa as ./play's tour plays it: all four treatments to their ends, a sparkle at every
// completed step, and the face in each dump as the page leaves it.
TEST(GameRun, TheSpaScriptPlaysEveryTreatmentToItsEnd) {
    const HeadlessRun run(GLIMMER_TEST_GAME, readFile(GLIMMER_TEST_SPA_SCRIPT), {}, {"screenshots"});
    ASSERT_EQ(run.status(), 0) << run.err();
    struct Page {
        int sparkles;         // completed steps, pops, plucks and pads
        const char* cleared;  // a face layer gone by the end of the page
    };
    const Page pages[] = {
        {3, "Ph2_T1_Dirt_Face.png"},           // soap, shower, towel
        {1 + 4 + 16, "Ph2_T4_face_dirt.png"},  // steam, four pimples, sixteen hairs
        {3, "Ph2_T7_Face_mask.png"},           // mask, shower, towel
        {4, "Ph2_Use_Tool_10.png"},  // two pads, shower, towel; the left pad on the face comes first
    };
    const std::vector<TraceLine> trace = parseTrace(run.trace());
    long from = 0;
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const std::string name = "screenshots/spa-" + std::to_string(p) + ".json";
        ASSERT_TRUE(run.has(name));
        const Json dump = run.json(name);
        const long until = std::lround(dump["time"].get<double>() * 60.0);
        const auto sparkles = std::count_if(trace.begin(), trace.end(), [&](const TraceLine& l) {
            return l.frame >= from && l.frame < until && l.event.starts_with("effect play ParticleNew.m4a");
        });
        EXPECT_EQ(sparkles, pages[p - 1].sparkles);
        const Json* cleared = showing(dump["root"], pages[p - 1].cleared);
        ASSERT_NE(cleared, nullptr);
        EXPECT_EQ((*cleared)["opacity"], 0);
        from = until;
    }
    for (const char* shot : {"spa-1-washed", "spa-2-steamed-and-plucked", "spa-3-mask-washed", "spa-4-pads-washed"})
        EXPECT_TRUE(run.has(std::string("screenshots/") + shot + ".png")) << shot;
}

// The dress-up tour of ./play: the makeup chosen in the makeup activity and one item of each
// dress-up panel end on the full figure, left as a screenshot and a dump.
TEST(GameRun, DressupTourDressesTheMadeUpCharacterFromEveryPanel) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir.path() / "screenshots");
    const auto result = desktoptest::runChild({GLIMMER_TEST_GAME, "--headless", "--assets", kAssets, "--data-dir",
                                               "data", "--seed", "7", "--script", GLIMMER_TEST_DRESSUP_SCRIPT},
                                              dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "screenshots/7-dressed.png"));
    const Json dump = Json::parse(readFile(dir.path() / "screenshots/7-dressed.json"));
    EXPECT_EQ(dump["scene"], "DressupView");

    std::vector<std::pair<const Json*, const Json*>> nodes;
    collect(dump["root"], nullptr, nodes);
    std::vector<std::pair<std::string, bool>> worn;  // the outfit layers, bottom to top
    for (const auto& [node, parent] : nodes)
        if (const Json& picture = (*node)["picture"]; picture.is_string() &&
                                                      picture.get<std::string>().starts_with("P3_char_item_"))
            worn.emplace_back(picture, (*node)["visible"]);
    EXPECT_EQ(worn, (std::vector<std::pair<std::string, bool>>{{"P3_char_item_4_8.png", true},
                                                               {"P3_char_item_1_5.png", false},
                                                               {"P3_char_item_2_6.png", true},
                                                               {"P3_char_item_3_7.png", true}}));
    std::vector<std::string> madeUp;  // what the makeup activity chose, drawn on the figure
    for (const auto& [node, parent] : nodes)
        for (const char* picture : {"P3_char_hair_9.png", "makeup_use_item_2_7.png", "makeup_use_item_6_5.png",
                                    "P3_char_titra_10.png"})
            if ((*node)["picture"] == picture && (*node)["visible"] == true) madeUp.push_back(picture);
    EXPECT_EQ(madeUp.size(), 4u);
}
#endif

// --- the window ---------------------------------------------------------------------------------

// The window path end to end on a virtual X display (skipped where Xvfb is missing): the
// script runs in real time in a real window, with whatever sound device the machine has.
#ifdef GLIMMER_TEST_GAME
// Whatever float a Java host may pass reaches the game, which keeps the ratio it had.
TEST(GameRun, TheHostsOddViewScalesAreIgnored) {
    const HeadlessRun run(GLIMMER_TEST_GAME,
                          "wait 1\nhost resetViewScale nan\nhost resetViewScale inf\nhost resetViewScale -inf\n"
                          "host resetViewScale 0\nhost resetViewScale -1e-400\nhost resetViewScale 1e-7\n"
                          "host resetViewScale 1e30\ndump d.json\n");
    ASSERT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(run.json("d.json")["store"]["AdScaleRatio"], 1);
    const std::vector<std::string> lines = linesOf(run.file("log.txt"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("SCALE AD ignored: ", 0) == 0; }),
              7);
}
#endif

bool hasXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

std::string quoted(const std::string& word) { return "'" + word + "'"; }

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + quoted(word);
    return out;
}

// A session at a virtual X display of `screen` pixels: `game` (an executable with its options)
// in a window, its launch logs in state/ of the run's folder, and `player` (x_player's actions)
// acting on it meanwhile; under openbox when `managed`, a window manager that frames windows
// and publishes the screen's usable area as a desktop's does. The child's output holds what the
// player printed.
ChildResult runOnX(const ScratchFolder& dir, const std::vector<std::string>& game,
                   [[maybe_unused]] const std::vector<std::string>& player = {},
                   const std::string& screen = "1024x1024", bool managed = false) {
    std::string shell = "export XDG_STATE_HOME=\"$PWD/state\"; ";
    if (managed) shell += "openbox >/dev/null 2>&1 & sleep 1; ";
    shell += joined(game) + " & game=$!; ";
#ifdef GLIMMER_TEST_X_PLAYER
    if (!player.empty()) shell += quoted(GLIMMER_TEST_X_PLAYER) + " " + joined(player) + " || kill $game; ";
#endif
    shell += "wait $game";
    // A dialog nobody answers would wait for ever: the session ends after two minutes at most.
    return desktoptest::runChild(
        {"timeout", "120", GLIMMER_TEST_XVFB_SESSION, "--screen", screen + "x24", "sh", "-c", shell}, dir);
}

// The stand-in in a window, running script.txt of `dir` with its trace in trace.txt; `options`
// come after the usual ones.
std::vector<std::string> standinInWindow(const std::vector<std::string>& options) {
    std::vector<std::string> argv{kStandin, "--assets", kAssets, "--data-dir", "data", "--script", "script.txt",
                                  "--trace", "trace.txt"};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

// The player's answer to the grown-up check the stand-in's home button brings up: it closes it.
const std::vector<std::string> kCloseTheCheck{"in", "A question for a grown-up", "close"};

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// A PNG's width and height, from its header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    if (png.size() < 24) return {0, 0};
    return {be32(png, 16), be32(png, 20)};
}

TEST(WindowRun, RunsTheScriptInAWindowAndEndsCleanly) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 1.2\ntap @Home.png\nscreenshot shot.png\ndump dump.json\n");
    const auto result = runOnX(dir, standinInWindow({"--log", "log.txt"}), kCloseTheCheck);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string trace = readFile(dir.path() / "trace.txt");
    EXPECT_NE(trace.find("t=1.000 scene StandinHome\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("t=1.217 store set homeTapped true\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("music pause"), std::string::npos) << "the window's own start-up read as minimising";
    // The window's frame, 768 x 1024 on this virtual screen.
    EXPECT_EQ(pngSize(readFile(dir.path() / "shot.png")), std::make_pair(768u, 1024u));
    EXPECT_EQ(Json::parse(readFile(dir.path() / "dump.json"))["scene"], "StandinHome");
}

// A window closed at once, while the art set is still being decoded ahead, ends with every
// worker thread stopped and joined, none left reading.
TEST(WindowRun, ClosingAtOnceLeavesNoWorkerRunning) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 0\n");
    const auto result = runOnX(dir, standinInWindow({}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("load-ahead"), std::string::npos) << result.err;
}

// A session played in a window (here by a script, in real time, with no seed given) and
// recorded replays headless to the very same trace, line for line.
TEST(WindowRun, ARecordedWindowSessionReplaysHeadlessLineForLine) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt",
              "wait 1.2\ntap @Home.png\ndrag 100 100 333.5 400 0.2\ndown 1 5 5\n+ down 2 40.75 60\n"
              "up 2 40.75 60\n+ up 1 5.333333 5.0000005\nhost resetViewScale 0.5\nbackground\nwait 0.3\nforeground\n"
              "key back\nwait 0.2\ndump dump.json\nwait 0.1\n");
    const auto result = runOnX(dir, standinInWindow({"--record", "recording.txt"}), kCloseTheCheck);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string recording = readFile(dir.path() / "recording.txt");
    const std::vector<std::string> options = replayOptions(recording);
    ASSERT_EQ(options.size(), 4u) << recording;
    EXPECT_EQ(options[2] + " " + options[3], "--window 768x1024");

    const HeadlessRun replay(kStandin, recording, options);
    ASSERT_EQ(replay.status(), 0) << replay.err();
    const std::vector<std::string> played = linesOf(readFile(dir.path() / "trace.txt"));
    EXPECT_GT(played.size(), 20u);
    EXPECT_EQ(linesOf(replay.trace()), played);
    EXPECT_EQ(replay.file("dump.json"), readFile(dir.path() / "dump.json"));
}

// A window's diagnostics go to a file of its launch in the state folder, the last five launches'
// kept; the terminal gets none of them. "--log -" keeps them on standard error.
TEST(WindowRun, TheLogGoesToAFileOfTheLaunchAndTheTerminalStaysQuiet) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 0.1\n");
    const std::filesystem::path logs = dir.path() / "state" / "glimmerparlor";
    std::filesystem::create_directories(logs);
    for (const char* old : {"launch-20200101-000000-1.log", "launch-20200101-000000-2.log",
                            "launch-20200102-000000-3.log", "launch-20200103-000000-4.log",
                            "launch-20200104-000000-5.log", "launch-20200105-000000-6.log", "notes.txt"})
        writeFile(logs / old, "old\n");
    const auto quiet = runOnX(dir, standinInWindow({}));
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out.find("engine_app_init"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.err.find("engine_app_init"), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.find("ALSA lib "), std::string::npos) << "the sound library's complaints belong in the log";
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(logs)) kept.push_back(entry.path().filename());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(kept.begin(), kept.begin() + 4),
              (std::vector<std::string>{"launch-20200102-000000-3.log", "launch-20200103-000000-4.log",
                                        "launch-20200104-000000-5.log", "launch-20200105-000000-6.log"}));
    EXPECT_EQ(kept[5], "notes.txt");
    const std::string log = readFile(logs / kept[4]);
    EXPECT_TRUE(log.starts_with("D/main: engine_app_init\n")) << log;
    EXPECT_NE(log.find("Cannot find picture \"missing.png\"\n"), std::string::npos) << log;

    const auto loud = runOnX(dir, standinInWindow({"--log", "-"}));
    ASSERT_EQ(loud.status, 0) << loud.err;
    EXPECT_NE((loud.out + loud.err).find("D/main: engine_app_init\n"), std::string::npos) << loud.out;
}

#ifdef GLIMMER_TEST_X_PLAYER
bool hasOpenbox() { return std::system("command -v openbox >/dev/null 2>&1") == 0; }

// The player's actions, step by step.
std::vector<std::string> actions(std::initializer_list<std::vector<std::string>> steps) {
    std::vector<std::string> out;
    for (const auto& step : steps) out.insert(out.end(), step.begin(), step.end());
    return out;
}

// The frame of the window, title bar and edges included, lies within the screen's usable area
// on a large screen and on a laptop's, and keeps the frame's aspect.
class WindowOnAScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowOnAScreen, FitsWithItsTitleBarInTheUsableArea) {
    if (!hasXvfb() || !hasOpenbox()) GTEST_SKIP() << "no Xvfb or openbox";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 2\nscreenshot shot.png\nwait 0.5\n");
    const auto result = runOnX(dir, standinInWindow({}), {"sleep", "1000", "frame"}, GetParam(), true);
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream words(result.out.substr(result.out.find("frame ")));
    std::string frameWord, areaWord;
    int x = 0, y = 0, w = 0, h = 0, ax = 0, ay = 0, aw = 0, ah = 0;
    ASSERT_TRUE(words >> frameWord >> x >> y >> w >> h >> areaWord >> ax >> ay >> aw >> ah) << result.out;
    EXPECT_GE(x, ax);
    EXPECT_GE(y, ay);
    EXPECT_LE(x + w, ax + aw) << result.out;
    EXPECT_LE(y + h, ay + ah) << result.out;
    const auto [shotW, shotH] = pngSize(readFile(dir.path() / "shot.png"));
    EXPECT_LT(shotH, static_cast<std::uint32_t>(h)) << "the title bar is part of the frame";
    EXPECT_NEAR(static_cast<double>(shotW) / shotH, 0.75, 0.003);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowOnAScreen, ::testing::Values("1920x1080", "1366x768"));

// In full screen the game's frame is the largest 3:4 rectangle in the middle of the screen: a
// screenshot is that frame alone, a press on the bars beside it is no touch, and a press on it
// lands where the frame's stretch of the design puts it (the middle of the screen, a quarter
// down: 384, 768).
TEST(WindowRun, InFullScreenTheFrameKeepsItsShapeAndTheBarsTakeNoTouch) {
    if (!hasXvfb() || !hasOpenbox()) GTEST_SKIP() << "no Xvfb or openbox";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 3.5\nscreenshot shot.png\nwait 0.2\n");
    const auto result = runOnX(dir, standinInWindow({}),
                               {"sleep", "300", "key", "F11", "sleep", "1200", "click", "100", "384", "sleep", "200",
                                "click", "683", "192"},
                               "1366x768", true);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pngSize(readFile(dir.path() / "shot.png")), std::make_pair(576u, 768u));
    const std::string trace = readFile(dir.path() / "trace.txt");
    EXPECT_EQ(storedValues(trace, "touchX"), std::vector<double>{384}) << trace;
    EXPECT_EQ(storedValues(trace, "touchY"), std::vector<double>{768}) << trace;
}

// A person at the window: a click (on the home button, whose grown-up check they close), hiding
// the window and showing it again, the Escape key, and closing the window, each once the game
// has answered the one before. The hidden window sends the game to the background (the stand-in
// pauses its music) and back, drawing nothing while it is hidden yet counting its frames, and
// the recording of it all replays headless to the same trace. However fast the machine, what is
// recorded are the events, whichever frames they fell into.
TEST(WindowRun, WhatThePlayerDoesInTheWindowIsRecordedAndReplays) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    writeFile(dir.path() / "script.txt", "wait 100\n");  // the player closes the window before
    // Each step once the game has answered the one before.
    const std::vector<std::string> player = actions({
        {"until", "trace.txt", " scene StandinHome", "1"},  // the home button is up
        {"click", "384", "512"},
        {"in", "A question for a grown-up", "close"},  // the check the button brings up
        {"in", "Glimmer Parlor"},
        {"hide", "until", "trace.txt", " music pause", "1"},
        {"sleep", "300"},  // hidden for a while: frames go by undrawn
        {"show", "until", "trace.txt", " music resume", "1"},
        {"key", "Escape", "until", "trace.txt", " scene StandinSplash", "2"},  // back to the splash
        {"close"},
    });
    const auto result = runOnX(dir, standinInWindow({"--record", "recording.txt", "--log", "log.txt", "--frame-times",
                                                      "frames.txt"}), player);
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string recording = readFile(dir.path() / "recording.txt");
    std::vector<std::string> commands;  // what was done, whether in a frame of its own or not ("+ ")
    for (std::string line : linesOf(recording)) {
        if (line.starts_with("+ ")) line.erase(0, 2);
        if (!line.starts_with("wait ") && !line.starts_with("#")) commands.push_back(line);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"down 0 384 512", "up 0 384 512", "background", "foreground",
                                                  "key back"}))
        << recording;
    const std::string played = readFile(dir.path() / "trace.txt");
    const auto pause = played.find(" music pause\n"), resume = played.find(" music resume\n");
    EXPECT_NE(pause, std::string::npos) << played;
    EXPECT_GT(resume, pause) << played;
    const std::string log = readFile(dir.path() / "log.txt");
    const std::regex back("Back from the background after ([0-9]+) frames, ([0-9]+) of them drawn, [0-9.]+ ms of "
                          "processor time\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, back)) << log;
    EXPECT_GT(std::stoi(m[1]), 0) << log;
    EXPECT_EQ(m[2], "0") << log;
    // Every frame has its line, one frame apart; none is drawn from the pause to the resume, and
    // the first frame back is.
    const std::vector<TraceLine> events = parseTrace(played);
    const auto frameOf = [&](const std::string& event) {
        const auto it = std::find_if(events.begin(), events.end(), [&](const TraceLine& l) { return l.event == event; });
        return it == events.end() ? -1 : static_cast<int>(it->frame);
    };
    const int paused = frameOf("music pause"), resumed = frameOf("music resume");
    const std::vector<std::string> frames = linesOf(readFile(dir.path() / "frames.txt"));
    ASSERT_GT(static_cast<int>(frames.size()), resumed);
    for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
        const std::string& line = frames[static_cast<std::size_t>(f)];
        ASSERT_EQ(std::lround(std::stod(line.substr(2)) * 60), f) << line;
        if (f >= paused && f < resumed) {
            EXPECT_TRUE(line.ends_with(" undrawn")) << line;
        } else if (f == resumed) {
            EXPECT_TRUE(line.ends_with(" drawn")) << line;
        }
    }

    const HeadlessRun replay(kStandin, recording, replayOptions(recording));
    ASSERT_EQ(replay.status(), 0) << replay.err();
    EXPECT_EQ(linesOf(replay.trace()), linesOf(played));
}

// The centre of a dialog's button `index` of `count`, in the dialog's window.
std::vector<std::string> clickButton(int index, int count) {
    const SDL_Rect r = desktop::dialogButton(index, count);
    return {"click", std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2)};
}

// The web page the game asks for opens only once a grown-up answered the question right: a
// wrong answer opens nothing, and the next ask has a new question. The trace has each ask, and
// the session replays headless without the dialogs.
TEST(WindowRun, AWebPageOpensOnlyOnTheGrownUpsRightAnswer) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    // The game asks twice; the player answers each question as it comes.
    writeFile(dir.path() / "script.txt", "wait 1.2\ntap @Home.png\nwait 0.5\ntap @Home.png\nwait 0.5\n");
    // The system's opener, standing in for a browser.
    std::filesystem::create_directories(dir.path() / "bin");
    writeFile(dir.path() / "bin" / "xdg-open", "#!/bin/sh\necho \"$1\" >> \"$OPENED\"\n");
    std::filesystem::permissions(dir.path() / "bin" / "xdg-open", std::filesystem::perms::owner_all);

    std::mt19937 source = desktop::grownUpQuestionSource(5);
    const desktop::GrownUpQuestion first = desktop::nextGrownUpQuestion(source);
    const desktop::GrownUpQuestion second = desktop::nextGrownUpQuestion(source);
    EXPECT_NE(std::make_pair(first.first, first.second), std::make_pair(second.first, second.second));
    const int wrong = (first.right + 1) % 3;
    EXPECT_NE(first.answers[wrong], first.first + first.second);
    EXPECT_EQ(second.answers[second.right], second.first + second.second);

    std::vector<std::string> player{"in", "A question for a grown-up"};
    const auto wrongClick = clickButton(wrong, 3), rightClick = clickButton(second.right, 3);
    player.insert(player.end(), wrongClick.begin(), wrongClick.end());
    // The first dialog gone, the next one to come up.
    player.insert(player.end(), {"in", "A question for a grown-up"});
    player.insert(player.end(), rightClick.begin(), rightClick.end());
    std::vector<std::string> game{"env", "PATH=" + (dir.path() / "bin").string() + ":" + std::getenv("PATH"),
                                  "OPENED=" + (dir.path() / "opened.txt").string()};
    const auto standin = standinInWindow({"--seed", "5", "--record", "recording.txt"});
    game.insert(game.end(), standin.begin(), standin.end());
    const auto result = runOnX(dir, game, player);
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string played = readFile(dir.path() / "trace.txt");
    std::vector<std::string> asked;
    for (const TraceLine& line : parseTrace(played))
        if (line.event.starts_with("url open ")) asked.push_back(line.event);
    EXPECT_EQ(asked, (std::vector<std::string>(2, "url open https://example.com/more games"))) << played << result.err;
    // xdg-open is started and not waited for: give it a moment.
    for (int i = 0; i < 50 && !std::filesystem::exists(dir.path() / "opened.txt"); ++i) usleep(100000);
    EXPECT_EQ(readFile(dir.path() / "opened.txt"), "https://example.com/more games\n");

    const std::string recording = readFile(dir.path() / "recording.txt");
    const HeadlessRun replay(kStandin, recording, replayOptions(recording));
    ASSERT_EQ(replay.status(), 0) << replay.err();
    EXPECT_EQ(linesOf(replay.trace()), linesOf(played));
}

#ifdef GLIMMER_TEST_GAME
// The back key on the title screen makes the game ask its host for the exit pop-up: the desktop
// shows its own. "Stay" keeps the game on; "Leave" ends it, with the trace and the log a
// headless replay of the recorded session gives.
TEST(WindowRun, TheBackKeyOnTheTitleAsksBeforeTheGameEnds) {
    if (!hasXvfb()) GTEST_SKIP() << "no Xvfb";
    ScratchFolder dir;
    // The title takes the back key once its buttons are in, and again a second after it.
    writeFile(dir.path() / "script.txt", "wait 4\nkey back\nwait 1.5\nkey back\nwait 30\n");
    std::vector<std::string> player{"in", "Leave the game?"};
    const auto stay = clickButton(0, 2), leave = clickButton(1, 2);
    player.insert(player.end(), stay.begin(), stay.end());
    player.insert(player.end(), {"in", "Leave the game?"});
    player.insert(player.end(), leave.begin(), leave.end());
    const auto result = runOnX(dir,
                               {GLIMMER_TEST_GAME, "--assets", kAssets, "--data-dir", "data", "--script",
                                "script.txt", "--trace", "trace.txt", "--log", "log.txt", "--record",
                                "recording.txt"},
                               player);
    ASSERT_EQ(result.status, 0) << result.err;

    const std::string played = readFile(dir.path() / "trace.txt");
    const std::vector<TraceLine> lines = parseTrace(played);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.back().frame, 25 * 60) << "the game did not end on Leave";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const TraceLine& l) { return l.event == "host call showExitPop ()V missing"; }),
              2)
        << played;
    const std::string recording = readFile(dir.path() / "recording.txt");
    const HeadlessRun replay(GLIMMER_TEST_GAME, recording, replayOptions(recording));
    ASSERT_EQ(replay.status(), 0) << replay.err();
    EXPECT_EQ(linesOf(replay.trace()), linesOf(played));
    // The same log but for the window's own lines about the sound device (there is none here),
    // which a headless run never opens, and about the frames it showed.
    std::string windowLog;
    for (const std::string& line : linesOf(readFile(dir.path() / "log.txt")))
        if (!line.starts_with("No sound device: ") && !line.starts_with("ALSA lib ") &&
            !line.starts_with("The first frame was shown at "))
            windowLog += line + "\n";
    EXPECT_EQ(replay.file("log.txt"), windowLog);
}
#endif
#endif

TEST(WindowRun, WithoutADisplayRefusesInsteadOfRunningUnseen) {
    ScratchFolder dir;
    const auto result = desktoptest::runChild(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
         "XDG_STATE_HOME=" + (dir.path() / "state").string(), kStandin, "--assets", kAssets, "--data-dir", "data",
         "--trace", "trace.txt"},
        dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("glimmerparlor: no display to open a window on (use --headless)"), std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(dir.path() / "trace.txt"), "");
}

}  // namespace
