// Level select: the buttons fly in, a full-screen ad is asked for one second after every
// arrival (and not when the screen is left sooner), the level choice, home and the back key.
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

class LevelSelect : public GameTest {
protected:
    // From the title screen's play button; returns when level select has started.
    void arrive() {
        advance(2.0);
        tapPicture("mainscreen_Play-Button.png");
        ASSERT_EQ(screenName(), "Level_Screen");
        clearTrace();
    }
    void SetUp() override {
        GameTest::SetUp();
        launchToTitle();
    }
    const std::string adCall = "host call displayInterstitial ()V missing";  // no Java host
};

TEST_F(LevelSelect, AsksForAnAdOneSecondAfterEachArrival) {
    arrive();
    frames(58);
    EXPECT_EQ(tracedCount(adCall), 0);
    frame();  // the 60th frame of the screen
    EXPECT_EQ(tracedCount(adCall), 1);
    advance(5.0);
    EXPECT_EQ(tracedCount(adCall), 1);

    backKey();  // to the title, and back again: a second request
    frame();
    ASSERT_EQ(screenName(), "Main_Screen");
    arrive();
    advance(1.0);
    EXPECT_EQ(tracedCount(adCall), 1);
}

TEST_F(LevelSelect, LeavingWithinTheFirstSecondCancelsTheAd) {
    arrive();
    advance(0.5);
    backKey();  // the back key works from the first frame on
    frame();
    EXPECT_EQ(screenName(), "Main_Screen");
    advance(2.0);
    EXPECT_EQ(tracedCount(adCall), 0);
    EXPECT_EQ(traced("music play"), (std::vector<std::string>{"music play BackgroudMusic.mp3 loop"}));
}

TEST_F(LevelSelect, ButtonsRestAfterTheirEntryAndCannotBeHitBefore) {
    arrive();
    tap({584, 662});  // where level 1 will rest: nothing there yet
    EXPECT_TRUE(traced("effect play").empty());
    advance(2.0);
    EXPECT_EQ(findSprite("Level_1.png")->getPosition(), Vec2(584, 662));
    EXPECT_EQ(findSprite("Level_2.png")->getPosition(), Vec2(384, 262));
    EXPECT_EQ(findSprite("Level_3.png")->getPosition(), Vec2(184, 662));
    EXPECT_EQ(findSprite("Home.png")->getPosition(), Vec2(70, 955));
}

TEST_F(LevelSelect, ALevelButtonSparklesAndPulses) {
    arrive();
    advance(2.0);
    // Levels 1 and 2 open their activities at once (tests/game/makeup_test.cpp, dressup_test.cpp).
    for (const char* level : {"Level_3.png"}) {
        SCOPED_TRACE(level);
        clearTrace();
        tapPicture(level);
        EXPECT_EQ(traced("effect play").size(), 1u);
        EXPECT_TRUE(traced("effect play").front().starts_with("effect play particle_sparkle.mp3"));
        EXPECT_EQ(findSprite(level)->getNumberOfRunningActions(), 1);  // its pulse
        advance(0.5);
    }
}

TEST_F(LevelSelect, HomeLeadsBackToTheTitle) {
    arrive();
    advance(2.0);
    tapPicture("Home.png");
    EXPECT_EQ(screenName(), "Main_Screen");
    EXPECT_EQ(traced("effect play").size(), 1u);
    EXPECT_TRUE(traced("effect play").front().starts_with("effect play tap button.mp3"));
}

}  // namespace
}  // namespace gametest
