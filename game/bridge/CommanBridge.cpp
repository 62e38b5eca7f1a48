#include "bridge/CommanBridge.h"

#include "app/Globals.h"
#include "bridge/HostCalls.h"
#include "engine/actions.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/store.h"

using namespace engine;

const char* AppActivityClassName = "org/glimmerparlor/app/AppActivity";
const char* const kMoreGamesLink = "https://glimmerparlor.org/more-games";

namespace {

constexpr float kViewScaleSeconds = 1.0f;

// Keeps the host class's loader for lookups from threads that cannot see it (see engine jni.h).
void rememberHost(JNIEnv* env, jobject host) {
    if (!env || !host) return;
    jclass hostClass = env->GetObjectClass(host);
    jni::rememberClassLoaderOf(env, hostClass);
    env->DeleteLocalRef(hostClass);
}

// The ratios a host may squash the scene to: an ad never takes more than half the screen, and
// a squash never stretches.
constexpr float kSmallestViewScale = 0.5f;
constexpr float kLargestViewScale = 1.0f;

// Stores, persists and applies the ratio the host asked for (on the game thread).
void applyViewScale(float ratio) {
    // A ratio far from those would squash the scene to a line nobody can tap or throw it off the
    // screen, and NaN or infinity has no place in the store: such a ratio is ignored and the
    // one kept before stays.
    if (!(ratio >= kSmallestViewScale && ratio <= kLargestViewScale)) {
        log("SCALE AD ignored: %f is outside %g to %g; keeping %f", static_cast<double>(ratio),
            static_cast<double>(kSmallestViewScale), static_cast<double>(kLargestViewScale),
            static_cast<double>(viewScaleRatio));
        return;
    }
    viewScaleRatio = ratio;
    Store::shared().setFloat("AdScaleRatio", viewScaleRatio);
    Store::shared().flush();
    CommanBridge::resetViewScale1();
    log("SCALE AD = %f", static_cast<double>(viewScaleRatio));
}

}  // namespace

void CommanBridge::loadBannerAd() {}

void CommanBridge::showBannerAd() { callHost("showAd", "()V"); }

void CommanBridge::hideBannerAd() { callHost("hideAd", "()V"); }

void CommanBridge::showFullAd() { callHost("displayInterstitial", "()V"); }

void CommanBridge::showExitDialog() {
    if (callHost("showExitPop", "()V")) log("show exit pop");
}

void CommanBridge::showLoadingBar() {
    if (callHost("showLoadingBar", "()V")) log("Loading...");
}

void CommanBridge::openShareSheet(const char* path) {
    if (callHostWithText("sharePhoto", path ? path : "")) log("SharePhoto");
}

void CommanBridge::moreApp() { Application::getInstance()->openURL(kMoreGamesLink); }

void CommanBridge::resetViewScale1() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;  // before the first frame there is nothing to scale
    scene->runAction(ScaleTo::create(kViewScaleSeconds, 1.0f, viewScaleRatio));
}

extern "C" {

// Both callbacks may come from any Java thread (an ad network calls back on its own): what they
// do is queued for the game thread and done there with the next frame's input, so that the
// ratio, the store and the running scene are only ever touched from that thread.

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_resetViewScale(JNIEnv* env, jobject thiz,
                                                                            jfloat ratio) {
    rememberHost(env, thiz);
    Director::getInstance()->runOnGameThread([ratio] { applyViewScale(ratio); });
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_saveShareCallback(JNIEnv* env, jobject thiz) {
    rememberHost(env, thiz);
    Director::getInstance()->runOnGameThread([] { log("Share Done"); });
}

}  // extern "C"
