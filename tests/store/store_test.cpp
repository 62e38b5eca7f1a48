// The settings store as the game uses it: values set, flushed, and found again after the app
// restarts; a damaged file kept aside; a flush that cannot write; a process killed mid-flush.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/trace.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using testsupport::LogCapture;
using engine::Store;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

bool mentions(const std::string& line, const fs::path& path) {
    return line.find(path.string()) != std::string::npos;
}

using testsupport::ScopedEnv;

class StoreTest : public ::testing::Test {
protected:
    testsupport::ScratchFolder scratch_{"store-test"};
    const fs::path dir_ = scratch_.path();
};

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST_F(StoreTest, ValuesComeBackExactlyAfterARestart) {
    const std::vector<float> floats = {0.8f,    1.0f,    0.1f,   -2.5f,   3.14159274f,
                                       1e-45f,  FLT_MAX, -0.0f,  1e20f,   0.333333343f};
    const fs::path file = dir_ / "settings.json";
    {
        Store store;
        store.setFile(file.string());
        store.setBool("isMusicOn", false);
        store.setBool("isGameLaunchFirstTime", true);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.setFloat("f" + std::to_string(i), floats[i]);
        store.setFloat("kindChanged", 2.0f);
        store.setBool("kindChanged", true);
        ASSERT_TRUE(store.flush());
    }

    Store reloaded;
    reloaded.setFile(file.string());
    EXPECT_FALSE(reloaded.getBool("isMusicOn", true));
    EXPECT_TRUE(reloaded.getBool("isGameLaunchFirstTime"));
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bits(reloaded.getFloat("f" + std::to_string(i), 7.0f)), bits(floats[i]))
            << "value " << floats[i];

    // Absent keys and keys of the other kind give the caller's default.
    EXPECT_TRUE(reloaded.getBool("absent", true));
    EXPECT_FALSE(reloaded.getBool("absent"));
    EXPECT_EQ(reloaded.getFloat("absent", 1.5f), 1.5f);
    EXPECT_EQ(reloaded.getFloat("absent"), 0.0f);
    EXPECT_TRUE(reloaded.getBool("f0", true));
    EXPECT_EQ(reloaded.getFloat("isMusicOn", 4.0f), 4.0f);
    EXPECT_EQ(reloaded.getFloat("kindChanged", 4.0f), 4.0f);
    EXPECT_TRUE(reloaded.getBool("kindChanged"));
}

TEST_F(StoreTest, FileIsSortedJsonWithShortNumbers) {
    const fs::path file = dir_ / "settings.json";
    Store store;
    store.setFile(file.string());
    store.setFloat("b", 0.8f);
    store.setBool("a", true);
    store.setBool("c", false);
    store.setFloat("d", 1.0f);
    store.setFloat("notANumber", std::nanf(""));
    store.setFloat("tooBig", std::numeric_limits<float>::infinity());
    ASSERT_TRUE(store.flush());

    EXPECT_EQ(readFile(file), "{\n  \"a\": true,\n  \"b\": 0.8,\n  \"c\": false,\n  \"d\": 1.0\n}\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";
    EXPECT_TRUE(std::isnan(store.getFloat("notANumber"))) << "still held in memory";
}

TEST_F(StoreTest, EntriesOfOtherTypesAreKeptAndAWrongKindIsLoggedNotReplaced) {
    const fs::path file = dir_ / "settings.json";
    writeFile(file, R"({"text": "yes", "nothing": null, "list": [1], "object": {"a": true},
                        "flag": true, "whole": 3, "negative": -2, "fraction": 0.25, "isMusicOn": 0})");
    LogCapture log;
    Store store;
    store.setFile(file.string());

    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store.values().size(), 5u);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_EQ(store.getFloat("whole"), 3.0f);
    EXPECT_EQ(store.getFloat("negative"), -2.0f);
    EXPECT_EQ(store.getFloat("fraction"), 0.25f);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));

    // A value of the wrong kind gives the default, with one line per key however often it is read.
    EXPECT_TRUE(store.getBool("isMusicOn", true));
    EXPECT_TRUE(store.getBool("isMusicOn", true));
    EXPECT_TRUE(store.getBool("text", true));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "store: \"isMusicOn\" in " + file.string() +
                                  " holds a number, not a boolean; using the default and keeping the stored value");
    EXPECT_NE(log.lines()[1].find("\"text\" in " + file.string() + " holds a string"), std::string::npos);

    // Saving another setting keeps every key of the file as it was.
    store.setFloat("AdScaleRatio", 0.5f);
    ASSERT_TRUE(store.flush());
    const auto saved = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"text": "yes", "nothing": null, "list": [1], "object": {"a": true},
        "flag": true, "whole": 3, "negative": -2, "fraction": 0.25, "isMusicOn": 0, "AdScaleRatio": 0.5})"));

    // Until the game sets the key itself.
    store.setBool("text", false);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(nlohmann::json::parse(readFile(file))["text"], false);
}

