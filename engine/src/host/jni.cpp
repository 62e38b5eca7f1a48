#include "engine/jni.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/log.h"
#include "engine/trace.h"
#include "utf.h"

namespace engine::jni {

namespace {

std::atomic<JavaVM*> theVM{nullptr};

// Threads that currentEnv() attached carry their JavaVM under this key; the key's destructor
// detaches them when they end, so no Java thread outlives its native one.
void detachThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

std::optional<pthread_key_t> detachKey() {
    static const std::optional<pthread_key_t> key = []() -> std::optional<pthread_key_t> {
        pthread_key_t k;
        if (pthread_key_create(&k, detachThread) != 0) return std::nullopt;
        return k;
    }();
    return key;
}

// The calling thread's environment, attaching the thread if it is not attached yet. On failure
// returns null and says why in `why`.
JNIEnv* environment(std::string& why) {
    JavaVM* vm = theVM.load();
    if (!vm) {
        why = "no Java VM is available";
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) {
        why = "the Java VM does not offer JNI 1.6 (error " + std::to_string(got) + ")";
        return nullptr;
    }
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    if (attached != JNI_OK || !env) {
        why = "cannot attach this thread to the Java VM (error " + std::to_string(attached) + ")";
        return nullptr;
    }
    const auto key = detachKey();
    if (!key || pthread_setspecific(*key, vm) != 0) {
        log("host: attached a thread to the Java VM but cannot arrange to detach it; it stays "
            "attached when it ends");
    }
    return env;
}


// The result of `object`'s no-argument String method `name`; nothing when the method is absent,
// throws or returns null (what it threw is cleared).
std::optional<std::string> stringResult(JNIEnv* env, jobject object, const char* name) {
    LocalRef<jclass> type(env, env->GetObjectClass(object));
    const jmethodID method = env->GetMethodID(type.get(), name, "()Ljava/lang/String;");
    if (!method) {
        env->ExceptionClear();
        return std::nullopt;
    }
    LocalRef<jstring> result(env, static_cast<jstring>(env->CallObjectMethod(object, method)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::nullopt;
    }
    if (!result) return std::nullopt;
    return utf8Of(env, result.get());
}

// Takes the pending exception off the thread and describes it in one line, "java.lang.X: message".
// It is cleared before its details are read, since no JNI method may run with an exception
// pending; whatever reading them throws is cleared as well.
std::string takePendingException(JNIEnv* env) {
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!thrown) return "an unknown exception";
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.get()));
    std::string text = stringResult(env, type.get(), "getName").value_or("an exception");
    if (const auto message = stringResult(env, thrown.get(), "getMessage")) text += ": " + *message;
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

void traceCall(std::string_view name, std::string_view signature, const char* outcome) {
    if (!trace::enabled()) return;
    std::string line = "host call ";
    line += name;
    line += ' ';
    line += signature;
    line += ' ';
    line += outcome;
    trace::emit(line);
}

// The class loader that rememberClassLoaderOf() keeps (a global reference) and its loadClass.
struct RememberedLoader {
    std::mutex mutex;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
};

RememberedLoader& remembered() {
    static RememberedLoader r;
    return r;
}

// Asks the remembered class loader for the class at `classPath`; null when there is no loader or
// it does not know the class (its exception is cleared).
jclass loadWithRememberedLoader(JNIEnv* env, const char* classPath) {
    jmethodID loadClass = nullptr;
    jobject loader = nullptr;
    {
        // A local reference of our own, so that a loader replaced meanwhile stays usable.
        std::lock_guard lock(remembered().mutex);
        if (!remembered().loader) return nullptr;
        loader = env->NewLocalRef(remembered().loader);
        loadClass = remembered().loadClass;
    }
    LocalRef<jobject> loaderRef(env, loader);
    std::string binaryName = classPath;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    LocalRef<jstring> javaName(env, newStringUTF8(env, binaryName));
    if (!javaName) return nullptr;
    auto* found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, javaName.get()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return found;
}

}  // namespace

