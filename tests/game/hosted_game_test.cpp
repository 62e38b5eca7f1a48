// The game inside a real JVM, the way its Java host runs it: the host class loads the library,
// the library calls the host's static methods, and the host calls the library's natives.
#include <jni.h>

#include <array>

#include "app/Globals.h"
#include "bridge/CommanBridge.h"
#include "engine/jni.h"
#include "engine/store.h"
#include "game_test.h"
#include "photo_fixture.h"
#include "support/jvm.h"

using namespace engine;

namespace gametest {
namespace {

// Kept for the side effect of its initialiser, which runs with the other globals, ahead of the
// tests. The two class path entries are joined with ":" by literal concatenation, so both macros
// must expand to string literals.
[[maybe_unused]] auto* const jvm = testjvm::addEnvironment(HOST_JAR ":" TEST_HOSTS_JAR);

constexpr const char* kHost = "org/glimmerparlor/app/AppActivity";

// Adds a JNI environment and the host class to the fixture. Both are tied to the thread that ran
// SetUp, so the helpers below have to be called from the test's own thread.
class HostedGame : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        env = jni::currentEnv();
        ASSERT_NE(env, nullptr);
        host = env->FindClass(kHost);
        ASSERT_NE(host, nullptr);
        // Static, so it outlives the fixture object and the library is loaded once per process. It
        // is set only after the exception check, so a load that threw is tried again by the next
        // test.
        static bool loaded = false;
        if (!loaded) {  // as a desktop host does: a method of the host class loads the library
            jstring path = env->NewStringUTF(GAME_LIBRARY);
            env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "loadLibrary", "(Ljava/lang/String;)V"), path);
            ASSERT_FALSE(env->ExceptionCheck());
            env->DeleteLocalRef(path);
            loaded = true;
        }
        // Empties both records, so that a test sees only its own host calls and TearDown only the
        // JVM output of that test.
        takeCalls();
        testjvm::takeOutput();
    }
    void TearDown() override {
        // Some tests point the library at another host class; this puts the usual one back for the
        // next test. The checks that follow are EXPECTs, so the cleanup still runs when one fails.
        AppActivityClassName = kHost;
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        EXPECT_EQ(testjvm::takeOutput(), "") << "the JVM complained about how JNI was used";
        env->DeleteLocalRef(host);
        GameTest::TearDown();
    }

    // What the reference host recorded since the last take, as UTF-16.
    std::vector<std::u16string> takeCalls() {
        auto* calls = static_cast<jobjectArray>(
            env->CallStaticObjectMethod(host, env->GetStaticMethodID(host, "takeCalls", "()[Ljava/lang/String;")));
        std::vector<std::u16string> out;
        // Few JNI functions may be called while an exception is pending, so this comes before the
        // array is touched. ExceptionDescribe also clears the exception, and the caller gets an
        // empty list along with the recorded failure.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            ADD_FAILURE() << "takeCalls threw";
            return out;
        }
        for (jsize i = 0, n = env->GetArrayLength(calls); i < n; ++i) {
            auto* s = static_cast<jstring>(env->GetObjectArrayElement(calls, i));
            // These characters are UTF-16 and need not end in a zero, so the length comes from
            // GetStringLength. The text is copied into out before the characters are released.
            const jchar* chars = env->GetStringChars(s, nullptr);
            out.emplace_back(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(env->GetStringLength(s)));
            env->ReleaseStringChars(s, chars);
            // Freed in each pass, so the number of live local references does not grow with the
            // number of recorded calls.
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(calls);
        return out;
    }

    // The host calling one of the library's natives on an activity object.
    void hostCalls(const char* method, const char* signature, const jvalue* args = nullptr) {
        // The natives are instance methods, so each call makes a new activity with the constructor
        // that takes no arguments. args holds one jvalue per parameter in the signature's order,
        // and may stay null when the signature has none.
        jobject activity = env->NewObject(host, env->GetMethodID(host, "<init>", "()V"));
        env->CallVoidMethodA(activity, env->GetMethodID(host, method, signature), args);
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(activity);
    }
    // The host's callbacks take effect on the game thread with the next frame's input: each of
    // these calls one, then runs that frame.
    void resetViewScale(float ratio) {
        // jvalue is a union: the member set here has to match the F in the signature.
        jvalue arg;
        arg.f = ratio;
        hostCalls("resetViewScale", "(F)V", &arg);
        frame();
    }
    void saveShareCallback() {
        hostCalls("saveShareCallback", "()V");
        frame();
    }

    JNIEnv* env = nullptr;
    jclass host = nullptr;
};

