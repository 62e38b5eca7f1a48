/*
 * Looks up a static void method of the host activity by name and signature and calls it through
 * JNI. A failed lookup returns false before any Java string is made.
 */
#include "bridge/HostCalls.h"

#include "bridge/CommanBridge.h"
#include "engine/jni.h"

using namespace engine;

bool callHost(const char* name, const char* signature, const jvalue* args) {
    jni::StaticMethod method;
    if (!jni::getStaticMethodInfo(method, AppActivityClassName, name, signature)) return false;
    jni::callStaticVoidMethod(method, args);
    return true;
}

bool callHostWithText(const char* name, std::string_view text) {
    jni::StaticMethod method;
    if (!jni::getStaticMethodInfo(method, AppActivityClassName, name, "(Ljava/lang/String;)V")) return false;
    // Decoded here rather than by NewStringUTF, which mangles characters outside the basic
    // plane and invalid bytes.
    jstring javaText = jni::newStringUTF8(method.env, text);
    jvalue arg;
    arg.l = javaText;
    jni::callStaticVoidMethod(method, &arg);
    // A local reference otherwise lives until control returns to Java, so repeated calls from one
    // native call would pile them up.
    if (javaText) method.env->DeleteLocalRef(javaText);
    return true;
}