TEST_F(StoreTest, NumbersOfKeysNotSetAreWrittenBackExactlyAsRead) {
    const fs::path file = dir_ / "settings.json";
    writeFile(file, R"({"big": 16777217, "whole": 7, "tiny": 1e-46, "beyondFloat": 1e39, "huge": 1e300,
                        "negativeZero": -0.0, "AdScaleRatio": 0.8})");
    Store store;
    store.setFile(file.string());
    EXPECT_EQ(store.getFloat("whole"), 7.0f);
    EXPECT_TRUE(std::isinf(store.getFloat("beyondFloat")));
    store.setFloat("AdScaleRatio", 1.0f);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(file), "{\n  \"AdScaleRatio\": 1.0,\n  \"beyondFloat\": 1e+39,\n  \"big\": 16777217,\n"
                              "  \"huge\": 1e+300,\n  \"negativeZero\": -0.0,\n  \"tiny\": 1e-46,\n  \"whole\": 7\n}\n");
}

TEST_F(StoreTest, AFileTooLargeOrNestedTooDeepIsMovedAsideAndAFreshOneWritten) {
    const auto nested = [](int depth) {
        return "{\"isMusicOn\": false, \"deep\": " + std::string(static_cast<std::size_t>(depth - 1), '[') +
               std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
    };
    const struct {
        const char* name;
        std::string content;
        bool keptAside;
    } cases[] = {
        {"nested 64 deep (the object counts)", nested(64), false},
        {"nested 65 deep", nested(65), true},
        {"nested 80,000 deep", nested(80000), true},
        {"brackets in a string do not nest", "{\"s\": \"" + std::string(100, '[') + "\\\"[[\", \"isMusicOn\": false}", false},
        {"just under 1 MiB", "{\"isMusicOn\": false, \"pad\": \"" + std::string((1 << 20) - 40, 'x') + "\"}", false},
        {"over 1 MiB", "{\"isMusicOn\": false, \"pad\": \"" + std::string(1 << 20, 'x') + "\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / "settings.json";
        fs::remove(file.string() + ".corrupt");
        writeFile(file, c.content);
        LogCapture log;
        Store store;
        store.setFile(file.string());
        EXPECT_EQ(fs::exists(file.string() + ".corrupt"), c.keptAside);
        EXPECT_EQ(store.getBool("isMusicOn", true), !c.keptAside ? false : true);
        if (c.keptAside) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(mentions(log.lines()[0], file)) << log.lines()[0];
            EXPECT_EQ(readFile(file), "{}\n") << "a fresh file in its place";
            EXPECT_EQ(fs::file_size(file.string() + ".corrupt"), c.content.size()) << "the old one kept whole";
        } else {
            EXPECT_TRUE(log.lines().empty());
            ASSERT_TRUE(store.flush());
        }
    }
}