TEST_F(HostedGame, TheCamerasPhotoReachesTheHostsShareSheetByItsExactPath) {
    const std::filesystem::path pictures = dataDir / "Fotos ✨ de Zoë";
    keepPhotosIn(pictures);
    launchToLevelSelect();
    advance(2.0);
    tapPicture("Level_1.png");
    advance(1.0);
    tapPicture("camera_button.png");
    stopPhotos();
    const std::filesystem::path kept = pictures / "photo-1.png";
    ASSERT_TRUE(std::filesystem::is_regular_file(kept));
    // The ad request comes first because the two seconds spent on level select pass its one-second
    // mark before the level is tapped.
    EXPECT_EQ(takeCalls(), (std::vector<std::u16string>{u"displayInterstitial", u"sharePhoto:" + jni::utf8ToUtf16(kept.string())}));
    EXPECT_EQ(log.count("SharePhoto"), 1);
    saveShareCallback();
    EXPECT_EQ(log.count("Share Done"), 1);
}

TEST_F(HostedGame, TheBackKeyOnTheTitleAsksForTheExitPopUp) {
    launchToTitle();
    backKey();
    EXPECT_EQ(takeCalls(), (std::vector<std::u16string>{u"showExitPop"}));
    EXPECT_EQ(log.count("show exit pop"), 1);
}

TEST_F(HostedGame, LevelSelectAsksForAnAdOneSecondAfterItStartsUnlessLeftSooner) {
    launchToTitle();
    advance(2.0);
    tapPicture("mainscreen_Play-Button.png");  // level select starts in the second frame of the tap
    // With the frame in which the screen started this makes 59, one short of a second; the next
    // frame is the 60th and brings the request.
    frames(58);
    EXPECT_TRUE(takeCalls().empty());
    frame();
    EXPECT_EQ(takeCalls(), (std::vector<std::u16string>{u"displayInterstitial"}));

    backKey();
    frame();
    ASSERT_EQ(screenName(), "Main_Screen");
    advance(2.0);
    tapPicture("mainscreen_Play-Button.png");
    // 54 frames, 55 with the one in which the screen started, so the 60th is never reached before
    // the back key.
    advance(0.9);
    backKey();  // leaves within the second: the request goes with the screen
    advance(2.0);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(HostedGame, TheHostSquashesTheRunningSceneAndTheRatioIsKept) {
    launchToTitle();
    // Calls the native without the resetViewScale helper, which would run a frame and hide the
    // wait checked next. The temporary array lives until the end of this statement, so its pointer
    // is valid for the whole call.
    hostCalls("resetViewScale", "(F)V", std::array{jvalue{.f = 0.8f}}.data());
    EXPECT_EQ(viewScaleRatio, 1.0f) << "applied before the game thread's next frame";
    frame();
    EXPECT_EQ(viewScaleRatio, 0.8f);
    EXPECT_EQ(Store::shared().getFloat("AdScaleRatio"), 0.8f);
    EXPECT_EQ(traced("store ").back(), "store flush");
    EXPECT_EQ(log.count("SCALE AD = 0.800000"), 1);
    Scene* scene = Director::getInstance()->getRunningScene();
    // The height shrinks evenly from 1 to 0.8 over one second, so half way it is 1 - 0.2 × 0.5 =
    // 0.9. The width keeps its scale of 1.
    advance(0.5);
    EXPECT_NEAR(scene->getScaleY(), 0.9f, 1e-4);
    advance(0.5);
    EXPECT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getScaleY(), 0.8f);
    // Touches still land where the player sees the buttons.
    advance(1.0);
    tapPicture("mainscreen_Play-Button.png");
    EXPECT_EQ(screenName(), "Level_Screen");
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getScaleY(), 1.0f);  // a new scene is whole
    EXPECT_EQ(viewScaleRatio, 0.8f);
}

