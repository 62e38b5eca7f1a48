// What the player does with the desktop window reaches the game as the Android host would hand
// it over: SDL events are pushed into the real queue, the window turns them into engine input,
// and a frame delivers them to a layer of a running scene.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/platform.h"
#include "support/engine_test.h"
#include "window.h"

namespace {

using namespace engine;

// SDL video with the GL driver held for the whole program: unloading Mesa between tests strands
// its allocations and every test would load it again.
class VideoHeld : public ::testing::Environment {
public:
    void SetUp() override {
        platform::preferHeadlessDrivers();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_LoadLibrary(nullptr);
    }
};
[[maybe_unused]] const auto* const videoHeld = ::testing::AddGlobalTestEnvironment(new VideoHeld);

std::string describe(const char* phase, int id, Vec2 design);

// A layer writing down every touch batch and key it gets, e.g. "began 0 (10, 1004)".
class Recorder : public Layer {
public:
    static Recorder* create() {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        return r;
    }
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { seen.push_back("pressed " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { seen.push_back("released " + std::to_string(int(k))); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override { note("began", t); }
    void onTouchesMoved(const std::vector<Touch*>& t, Event*) override { note("moved", t); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override { note("ended", t); }

    std::vector<std::string> seen;

private:
    void note(const char* phase, const std::vector<Touch*>& touches) {
        for (const Touch* t : touches) seen.push_back(describe(phase, t->getId(), t->getLocation()));
    }
};

std::string describe(const char* phase, int id, Vec2 design) {
    return std::string(phase) + " " + std::to_string(id) + " (" + std::to_string(std::lround(design.x)) + ", " +
           std::to_string(std::lround(design.y)) + ")";
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

class WindowInput : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        window = desktop::Window::open(768, 1024, error);
        ASSERT_TRUE(window) << error;
        // As the runner does: the view's frame is the window's drawable (which may have been
        // scaled down to fit the screen).
        view->setFrameSize(window->frameSize());
        recorder = Recorder::create();
        Scene* scene = Scene::create();
        scene->addChild(recorder);
        run(scene);
    }
    void TearDown() override {
        window.reset();
        EngineTest::TearDown();
    }

    // Hands the pending SDL events to the window, then runs the frame that delivers them.
    bool pumpAndFrame() {
        const bool open = window->pumpEvents(lifecycle);
        frame();
        return open;
    }

    // Pumps and runs frames until `done` (an X server answers in its own time), for at most 2 s.
    template <class Done>
    bool pumpUntil(Done done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            pumpAndFrame();
            SDL_Delay(10);
        }
        return done();
    }

    // What a touch at a point of the drawable (pixels, y down) is expected to look like.
    std::string at(const char* phase, int id, float x, float y) const {
        return describe(phase, id, view->viewToDesign({x, y}));
    }
    // The same for a point given as a fraction of the drawable, as SDL reports fingers.
    std::string atFraction(const char* phase, int id, float fx, float fy) const {
        const Size px = window->drawableSize();
        return at(phase, id, fx * px.width, fy * px.height);
    }

    std::unique_ptr<desktop::Window> window;
    Recorder* recorder = nullptr;
    std::vector<std::string> lifecycleSeen;
    desktop::Window::Lifecycle lifecycle{.background = [this] { lifecycleSeen.push_back("background"); },
                                         .foreground = [this] { lifecycleSeen.push_back("foreground"); }};
};

TEST_F(WindowInput, OpensNoLargerThanTheScreenKeepingItsAspect) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const Size px = window->drawableSize();
    EXPECT_NEAR(px.width, std::min(768.0f, std::min(usable.w * 1.0f, usable.h * 0.75f)), 1.0);
    EXPECT_NEAR(px.width / px.height, 0.75, 0.01);
    EXPECT_STREQ(SDL_GetWindowTitle(window->handle()), "Glimmer Parlor");
}

TEST(FrameRect, IsTheLargestRectangleOfTheAspectInTheMiddle) {
    struct Case {
        int drawableW, drawableH, aspectW, aspectH;
        SDL_Rect expected;
    };
    for (const Case& c : {Case{768, 1024, 768, 1024, {0, 0, 768, 1024}},   // the window as opened
                          Case{1920, 1080, 768, 1024, {555, 0, 810, 1080}},  // full screen, bars left and right
                          Case{600, 1200, 768, 1024, {0, 200, 600, 800}},    // a tall window, bars above and below
                          Case{537, 716, 768, 1024, {0, 0, 537, 716}},       // rounding keeps a scaled window whole
                          Case{1, 1, 768, 1024, {0, 0, 1, 1}}}) {
        const SDL_Rect r = desktop::frameRectIn(c.drawableW, c.drawableH, c.aspectW, c.aspectH);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.drawableW << "x" << c.drawableH;
    }
}

TEST(FitWithin, ShrinksTheWindowSoThatItsTitleBarStaysOnTheScreen) {
    int w = 768, h = 1024;
    desktop::fitWithin({0, 0, 1366, 768}, {1, 23, 1, 4}, w, h);  // openbox's frame on a laptop screen
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({556, 741}));
    w = 768, h = 1024;
    desktop::fitWithin({0, 0, 2560, 1440}, {1, 23, 1, 4}, w, h);  // room enough: never grown
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({768, 1024}));
}

