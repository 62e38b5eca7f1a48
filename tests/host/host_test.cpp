// The Java host facility against a real JVM, created once for the whole program. HostProbe
// (tests/host/java) stands in for the host activity and records what reached it.
#include <gtest/gtest.h>
#include <jni.h>

#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/jni.h"
#include "engine/trace.h"
#include "support/jvm.h"
#include "support/log_capture.h"


namespace {

using engine::jni::StaticMethod;

constexpr const char* kProbe = "org/glimmerparlor/test/HostProbe";
constexpr const char* kHidden = "org/glimmerparlor/hidden/HiddenHost";

// The initialiser runs before main, so the JVM environment is registered by the time the tests
// start. The pointer is never read; it exists only so that the call is made.
[[maybe_unused]] auto* const jvm = testjvm::addEnvironment(HOST_PROBE_JAR);

// Each test begins with an empty trace list and no leftover JVM output, and ends by checking that
// it left no pending exception and drew no complaint from the JVM. The JVM and the static fields
// of the Java classes outlive a test, so counters are compared with a value read earlier.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = engine::jni::currentEnv();
        ASSERT_NE(env, nullptr);
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed. It takes the lock because worker threads trace too, and it copies the line
        // into a string because a view need not outlive the call.
        engine::trace::setSink([this](std::string_view line) {
            std::lock_guard lock(tracesMutex);
            traces.emplace_back(line);
        });
        // Output from before this test is thrown away here, so the check in TearDown concerns this
        // test alone.
        testjvm::takeOutput();
    }

    void TearDown() override {
        engine::trace::setSink({});
        // The tests share the main thread's environment, so an exception left pending would reach
        // the next test, where most JNI calls are not allowed until it is cleared.
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        EXPECT_EQ(testjvm::takeOutput(), "") << "the JVM complained about how JNI was used";
    }

    // Raw JNI reads of what the Java side recorded, made on this thread.
    jclass probeClass() { return env->FindClass(kProbe); }
    jint staticInt(jclass type, const char* field) {
        return env->GetStaticIntField(type, env->GetStaticFieldID(type, field, "I"));
    }
    // The class reference is deleted by hand because this thread does not return to Java, which is
    // what would otherwise free its local references.
    jint probeCalls() {
        jclass type = probeClass();
        const jint calls = staticInt(type, "calls");
        env->DeleteLocalRef(type);
        return calls;
    }

    // Looks up and calls a static void method the way the game's bridge does.
    static bool lookUpAndCall(const char* classPath, const char* name, const char* signature,
                              const jvalue* args = nullptr) {
        // False can mean a failed lookup or a Java exception; the trace tells them apart with
        // "missing" or "threw". Lookup and call happen on one thread and use no fixture state, so
        // workers can call this as well.
        StaticMethod method;
        if (!engine::jni::getStaticMethodInfo(method, classPath, name, signature)) return false;
        const bool ok = engine::jni::callStaticVoidMethod(method, args);
        return ok;
    }

    // Takes the traces and leaves the list empty, so each check sees only what was traced since
    // the previous one.
    std::vector<std::string> takeTraces() {
        std::lock_guard lock(tracesMutex);
        return std::exchange(traces, {});
    }

    JNIEnv* env = nullptr;
    testsupport::LogCapture log;
    std::mutex tracesMutex;
    std::vector<std::string> traces;
};

TEST_F(HostTest, JniOnLoadKeepsTheVmAndAsksForJni16) {
    JavaVM* const vm = engine::jni::javaVM();
    // With the VM cleared first, the last expectation can pass only if JNI_OnLoad stored it. That
    // call also puts the VM back for the tests that follow.
    engine::jni::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(engine::jni::javaVM(), vm);
}