TEST_F(HostedGame, ARatioOutsideHalfToWholeIsIgnoredAndTheKeptOneStays) {
    launchToTitle();
    resetViewScale(0.8f);
    advance(1.0);
    Scene* scene = Director::getInstance()->getRunningScene();
    // 0.49 and 1.01 lie just outside the two ends. NaN compares false with every number, so a
    // check for "below 0.5 or above 1" alone would let it through.
    for (const float bad : {0.0f, -0.5f, 1e-7f, 0.49f, 1.01f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        log.clear();
        resetViewScale(bad);
        advance(1.0);
        EXPECT_EQ(viewScaleRatio, 0.8f);
        EXPECT_EQ(Store::shared().getFloat("AdScaleRatio"), 0.8f);
        EXPECT_EQ(scene->getScaleY(), 0.8f);
        // The log was cleared before the call, so this also shows that no "SCALE AD = " line was
        // written.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("SCALE AD ignored: ", 0), 0u) << log.lines()[0];
    }
    // The title is still whole enough to play.
    tapPicture("mainscreen_Play-Button.png");
    EXPECT_EQ(screenName(), "Level_Screen");
}

TEST_F(HostedGame, AShareCallbackOnlyLogs) {
    launchToTitle();
    saveShareCallback();
    saveShareCallback();
    EXPECT_EQ(log.count("Share Done"), 2);
    EXPECT_EQ(screenName(), "Main_Screen");
}

TEST_F(HostedGame, TheViewScaleBeforeAnySceneRunsIsKeptButScalesNothing) {
    // Queued callbacks run after the frame's scene switch, so the splash is already there in the
    // first frame after launch: only a host calling back before the launch finds no scene.
    resetViewScale(0.5f);
    EXPECT_EQ(viewScaleRatio, 0.5f);
    EXPECT_EQ(Store::shared().getFloat("AdScaleRatio"), 0.5f);
    EXPECT_EQ(log.count("SCALE AD = 0.500000"), 1);
    launch();
    // Longer than the one second a squash takes, yet shorter than the splash's 2.5 s, so the scene
    // checked is still the first one.
    advance(1.5);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getScaleY(), 1.0f);
    EXPECT_EQ(viewScaleRatio, 0.5f);
}

TEST_F(HostedGame, AHostLackingAMethodGetsNoCallAndNothingBreaks) {
    AppActivityClassName = "org/glimmerparlor/test/LackingHost";
    launchToTitle();
    backKey();
    // The message is logged only when the host method was really called; compare the throwing
    // host, where it appears once.
    EXPECT_EQ(log.count("show exit pop"), 0);
    EXPECT_EQ(tracedCount("host call showExitPop ()V missing"), 1);
    advance(2.0);
    tapPicture("mainscreen_Play-Button.png");
    advance(1.5);
    EXPECT_EQ(tracedCount("host call displayInterstitial ()V missing"), 1);
    EXPECT_EQ(screenName(), "Level_Screen");
}

TEST_F(HostedGame, AThrowingHostMethodIsLoggedAndClearedSoLaterCallsWork) {
    AppActivityClassName = "org/glimmerparlor/test/ThrowingHost";
    launchToTitle();
    backKey();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(tracedCount("host call showExitPop ()V threw"), 1);
    EXPECT_EQ(log.count("show exit pop"), 1);  // the call ran
    int exceptionLines = 0;
    for (const auto& line : log.lines())
        exceptionLines += line.find("java.lang.IllegalStateException: no window for a dialog") != std::string::npos;
    EXPECT_EQ(exceptionLines, 1);

    // A second call after the exception must still reach Java. The host class counts it in a
    // static field, which lives as long as the class does, so another test that requests ads from
    // this host would change the expected 1.
    CommanBridge::showFullAd();
    jclass throwing = env->FindClass("org/glimmerparlor/test/ThrowingHost");
    EXPECT_EQ(env->GetStaticIntField(throwing, env->GetStaticFieldID(throwing, "interstitials", "I")), 1);
    env->DeleteLocalRef(throwing);
}

TEST_F(HostedGame, SharedPathsReachTheHostExactly) {
    // é is two bytes in UTF-8 and one UTF-16 unit; the emoji is four bytes and becomes a surrogate
    // pair. In the last path C3 announces a second byte that 28 cannot be, so C3 alone turns into
    // U+FFFD and 28 stays as "(".
    const char* paths[] = {"/tmp/photo-\xC3\xA9t\xC3\xA9.png", "/tmp/\xF0\x9F\x98\x80 smile.png", "/tmp/bad-\xC3\x28.png"};
    const std::u16string expected[] = {u"sharePhoto:/tmp/photo-été.png", u"sharePhoto:/tmp/😀 smile.png",
                                       u"sharePhoto:/tmp/bad-\uFFFD(.png"};
    for (int i = 0; i < 3; ++i) {
        CommanBridge::openShareSheet(paths[i]);
        EXPECT_EQ(takeCalls(), (std::vector<std::u16string>{expected[i]})) << paths[i];
    }
    EXPECT_EQ(log.count("SharePhoto"), 3);
}

}  // namespace
}  // namespace gametest
