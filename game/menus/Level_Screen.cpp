/*
 * Offers the makeup, dress-up and spa activities and the way back to the title, acting as soon as
 * a finger goes down rather than when it lifts. init builds the pictures and gives each button its
 * own entry sequence; after that the touch and key handlers decide which scene replaces this one.
 * Hits are tested against a sprite's current bounding box, so a button answers wherever its slide
 * has brought it. The level number, 1 to 3, selects the picture, the entry path, the sprite slot
 * and the target scene alike.
 */
#include "menus/Level_Screen.h"

#include "app/SceneIdioms.h"
#include "bridge/CommanBridge.h"
#include "dressup/DressupView.h"
#include "makeup/MakeUp.h"
#include "menus/Main_Screen.h"
#include "spa/Spa_view.h"

using namespace engine;

namespace {

constexpr const char* kBackground = "level_Bg.jpg";
constexpr Vec2 kBackgroundAt{384, 512};
constexpr const char* kLevelButtonPattern = "Level_%d.png";
constexpr Vec2 kLevelButtonPlaced{1384, 512};
constexpr const char* kHomeButton = "Home.png";
constexpr Vec2 kHomeFrom{-560, 975};
constexpr Vec2 kParticleAt{384, 512};

// Each level button jumps to its start point off the design space, waits, then slides in.
struct Entry {
    Vec2 start;
    Vec2 rest;
};
// Slot 0 is empty so that the level number indexes the table directly. Button 1, for instance,
// goes from x 1584 to 584, 1000 units to the left in half a second.
constexpr Entry kLevelEntry[4] = {
    {},
    {{1584, 662}, {584, 662}},   // 1, makeup: rests right
    {{384, -612}, {384, 262}},   // 2, dress-up: bottom centre
    {{-584, 662}, {184, 662}},   // 3, spa: left
};
constexpr float kLevelWait = 1.0f;
constexpr float kSlideSeconds = 0.5f;
// Equal to kLevelWait plus kSlideSeconds (1.0 + 0.5), so home sets off just as the level buttons
// come to rest, and arrives at 2.0 s.
constexpr float kHomeWait = 1.5f;
constexpr Vec2 kHomeAt{70, 955};


}  // namespace

Level_Screen* Level_Screen::create() { return createScreen<Level_Screen>(); }
Scene* Level_Screen::createScene() { return createScreenScene<Level_Screen>(); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    scheduleOnce([this] { enableKeypad(); }, kKeypadRestSeconds, kEnableKeypadKey);
    registerKeypadListener(this);
    registerScreenTouchListener(this);

    const float fit = fitScaleMean();
    _Level_Bg = addFittedPicture(this, kBackground, kBackgroundAt, fit, fit);
    addBackgroundShine(this);

    for (int n = 1; n <= 3; ++n) {
        _Level_Button[n] = Sprite::create(numberedPicture(kLevelButtonPattern, n));
        _Level_Button[n]->setPosition(fitPoint(kLevelButtonPlaced));
        addChild(_Level_Button[n], 0);
        _Level_Button[n]->setScale(fit);
        _Level_Button[n]->setPosition(fitPoint(kLevelButtonPlaced));
    }
    // The zero-length move puts the button at its start point when the sequence begins; without it
    // all three would slide in from kLevelButtonPlaced, on the right.
    for (int n = 1; n <= 3; ++n)
        _Level_Button[n]->runAction(Sequence::create(MoveTo::create(0, fitPoint(kLevelEntry[n].start)),
                                                     DelayTime::create(kLevelWait),
                                                     MoveTo::create(kSlideSeconds, fitPoint(kLevelEntry[n].rest))));

    _Home_Button = addFittedPicture(this, kHomeButton, kHomeFrom, fit, fit);
    _Home_Button->runAction(Sequence::create(DelayTime::create(kHomeWait), MoveTo::create(kSlideSeconds, fitPoint(kHomeAt))));

    _Level_Particle = addEventParticle(this, fitPoint(kParticleAt));
    return true;
}

void Level_Screen::enableKeypad() {
    setKeyboardEnabled(true);
    CommanBridge::showFullAd();
}

void Level_Screen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    const Vec2 p = toLayerPoint(this, touches);
    for (int n = 1; n <= 3; ++n)
        if (_Level_Button[n]->getBoundingBox().containsPoint(p)) {
            chooseLevel(n);
            return;
        }
    if (_Home_Button->getBoundingBox().containsPoint(p)) {
        playEffect(kTapSound);
        _Home_Button->runAction(pressPulse());
        goToScreen<Main_Screen>();
    }
}

// Expects 1 to 3, since level indexes _Level_Button before the switch looks at it.
void Level_Screen::chooseLevel(int level) {
    playEffect(kSparkleSound);
    _Level_Button[level]->runAction(pressPulse());
    _Level_Particle->resetSystem();
    // The pulse and the particles are cut short by the change of scene.
    switch (level) {
        case 1:
            goToScreen<MakeUp>();
            break;
        case 2:
            goToScreen<DressupView>();
            break;
        case 3:
            goToScreen<Spa_view>();
            break;
        default:
            break;
    }
}

void Level_Screen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    logTouchMoved(toLayerPoint(this, touches));
}

void Level_Screen::onKeyReleased(KeyCode key, Event*) {
    if (!isBackKey(key)) return;
    // Switched off before the change of scene, so that a second release does not ask for it again.
    setKeyboardEnabled(false);
    goToScreen<Main_Screen>();
}