TEST_F(StoreTest, DamagedFilesAreKeptAsideUnderFreshNamesAndReadAsEmpty) {
    const fs::path file = dir_ / "settings.json";
    // Each damaged file in turn; none may overwrite one kept aside before it.
    const std::vector<std::string> damaged = {
        R"({"isMusicOn": tr)", "", "[true, false]", R"("isMusicOn")", "not json at all",
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged file " + std::to_string(i));
        writeFile(file, damaged[i]);
        const fs::path aside =
            file.string() + (i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i));
        LogCapture log;
        Store store;
        store.setFile(file.string());

        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(readFile(file), "{}\n") << "a fresh file in its place";
        EXPECT_EQ(readFile(aside), damaged[i]);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(mentions(log.lines()[0], file) && mentions(log.lines()[0], aside))
            << log.lines()[0];
    }
    EXPECT_EQ(readFile(file.string() + ".corrupt"), damaged[0]);

    // The store carries on with a fresh file.
    Store store;
    store.setFile(file.string());
    store.setBool("isMusicOn", true);
    ASSERT_TRUE(store.flush());
    Store reloaded;
    reloaded.setFile(file.string());
    EXPECT_TRUE(reloaded.getBool("isMusicOn"));
}

// What a settings file that cannot be read leaves behind: the thing itself kept aside, one line
// naming both, and a fresh file in its place.
void expectMovedAsideAndStartedAfresh(const fs::path& file, const std::vector<std::string>& lines,
                                      const char* reason) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(file.string() + ".corrupt")));
    EXPECT_EQ(readFile(file), "{}\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(mentions(lines[0], file) && mentions(lines[0], file.string() + ".corrupt")) << lines[0];
    EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
}

TEST_F(StoreTest, AFolderOrAFifoInPlaceOfTheFileIsMovedAsideWithoutHanging) {
    const fs::path file = dir_ / "settings.json";
    const struct {
        const char* what;
        void (*make)(const fs::path&);
        const char* reason;
    } cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        fs::remove_all(file.string() + ".corrupt");
        c.make(file);
        LogCapture log;
        Store store;
        store.setFile(file.string());  // a FIFO with no writer would block an ordinary open

        EXPECT_TRUE(store.values().empty());
        expectMovedAsideAndStartedAfresh(file, log.lines(), c.reason);
    }
}

