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
#include <utility>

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

// A local reference, deleted through the environment that made it when it goes out of scope
// or is replaced. A thread attached from native code has no Java frame whose return would free
// its local references, so every one kept must be deleted. Use it on the thread of `env` only.
template <typename T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.release()) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.release();
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return ref_; }
    // Hands the reference over: the caller deletes it.
    T release() { return std::exchange(ref_, nullptr); }
    // Deletes the reference now (nothing when there is none).
    void reset() {
        if (ref_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A method found by getStaticMethodInfo(); it owns its class reference, which goes with it.
struct StaticMethod {
    JNIEnv* env = nullptr;  // the looking-up thread's; use it (and the method) on that thread only
    LocalRef<jclass> classID;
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

// The native start hook the platform calls once when it loads the library; the game defines it
// and creates its application object there. `env` is the host's Java environment (null when
// there is no Java host).
extern "C" void engine_app_init(JNIEnv* env);