TEST_F(HostTest, FoundMethodIsCalledAndTracedOk) {
    const jint before = probeCalls();

    // One lookup serves two calls: the counter rises by two and there are two "ok" traces, so a
    // successful lookup traces nothing itself.
    StaticMethod method;
    ASSERT_TRUE(engine::jni::getStaticMethodInfo(method, kProbe, "count", "()V"));
    EXPECT_EQ(method.env, env);
    EXPECT_NE(method.classID.get(), nullptr);
    EXPECT_EQ(method.name, "count");
    EXPECT_EQ(method.signature, "()V");
    EXPECT_TRUE(engine::jni::callStaticVoidMethod(method));
    EXPECT_TRUE(engine::jni::callStaticVoidMethod(method));

    EXPECT_EQ(probeCalls(), before + 2);
    EXPECT_EQ(takeTraces(), (std::vector<std::string>{"host call count ()V ok",
                                                      "host call count ()V ok"}));
    EXPECT_TRUE(log.lines().empty());
}

// A found method owns its class reference: looked up again and again, and replaced by a later
// lookup, it leaves no reference behind (the checking JVM warns when a thread holds more local
// references than it planned for).
TEST_F(HostTest, FoundMethodsLeaveNoClassReferenceBehind) {
    // This one outlives the loop and is overwritten on each pass, while the inner one is destroyed
    // on each pass, so release by replacement and release by destruction are both exercised. The
    // 200 passes go far beyond the 16 local references JNI guarantees by default.
    StaticMethod kept;
    for (int i = 0; i < 200; ++i) {
        StaticMethod method;
        ASSERT_TRUE(engine::jni::getStaticMethodInfo(method, kProbe, "count", "()V"));
        ASSERT_TRUE(engine::jni::getStaticMethodInfo(kept, kProbe, "count", "()V"));
    }
    // Releasing the replaced references must not have released the one held now.
    EXPECT_TRUE(engine::jni::callStaticVoidMethod(kept));
    EXPECT_GT(probeCalls(), 0);
    EXPECT_EQ(testjvm::takeOutput(), "");
}

TEST_F(HostTest, FailedLookupsLogOneLineAndTraceMissing) {
    struct Case {
        const char* what;
        const char* classPath;
        const char* name;
        const char* signature;
        const char* error;  // the Java error the log line reports
    };
    // Each case spoils one part of the lookup. A wrong signature gives the same Java error as a
    // missing name, because JNI matches name and signature together.
    const Case cases[] = {
        {"missing class", "org/glimmerparlor/test/NoSuchHost", "count", "()V",
         "java.lang.NoClassDefFoundError: "},
        {"missing method", kProbe, "vanish", "()V", "java.lang.NoSuchMethodError: "},
        {"wrong signature", kProbe, "count", "(I)V", "java.lang.NoSuchMethodError: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        StaticMethod method;
        EXPECT_FALSE(engine::jni::getStaticMethodInfo(method, c.classPath, c.name, c.signature));
        // A failed lookup leaves the handle empty and the Java exception cleared, even when the
        // class itself was found.
        EXPECT_EQ(method.env, nullptr);
        EXPECT_EQ(method.classID.get(), nullptr);
        EXPECT_EQ(method.methodID, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());

        // This must be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        // Searching backwards from position 0 can match only at the start, so the result is 0 or
        // npos.
        EXPECT_EQ(line.rfind("host: ", 0), 0u) << line;
        for (const char* part : {c.classPath, c.name, c.signature}) {
            EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
        }
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
        EXPECT_EQ(takeTraces(), (std::vector<std::string>{std::string("host call ") + c.name +
                                                          " " + c.signature + " missing"}));
    }
}

TEST_F(HostTest, ThrowingMethodIsReportedInOneLineAndLeavesNothingPending) {
    const jint before = probeCalls();

    // The lookup succeeds and the call fails. The expected emoji is the four-byte UTF-8 form;
    // JNI's own modified UTF-8 would give six bytes, one three-byte group for each surrogate.
    EXPECT_FALSE(lookUpAndCall(kProbe, "refuse", "()V"));
    EXPECT_FALSE(env->ExceptionCheck());
    // The message's line break is flattened and its emoji arrives as UTF-8.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "host: static method refuse ()V threw java.lang.IllegalStateException: "
                  "host refused \xF0\x9F\x98\x80 not now"}));

    // A later call still works, which it could not do reliably with the exception pending.
    EXPECT_TRUE(lookUpAndCall(kProbe, "count", "()V"));
    EXPECT_EQ(probeCalls(), before + 1);
    EXPECT_EQ(takeTraces(), (std::vector<std::string>{"host call refuse ()V threw",
                                                      "host call count ()V ok"}));
}

