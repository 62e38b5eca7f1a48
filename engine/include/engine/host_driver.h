// The engine as a host drives it: a host that owns the GL surface and the thread (a phone's
// GLSurfaceView renderer, or a desktop JVM with a context of its own) starts the application,
// hands over its surface, runs the frames and passes on the player's touches, the back key and
// the app's pauses, in the order a GLSurfaceView calls its renderer:
//
//   start                once, before any GL work
//   surfaceCreated       a context is current; again each time the context was made anew
//   surfaceChanged       the surface's size, after each surfaceCreated and on every resize
//   drawFrame            every frame
//   touches, backKey, pause, resume   between frames
//
// Threads: start runs on whatever thread sets the host up; every other call on the host's GL
// thread, where the context is current. Work other threads have for the game goes through
// Director::runOnGameThread. A call out of order (a second start, anything but start before a
// surface) does nothing and says so in the log, the first time for each kind of call.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "engine/glview.h"
#include "engine/input_queue.h"

namespace engine {

class Renderer;

class HostDriver {
public:
    static HostDriver& shared();

    struct Setup {
        // Makes the asset source the host names current (files::setSearchPaths, or a phone's
        // asset manager); empty: the search folders stay as they are.
        std::function<void()> selectAssets;
        // The folder of the settings file; none: the user's data folder of `appName`.
        std::optional<std::string> dataFolder;
        std::string appName;
        // The seed of every random source; none: one from the system.
        std::optional<std::uint32_t> seed;
    };
    // The first time: applies `setup` (photos, engine/photo.h, are then drawn with the
    // surface's renderer and kept in the settings' folder's "pictures/"), calls the
    // application's native start hook (engine_app_init) with `env`, then its
    // GL-context-attributes hook. Returns the attributes
    // the application asked for, which the host chooses its GL configuration by. A later call
    // is logged, changes nothing and returns them again. Null is returned, with a log line, when
    // the start hook made no application.
    std::optional<GLContextAttrs> start(JNIEnv* env, const Setup& setup);
    bool started() const { return started_; }

    // A GL context is current on this thread. The first time the view is made (of the context's
    // size), the pictures are decoded ahead and the application's launch hook runs; later, the
    // device objects of the lost context are forgotten and a renderer is made for the new one,
    // which puts every picture on the device again from the texture cache. Without a usable
    // ES 2 context the game runs on undrawn (logged).
    void surfaceCreated();
    // The surface is `width` × `height` pixels: the design space is stretched over it. A size
    // that is not positive is logged and ignored.
    void surfaceChanged(int width, int height);
    // One frame of the game of `seconds` (clamped to [0, Director::kMaxFrameStep], NaN is 0),
    // then the frame drawn into the current context's framebuffer.
    void drawFrame(double seconds);

    // Touch actions, numbered as Android's MotionEvent numbers its masked actions.
    enum class TouchAction { Down = 0, Up = 1, Move = 2, Cancel = 3, PointerDown = 5, PointerUp = 6 };
    // One touch event as a MotionEvent reports it, `pointers` in surface pixels from the top
    // left: on Down and PointerDown only the pointer at `actionIndex` begins, on Up and
    // PointerUp only it ends, on Move every pointer moves, on Cancel every pointer is
    // cancelled. An unknown action or an index outside `pointers` is logged and ignored.
    void touches(int action, int actionIndex, std::span<const TouchPoint> pointers);
    // The back key, pressed and released.
    void backKey();
    // The application goes to the background / comes back (its hooks run once for each change;
    // a pause while paused, or a resume while running, does nothing).
    void pause();
    void resume();

    // The renderer of the current surface, if one could be made (tests).
    Renderer* renderer() const { return renderer_.get(); }
    // Forgets the surface and the renderer without touching GL, and lets start run again
    // (tests; the director and the application are the caller's to reset).
    void reset();

    ~HostDriver();

private:
    HostDriver();
    // Whether a surface exists; if not, logs (once per call kind) that `call` was ignored.
    bool haveSurface(const char* call);

    bool started_ = false;
    bool surface_ = false;
    bool paused_ = false;
    std::unique_ptr<Renderer> renderer_;
    std::set<std::string> reportedEarly_;
};

}  // namespace engine
