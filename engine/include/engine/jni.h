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

// The current thread's environment, attaching the thread if needed (it is detached again when
// the thread ends); null without a JVM, or with one log line when attaching fails.
JNIEnv* currentEnv();

// Remembers a class loader to fall back on when FindClass cannot see a class (threads attached
// from native code only see the system class loader). Typically the loader of the host class,
// taken the first time the host calls a native method. A later call replaces the loader; a class
// of the boot loader has none and changes nothing. `env` must be the calling thread's.
void rememberClassLoaderOf(JNIEnv* env, jclass hostClass);

struct StaticMethod {
    JNIEnv* env = nullptr;      // the looking-up thread's; use it on that thread only
    jclass classID = nullptr;   // a local reference; the caller deletes it
    jmethodID methodID = nullptr;
    std::string name;
    std::string signature;
};

// Finds static method `name` with `signature` (JNI form, "(Ljava/lang/String;)V") of the class at
// `classPath` ("org/x/Host"), trying the remembered class loader when FindClass cannot see it.
// On failure logs one line naming class, method, signature and the reason, leaves no exception
// pending, traces "host call NAME SIGNATURE missing", and returns false. None of the three texts
// may be null. Nothing is cached: each call looks the method up afresh.
bool getStaticMethodInfo(StaticMethod& out, const char* classPath, const char* name,
                         const char* signature);

// Calls the static void method found above with the given arguments (one per parameter of the
// signature; null when it has none), on the thread that looked it up. Afterwards a pending Java
// exception is logged in one line ("java.lang.X: message") and cleared, so later JNI calls keep
// working. Traces "host call NAME SIGNATURE ok" or "... threw". Returns false when it threw.
// `method` must come from a successful getStaticMethodInfo().
bool callStaticVoidMethod(const StaticMethod& method, const jvalue* args = nullptr);

// A Java string holding exactly the text of the UTF-8 input: decoded to UTF-16 here (surrogate
// pairs for characters outside the basic plane, U+FFFD for each invalid byte sequence) and made
// with NewString, never with the modified-UTF-8 call. A local reference the caller deletes; null,
// with one log line and no exception left pending, when Java cannot allocate it.
jstring newStringUTF8(JNIEnv* env, std::string_view utf8);
// The text of a Java string as UTF-8 (an unpaired surrogate becomes U+FFFD); empty for null.
std::string utf8Of(JNIEnv* env, jstring text);
// The UTF-16 decoding used above. Overlong forms, UTF-8-encoded surrogates, code points above
// U+10FFFF and cut-off sequences are invalid; each maximal invalid subsequence becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);

}  // namespace engine::jni
