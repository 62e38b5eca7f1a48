// The settings overlay as an activity carries it: folding and unfolding with its timers, the
// unfold targets in both directions, the sound switch, the level button's delayed way back to
// level select, and the back key.
#include "app/Globals.h"
#include "app/SceneIdioms.h"
#include "engine/audio.h"
#include "engine/menu.h"
#include "engine/store.h"
#include "game_test.h"
#include "menus/SettingPanel.h"
#include "spa/Spa_view.h"

using namespace engine;

namespace gametest {
namespace {

// Lays the overlay over an otherwise empty activity, as makeup and dress-up or as the spa do.
class Activity : public Layer {
public:
    static Activity* create() { return createScreen<Activity>(); }
    static Scene* createScene() { return createScreenScene<Activity>(); }
    static inline bool spa = false;
    bool init() override {
        if (!Layer::init()) return false;
        panel = SettingPanel::addTo(this, spa ? Spa_view::kSettingsPlacement : SettingPanel::kOverActivity);
        return true;
    }
    SettingPanel* panel = nullptr;
};

class Panel : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        launch();
        frame();  // the splash runs; replace it by the activity
        Activity::spa = false;
    }
    void openActivity(bool spa = false) {
        Activity::spa = spa;
        Director::getInstance()->replaceScene(Activity::createScene());
        frame();
        ASSERT_EQ(screenName(), "Activity");
        clearTrace();
    }
    MenuItemImage* button(int tag) {
        for (const auto& item : menu()->getChildren())
            if (item->getTag() == tag) return static_cast<MenuItemImage*>(item.get());
        return nullptr;
    }
    Menu* menu() { return static_cast<Menu*>(activity()->panel->getChildren().front().get()); }
    Activity* activity() { return static_cast<Activity*>(screen()); }
    void press(int tag) { tap(button(tag)->getWorldBoundingBox().center()); }
    int taps() { return static_cast<int>(traced("effect play tap button.mp3").size()); }
};

constexpr int kSettings = 101, kLevel = 102, kSound = 103;

TEST_F(Panel, AfterSetUpOnlyTheSettingsButtonShows) {
    openActivity();
    EXPECT_TRUE(button(kSettings)->isVisible());
    EXPECT_TRUE(button(kSettings)->isEnabled());
    for (int tag : {kLevel, kSound}) {
        EXPECT_FALSE(button(tag)->isVisible());
        EXPECT_FALSE(button(tag)->isEnabled());
        EXPECT_EQ(button(tag)->getPosition(), Vec2(384, 512));
    }
    const Vec2 centre = button(kSettings)->getWorldBoundingBox().center();
    EXPECT_EQ(centre, Vec2(64, 952));  // the overlay at (-320, 440) puts it in the top-left corner
    // Only the settings button is drawn: it hides the other two.
    EXPECT_EQ(drawnSprite("setting_2.png"), nullptr);
}

TEST_F(Panel, UnfoldingPlaysTheTapTwiceAndEnablesTheButtonsAfterHalfASecond) {
    openActivity();
    press(kSettings);
    EXPECT_EQ(taps(), 2);
    EXPECT_EQ(log.count("setting"), 1);
    frame();  // the unfold moves take their first step
    EXPECT_TRUE(button(kLevel)->isVisible());
    EXPECT_FALSE(button(kLevel)->isEnabled());  // Opening

    const float w = button(kLevel)->getContentSize().width;
    advance(0.3);
    EXPECT_EQ(button(kLevel)->getPosition(), Vec2(384 + w, 512));
    EXPECT_EQ(button(kSound)->getPosition(), Vec2(384 + 2 * w, 512));
    press(kLevel);  // still opening: takes no press and does not reach the activity
    EXPECT_EQ(log.count("level"), 0);

    advance(0.2);
    EXPECT_TRUE(button(kLevel)->isEnabled());  // Open
    EXPECT_TRUE(button(kSound)->isEnabled());
}

