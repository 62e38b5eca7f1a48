#include "runner.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/glview.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/photo.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "engine/trace.h"
#include "command_player.h"
#include "dialog.h"
#include "gl_driver.h"
#include "grown_up_check.h"
#include "launch_log.h"
#include "options.h"
#include "photos.h"
#include "recording.h"
#include "scene_query.h"
#include "script.h"
#include "step_clock.h"
#include "window.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kStepNs = 1'000'000'000 / 60;  // a frame of real time, to the nanosecond below
// A count of frames no run reaches: as many as the player plays.
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max() / 2;
constexpr int kBadInput = 2;
constexpr int kPlatformFailure = 1;
// The trace line of the game asking its host for the exit pop-up, which a phone's host shows
// and a desktop has no Java host for.
constexpr std::string_view kExitPopCall = "host call showExitPop ()V ";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void complain(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fputc('\n', stderr);
}

// The whole of `path` ("-" is standard input).
bool readScript(const std::string& path, std::string& out, std::string& error) {
    File owned;
    std::FILE* in = stdin;
    if (path != "-") {
        owned.reset(std::fopen(path.c_str(), "rbe"));
        if (!owned) {
            error = "cannot read script " + path + ": " + std::strerror(errno);
            return false;
        }
        in = owned.get();
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        out.append(buffer, n);
        if (out.size() > kMaxScriptBytes) {
            error = "cannot read script " + path + ": it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
            return false;
        }
    }
    if (std::ferror(in)) {
        error = "cannot read script " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A line-buffered file for the log or the trace, so a crash loses no finished line. Like every
// file the runner opens, it is closed on exec: programs the game starts inherit none of them.
File openForWriting(const std::string& path, const std::string& option, std::string& error) {
    File f(std::fopen(path.c_str(), "we"));
    if (!f) {
        error = "cannot write " + option + " " + path + ": " + std::strerror(errno);
        return f;
    }
    std::setvbuf(f.get(), nullptr, _IOLBF, BUFSIZ);
    return f;
}

// X's input method, which SDL opens as its video starts, gets an empty table of compose
// sequences rather than the locale's while this lives (parsing en_US.UTF-8's took a fifth of a
// window's start): the game reads no text, only taps and keys. Programs the game starts later
// get the environment as it was. Changing the environment is safe only while no other thread
// reads it: make this before any worker starts and end it after they are joined.
class NoComposeTable {
public:
    NoComposeTable() {
        if (const char* was = std::getenv("XCOMPOSEFILE")) kept_ = was;
        setenv("XCOMPOSEFILE", "/dev/null", 1);
    }
    ~NoComposeTable() {
        if (kept_) setenv("XCOMPOSEFILE", kept_->c_str(), 1);
        else unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    std::optional<std::string> kept_;
};

// Keeps SDL video, and the GL driver with it when `withGl`, for the rest of the process.
// Renderers and windows come and go, but unloading the GL driver (Mesa) strands its own
// allocations, which a sanitizer build then reports as leaks at exit; so the runner never shuts
// SDL's video down.
bool holdVideo(bool withGl = true) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (withGl) SDL_GL_LoadLibrary(nullptr);  // without GL, renderers fall back to software
    return true;
}

// The window's video: SDL's video and the GL driver, the driver mapped on a worker meanwhile,
// without the compose table. Called before any other thread of the runner starts.
bool holdWindowVideo() {
    const NoComposeTable noComposeTable;
    GlDriverAhead glDriver;  // mapped while SDL's video starts
    const bool held = holdVideo();
    glDriver.wait();  // joined before the environment is put back
    return held;
}

// Mesa's GL driver (llvmpipe, with LLVM) needs room to start: under a smaller limit on the
// process's address space it crashed while starting (seen from 300 MB to 1 GB; 2 GB was enough),
// and SDL's offscreen video driver starts it even for SDL's software renderer.
constexpr rlim_t kLeastAddressSpaceForGl = rlim_t{2} << 30;

bool addressSpaceFitsGl() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= kLeastAddressSpaceForGl;
}

// Writes one line; false when it did not all reach the file (errno says why).
bool writeLine(std::FILE* f, std::string_view line) {
    return std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF &&
           !std::ferror(f);
}

// Where the engine's log lines go: a file (all of them, and the warnings and errors on standard
// error too when `echoWarnings`), or standard error when there is no file.
struct LogOutput {
    File file;
    std::string what = "--log";  // how messages name it
    std::string path;
    bool echoWarnings = false;
};

class Runner : private CommandPlayer {
public:
    Runner(const Options& options, LogOutput log, File trace, File record, File frameTimes)
        : options_(options), log_(std::move(log.file)), logWhat_(std::move(log.what)), logPath_(std::move(log.path)),
          echoWarnings_(log.echoWarnings), trace_(std::move(trace)), record_(std::move(record)),
          frameTimes_(std::move(frameTimes)) {}

    int run(const std::vector<Command>& script) {
        const int launched = launch();
        if (launched != 0) {
            shutDown();
            return launched;
        }
        if (!options_.script) {
            // Without a script a window runs until it is closed; headless has nothing to do.
            while (window_ && !closed_ && !outputFailure_) {
                if (background_) sleepInBackground(kForever);
                else frame();
            }
        }
        if (const auto failure = playCommands(script)) {
            complain(*failure);
            shutDown();
            return kBadInput;
        }
        shutDown();
        if (outputFailure_) {
            complain("glimmerparlor: " + *outputFailure_);
            return kBadInput;
        }
        return 0;
    }

private:
    // Runner time: 0 at the first frame, 1/60 s more for every frame run since. Between frames
    // it is the start of the next frame, the one in which whatever happens now takes effect.
    double time() const { return static_cast<double>(frames_) * kFrame; }
    // The same time to the millisecond, as the trace writes it.
    double timeInMilliseconds() const { return std::round(static_cast<double>(frames_) * 1000.0 / 60.0) / 1000.0; }

    // Start-up in the order the Android host drives it.
    int launch() {
        if (log_) {
            engine::setLogSink([this](std::string_view line) {
                if (!writeLine(log_.get(), line)) outputFailed(logWhat_.c_str(), logPath_);
                if (echoWarnings_ && isWarningOrError(line)) writeLine(stderr, line);
            });
        }
        // A window watches the trace for the host calls it answers itself.
        if (trace_ || !options_.headless) {
            engine::trace::setSink([this](std::string_view line) {
                if (!options_.headless && line.starts_with(kExitPopCall)) exitAsked_ = true;
                if (!trace_) return;
                if (std::fprintf(trace_.get(), "t=%.3f ", time()) < 0 || !writeLine(trace_.get(), line))
                    outputFailed("--trace", options_.traceFile);
            });
        }
        engine::files::setSearchPaths({options_.assets});
        if (options_.dataDir) engine::Store::shared().setFolder(*options_.dataDir);
        else engine::Store::shared().setDefaultLocation("glimmerparlor");
        seed_ = options_.seed ? *options_.seed : std::random_device{}();
        engine::random::setSeed(seed_);
        // Photos are drawn like screenshots and kept beside the settings headless, in the
        // user's pictures in a window (see photos.h).
        engine::photo::setAlbum(photoAlbum(options_.headless, fs::path(engine::Store::shared().file()).parent_path()));
        engine::photo::setRenderer([this] { return window_ ? window_->renderer() : offscreen(); });

        if (options_.headless) {
            screenshotDriver_ = options_.renderer;
            if (screenshotDriver_ != "software" && !addressSpaceFitsGl()) {
                engine::log("The address space is limited to less than %llu MB: screenshots are drawn by SDL's "
                            "software renderer, without GL",
                            static_cast<unsigned long long>(kLeastAddressSpaceForGl >> 20));
                screenshotDriver_ = "software";
            }
            // Drawing without GL, SDL's video driver without any is enough, and loads none (the
            // offscreen one starts Mesa's EGL, which needs room to start).
            if (screenshotDriver_ == "software") setenv("SDL_VIDEODRIVER", "dummy", 0);
            engine::platform::preferHeadlessDrivers();
            // Headless reads no events, so SDL's handlers (which turn SIGINT and SIGTERM into a
            // quit event) would make the run ignore them: keep the default, which ends it.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // Nothing is opened headless: the engine's "url open" trace line is the record.
            engine::Application::setUrlOpener([](const std::string&) { return true; });
            // Headless draws only for screenshots: pictures keep their sizes, not their pixels.
            engine::TextureCache::shared().setKeepsPixels(false);
        } else {
            // Touches and mouse stay apart: no touch events made up from the mouse or back.
            SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
            SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
            // A click that gives a window (the game's or a dialog) the focus counts: SDL drops a
            // press that it reads within 10 ms of the window taking the focus, which is how a
            // click on a dialog just shown, or a window of a loaded machine, can come.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            if (!holdWindowVideo()) {
                complain(std::string("glimmerparlor: cannot start SDL video: ") + SDL_GetError());
                return kPlatformFailure;
            }
            // The game's web links open only once a grown-up has answered a question.
            engine::Application::setUrlOpener([this](const std::string& url) {
                askedUrls_.push_back(url);
                return true;
            });
            questions_ = grownUpQuestionSource(seed_);
            // With no display SDL quietly falls back to a driver without a screen: a window
            // nobody can see is a failure unless the environment asked for that driver.
            const std::string driver = SDL_GetCurrentVideoDriver();
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
                complain("glimmerparlor: no display to open a window on (use --headless)");
                return kPlatformFailure;
            }
        }

        engine_app_init(nullptr);
        engine::Application* app = engine::Application::getInstance();
        if (!app) {
            complain("glimmerparlor: the game's start hook created no application");
            return kPlatformFailure;
        }
        app->initGLContextAttrs();

        engine::Size frameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
        if (!options_.headless) {
            std::string error;
            window_ = Window::open(options_.width, options_.height, error);
            if (!window_) {
                complain("glimmerparlor: " + error);
                return kPlatformFailure;
            }
            frameSize = window_->frameSize();
            routeAlsaMessagesToTheLog();
        }
        engine::Director::getInstance()->setOpenGLView(engine::GLView::createWithFrame("glimmerparlor", frameSize));
        if (record_) {
            recording_.emplace(
                [this](std::string_view line) {
                    if (!writeLine(record_.get(), line)) outputFailed("--record", options_.recordFile);
                },
                seed_, frameSize);
        }

        if (!app->applicationDidFinishLaunching()) {
            complain("glimmerparlor: the game failed to launch");
            return kPlatformFailure;
        }
        return 0;
    }

    // Lets go of everything the run made; SDL's video stays for the process (see holdVideo).
    void shutDown() {
        if (recording_) recording_->finish(frames_);
        recording_.reset();
        if (record_ && std::fclose(record_.release()) != 0) outputFailed("--record", options_.recordFile);
        // No worker is left reading or decoding once the run is over.
        engine::TextureCache::shared().stopPreloading();
        offscreen_.reset();
        window_.reset();
        // The game's and the engine's state: the scenes, the sound device, the photo album and
        // renderer, the log and trace sinks that write into the files closed below.
        engine_app_reset();
        if (trace_ && std::fclose(trace_.release()) != 0) outputFailed("--trace", options_.traceFile);
        if (frameTimes_ && std::fclose(frameTimes_.release()) != 0)
            outputFailed("--frame-times", options_.frameTimesFile);
        if (log_ && std::fclose(log_.release()) != 0) outputFailed(logWhat_.c_str(), logPath_);
    }

    // Remembers the first failed write of the log or the trace: the run stops after the
    // command it happened in and ends with status 2.
    void outputFailed(const char* what, const std::optional<std::string>& path) {
        if (!outputFailure_)
            outputFailure_ = std::string("cannot write ") + what + " " + path.value_or("") + ": " + std::strerror(errno);
    }

    engine::Size designSize() const { return engine::Director::getInstance()->getWinSize(); }
    engine::GLView* view() const { return engine::Director::getInstance()->getOpenGLView(); }

    // One frame of 1/60 s. In a window it waits until real time has a whole step for it, takes
    // the player's input that arrived meanwhile into this frame, and shows the picture unless
    // the game is behind and the next step is due already, or is in the background.
    void frame() override {
        if (window_) {
            waitForStep();
            if (!window_->pumpEvents(lifecycle())) {
                closed_ = true;
                return;
            }
        }
        const std::int64_t start = realNanoseconds();
        const double at = time();
        engine::Director* director = engine::Director::getInstance();
        director->mainLoop(kFrame);
        ++frames_;
        bool drawn = false;
        if (window_) {
            stepClock_.advance(realNanoseconds());
            if (!stepClock_.due() && !background_) {
                window_->present(director->drawList(), designSize());
                drawn = true;
                if (window_->presented() == 1) {
                    logFirstFrameShown();
                    // The sound device opens on a worker, off the first frame's path (a failed
                    // open takes a tenth of a second to close again), and only once that frame
                    // is shown: loading the mixer and the decoders, and decoding every sound,
                    // beside the window's start slowed it by a third. Music the game starts
                    // meanwhile plays once the device is there. On failure the audio engine
                    // logs why and keeps its state: the game runs silent.
                    engine::AudioEngine::shared().openDeviceAhead();
                }
            }
        }
        if (frameTimes_) writeFrameTime(at, static_cast<double>(realNanoseconds() - start) / 1e6, drawn);
        if (window_) answerHostRequests();
    }

    // One line of --frame-times: "t=0.017 3.412 ms drawn" (or "undrawn").
    void writeFrameTime(double at, double milliseconds, bool drawn) {
        if (std::fprintf(frameTimes_.get(), "t=%.3f %.3f ms %s\n", at, milliseconds, drawn ? "drawn" : "undrawn") < 0)
            outputFailed("--frame-times", options_.frameTimesFile);
    }

    // When the window first showed a frame, on the clock start-up is measured by (the bench
    // compares it with the time it started the process).
    static void logFirstFrameShown() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        engine::log("The first frame was shown at %lld.%06ld s of the monotonic clock", static_cast<long long>(now.tv_sec),
                    now.tv_nsec / 1000);
    }

    // What the game asked of its host in the frame just run and a desktop answers with a dialog
    // of its own: leaving the game (a phone's exit pop-up), opening a web page (after the
    // grown-up check). The game runs no frame meanwhile, and nothing in the dialogs is recorded:
    // a recorded session replays without them.
    void answerHostRequests() {
        if (exitAsked_) {
            exitAsked_ = false;
            if (ask({"Leave the game?", "Leave the game?", {"Stay", "Leave"}}) == 1) closed_ = true;
        }
        const std::vector<std::string> urls = std::move(askedUrls_);
        askedUrls_.clear();
        for (const std::string& url : urls) {
            if (closed_) break;
            const GrownUpQuestion question = nextGrownUpQuestion(questions_);
            if (ask(question.dialog()) == question.right) engine::Application::openWithSystemOpener(url);
        }
    }

    // Shows a dialog over the window until it is answered (the button's index) or closed; the
    // window is drawn meanwhile and still minimises, hides and resizes, and closing it ends the
    // dialog and the game. Touches and keys on it meanwhile are dropped. A full-screen window
    // leaves full screen for the while, since window managers keep full-screen windows above
    // every other, their dialogs too.
    std::optional<int> ask(const DialogContent& content) {
        engine::Director* director = engine::Director::getInstance();
        const bool fullScreen = window_->fullScreen();
        window_->setFullScreen(false);
        const auto answer = askInDialog(
            content, window_->handle(), [&] { window_->present(director->drawList(), designSize()); },
            [this](const SDL_Event& e) {
                const bool open = e.type == SDL_WINDOWEVENT ? window_->handleEvent(e, lifecycle()) : e.type != SDL_QUIT;
                closed_ = closed_ || !open;
                return open;
            });
        if (!closed_) window_->setFullScreen(fullScreen);
        window_->syncFrame();  // the window may have been resized meanwhile
        return answer;
    }

    // Where the window hands what the player does.
    Window::Lifecycle lifecycle() {
        return {[this] { background(); }, [this] { foreground(); },
                [this](TouchPhase phase, int id, Vec2 point) { touch(phase, id, point); }, [this] { backKey(); }};
    }

    // `n` frames; in a window in the background, as many at a time as it slept through.
    void frames(std::int64_t n) override {
        for (std::int64_t i = 0; i < n && !closed_;) i += window_ && background_ ? sleepInBackground(n - i) : (frame(), 1);
    }

    // A window in the background draws nothing and sleeps until an event comes or `most`
    // frames of real time have passed, then runs the frames it slept through, undrawn: runner
    // time, and the waits of a recording, go on as if they had been drawn. Returns how many
    // frames ran (at most `most`, and 0 when the event came first).
    std::int64_t sleepInBackground(std::int64_t most) {
        int timeoutMs = -1;  // no end but an event
        if (most < kForever) {
            const std::int64_t untilNs = stepClock_.untilDueNs() + (most - 1) * kStepNs;
            timeoutMs = static_cast<int>(std::min<std::int64_t>((untilNs + 999'999) / 1'000'000, 1 << 30));
        }
        SDL_WaitEventTimeout(nullptr, timeoutMs);
        const std::int64_t due = std::min(most, stepClock_.takeAll(realNanoseconds()));
        engine::Director* director = engine::Director::getInstance();
        for (std::int64_t i = 0; i < due; ++i) {
            const double at = time();
            const std::int64_t start = realNanoseconds();
            director->mainLoop(kFrame);
            ++frames_;
            ++backgroundFrames_;
            if (frameTimes_) writeFrameTime(at, static_cast<double>(realNanoseconds() - start) / 1e6, false);
        }
        if (!window_->pumpEvents(lifecycle())) closed_ = true;
        return due;
    }

    // The processor time the process has used, every thread's, in milliseconds.
    static double processorMilliseconds() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    }

    static std::int64_t realNanoseconds() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Sleeps until the window's clock has a whole step due, and takes it.
    void waitForStep() {
        stepClock_.advance(realNanoseconds());
        while (!stepClock_.due()) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(stepClock_.untilDueNs()));
            stepClock_.advance(realNanoseconds());
        }
        stepClock_.take();
    }

    bool closed() const override { return closed_; }
    bool stopped() const override { return closed_ || outputFailure_; }

    // Everything the player or the script does reaches the game through the functions below,
    // which record it for the frame it goes into.
    void background() override {
        if (background_) return;
        background_ = true;
        backgroundFrames_ = 0;
        presentedBefore_ = window_ ? window_->presented() : 0;
        processorBefore_ = processorMilliseconds();
        if (recording_) recording_->background(frames_);
        CommandPlayer::background();
    }

    void foreground() override {
        if (!background_) return;
        background_ = false;
        if (window_) {
            engine::log("Back from the background after %llu frames, %llu of them drawn, %.1f ms of processor time",
                        static_cast<unsigned long long>(backgroundFrames_),
                        static_cast<unsigned long long>(window_->presented() - presentedBefore_),
                        processorMilliseconds() - processorBefore_);
            stepClock_.restart();  // the first frame back is drawn at once
        }
        if (recording_) recording_->foreground(frames_);
        CommandPlayer::foreground();
    }

    void touch(TouchPhase phase, int id, Vec2 point) override {
        engine::GLView* v = view();
        if (!v) return;
        if (recording_) recording_->touch(frames_, phase, id, point, v->getFrameSize());
        CommandPlayer::touch(phase, id, point);
    }

    void backKey() override {
        if (!view()) return;
        if (recording_) recording_->backKey(frames_);
        CommandPlayer::backKey();
    }

    void resetViewScale(float ratio) override {
        if (recording_) recording_->resetViewScale(frames_, ratio);
        CommandPlayer::resetViewScale(ratio);
    }

    void saveShareCallback() override {
        if (recording_) recording_->saveShareCallback(frames_);
        CommandPlayer::saveShareCallback();
    }

    // Headless rasterises only for screenshots and photos, into a renderer made at the first.
    engine::Renderer* offscreen() {
        if (!offscreen_ && holdVideo(screenshotDriver_ != "software")) {
            offscreen_ = engine::Renderer::createOffscreen(options_.width, options_.height, screenshotDriver_);
            // Screenshots come now and then: a picture not in the last two stays no longer.
            if (offscreen_) offscreen_->setIdleRendersBeforeEviction(2);
        }
        return offscreen_.get();
    }

    // Screenshots and dumps are written whole or not at all (see files::writeWholeFile), not
    // synced: a run makes them again.
    std::optional<std::string> screenshot(const std::string& path) override {
        auto failure = writeScreenshot(path);
        if (!failure && recording_) recording_->output(frames_, "screenshot", path);
        return failure;
    }

    std::optional<std::string> writeScreenshot(const std::string& path) {
        const engine::DrawList& list = engine::Director::getInstance()->drawList();
        std::string error;
        if (window_) {
            if (!window_->saveScreenshot(list, designSize(), path, &error)) return "cannot write " + path + ": " + error;
            return std::nullopt;
        }
        if (!offscreen()) return std::string("cannot make an offscreen renderer");
        offscreen_->render(list, designSize());
        const bool saved = offscreen_->saveScreenshot(path, &error);
        // A screenshot's encoding ran on threads of their own, each leaving what it freed in a
        // heap of its own: given back now, so that hours of screenshots do not make the process
        // grow.
        ::malloc_trim(0);
        if (!saved) return "cannot write " + path + ": " + error;
        return std::nullopt;
    }

    std::optional<std::string> dump(const std::string& path) override {
        const std::string text = dumpGame(timeInMilliseconds()).dump(2) + "\n";
        if (std::string error; !engine::files::writeWholeFile(path, text, &error, engine::files::Sync::No))
            return "cannot write " + path + ": " + error;
        if (recording_) recording_->output(frames_, "dump", path);
        return std::nullopt;
    }

    const Options& options_;
    File log_;
    std::string logWhat_;
    std::string logPath_;
    bool echoWarnings_;
    File trace_;
    File record_;
    File frameTimes_;
    std::optional<Recording> recording_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<engine::Renderer> offscreen_;
    std::string screenshotDriver_;  // what draws headless screenshots (see launch)
    std::optional<std::string> outputFailure_;
    std::uint64_t frames_ = 0;
    bool background_ = false;
    std::uint64_t backgroundFrames_ = 0;  // frames run since the window went to the background
    std::uint64_t presentedBefore_ = 0;   // the window's presents when it went there
    double processorBefore_ = 0;          // and the processor time used by then
    bool closed_ = false;
    bool exitAsked_ = false;              // the game asked for the exit pop-up in this frame
    std::vector<std::string> askedUrls_;  // and for these web pages
    std::mt19937 questions_;              // the grown-up check's
    std::uint32_t seed_ = 0;  // the seed actually used
    // 1/60 s steps; a stall beyond the director's longest step is forgotten.
    StepClock stepClock_{60, static_cast<std::int64_t>(engine::Director::kMaxFrameStep * 1e9)};
};

}  // namespace

