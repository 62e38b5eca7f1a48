// A second run in one process starts as the first did: resetGameState puts back the game's
// globals and, through the engine's reset, every singleton and everything logged "once".
#include <functional>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/trace.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

// Both ways of ending a run are used here: the fixture's own TearDown and SetUp called from inside
// a test, and resetGameState called directly.
class SecondRun : public GameTest {
protected:
    // The trace of a launch to the title and a tap on play, with the log lines.
    std::pair<std::vector<std::string>, std::vector<std::string>> playToLevelSelect() {
        // Trace and log are emptied before the launch, so that each recording holds one
        // playthrough and the two can be compared whole.
        clearTrace();
        log.clear();
        launchToLevelSelect();
        advance(1.0);
        std::vector<std::string> lines;
        // The frame number goes into the line, so an event that comes a frame early or late fails
        // the comparison even when the order is the same.
        for (const TraceLine& t : trace_) lines.push_back("frame " + std::to_string(t.frame) + ": " + t.text);
        return {lines, log.lines()};
    }
};

TEST_F(SecondRun, PlaysLineForLineAsTheFirst) {
    const auto first = playToLevelSelect();
    GameApplication::setMusicStatus(0.0f);  // what the first run leaves behind
    ASSERT_FALSE(isMusicOn);

    // Called by hand, these end the first run and begin the second within one test. The
    // framework's own TearDown after the body then ends the second, so the calls stay paired.
    TearDown();
    SetUp();
    EXPECT_TRUE(isMusicOn);
    EXPECT_EQ(screenSize, Size(0, 0));
    const auto second = playToLevelSelect();
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.second, first.second);
}

TEST_F(SecondRun, WhatWasLoggedOnceLogsAgain) {
    const struct {
        const char* what;
        std::function<void()> act;
        std::string line;
    } cases[] = {
        {"a missing picture", [] { TextureCache::shared().load("nowhere.png"); },
         "Cannot find picture \"nowhere.png\""},
        {"a refused asset name", [] { files::fullPathFor("../outside.png"); },
         "Refused asset name \"../outside.png\": it leads outside the asset folder"},
        {"a missing particle file", [] { ParticleSystem::create("nowhere.plist"); },
         "Cannot find particle file \"nowhere.plist\""},
    };
    // The log is cleared only at the start of a case, so the count runs across the reset: two acts
    // give 1, and the third, after the reset, brings it to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        c.act();
        c.act();
        EXPECT_EQ(log.count(c.line), 1) << "logged once in a run";
        resetGameState();
        // The reset empties the search paths, so they are set again before the third act, and the
        // log listens again so that its line is counted.
        log.listen();
        files::setSearchPaths({GLIMMER_TEST_ASSET_DIR});
        c.act();
        EXPECT_EQ(log.count(c.line), 2) << "and once more in the next";
    }
}

TEST_F(SecondRun, EverySingletonIsBackAtItsStart) {
    launchToLevelSelect();
    AudioEngine::shared().playBackgroundMusic("title.mp3", true);
    AudioEngine::shared().setEffectsVolume(0.5f);
    // One draw moves the shared source on; without the reset, its next number would be the second
    // of the sequence, not the first that a fresh source gives.
    random::shared().next();

    resetGameState();
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->frameCount(), 0u);
    const AudioEngine::State sound = AudioEngine::shared().state();
    EXPECT_FALSE(sound.music);
    EXPECT_EQ(sound.effectsVolume, 1.0f);
    EXPECT_TRUE(Store::shared().values().empty());
    EXPECT_EQ(Store::shared().file(), "");
    int textures = 0;
    TextureCache::shared().forEachTexture([&](Texture&) { return ++textures, true; });
    EXPECT_EQ(textures, 0);
    EXPECT_TRUE(files::searchPaths().empty());
    Random fresh;  // as the process-wide source starts
    EXPECT_EQ(random::shared().next(), fresh.next());
    EXPECT_FALSE(trace::enabled());
}

}  // namespace
}  // namespace gametest
