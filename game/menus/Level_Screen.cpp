#include "menus/Level_Screen.h"

#include <cstdio>

#include "app/SceneIdioms.h"
#include "bridge/CommanBridge.h"
#include "dressup/DressupView.h"
#include "makeup/MakeUp.h"
#include "menus/Main_Screen.h"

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
constexpr Entry kLevelEntry[4] = {
    {},
    {{1584, 662}, {584, 662}},   // 1, makeup: rests right
    {{384, -612}, {384, 262}},   // 2, dress-up: bottom centre
    {{-584, 662}, {184, 662}},   // 3, spa: left
};
constexpr float kLevelWait = 1.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kHomeWait = 1.5f;
constexpr Vec2 kHomeAt{70, 955};

Vec2 at(Vec2 p) { return fitPoint(p.x, p.y); }

}  // namespace

Level_Screen* Level_Screen::create() { return createScreen<Level_Screen>(); }
Scene* Level_Screen::createScene() { return createScreenScene<Level_Screen>(); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    scheduleOnce([this] { enableKeypad(); }, kKeypadRestSeconds, kEnableKeypadKey);
    registerKeypadListener(this);
    registerScreenTouchListener(this);

    const float fit = fitScaleMean();
    _Level_Bg = Sprite::create(kBackground);
    _Level_Bg->setPosition(at(kBackgroundAt));
    _Level_Bg->setScale(fit);
    addChild(_Level_Bg, 0);
    addBackgroundShine(this);

    for (int n = 1; n <= 3; ++n) {
        char picture[32];
        std::snprintf(picture, sizeof picture, kLevelButtonPattern, n);
        _Level_Button[n] = Sprite::create(picture);
        _Level_Button[n]->setPosition(at(kLevelButtonPlaced));
        addChild(_Level_Button[n], 0);
        _Level_Button[n]->setScale(fit);
        _Level_Button[n]->setPosition(at(kLevelButtonPlaced));
    }
    for (int n = 1; n <= 3; ++n)
        _Level_Button[n]->runAction(Sequence::create(MoveTo::create(0, at(kLevelEntry[n].start)),
                                                     DelayTime::create(kLevelWait),
                                                     MoveTo::create(kSlideSeconds, at(kLevelEntry[n].rest))));

    _Home_Button = Sprite::create(kHomeButton);
    _Home_Button->setPosition(at(kHomeFrom));
    _Home_Button->setScale(fit);
    addChild(_Home_Button, 0);
    _Home_Button->runAction(Sequence::create(DelayTime::create(kHomeWait), MoveTo::create(kSlideSeconds, at(kHomeAt))));

    _Level_Particle = addEventParticle(this, at(kParticleAt));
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
        default:
            break;  // an activity not in the game yet: the choice is shown and level select stays
    }
}

void Level_Screen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    logTouchMoved(toLayerPoint(this, touches));
}

void Level_Screen::onKeyReleased(KeyCode key, Event*) {
    if (!isBackKey(key)) return;
    setKeyboardEnabled(false);
    goToScreen<Main_Screen>();
}
