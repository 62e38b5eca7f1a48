// The Java host facility: finding and calling static methods of the host's Java classes.
//
// The library exports JNI_OnLoad, which keeps the JavaVM. Lookups run on the calling thread's
// Java environment, attaching the thread when needed (and detaching it when the thread ends).
// Without a JVM (the plain desktop executable) every lookup fails cleanly.
//
// Trace lines: "host call METHOD SIGNATURE ok|missing|threw".
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

// Sets the JavaVM (JNI_OnLoad does this; tests that create a JVM may too).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The current thread's environment, attaching the thread if needed; null without a JVM.
JNIEnv* currentEnv();

// Remembers a class loader to fall back on when FindClass cannot see a class (threads attached
// from native code only see the system class loader). Typically the loader of the host class,
// taken the first time the host calls a native method.
void rememberClassLoaderOf(JNIEnv* env, jclass hostClass);

struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;   // a local reference; the caller deletes it
    jmethodID methodID = nullptr;
    std::string name;
    std::string signature;
};

// Finds static method `name` with `signature` of the class at `classPath` ("org/x/Host").
// On failure logs one line naming class, method and signature, clears any pending exception,
// traces "host call NAME SIGNATURE missing", and returns false.
bool getStaticMethodInfo(StaticMethod& out, const char* classPath, const char* name,
                         const char* signature);

// Calls the static void method found above with the given arguments. Afterwards a pending Java
// exception is logged in one line and cleared, so later JNI calls keep working. Traces
// "host call NAME SIGNATURE ok" or "... threw". Returns false when the method threw.
bool callStaticVoidMethod(const StaticMethod& method, const jvalue* args = nullptr);

// A Java string holding exactly the text of the UTF-8 input: decoded to UTF-16 here (surrogate
// pairs for characters outside the basic plane, U+FFFD for each invalid byte sequence) and made
// with NewString, never with the modified-UTF-8 call.
jstring newStringUTF8(JNIEnv* env, std::string_view utf8);
// The UTF-16 decoding used above, for tests.
std::u16string utf8ToUtf16(std::string_view utf8);

}  // namespace engine::jni