TEST_F(HostTest, WithoutAJavaVmLookupsFailInOneLine) {
    JavaVM* const vm = engine::jni::javaVM();
    engine::jni::setJavaVM(nullptr);
    EXPECT_EQ(engine::jni::currentEnv(), nullptr);
    StaticMethod method;
    const bool found = engine::jni::getStaticMethodInfo(method, kProbe, "count", "()V");
    // The VM is restored before any expectation on the result, because later tests depend on it.
    engine::jni::setJavaVM(vm);

    EXPECT_FALSE(found);
    EXPECT_EQ(method.env, nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "host: cannot look up static method count ()V of "
                               "org/glimmerparlor/test/HostProbe: no Java VM is available"}));
    EXPECT_EQ(takeTraces(), (std::vector<std::string>{"host call count ()V missing"}));
}

TEST_F(HostTest, NativeThreadIsAttachedForTheCallAndDetachedWhenItEnds) {
    const jint before = probeCalls();
    // Starting from JNI_OK means the JNI_EDETACHED expectation holds only if the worker really
    // asked.
    jint stateBefore = JNI_OK;
    JNIEnv* threadEnv = nullptr;
    bool called = false;
    std::thread worker([&] {
        JNIEnv* unused = nullptr;
        // GetEnv only queries and does not attach, so it has to come before currentEnv, which
        // does.
        stateBefore = engine::jni::javaVM()->GetEnv(reinterpret_cast<void**>(&unused),
                                                     JNI_VERSION_1_6);
        threadEnv = engine::jni::currentEnv();
        called = lookUpAndCall(kProbe, "count", "()V");
    });
    worker.join();

    EXPECT_EQ(stateBefore, JNI_EDETACHED);
    EXPECT_NE(threadEnv, nullptr);
    // The pointers are only compared: a JNIEnv may be used only on its own thread.
    EXPECT_NE(threadEnv, env);
    EXPECT_TRUE(called);
    EXPECT_EQ(probeCalls(), before + 1);
    EXPECT_EQ(takeTraces(), (std::vector<std::string>{"host call count ()V ok"}));

    // The Java thread that ran count() for the worker has ended with it.
    jclass type = probeClass();
    const jfieldID lastCaller = env->GetStaticFieldID(type, "lastCaller", "Ljava/lang/Thread;");
    jobject caller = env->GetStaticObjectField(type, lastCaller);
    ASSERT_NE(caller, nullptr);
    jclass threadClass = env->GetObjectClass(caller);
    // An attached thread counts as alive until it is detached, so false here shows that the worker
    // was detached by the time join returned.
    const jboolean alive =
        env->CallBooleanMethod(caller, env->GetMethodID(threadClass, "isAlive", "()Z"));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(alive);
    env->DeleteLocalRef(threadClass);
    env->DeleteLocalRef(caller);
    env->DeleteLocalRef(type);
}