TEST_F(StoreTest, AFileThePlayerCannotReadIsMovedAsideNotOverwritten) {
    // The tests run as root, who reads anything: the game runs as an unprivileged user here.
    const fs::path folder = dir_ / "shared";
    fs::permissions(dir_, fs::perms::others_exec, fs::perm_options::add);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
    const fs::path file = folder / "settings.json";
    writeFile(file, R"({"isMusicOn": false})");
    fs::permissions(file, fs::perms::none);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        LogCapture log;
        Store store;
        store.setFile(file.string());
        const bool empty = store.values().empty();
        std::ofstream(folder / "log.txt") << (log.lines().empty() ? "" : log.lines()[0]) << "\n";
        ::_exit(empty && log.lines().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot switch to the unprivileged user 65534";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string line = readFile(folder / "log.txt");
    fs::permissions(file.string() + ".corrupt", fs::perms::owner_read);
    EXPECT_EQ(readFile(file.string() + ".corrupt"), R"({"isMusicOn": false})");
    expectMovedAsideAndStartedAfresh(file, {line.substr(0, line.size() - 1)}, "Permission denied");
}

TEST_F(StoreTest, DefaultLocationFollowsTheXdgRules) {
    const std::string home = (dir_ / "home").string();
    const std::string xdg = (dir_ / "xdg").string();
    struct Case {
        const char* xdgDataHome;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {nullptr, home + "/.local/share/glimmerparlor/settings.json"},
        {"", home + "/.local/share/glimmerparlor/settings.json"},
        {"relative/data", home + "/.local/share/glimmerparlor/settings.json"},
        {xdg.c_str(), xdg + "/glimmerparlor/settings.json"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        Store store;
        store.setDefaultLocation("glimmerparlor");
        EXPECT_EQ(store.file(), c.expected);

        // The first flush creates the missing folders, private to the user.
        store.setFloat("AdScaleRatio", 1.0f);
        ASSERT_TRUE(store.flush());
        EXPECT_TRUE(fs::is_regular_file(c.expected));
        EXPECT_EQ(fs::status(fs::path(c.expected).parent_path()).permissions(), fs::perms::owner_all);
    }

    Store folder;
    folder.setFolder((dir_ / "data").string());
    EXPECT_EQ(folder.file(), (dir_ / "data" / "settings.json").string());

    // No absolute folder to go by: relative ones would land wherever the game was started.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    for (const char* badHome : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(badHome ? badHome : "(unset)");
        ScopedEnv homeAgain("HOME", badHome);
        LogCapture log;
        Store memoryOnly;
        memoryOnly.setDefaultLocation("glimmerparlor");
        EXPECT_EQ(memoryOnly.file(), "");
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(StoreTest, FlushIntoAnUnwritableFolderFailsWithOneLogLine) {
    // A plain file where a folder should be: no folder can be made there, not even by root.
    const fs::path blocker = dir_ / "blocker";
    writeFile(blocker, "x");
    const fs::path folder = blocker / "data";
    Store store;
    store.setFolder(folder.string());
    store.setBool("isMusicOn", true);
    store.setFloat("AdScaleRatio", 0.5f);

    LogCapture log;
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(mentions(log.lines()[0], folder)) << log.lines()[0];
    EXPECT_TRUE(store.getBool("isMusicOn"));
    EXPECT_EQ(store.getFloat("AdScaleRatio"), 0.5f);
}

TEST_F(StoreTest, AFailedWriteLeavesTheOldFileWhole) {
    const fs::path file = dir_ / "settings.json";
    {
        Store store;
        store.setFile(file.string());
        store.setBool("isMusicOn", true);
        ASSERT_TRUE(store.flush());
    }
    const std::string before = readFile(file);

    // A child process whose files may not grow past a few bytes: to the store this looks like
    // a full disk, in the middle of writing.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Store store;
        store.setFile(file.string());
        for (int i = 0; i < 50; ++i) store.setFloat("key" + std::to_string(i), 0.5f * i);
        LogCapture log;
        const bool flushed = store.flush();
        const bool keptValues = store.getFloat("key49") == 24.5f;
        ::_exit(!flushed && log.lines().size() == 1 && mentions(log.lines()[0], file) &&
                        keptValues
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the flush did not report one failure";
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(StoreTest, AFlushOfWhatTheFileHoldsLeavesItButNotOnceAnythingElseTouchedIt) {
    const fs::path file = dir_ / "settings.json";
    const auto inode = [&] {
        struct stat info;
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    {
        Store store;
        store.setFile(file.string());
        store.setBool("isMusicOn", true);
        ASSERT_TRUE(store.flush());
    }
    // A new launch reads the file and flushes the same values: nothing is written (every write
    // makes a new file, so its inode would change).
    Store store;
    store.setFile(file.string());
    const auto first = inode();
    store.setBool("isMusicOn", true);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(inode(), first);

    // A changed value is written, and then a flush of the same is not.
    store.setBool("isMusicOn", false);
    ASSERT_TRUE(store.flush());
    const auto second = inode();
    EXPECT_NE(second, first);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(inode(), second);

    // Removed or changed by someone else since: written again whole.
    const std::string ours = readFile(file);
    fs::remove(file);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(file), ours);
    writeFile(file, "{\"isMusicOn\": true}\n");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(file), ours);

    // A file in some other layout is written once in ours.
    writeFile(file, "{\"isMusicOn\":false}");
    Store other;
    other.setFile(file.string());
    ASSERT_TRUE(other.flush());
    EXPECT_EQ(readFile(file), ours);
}

TEST_F(StoreTest, EverySetAndFlushIsTraced) {
    std::vector<std::string> lines;
    engine::trace::setSink([&](std::string_view line) { lines.emplace_back(line); });
    Store store;  // no file chosen: values live in memory only
    store.setBool("isMusicOn", false);
    store.setFloat("AdScaleRatio", 0.8f);
    store.setFloat("AdScaleRatio", 1.0f);
    const bool flushed = store.flush();
    engine::trace::setSink({});

    EXPECT_TRUE(flushed);
    EXPECT_EQ(lines, (std::vector<std::string>{"store set isMusicOn false",
                                               "store set AdScaleRatio 0.8",
                                               "store set AdScaleRatio 1", "store flush"}));
}

// One generation of values: every key depends on the generation, so a file that mixes two
// generations, or lost some keys, is caught.
constexpr int kKeys = 16;

void setGeneration(Store& store, int generation) {
    store.setFloat("generation", static_cast<float>(generation));
    store.setBool("odd", generation % 2 == 1);
    for (int i = 0; i < kKeys; ++i)
        store.setFloat("value" + std::to_string(i), static_cast<float>(generation * 100 + i));
}

::testing::AssertionResult holdsOneGeneration(const fs::path& file, int& generation) {
    const std::string text = readFile(file);
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return ::testing::AssertionFailure() << "not a JSON object: '" << text << "'";
    if (doc.size() != kKeys + 2 || !doc.contains("generation") || !doc["generation"].is_number())
        return ::testing::AssertionFailure() << "incomplete: " << text;
    generation = doc["generation"].get<int>();
    bool whole = doc.value("odd", !(generation % 2 == 1)) == (generation % 2 == 1);
    for (int i = 0; i < kKeys; ++i)
        whole = whole && doc.value("value" + std::to_string(i), -1) == generation * 100 + i;
    if (!whole) return ::testing::AssertionFailure() << "mixed generations: " << text;
    return ::testing::AssertionSuccess();
}

// Flushes a generation after another; says through `started` (a pipe's writing end) when the
// first is in the file.
[[noreturn]] void flushForever(const std::string& file, int started) {
    Store store;
    store.setFile(file);
    for (int generation = static_cast<int>(store.getFloat("generation")) + 1;; ++generation) {
        setGeneration(store, generation);
        store.flush();
        if (started >= 0) {
            (void)!::write(started, "1", 1);
            ::close(started);
            started = -1;
        }
    }
}

// Copies of the game on one data folder: each flush replaces the file whole, so a reader, or
// another copy starting up, always finds one writer's settings.
TEST_F(StoreTest, ProcessesFlushingOneFileNeverTearIt) {
    const fs::path file = dir_ / "settings.json";
    {
        Store store;
        store.setFile(file.string());
        setGeneration(store, 0);
        ASSERT_TRUE(store.flush());
    }
    constexpr int kWriters = 4, kFlushes = 300;
    pid_t writers[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            Store store;
            store.setFile(file.string());
            for (int i = 1; i <= kFlushes; ++i) {
                setGeneration(store, i * kWriters + w);  // each writer its own generations
                if (!store.flush()) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    LogCapture log;
    int reads = 0, running = kWriters;
    while (running > 0) {
        int generation = -1;
        ASSERT_TRUE(holdsOneGeneration(file, generation)) << "read " << reads;
        Store starting;  // as a copy of the game starting beside them
        starting.setFile(file.string());
        ++reads;
        running = 0;
        for (const pid_t w : writers) running += ::waitpid(w, nullptr, WNOHANG) == 0;
    }
    for (const pid_t w : writers) ::waitpid(w, nullptr, 0);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    int generation = -1;
    EXPECT_TRUE(holdsOneGeneration(file, generation));
    EXPECT_GE(generation, kFlushes * kWriters);
}

// Nothing else in the folder changes where a flush writes or whether it can: a link planted
// where a fixed temporary name would be, a stale temporary file nobody can replace, a name as
// long as a name may be.
TEST_F(StoreTest, PlantedLinksStaleFilesAndLongNamesLeaveAFlushAlone) {
    const fs::path outside = dir_ / "outside";
    fs::create_directory(outside);
    writeFile(outside / "victim", "the player's own");
    const fs::path folder = dir_ / "data";
    fs::create_directory(folder);
    fs::create_symlink(outside / "victim", folder / "settings.json.tmp");
    fs::create_directory(folder / ".gp-stale");
    const std::string longName(255 - std::string(".json").size(), 'n');
    for (const fs::path& file : {folder / "settings.json", folder / (longName + ".json")}) {
        SCOPED_TRACE(file.filename().string().substr(0, 20));
        Store store;
        store.setFile(file.string());
        store.setBool("isMusicOn", false);
        ASSERT_TRUE(store.flush());
        Store reread;
        reread.setFile(file.string());
        EXPECT_FALSE(reread.getBool("isMusicOn", true));
    }
    EXPECT_EQ(readFile(outside / "victim"), "the player's own");

    // A link at the file's own name is not followed either: the write is refused. (The store
    // itself moves a link it cannot read as settings aside, the link and not what it leads to.)
    fs::create_symlink(outside / "victim", folder / "linked.json");
    std::string why;
    EXPECT_FALSE(engine::files::writeWholeFile((folder / "linked.json").string(), "{}", &why));
    EXPECT_EQ(why, "it is a symbolic link, not a file");
    EXPECT_EQ(readFile(outside / "victim"), "the player's own");
}

TEST_F(StoreTest, AProcessKilledMidFlushLeavesOneWholeGeneration) {
    const fs::path file = dir_ / "settings.json";
    {
        Store store;
        store.setFile(file.string());
        setGeneration(store, 0);
        ASSERT_TRUE(store.flush());
    }
    engine::Random random(20240611u);
    int lastGeneration = 0;
    int killedWhileWriting = 0, temporariesBefore = 0;
    for (int round = 0; round < 150; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(started[0]);
            flushForever(file.string(), started[1]);
        }
        ::close(started[1]);
        // Killed once it has finished a flush, at a random moment of the ones after it (however
        // slowly the machine runs them, the kill lands somewhere in a write or between two).
        char byte = 0;
        ASSERT_EQ(::read(started[0], &byte, 1), 1) << "the writer ended before its first flush";
        ::close(started[0]);
        ::usleep(random.next() % 2000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own in round " << round;

        int generation = -1;
        ASSERT_TRUE(holdsOneGeneration(file, generation)) << "round " << round;
        EXPECT_GE(generation, lastGeneration) << "an older generation came back";
        lastGeneration = generation;
        // A temporary file more than before: this writer was killed mid-write.
        int temporaries = 0;
        for (const auto& entry : fs::directory_iterator(dir_))
            temporaries += entry.path().filename().string().starts_with(".gp-");
        killedWhileWriting += temporaries > temporariesBefore;
        temporariesBefore = temporaries;
    }
    EXPECT_GT(lastGeneration, 0) << "no writer ever finished a flush";
    // What the killed writers left goes when the store is opened a minute later.
    int left = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().starts_with(".gp-")) {
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(2));
            ++left;
        }
    writeFile(dir_ / ".gp-young1", "a writer's, still under way");
    Store opened;
    opened.setFile(file.string());
    int after = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) after += entry.path().filename().string().starts_with(".gp-");
    EXPECT_EQ(after, 1) << left << " were left by killed writers";
    std::cout << "generations written: " << lastGeneration
              << ", kills during a write: " << killedWhileWriting << "\n";
}

}  // namespace
