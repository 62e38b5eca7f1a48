// Start-up as the host drives it: the three first-launch cases of the settings, the sound
// setting applied at launch, the splash, and background/foreground.
#include "app/GameApplication.h"
#include "app/Globals.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/store.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

class Launch : public GameTest {};

struct StoreCase {
    const char* name;
    std::map<std::string, bool> before;
    bool soundOn;  // what the game starts with
};

// The flag isGameLaunchFirstTime is true once the game has been launched. In the third case it is
// absent, so the stored "sound off" does not count and the sound starts on.
TEST_F(Launch, SeedsTheSettingsOnTheFirstLaunchOnly) {
    const StoreCase cases[] = {
        {"empty store", {}, true},
        {"launched before, sound off", {{"isGameLaunchFirstTime", true}, {"isMusicOn", false}}, false},
        {"sound off but never launched", {{"isMusicOn", false}}, true},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown after the body, so each
        // pass closes the previous set-up before it opens its own. The recorded trace survives
        // both; storeBefore clears it, even when it is given no flags.
        TearDown();
        SetUp();
        storeBefore(c.before);
        launch();
        const Store& store = Store::shared();
        EXPECT_TRUE(store.getBool("isGameLaunchFirstTime"));
        // The fallback is the opposite of the expected value, so a missing key fails here and
        // cannot pass by default.
        EXPECT_EQ(store.getBool("isMusicOn", !c.soundOn), c.soundOn);
        EXPECT_EQ(store.getFloat("AdScaleRatio"), 1.0f);
        EXPECT_EQ(isMusicOn, c.soundOn);
        EXPECT_EQ(AudioEngine::shared().state().musicVolume, c.soundOn ? 1.0f : 0.0f);
        EXPECT_EQ(AudioEngine::shared().state().effectsVolume, c.soundOn ? 1.0f : 0.0f);
        EXPECT_EQ(screenSize, Size(768, 1024));
        // Every write is flushed at once, and the sound setting is written back by the switch.
        const auto writes = traced("store ");
        EXPECT_EQ(writes.front(), "store set AdScaleRatio 1");
        EXPECT_EQ(writes.back(), "store flush");
        EXPECT_EQ(traced("store set isMusicOn").back(),
                  c.soundOn ? "store set isMusicOn true" : "store set isMusicOn false");
    }
}

TEST_F(Launch, AnyNonZeroStatusTurnsTheSoundOn) {
    launch();
    // Switched off first, so that the next call has something to change. The status works as a
    // switch and not as a level: 0.5 gives a volume of 1.
    GameApplication::setMusicStatus(0.0f);
    EXPECT_FALSE(isMusicOn);
    GameApplication::setMusicStatus(0.5f);
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(Store::shared().getBool("isMusicOn"));
    EXPECT_EQ(traced("music volume").back(), "music volume 1");
    EXPECT_EQ(traced("effects volume").back(), "effects volume 1");
}

TEST_F(Launch, TheStartHookLogsAndCreatesTheApplication) {
    engine_app_init(nullptr);
    EXPECT_EQ(log.count("D/main: engine_app_init"), 1);
    EXPECT_NE(dynamic_cast<GameApplication*>(Application::getInstance()), nullptr);
    // The start hook made this application, not launch, so the fixture's own pointer is empty and
    // the test has to delete the object itself.
    delete Application::getInstance();
}

TEST_F(Launch, TheSplashGivesWayToTheTitleAfterTwoAndAHalfSecondsWhateverThePlayerDoes) {
    launch();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);  // not before the first frame
    frame();
    EXPECT_EQ(screenName(), "SplashScreen");
    const Sprite* splash = findSprite("Default1.png");
    ASSERT_NE(splash, nullptr);
    const Rect box = splash->getWorldBoundingBox();  // stretched over the design space
    EXPECT_NEAR(box.origin.x, 0, 1e-3);
    EXPECT_NEAR(box.origin.y, 0, 1e-3);
    EXPECT_NEAR(box.size.width, 768, 1e-3);
    EXPECT_NEAR(box.size.height, 1024, 1e-3);

    tap({384, 512});
    backKey();
    // Four frames have run so far: one after launch, two for the tap and one for the back key. 146
    // more make 150, in which the timer fires while the splash is still the running scene; the
    // switch follows in the 151st.
    frames(150 - 4);  // the timer fires in the splash's 150th frame
    EXPECT_EQ(screenName(), "SplashScreen");
    EXPECT_EQ(traced("timer"), (std::vector<std::string>{"timer gotoHome"}));
    frame();
    EXPECT_EQ(screenName(), "Main_Screen");
    EXPECT_TRUE(traced("host call").empty());  // the back key reached nobody
}

TEST_F(Launch, BackgroundStopsTimeAndPausesTheMusicUntilForeground) {
    launchToTitle();
    // Music has to be playing at this point, or the pause checked below would show nothing.
    EXPECT_EQ(AudioEngine::shared().state().music, std::optional<std::string>("BackgroudMusic.mp3"));
    app->applicationDidEnterBackground();
    EXPECT_TRUE(AudioEngine::shared().state().paused);
    // A copy of the position, taken while the figure is in motion. The 300 frames that follow
    // still go through the main loop, so an unchanged position shows that the game's time stands
    // still, not that no frames ran.
    const Vec2 before = findSprite("mainscreen_Charector.png")->getPosition();
    advance(5.0);
    EXPECT_EQ(findSprite("mainscreen_Charector.png")->getPosition(), before);  // nothing moved
    app->applicationWillEnterForeground();
    EXPECT_TRUE(AudioEngine::shared().state().playing);
    EXPECT_FALSE(AudioEngine::shared().state().paused);
    EXPECT_EQ(AudioEngine::shared().state().musicVolume, 1.0f);
    advance(1.0);
    EXPECT_NE(findSprite("mainscreen_Charector.png")->getPosition(), before);
}

}  // namespace
}  // namespace gametest