void setJavaVM(JavaVM* vm) { theVM.store(vm); }

JavaVM* javaVM() { return theVM.load(); }

JNIEnv* currentEnv() {
    std::string why;
    JNIEnv* env = environment(why);
    if (!env && theVM.load()) log("host: %s", why.c_str());
    return env;
}

void rememberClassLoaderOf(JNIEnv* env, jclass hostClass) {
    LocalRef<jclass> classClass(env, env->GetObjectClass(hostClass));
    const jmethodID getClassLoader =
        env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    LocalRef<jobject> loader(env, getClassLoader ? env->CallObjectMethod(hostClass, getClassLoader)
                                                 : nullptr);
    if (env->ExceptionCheck()) {
        const std::string what = takePendingException(env);
        log("host: cannot get the class loader of %s: %s",
            stringResult(env, hostClass, "getName").value_or("a host class").c_str(), what.c_str());
        return;
    }
    // A class of the boot loader has none; FindClass sees such classes anyway.
    if (!loader) return;

    LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    const jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass.get(), "loadClass",
                                       "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    if (!loadClass) {
        log("host: cannot use class loaders: %s", takePendingException(env).c_str());
        return;
    }
    jobject global = env->NewGlobalRef(loader.get());
    if (!global) {
        log("host: cannot keep a class loader: %s", takePendingException(env).c_str());
        return;
    }
    jobject previous = nullptr;
    {
        std::lock_guard lock(remembered().mutex);
        previous = std::exchange(remembered().loader, global);
        remembered().loadClass = loadClass;
    }
    if (previous) env->DeleteGlobalRef(previous);
}

bool getStaticMethodInfo(StaticMethod& out, const char* classPath, const char* name,
                         const char* signature) {
    out = StaticMethod{};
    const auto fail = [&](const char* problem, const std::string& why) {
        log("host: %s %s %s of %s: %s", problem, name, signature, classPath, why.c_str());
        traceCall(name, signature, "missing");
        return false;
    };

    std::string why;
    JNIEnv* env = environment(why);
    if (!env) return fail("cannot look up static method", why);

    jclass found = env->FindClass(classPath);
    if (!found) {
        // Keep FindClass's reason: the fallback's own ClassNotFoundException says nothing more.
        why = takePendingException(env);
        found = loadWithRememberedLoader(env, classPath);
    }
    LocalRef<jclass> type(env, found);
    if (!type) return fail("cannot find the class for static method", why);

    const jmethodID method = env->GetStaticMethodID(type.get(), name, signature);
    if (!method) return fail("cannot find static method", takePendingException(env));

    out.env = env;
    out.classID = std::move(type);
    out.methodID = method;
    out.name = name;
    out.signature = signature;
    return true;
}

bool callStaticVoidMethod(const StaticMethod& method, const jvalue* args) {
    JNIEnv* env = method.env;
    env->CallStaticVoidMethodA(method.classID.get(), method.methodID, args);
    if (env->ExceptionCheck()) {
        const std::string what = takePendingException(env);
        log("host: static method %s %s threw %s", method.name.c_str(), method.signature.c_str(),
            what.c_str());
        traceCall(method.name, method.signature, "threw");
        return false;
    }
    traceCall(method.name, method.signature, "ok");
    return true;
}

std::string utf8Of(JNIEnv* env, jstring text) {
    if (!text) return {};
    std::u16string units(static_cast<std::size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

jstring newStringUTF8(JNIEnv* env, std::string_view utf8) {
    const std::u16string text = utf8ToUtf16(utf8);
    jstring made = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                  static_cast<jsize>(text.size()));
    if (!made) {
        log("host: cannot make a Java string of %zu characters: %s", text.size(),
            takePendingException(env).c_str());
    }
    return made;
}

}  // namespace engine::jni

// The VM that loads the library announces itself here; the host module works through it from
// then on. JNI 1.6 is all we use.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