TEST_F(Panel, InTheSpaTheButtonsUnfoldDownward) {
    openActivity(true);
    EXPECT_EQ(button(kSettings)->getWorldBoundingBox().center(), Vec2(64, 1112));  // above the top edge
    button(kSettings)->activate();  // it cannot be touched up there; its callback is the same
    advance(0.5);
    const float h = button(kLevel)->getContentSize().height;
    EXPECT_EQ(button(kLevel)->getPosition(), Vec2(384, 512 - h));
    EXPECT_EQ(button(kSound)->getPosition(), Vec2(384, 512 - 2 * h));
}

TEST_F(Panel, FoldingPlaysOneTapAndHidesTheButtonsOnceHome) {
    openActivity();
    press(kSettings);
    advance(1.0);
    press(kSettings);
    EXPECT_EQ(taps(), 3);
    EXPECT_FALSE(button(kLevel)->isEnabled());  // Folded
    advance(0.1);
    EXPECT_FALSE(button(kLevel)->isVisible());
    EXPECT_TRUE(button(kSound)->isVisible());  // its fold takes 0.2 s
    advance(0.1);
    EXPECT_FALSE(button(kSound)->isVisible());
    EXPECT_EQ(button(kSound)->getPosition(), Vec2(384, 512));
}

TEST_F(Panel, AFoldWhileOpeningStillLetsTheEnableTimerFire) {
    openActivity();
    press(kSettings);
    advance(0.1);
    press(kSettings);  // folds back from wherever they are
    advance(0.5);
    EXPECT_TRUE(button(kLevel)->isEnabled());  // the pending timer fired...
    EXPECT_FALSE(button(kLevel)->isVisible());  // ...but hidden buttons take no touches
}

TEST_F(Panel, TheSoundButtonSwitchesWithATapOnlyWhenTurningOff) {
    openActivity();
    press(kSettings);
    advance(0.6);
    clearTrace();
    press(kSound);  // off
    EXPECT_EQ(log.count("sound"), 1);
    EXPECT_EQ(taps(), 1);
    EXPECT_FALSE(isMusicOn);
    EXPECT_FALSE(Store::shared().getBool("isMusicOn", true));
    EXPECT_EQ(AudioEngine::shared().state().effectsVolume, 0.0f);
    EXPECT_EQ(button(kSound)->getNormalImage()->getPictureFile(), "Setting_3_off.png");
    EXPECT_EQ(button(kSound)->getSelectedImage()->getPictureFile(), "setting_3.png");

    press(kSound);  // Settling for 0.3 s: ignored
    EXPECT_EQ(log.count("sound"), 1);
    advance(0.3);
    press(kSound);  // on: no tap
    EXPECT_TRUE(isMusicOn);
    EXPECT_EQ(taps(), 1);
    EXPECT_EQ(AudioEngine::shared().state().musicVolume, 1.0f);
    EXPECT_EQ(button(kSound)->getNormalImage()->getPictureFile(), "setting_3.png");
}

TEST_F(Panel, WithTheSoundStoredOffTheButtonShowsItFromTheStart) {
    GameApplication::setMusicStatus(0.0f);
    openActivity();
    EXPECT_EQ(button(kSound)->getNormalImage()->getPictureFile(), "Setting_3_off.png");
}

TEST_F(Panel, TheLevelButtonLeadsToLevelSelectHalfASecondAfterTheFirstPress) {
    openActivity();
    press(kSettings);
    advance(0.6);
    press(kLevel);
    EXPECT_EQ(log.count("level"), 1);
    advance(0.35);
    press(kLevel);  // enabled again after 0.3 s: schedules the pending navigation once more
    EXPECT_EQ(log.count("level"), 2);
    EXPECT_EQ(screenName(), "Activity");
    // The first press acted 23 frames ago; its timer fires in the 30th frame after it and the
    // scene changes at the start of the next.
    frames(7);
    EXPECT_EQ(screenName(), "Activity");
    frame();
    EXPECT_EQ(screenName(), "Level_Screen");
}

TEST_F(Panel, TheBackKeyLeadsToLevelSelectFromTheFirstFrame) {
    openActivity();
    backKey();
    frame();
    EXPECT_EQ(screenName(), "Level_Screen");
    EXPECT_TRUE(traced("effect play").empty());
}

}  // namespace
}  // namespace gametest
