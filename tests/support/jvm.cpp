/*
 * Starts one JVM for the test program and gathers what it prints. gtest calls SetUp before the
 * first test; it creates the JVM with keepOutput as its print hook, then passes the machine to the
 * engine. keepOutput appends to a shared string that takeOutput empties, and a mutex guards that
 * string because JVM threads may print while a test reads.
 */
#include "support/jvm.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <utility>

#include "engine/jni.h"

#if defined(__SANITIZE_ADDRESS__)
// The JVM never frees much of what it allocates, which LeakSanitizer would report at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace testjvm {

namespace {

std::mutex outputMutex;
std::string output;

jint JNICALL keepOutput(FILE* /*stream*/, const char* format, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(outputMutex);
    output += buffer;
    return n;
}

// It lives until the program exits: a destroyed JVM cannot be created again.
class Environment : public ::testing::Environment {
public:
    explicit Environment(std::string classPath) : classPath_("-Djava.class.path=" + std::move(classPath)) {}

    void SetUp() override {
        std::string checkJni = "-Xcheck:jni";
        std::string hook = "vfprintf";
        JavaVMOption options[] = {
            {classPath_.data(), nullptr},
            {checkJni.data(), nullptr},
            {hook.data(), reinterpret_cast<void*>(&keepOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // With this false, an option the JVM does not know makes creation fail instead of being
        // dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        engine::jni::setJavaVM(vm);
    }

private:
    std::string classPath_;
};

}  // namespace

::testing::Environment* addEnvironment(std::string classPath) {
    // gtest takes ownership of the environment and deletes it, so callers must not.
    return ::testing::AddGlobalTestEnvironment(new Environment(std::move(classPath)));
}

std::string takeOutput() {
    std::lock_guard lock(outputMutex);
    return std::exchange(output, {});
}

}  // namespace testjvm