TEST_F(WindowInput, TheMouseIsFingerZeroWhilePressed) {
    push(mouseMotion(5, 5));  // not pressed: no touch
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouseMotion(30, 40));
    push(mouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    push(mouseMotion(70, 80));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));  // only the left button touches
    ASSERT_TRUE(pumpAndFrame());
    // The window's mouse units are its drawable's pixels here (no high-density scaling).
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{at("began", 0, 10, 20), at("moved", 0, 30, 40),
                                                        at("ended", 0, 50, 60)}));
}

TEST_F(WindowInput, EachFingerKeepsItsOwnIdWhileItIsDown) {
    push(finger(SDL_FINGERDOWN, 901, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 902, 0.25f, 0.5f));
    push(finger(SDL_FINGERMOTION, 901, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 901, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 903, 1.0f, 1.0f));  // takes the id the first finger gave back
    push(finger(SDL_FINGERUP, 902, 0.25f, 0.5f));
    push(finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f));  // never went down: ignored
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(recorder->seen,
              (std::vector<std::string>{atFraction("began", 1, 0.5f, 0.25f), atFraction("began", 2, 0.25f, 0.5f),
                                        atFraction("moved", 1, 0.5f, 0.5f), atFraction("ended", 1, 0.5f, 0.5f),
                                        atFraction("began", 1, 1.0f, 1.0f), atFraction("ended", 2, 0.25f, 0.5f)}));
}

TEST_F(WindowInput, EscapeAndBackspaceAreTheBackKey) {
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // auto-repeat: no second press
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(recorder->seen, std::vector<std::string>{}) << "the back key acts when it comes up";
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_a));
    push(key(SDL_KEYUP, SDLK_a));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    push(key(SDL_KEYUP, SDLK_BACKSPACE));
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"pressed 6", "released 6", "pressed 6", "released 6"}));
}

