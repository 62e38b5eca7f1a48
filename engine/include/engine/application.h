// The application object: the game derives from it and the platform calls its hooks.
//
// Start-up as the platform drives it: the native start hook (engine_app_init in engine/jni.h,
// defined by the game) creates the one application object; the platform then calls
// initGLContextAttrs, creates the GL surface, and calls applicationDidFinishLaunching once.
// Background and foreground alternate after that.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    Application();  // registers this object as the application
    virtual ~Application();

    // Launch hook: set up the view and run the first scene. Returns false on failure.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Sets the director's animation interval.
    virtual void setAnimationInterval(float interval);
    // Hands the GL context attributes to the view before the context is created.
    virtual void initGLContextAttrs() {}

    static Application* getInstance();

    // Opens `url` with the system's opener (trace "url open ADDRESS"). Returns whether the
    // opener could be started.
    bool openURL(const std::string& url);

    // Replaces how URLs are opened (the headless runner records instead of opening). The
    // default starts `xdg-open URL` directly, without a shell.
    using UrlOpener = std::function<bool(const std::string&)>;
    static void setUrlOpener(UrlOpener opener);
    // The default opener: starts `xdg-open URL` and does not wait for it, untraced (an opener
    // of the host's own calls it once it has decided to open). False (logged) when it cannot
    // be started.
    static bool openWithSystemOpener(const std::string& url);
};

}  // namespace engine

// The native reset hook a host calls when a run ends: the game defines it and puts its own
// process-wide state back there, the engine's with it (engine::resetEngineState, whose
// contract it keeps). The application object stays.
extern "C" void engine_app_reset();
