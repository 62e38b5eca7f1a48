// The natives of org.glimmerparlor.app.GameLib: the game as its host drives it. GameLib.java
// documents each call and its thread; the engine's host driver does the work, and this file
// only turns Java's arguments into the driver's.
#include <jni.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/CommanBridge.h"
#include "bridge/HostCalls.h"
#include "engine/application.h"
#include "engine/files.h"
#include "engine/host_driver.h"
#include "engine/jni.h"
#include "engine/log.h"

#ifdef __ANDROID__
#include <android/asset_manager_jni.h>
#endif

using namespace engine;

namespace {

constexpr const char* kAppName = "glimmerparlor";
constexpr jlong kNoSeed = -1;

// What start is told about the assets: the asset source to select, or why there is none.
std::optional<std::function<void()>> assetSource(JNIEnv* env, jobject assets) {
    if (!assets) {
        log("host: start needs the assets (a folder path or the app's asset manager); not started");
        return std::nullopt;
    }
    jclass stringClass = env->FindClass("java/lang/String");
    const bool isFolder = stringClass && env->IsInstanceOf(assets, stringClass);
    if (stringClass) env->DeleteLocalRef(stringClass);
    if (isFolder) {
        std::string folder = jni::utf8Of(env, static_cast<jstring>(assets));
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            log("host: no asset folder %s; not started", folder.c_str());
            return std::nullopt;
        }
        return [folder] { files::setSearchPaths({folder}); };
    }
#ifdef __ANDROID__
    if (AAssetManager* manager = AAssetManager_fromJava(env, assets))
        return [manager] { files::useAssetManager(manager); };
#endif
    log("host: start's assets are neither a folder path nor an asset manager; not started");
    return std::nullopt;
}

// The seed GameLib.NO_SEED or 0 to 4294967295 stand for; another value is logged and counts as
// none.
std::optional<std::uint32_t> seedOf(jlong seed) {
    if (seed == kNoSeed) return std::nullopt;
    if (seed < 0 || seed > static_cast<jlong>(UINT32_MAX)) {
        log("host: seed %lld is outside 0 to 4294967295; seeding from the system", static_cast<long long>(seed));
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seed);
}

// The pointers of one touch event; empty (logged) when the arrays are missing or of different
// lengths.
std::vector<TouchPoint> pointersOf(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) {
        log("host: a touch event without its pointer arrays; ignored");
        return {};
    }
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        log("host: a touch event with %d ids, %d x and %d y; ignored", static_cast<int>(n),
            static_cast<int>(env->GetArrayLength(xs)), static_cast<int>(env->GetArrayLength(ys)));
        return {};
    }
    std::vector<jint> id(static_cast<std::size_t>(n));
    std::vector<jfloat> x(id.size()), y(id.size());
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    std::vector<TouchPoint> points;
    for (std::size_t i = 0; i < id.size(); ++i) points.push_back({id[i], {x[i], y[i]}});
    return points;
}

}  // namespace

extern "C" {

JNIEXPORT jintArray JNICALL Java_org_glimmerparlor_app_GameLib_start(JNIEnv* env, jclass type, jobject assets,
                                                                     jstring dataFolder, jlong seed) {
    // Threads the engine attaches itself see only the system class loader; the host's classes
    // are found through this one's.
    jni::rememberClassLoaderOf(env, type);
    HostDriver& driver = HostDriver::shared();
    HostDriver::Setup setup;
    if (!driver.started()) {
        auto source = assetSource(env, assets);
        if (!source) return nullptr;
        setup.selectAssets = std::move(*source);
        if (dataFolder) setup.dataFolder = jni::utf8Of(env, dataFolder);
        setup.appName = kAppName;
        setup.seed = seedOf(seed);
        // A host that drives the game also opens its addresses (a phone asks a grown-up first).
        Application::setUrlOpener([](const std::string& url) { return callHostWithText("openURL", url); });
    }
    const std::optional<GLContextAttrs> attrs = driver.start(env, setup);
    if (!attrs) return nullptr;
    const std::array<jint, 6> values{attrs->redBits,   attrs->greenBits, attrs->blueBits,
                                     attrs->alphaBits, attrs->depthBits, attrs->stencilBits};
    jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
    if (out) env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
    return out;
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_surfaceCreated(JNIEnv*, jclass) {
    HostDriver::shared().surfaceCreated();
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_surfaceChanged(JNIEnv*, jclass, jint width, jint height) {
    HostDriver::shared().surfaceChanged(width, height);
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_drawFrame(JNIEnv*, jclass, jdouble seconds) {
    HostDriver::shared().drawFrame(seconds);
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_touches(JNIEnv* env, jclass, jint action, jint actionIndex,
                                                                  jintArray ids, jfloatArray xs, jfloatArray ys) {
    const std::vector<TouchPoint> pointers = pointersOf(env, ids, xs, ys);
    if (!pointers.empty()) HostDriver::shared().touches(action, actionIndex, pointers);
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_backKey(JNIEnv*, jclass) { HostDriver::shared().backKey(); }

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_pause(JNIEnv*, jclass) { HostDriver::shared().pause(); }

JNIEXPORT void JNICALL Java_org_glimmerparlor_app_GameLib_resume(JNIEnv*, jclass) { HostDriver::shared().resume(); }

}  // extern "C"