TEST_F(HostTest, RememberedClassLoaderFindsClassesFindClassCannotSee) {
    // The class must be out of reach at first, or the later success would prove nothing. The log
    // is cleared afterwards but the traces are not, so this failure is the first of the five
    // expected at the end.
    EXPECT_FALSE(lookUpAndCall(kHidden, "count", "()V"));
    ASSERT_EQ(log.lines().size(), 1u);
    log.clear();

    // Load HiddenHost through a loader of its own, as a host class the library was loaded by.
    jclass probe = probeClass();
    const jmethodID loadFromJar = env->GetStaticMethodID(
        probe, "loadFromJar", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
    jstring jar = engine::jni::newStringUTF8(env, HIDDEN_HOST_JAR);
    // Class loaders take the dotted name, while kHidden has the slashed form that FindClass takes.
    jstring name = engine::jni::newStringUTF8(env, "org.glimmerparlor.hidden.HiddenHost");
    auto* hidden = static_cast<jclass>(env->CallStaticObjectMethod(probe, loadFromJar, jar, name));
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_NE(hidden, nullptr);
    env->DeleteLocalRef(jar);
    env->DeleteLocalRef(name);
    engine::jni::rememberClassLoaderOf(env, hidden);

    EXPECT_TRUE(lookUpAndCall(kHidden, "count", "()V"));
    bool calledFromThread = false;
    // A freshly attached native thread has no Java caller whose loader FindClass could use, so the
    // remembered loader has to serve there too.
    std::thread worker([&] { calledFromThread = lookUpAndCall(kHidden, "count", "()V"); });
    worker.join();
    EXPECT_TRUE(calledFromThread);
    // Static fields belong to a class as loaded by one loader, so reading 2 through this reference
    // shows that both calls reached this very class.
    EXPECT_EQ(staticInt(hidden, "calls"), 2);
    EXPECT_TRUE(log.lines().empty());

    // Remembering another class's loader replaces the first: HiddenHost is out of sight again.
    engine::jni::rememberClassLoaderOf(env, probe);
    EXPECT_FALSE(lookUpAndCall(kHidden, "count", "()V"));
    EXPECT_TRUE(lookUpAndCall(kProbe, "count", "()V"));
    EXPECT_EQ(takeTraces(),
              (std::vector<std::string>{"host call count ()V missing", "host call count ()V ok",
                                        "host call count ()V ok", "host call count ()V missing",
                                        "host call count ()V ok"}));
    env->DeleteLocalRef(hidden);
    env->DeleteLocalRef(probe);
}

TEST_F(HostTest, NewStringReachesJavaWithExactlyTheTextOfTheBytes) {
    struct Case {
        const char* what;
        std::string utf8;
        std::vector<jint> codePoints;
        bool knownPath;  // equal to one of HostProbe's own literals
    };
    const auto codePointsOf = [](std::u32string_view text) {
        return std::vector<jint>(text.begin(), text.end());
    };
    // In the invalid case C3 promises a continuation byte but 28 is a plain "(", so C3 becomes
    // U+FFFD and the bracket survives; FF is never valid and becomes a second U+FFFD. The last
    // case passes its length of 3, since the string would otherwise end at the NUL. The emoji
    // counts as one code point although Java stores it as two UTF-16 units.
    const Case cases[] = {
        {"accented path", "/tmp/photo-\xC3\xA9.png", codePointsOf(U"/tmp/photo-\u00E9.png"), true},
        {"emoji path", "/tmp/\xF0\x9F\x98\x80.png", codePointsOf(U"/tmp/\U0001F600.png"), true},
        {"invalid bytes", "/tmp/\xC3\x28\xFF.png", codePointsOf(U"/tmp/\uFFFD(\uFFFD.png"), false},
        {"embedded NUL", std::string("a\0b", 3), {'a', 0, 'b'}, false},
    };
    jclass probe = probeClass();
    const jfieldID codePointsField = env->GetStaticFieldID(probe, "lastCodePoints", "[I");
    const jfieldID knownField = env->GetStaticFieldID(probe, "lastWasKnownPath", "Z");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        jvalue arg{};
        // The jvalue stands for an argument array of one element, matching the single parameter in
        // the signature.
        arg.l = engine::jni::newStringUTF8(env, c.utf8);
        ASSERT_NE(arg.l, nullptr);
        EXPECT_TRUE(lookUpAndCall(kProbe, "receive", "(Ljava/lang/String;)V", &arg));
        env->DeleteLocalRef(arg.l);

        // The static field is read only after receive has run, and its reference is deleted on
        // each pass so that none pile up over the loop.
        auto* received = static_cast<jintArray>(env->GetStaticObjectField(probe, codePointsField));
        std::vector<jint> codePoints(static_cast<std::size_t>(env->GetArrayLength(received)));
        env->GetIntArrayRegion(received, 0, static_cast<jsize>(codePoints.size()),
                               codePoints.data());
        env->DeleteLocalRef(received);
        EXPECT_EQ(codePoints, c.codePoints);
        EXPECT_EQ(env->GetStaticBooleanField(probe, knownField) == JNI_TRUE, c.knownPath);
    }
    env->DeleteLocalRef(probe);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
