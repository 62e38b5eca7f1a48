// The JDK host test's native helper: the GL context a phone would give its GL thread, made with
// Mesa's surfaceless EGL platform, and probes into the running game.
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "support/egl_context.h"

extern "C" {

// Returns the context as a number for Java to hold, or 0 when none could be made, with the reason
// on stderr.
JNIEXPORT jlong JNICALL Java_org_glimmerparlor_test_TestSurface_create(JNIEnv*, jclass, jint width, jint height) {
    std::string error;
    std::unique_ptr<testsupport::EglContext> context = testsupport::EglContext::create(width, height, error);
    if (!context) {
        std::fprintf(stderr, "cannot make an EGL context: %s\n", error.c_str());
        return 0;
    }
    // Ownership passes to the Java side, which must give the number to destroy once. Going through
    // intptr_t keeps the cast right where pointers are narrower than a jlong.
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(context.release()));
}

JNIEXPORT void JNICALL Java_org_glimmerparlor_test_TestSurface_destroy(JNIEnv*, jclass, jlong surface) {
    // A 0 from a failed create does no harm, as deleting null does nothing.
    delete reinterpret_cast<testsupport::EglContext*>(static_cast<std::intptr_t>(surface));
}

// Reads from the context current on the calling thread, so it has to be called on the thread that
// draws.
JNIEXPORT jbyteArray JNICALL Java_org_glimmerparlor_test_TestSurface_readPixels(JNIEnv* env, jclass, jint width,
                                                                               jint height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Rows must follow each other without padding, as the buffer is sized for exactly that. With
    // an alignment of 8, a row of 3 pixels would take 16 bytes instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    jbyteArray out = env->NewByteArray(static_cast<jsize>(bottomUp.size()));
    // The JVM has an OutOfMemoryError pending here, which Java sees on return.
    if (!out) return nullptr;
    // GL gives the bottom row first, while the result starts at the top: with a height of 3, row 0
    // is copied from row 2.
    for (jint y = 0; y < height; ++y)
        env->SetByteArrayRegion(out, static_cast<jsize>(row * static_cast<std::size_t>(y)), static_cast<jsize>(row),
                                reinterpret_cast<const jbyte*>(bottomUp.data() + row * static_cast<std::size_t>(height - 1 - y)));
    return out;
}

JNIEXPORT jdouble JNICALL Java_org_glimmerparlor_test_TestSurface_gameTime(JNIEnv*, jclass) {
    return engine::Director::getInstance()->gameTime();
}

JNIEXPORT jboolean JNICALL Java_org_glimmerparlor_test_TestSurface_musicPaused(JNIEnv*, jclass) {
    return engine::AudioEngine::shared().state().paused ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloat JNICALL Java_org_glimmerparlor_test_TestSurface_viewScaleRatio(JNIEnv*, jclass) {
    return viewScaleRatio;
}

}  // extern "C"
