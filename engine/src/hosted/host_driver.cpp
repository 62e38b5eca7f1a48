/*
 * Carries a host's surface, frame, touch and life-cycle calls into the engine, through one shared
 * driver. A host calls start first, then surfaceCreated, surfaceChanged and drawFrame; calls that
 * need a surface and come too early are logged once per name and dropped. The flags started_,
 * surface_ and paused_ decide which calls take effect, and surface_ becomes true only after
 * started_. The renderer may be replaced, or be missing, while the application lives on, so game
 * logic keeps running without drawing.
 */
#include "engine/host_driver.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/photo.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/store.h"
#include "engine/texture.h"

#include "../platform/state_reset.h"

namespace engine {

namespace {

// The view the host's surface shows; the application keeps it (it makes its own only where
// none exists).
constexpr const char* kViewName = "host";

GLView* view() { return Director::getInstance()->getOpenGLView(); }

}  // namespace

HostDriver& HostDriver::shared() {
    static HostDriver driver;
    return driver;
}

namespace {
// Hands StateReset a call that puts the shared driver back to its state before start, so that a
// game can be started again in the same process.
const StateReset kResetHostDriver(StateReset::Stage::State, [] { HostDriver::shared().reset(); });
}  // namespace

HostDriver::HostDriver() = default;
HostDriver::~HostDriver() = default;

// The steps depend on their order: assets, settings location and random seed are all in place
// before engine_app_init runs the game's own code.
std::optional<GLContextAttrs> HostDriver::start(JNIEnv* env, const Setup& setup) {
    if (started_) {
        log("host: the game has started already; this start changes nothing");
        return GLView::getGLContextAttrs();
    }
    if (setup.selectAssets) setup.selectAssets();
    // Must come before setAlbum below, which copies the settings path once; a location chosen
    // later would not move the album.
    if (setup.dataFolder) Store::shared().setFolder(*setup.dataFolder);
    else Store::shared().setDefaultLocation(setup.appName);
    // Photos are drawn with the surface's renderer and kept beside the settings, in the app's
    // own folder, where its host shares them from.
    photo::setRenderer([this] { return renderer_.get(); });
    // The album is a sibling of the settings file: settings at "a/b/settings" put the pictures in
    // "a/b/pictures". An empty settings path fails the save with an error text instead of writing
    // relative to the working directory.
    photo::setAlbum([settings = Store::shared().file()](std::string_view png, std::string& error) {
        if (settings.empty()) {
            error = "there is no data folder";
            return std::optional<std::string>();
        }
        const std::string pictures = std::filesystem::path(settings).parent_path() / "pictures";
        return photo::keepAsNewFile(pictures, png, photo::countedName, error);
    });
    random::setSeed(setup.seed ? *setup.seed : std::random_device{}());

    engine_app_init(env);
    Application* app = Application::getInstance();
    if (!app) {
        log("host: the game's start hook made no application");
        // started_ is still false here, so the host may call start again.
        return std::nullopt;
    }
    started_ = true;
    // Runs before the attributes are read, so the value returned includes what the application
    // sets here.
    app->initGLContextAttrs();
    return GLView::getGLContextAttrs();
}

// Guards the calls that need a surface. The set insert succeeds only for a name not seen since the
// last reset, so a host that draws 60 frames too early gets one log line, not 60.
bool HostDriver::haveSurface(const char* call) {
    if (surface_) return true;
    if (reportedEarly_.insert(call).second)
        log("host: %s before the game has a surface (%s); ignored", call,
            started_ ? "surfaceCreated has not come yet" : "start has not come yet");
    return false;
}

void HostDriver::surfaceCreated() {
    if (!started_) {
        // Called for its log line alone: without a start there is no surface either.
        haveSurface("surfaceCreated");
        return;
    }
    if (renderer_) {
        // The context the device objects lived in is gone: its names may already be the new
        // context's, so nothing of it is deleted.
        renderer_->abandonDevice();
        renderer_.reset();
    }
    renderer_ = Renderer::createForCurrentContext();
    if (!renderer_) log("host: cannot draw into this surface; the game runs on without drawing");
    // A later surface replaces the renderer and stops here; the view and the running game are
    // kept, and the application is not launched twice.
    if (surface_) return;

    surface_ = true;
    // Its frame size comes with surfaceChanged, which a host calls before the first frame.
    if (!view()) Director::getInstance()->setOpenGLView(GLView::create(kViewName));
    // The host draws every frame: the art set is decoded ahead on a worker thread and put on the
    // device a little each frame, so that no screen's first frame waits for its pictures.
    TextureCache::shared().preloadSearchFolders();
    // Comes last, so the application finds a view and, where one could be made, a renderer. A
    // failed launch is only logged: surface_ stays true and later frames still run.
    if (!Application::getInstance()->applicationDidFinishLaunching()) log("host: the game failed to launch");
}

void HostDriver::surfaceChanged(int width, int height) {
    if (!haveSurface("surfaceChanged")) return;
    if (width <= 0 || height <= 0) {
        log("host: a surface of %dx%d pixels cannot be drawn; ignored", width, height);
        return;
    }
    // The view needs the size even when there is no renderer, since the game goes on without
    // drawing.
    if (GLView* v = view()) v->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    if (renderer_) renderer_->setFrameSize(width, height);
}

void HostDriver::drawFrame(double seconds) {
    if (!haveSurface("drawFrame")) return;
    // NaN is handled apart because std::clamp would hand it back unchanged. A negative time
    // becomes 0, and a long gap is cut to kMaxFrameStep.
    const double step = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, Director::kMaxFrameStep);
    Director* director = Director::getInstance();
    director->mainLoop(step);
    if (!renderer_) return;
    // Follows mainLoop so that the draw list is the one this step leaves behind; the upload ahead
    // comes after the frame's own drawing.
    renderer_->render(director->drawList(), director->getWinSize());
    renderer_->uploadAhead(Renderer::kUploadAheadMilliseconds);
}

