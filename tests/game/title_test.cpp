// The title screen: its entry, the sound and more-games buttons and their busy rules, the two
// touch listeners, the play button, and the back key asking for the exit pop-up.
#include "app/Globals.h"
#include "bridge/CommanBridge.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

class Title : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        launchToTitle();
    }
    Vec2 centreOf(const char* picture) { return findSprite(picture)->getWorldBoundingBox().center(); }
};

TEST_F(Title, StartsTheMusicAndBringsTheButtonsIn) {
    EXPECT_EQ(traced("music play"), (std::vector<std::string>{"music play BackgroudMusic.mp3 loop"}));
    Sprite* play = findSprite("mainscreen_Play-Button.png");
    EXPECT_EQ(play->getScale(), 0.0f);  // off screen and at scale 0 until the entry moves it
    advance(1.7);
    EXPECT_GE(play->getScale(), 1.0f);  // grown, and already swelling in its bounce loop
    EXPECT_LE(play->getScale(), 1.1f);
    EXPECT_EQ(play->getPosition(), Vec2(384, 100));
    EXPECT_EQ(findSprite("setting_3.png")->getPosition(), Vec2(184, 80));
    EXPECT_EQ(findSprite("mainscreen_Text_1.png")->getPosition().x, 384);
    EXPECT_EQ(findSprite("mainscreen_Charector.png")->getPosition(), Vec2(384, 212));
    const Sprite* more = drawnSprite("more3.png") ? drawnSprite("more3.png") : drawnSprite("more2.png");
    ASSERT_NE(more, nullptr);  // the frame animation is on its second picture at 1.7 s
    EXPECT_EQ(more->getPosition(), Vec2(684, 950));
}

TEST_F(Title, TheSoundButtonSwitchesEverythingAndIgnoresTapsWhileBusy) {
    advance(2.0);
    clearTrace();
    const Vec2 button = centreOf("setting_3.png");
    tap(button);  // off: silently
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(Store::shared().getBool("isMusicOn", true));
    EXPECT_EQ(AudioEngine::shared().state().musicVolume, 0.0f);
    EXPECT_EQ(AudioEngine::shared().state().effectsVolume, 0.0f);
    EXPECT_NE(drawnSprite("Setting_3_off.png"), nullptr);
    EXPECT_TRUE(traced("effect play").empty());

    tap(button);  // 2 frames later its pulse still runs: ignored
    EXPECT_FALSE(isMusicOn);

    advance(0.4);
    tap(button);  // on: with a click
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(Store::shared().getBool("isMusicOn"));
    EXPECT_EQ(AudioEngine::shared().state().musicVolume, 1.0f);
    EXPECT_NE(drawnSprite("setting_3.png"), nullptr);
    ASSERT_EQ(traced("effect play").size(), 1u);
    EXPECT_TRUE(traced("effect play").front().starts_with("effect play tap button.mp3 -> "));
}

class TitleWithSoundOff : public GameTest {};

TEST_F(TitleWithSoundOff, TheButtonShowsItAndTheMusicPlaysSilently) {
    storeBefore({{"isGameLaunchFirstTime", true}, {"isMusicOn", false}});
    launchToTitle();
    EXPECT_NE(findSprite("Setting_3_off.png"), nullptr);
    EXPECT_EQ(findSprite("setting_3.png"), nullptr);
    EXPECT_TRUE(AudioEngine::shared().state().playing);
    EXPECT_EQ(AudioEngine::shared().state().musicVolume, 0.0f);
}

TEST_F(Title, MoreGamesOpensTheStorePageOncePerPulse) {
    advance(2.0);
    const Vec2 more = findSprite("more1.png") ? centreOf("more1.png")
                      : findSprite("more2.png") ? centreOf("more2.png") : centreOf("more3.png");
    tap(more);
    tap(more);  // its pulse runs: two actions, so busy
    EXPECT_EQ(traced("url open"), (std::vector<std::string>{std::string("url open ") + kMoreGamesLink}));
    advance(0.4);
    tap(more);
    EXPECT_EQ(traced("url open").size(), 2u);
    EXPECT_EQ(traced("effect play tap button.mp3").size(), 2u);
}

TEST_F(Title, BothListenersDeliverButATapActsOnce) {
    advance(1.1);  // Set_TouchOn has run: the layer's own listener is on too
    touchDown({100, 600});
    touchMove({110, 600});
    EXPECT_EQ(log.count("x=110,y=600"), 2);  // once per listener

    advance(1.0);
    tap(centreOf("setting_3.png"));  // the second delivery finds the pulse running
    EXPECT_FALSE(isMusicOn);

    advance(0.5);
    tap(centreOf("mainscreen_Text_1.png"));  // switches the layer's listener off before it is reached
    EXPECT_EQ(traced("effect play title_voice.mp3").size(), 1u);
    touchDown({100, 600});
    touchMove({120, 600});
    EXPECT_EQ(log.count("x=120,y=600"), 1);  // only the screen's own listener is left

    advance(0.5);
    tap(centreOf("mainscreen_Text_1.png"));  // still answers every tap
    EXPECT_EQ(traced("effect play title_voice.mp3").size(), 2u);
}

TEST_F(Title, ThePlayButtonLeadsToLevelSelectWithASparkle) {
    advance(2.0);
    tap(centreOf("mainscreen_Play-Button.png"));
    EXPECT_EQ(screenName(), "Level_Screen");
    EXPECT_EQ(traced("effect play particle_sparkle.mp3").size(), 1u);
}

TEST_F(Title, TheBackKeyAsksForTheExitPopUpAndRestsForASecond) {
    const std::string exitCall = "host call showExitPop ()V missing";  // no Java host here
    backKey();  // before enableKeypad: the set-up listener answers...
    advance(0.2);
    backKey();  // ...every press, since switching off changes nothing yet
    EXPECT_EQ(tracedCount(exitCall), 2);
    EXPECT_EQ(log.count("show exit pop"), 0);  // the host lacks the method

    advance(1.0);  // enableKeypad has run
    backKey();
    EXPECT_EQ(tracedCount(exitCall), 3);
    advance(0.5);
    backKey();  // within a second of the last: ignored
    EXPECT_EQ(tracedCount(exitCall), 3);
    advance(0.6);
    backKey();
    EXPECT_EQ(tracedCount(exitCall), 4);
    EXPECT_EQ(screenName(), "Main_Screen");
}

}  // namespace
}  // namespace gametest
