// Everything the game asks of its Java host, and the host's two callbacks into the game.
//
// Host calls find a static void method of the host activity class (AppActivityClassName) afresh
// on every call; a method the host lacks does nothing (the engine's lookup logs it). A method
// that throws is logged and its exception cleared, so later calls keep working.
#pragma once

#include <jni.h>

// The host activity class, in the slash-separated form JNI uses to find classes.
extern const char* AppActivityClassName;
// The store page of the maker's other games.
extern const char* const kMoreGamesLink;

class CommanBridge {
public:
    CommanBridge() = delete;

    static void loadBannerAd();    // nothing: banners are not shown
    static void showBannerAd();    // host "showAd"
    static void hideBannerAd();    // host "hideAd"
    static void showFullAd();      // host "displayInterstitial"
    static void showExitDialog();  // host "showExitPop", then logs "show exit pop"
    static void showLoadingBar();  // host "showLoadingBar", then logs "Loading..."
    // Host "sharePhoto" with `path` (UTF-8) as a Java string, then logs "SharePhoto".
    static void openShareSheet(const char* path);
    // Opens the more-games link through the application's URL opener.
    static void moreApp();
    // Scales the running scene vertically to viewScaleRatio over 1 s (nothing without a scene).
    static void resetViewScale1();
};

// The host's callbacks: native methods of the host activity class. Any thread may call them;
// they take effect on the game thread in the next frame that runs, with its input.
extern "C" {
// Stores, persists ("AdScaleRatio") and applies the view scale the host asks for.
JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_resetViewScale(JNIEnv* env, jobject thiz,
                                                                            jfloat ratio);
// The host reports a finished share.
JNIEXPORT void JNICALL Java_org_glimmerparlor_app_AppActivity_saveShareCallback(JNIEnv* env, jobject thiz);
}
