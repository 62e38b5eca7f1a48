/*
 * Connects the host's start and reset hooks and the engine's lifecycle calls to the game. The
 * start hook makes the single application object; launching then prepares the view, settles the
 * stored sound setting and runs the splash scene. The order matters there: screenSize must hold
 * the design size before scenes compute their fit factors from it. Going to the background pauses
 * animation and music together, and returning resumes both.
 */
#include "app/GameApplication.h"

#include <algorithm>

#include "app/Globals.h"
#include "bridge/CommanBridge.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/glview.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/store.h"
#include "menus/SplashScreen.h"

using namespace engine;

namespace {
constexpr const char* kViewName = "glimmerparlor";
constexpr Size kDesignSize{768, 1024};
constexpr Size kResourceSize{768, 1024};
}  // namespace

// The native start hook: the host calls it once when it loads the library.
extern "C" void engine_app_init(JNIEnv* /*env*/) {
    platformLog(LogPriority::Debug, "main", "engine_app_init");
    if (!Application::getInstance()) new GameApplication();  // lives until the process ends
}

// The native reset hook: the host calls it when a run ends.
extern "C" void engine_app_reset() { resetGameState(); }

void GameApplication::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview) {
        glview = GLView::create(kViewName);
        director->setOpenGLView(glview);
    }
    director->setAnimationInterval(1.0 / 60.0);
    glview->setDesignResolutionSize(kDesignSize.width, kDesignSize.height, ResolutionPolicy::ExactFit);
    screenSize = kDesignSize;
    // With both sizes 768 x 1024 this is min(1024/1024, 768/768) = 1.
    director->setContentScaleFactor(std::min(kResourceSize.height / kDesignSize.height,
                                             kResourceSize.width / kDesignSize.width));

    Store& store = Store::shared();
    // Each launch starts unscaled: this overwrites any ratio applyViewScale stored in an earlier
    // run.
    store.setFloat("AdScaleRatio", 1.0f);
    store.flush();
    // "isGameLaunchFirstTime" reads as: the game has been launched before.
    if (!store.getBool("isGameLaunchFirstTime", false)) {
        store.setBool("isGameLaunchFirstTime", true);
        store.flush();
        store.setBool("isMusicOn", true);
        store.flush();
    }
    // On a first launch this reads the true stored just above; the false default applies only if
    // the key is absent although the launch flag is set.
    isMusicOn = store.getBool("isMusicOn", false);
    setMusicStatus(isMusicOn ? 1.0f : 0.0f);

    director->runWithScene(SplashScreen::createScene());
    CommanBridge::loadBannerAd();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::shared().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::shared().resumeBackgroundMusic();
}

void GameApplication::setMusicStatus(float status) {
    isMusicOn = status != 0.0f;
    Store& store = Store::shared();
    store.setBool("isMusicOn", isMusicOn);
    store.flush();
    // Volume follows the switch, not the number passed: a status of 0.3 still gives 1.0. Turning
    // sound off mutes the music without stopping it.
    const float volume = isMusicOn ? 1.0f : 0.0f;
    AudioEngine::shared().setBackgroundMusicVolume(volume);
    AudioEngine::shared().setEffectsVolume(volume);
}
