/*
 * Shows a single stretched picture and lets one timer replace the scene. No touch or key listener
 * is registered here, so the player's input does not shorten the wait.
 */
#include "menus/SplashScreen.h"

#include "app/Globals.h"
#include "app/SceneIdioms.h"
#include "engine/sprite.h"
#include "menus/Main_Screen.h"

using namespace engine;

namespace {
constexpr const char* kSplashPicture = "Default1.png";
constexpr Vec2 kSplashPosition{384, 512};
constexpr float kShowSeconds = 2.5f;
constexpr const char* kGotoHomeKey = "gotoHome";
}  // namespace

SplashScreen* SplashScreen::create() { return createScreen<SplashScreen>(); }
Scene* SplashScreen::createScene() { return createScreenScene<SplashScreen>(); }

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    Sprite* splash = Sprite::create(kSplashPicture);
    // Stretched over the whole design space whatever the picture's size, each axis on its own.
    splash->setScaleX(screenSize.width / splash->getContentSize().width);
    // A picture 512 high on a screenSize height of 1024 gets a factor of 2. The sprite has to
    // exist first, as its own size is the divisor.
    splash->setScaleY(screenSize.height / splash->getContentSize().height);
    splash->setPosition(fitPoint(kSplashPosition));
    addChild(splash, 0);
    scheduleOnce([this] { gotoHome(); }, kShowSeconds, kGotoHomeKey);
    return true;
}

void SplashScreen::gotoHome() { goToScreen<Main_Screen>(); }