namespace {

// The art set an installed game carries beside its prefix (PREFIX/share/glimmerparlor/assets
// for PREFIX/bin/glimmerparlor), wherever the prefix was moved; a game run from its build
// folder has none there and uses the build's generated set.
std::string defaultAssetFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "glimmerparlor" / "assets";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return GLIMMER_ASSET_DIR;
}

}  // namespace

int runMain(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args, defaultAssetFolder());
    if (!parsed.error.empty()) {
        complain("glimmerparlor: " + parsed.error + "\nTry 'glimmerparlor --help'.");
        return kBadInput;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }

    std::vector<Command> script;
    if (o.script) {
        std::string text, error;
        if (!readScript(*o.script, text, error)) {
            complain("glimmerparlor: " + error);
            return kBadInput;
        }
        ParsedScript p = parseScript(text);
        if (!p.error.empty()) {
            complain(p.error);
            return kBadInput;
        }
        script = std::move(p.commands);
    }

    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        complain("glimmerparlor: no asset folder " + o.assets +
                 (o.assets == GLIMMER_ASSET_DIR ? " (build the art set, or pass --assets DIR)" : ""));
        return kBadInput;
    }
    if (o.dataDir && fs::exists(*o.dataDir, ec) && !fs::is_directory(*o.dataDir, ec)) {
        complain("glimmerparlor: --data-dir " + *o.dataDir + " is not a folder");
        return kBadInput;
    }

    std::string error;
    File record;
    if (o.recordFile && !(record = openForWriting(*o.recordFile, "--record", error))) {
        complain("glimmerparlor: " + error);
        return kBadInput;
    }
    LogOutput log;
    if (o.logFile && *o.logFile != "-") {
        log.path = *o.logFile;
        if (!(log.file = openForWriting(log.path, "--log", error))) {
            complain("glimmerparlor: " + error);
            return kBadInput;
        }
    } else if (!o.logFile && !o.headless) {
        // A window's diagnostics are for its developers: they go to a file, and the terminal
        // shows only what a user must act on.
        const auto folder = launchLogFolder();
        if (!folder) error = "no folder for the log (neither XDG_STATE_HOME nor HOME is set)";
        const auto path = folder ? newLaunchLog(*folder, error) : std::nullopt;
        log.what = "the log";
        if (path) log.path = path->string();
        if (path && (log.file = openForWriting(log.path, log.what, error))) log.echoWarnings = true;
        else complain("glimmerparlor: " + error + "; the log goes to standard error");
    }
    File trace;
    if (o.traceFile && !(trace = openForWriting(*o.traceFile, "--trace", error))) {
        complain("glimmerparlor: " + error);
        return kBadInput;
    }
    File frameTimes;
    if (o.frameTimesFile && !(frameTimes = openForWriting(*o.frameTimesFile, "--frame-times", error))) {
        complain("glimmerparlor: " + error);
        return kBadInput;
    }
    return Runner(o, std::move(log), std::move(trace), std::move(record), std::move(frameTimes)).run(script);
}

}  // namespace desktop
