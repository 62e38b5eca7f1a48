// A fixture that starts the game as its host would, on the engine's virtual clock, with a
// fresh settings file, the generated art set, no sound device and no Java VM. Tests then play
// it through the engine's real input path: touches in view pixels and the back key.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"

namespace gametest {

struct TraceLine {
    std::uint64_t frame;  // director frames run before it happened
    std::string text;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings present before launch.
    void storeBefore(const std::map<std::string, bool>& flags);
    // Starts the game: native start hook, GL context attributes, a 768 x 1024 view, launch.
    void launch();
    // Launches and runs until the title screen has started (2.5 s of splash).
    void launchToTitle();
    // Launches, lets the title's buttons come in and taps play: returns when level select has
    // started.
    void launchToLevelSelect();

    void frame();
    void frames(int n);
    void advance(double seconds);  // round(seconds × 60) frames

    // A touch batch of one finger at a design point (converted to view pixels).
    void touchDown(engine::Vec2 at, int finger = 0);
    void touchMove(engine::Vec2 at, int finger = 0);
    void touchUp(engine::Vec2 at, int finger = 0);
    // Down, a frame, up, a frame.
    void tap(engine::Vec2 at);
    // Taps the centre of the on-screen box of the front-most drawn sprite showing `picture`.
    void tapPicture(const std::string& picture);
    void backKey();  // pressed and released, one frame

    // The running scene's game layer (the scene's only child).
    engine::Node* screen() const;
    std::string screenName() const;
    // The front-most drawn sprite showing `picture`, if any.
    engine::Sprite* drawnSprite(const std::string& picture) const;
    // Any sprite of the running scene showing `picture`, drawn or not.
    engine::Sprite* findSprite(const std::string& picture) const;

    // Trace lines recorded so far that start with `prefix`.
    std::vector<std::string> traced(const std::string& prefix) const;
    int tracedCount(const std::string& line) const;
    void clearTrace() { trace_.clear(); }

    std::unique_ptr<testsupport::ScratchFolder> scratch;  // a new one for each launch
    std::filesystem::path dataDir;
    testsupport::LogCapture log;
    std::vector<TraceLine> trace_;
    std::unique_ptr<GameApplication> app;
};

}  // namespace gametest