// Down and up actions concern the one pointer at actionIndex, while move and cancel concern all of
// them. With two pointers, PointerDown and index 1, just the second is sent as Began; a Move sends
// both.
void HostDriver::touches(int action, int actionIndex, std::span<const TouchPoint> pointers) {
    if (!haveSurface("touches") || !view()) return;
    const bool onePointer = action == static_cast<int>(TouchAction::Down) ||
                            action == static_cast<int>(TouchAction::PointerDown) ||
                            action == static_cast<int>(TouchAction::Up) ||
                            action == static_cast<int>(TouchAction::PointerUp);
    if (onePointer) {
        if (actionIndex < 0 || static_cast<std::size_t>(actionIndex) >= pointers.size()) {
            log("host: touch action %d names pointer %d of %zu; ignored", action, actionIndex, pointers.size());
            return;
        }
        const bool down = action == static_cast<int>(TouchAction::Down) ||
                          action == static_cast<int>(TouchAction::PointerDown);
        view()->handleTouches(down ? TouchPhase::Began : TouchPhase::Ended,
                              {pointers[static_cast<std::size_t>(actionIndex)]});
        return;
    }
    if (action == static_cast<int>(TouchAction::Move) || action == static_cast<int>(TouchAction::Cancel)) {
        view()->handleTouches(action == static_cast<int>(TouchAction::Move) ? TouchPhase::Moved : TouchPhase::Cancelled,
                              std::vector<TouchPoint>(pointers.begin(), pointers.end()));
        return;
    }
    log("host: unknown touch action %d; ignored", action);
}

void HostDriver::backKey() {
    if (!haveSurface("backKey") || !view()) return;
    // The host reports one event for the key, so the press and the release are sent together.
    view()->handleKey(KeyCode::Back, true);
    view()->handleKey(KeyCode::Back, false);
}

void HostDriver::pause() {
    // Repeated pauses reach the application once, and a resume without a pause before it is
    // dropped, so the two application calls strictly alternate.
    if (!haveSurface("pause") || paused_) return;
    paused_ = true;
    Application::getInstance()->applicationDidEnterBackground();
}

void HostDriver::resume() {
    if (!haveSurface("resume") || !paused_) return;
    paused_ = false;
    Application::getInstance()->applicationWillEnterForeground();
}

void HostDriver::reset() {
    // The renderer callback reads renderer_ through this driver, so both photo callbacks are
    // removed before the renderer goes.
    photo::setRenderer({});
    photo::setAlbum({});
    if (renderer_) renderer_->abandonDevice();
    renderer_.reset();
    started_ = surface_ = paused_ = false;
    reportedEarly_.clear();
}

}  // namespace engine