TEST_F(WindowInput, MinimisingAndRestoringAreBackgroundAndForeground) {
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(lifecycleSeen, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
}

// The window's own calls, as the display server answers them (on a virtual X display in the
// run under tools/xvfb_session.py, on SDL's offscreen driver otherwise).
TEST_F(WindowInput, HidingTheWindowSendsTheGameToTheBackgroundAndShowingBringsItBack) {
    SDL_HideWindow(window->handle());
    ASSERT_TRUE(pumpUntil([&] { return !lifecycleSeen.empty(); }));
    EXPECT_EQ(lifecycleSeen, std::vector<std::string>{"background"});
    SDL_ShowWindow(window->handle());
    ASSERT_TRUE(pumpUntil([&] { return lifecycleSeen.size() >= 2; }));
    EXPECT_EQ(lifecycleSeen.back(), "foreground");
}

TEST_F(WindowInput, F11TogglesFullScreenAndBackToTheWindowsSize) {
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
    const Size windowed = window->frameSize();
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYDOWN, SDLK_F11, true));  // held down: toggles once
    push(key(SDL_KEYUP, SDLK_F11));
    // The screen is square: the frame is the largest 3:4 rectangle on it, in its middle.
    const SDL_Rect expected = desktop::frameRectIn(screen.w, screen.h, 768, 1024);
    ASSERT_TRUE(pumpUntil([&] { return window->drawableSize() == Size(screen.w, screen.h); }))
        << "the window covers the screen";
    EXPECT_TRUE(window->fullScreen());
    EXPECT_EQ(view->getFrameSize(), Size(expected.w, expected.h)) << "the frame follows the full screen";
    EXPECT_EQ(window->frameRect().x, expected.x);

    push(key(SDL_KEYDOWN, SDLK_F11));
    ASSERT_TRUE(pumpUntil([&] { return !window->fullScreen() && view->getFrameSize() == windowed; }))
        << "still " << view->getFrameSize().width << "x" << view->getFrameSize().height;
    EXPECT_FALSE(window->fullScreen());
    // Neither change is the player leaving the game, and F11 is no back key.
    pumpAndFrame();
    for (const std::string& seen : lifecycleSeen) EXPECT_EQ(seen, "foreground") << "full screen sent the game away";
    EXPECT_EQ(recorder->seen, std::vector<std::string>{});
}

TEST_F(WindowInput, AWindowGrownBeyondWhatTheRendererDrawsIsSizedBackAndShowsNothingMeanwhile) {
    SDL_SetWindowSize(window->handle(), 32767, 32767);
    ASSERT_TRUE(pumpAndFrame());  // presents nothing, and asks for the largest size that fits
    ASSERT_TRUE(pumpAndFrame());
    int w = 0, h = 0;
    SDL_GetWindowSize(window->handle(), &w, &h);
    EXPECT_LE(w, 16384);
    EXPECT_LE(h, 16384);
    EXPECT_GT(w, 768);
    SDL_SetWindowSize(window->handle(), 384, 512);
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(view->getFrameSize(), Size(384, 512));
}

TEST_F(WindowInput, AWideWindowShowsTheFrameBetweenBarsAndTouchesBeginOnlyOnIt) {
    SDL_SetWindowSize(window->handle(), 384, 256);
    ASSERT_TRUE(pumpAndFrame());
    // 3:4 in 384 x 256: 192 x 256 from x = 96.
    EXPECT_EQ(view->getFrameSize(), Size(192, 256));
    EXPECT_EQ(window->frameRect().x, 96);
    // The window's centre is the design centre; a press on a bar is no touch, and a touch that
    // began on the frame is followed onto the bars with its point held on the frame's edge.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 128));
    push(mouseMotion(30, 128));
    push(mouseButton(SDL_MOUSEBUTTONUP, 30, 128));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 192, 128));
    push(mouseMotion(380, 300));
    push(mouseButton(SDL_MOUSEBUTTONUP, 2, 128));
    push(finger(SDL_FINGERDOWN, 7, 0.1f, 0.5f));   // on the left bar
    push(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 8, 0.5f, 0.0f));   // the frame's top edge
    push(finger(SDL_FINGERUP, 8, 0.9f, 0.5f));
    ASSERT_TRUE(pumpAndFrame());
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"began 0 (384, 512)", "moved 0 (768, 0)", "ended 0 (0, 512)",
                                                        "began 1 (384, 1024)", "ended 1 (768, 512)"}));

    push(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(window->pumpEvents(lifecycle));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window->pumpEvents(lifecycle));
}

}  // namespace

// Sanitizer builds: this toolchain's LeakSanitizer misreads the dynamic TLS of the GL driver
// loaded at run time and can crash at exit; without tracking __tls_get_addr it scans it as heap.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
// On an X display SDL opens D-Bus, which keeps a buffer that only SDL_Quit hands back; the
// tests leave SDL's video up to the end (see VideoHeld).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
