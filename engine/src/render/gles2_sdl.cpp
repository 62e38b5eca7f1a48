#include "gles2_sdl.h"

#include "engine/log.h"
#include "gles2_device.h"

namespace engine {

namespace {

// The profile and version of the GL contexts SDL makes, saved and put back.
struct GlAttributes {
    int profile = 0, major = 0, minor = 0;
    static GlAttributes current() {
        GlAttributes a;
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &a.profile);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &a.major);
        SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &a.minor);
        return a;
    }
    void apply() const {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    }
};
constexpr GlAttributes kEs2{SDL_GL_CONTEXT_PROFILE_ES, 2, 0};

// An OpenGL ES 2 context on `window`, current; null (logged) when SDL cannot make one.
SDL_GLContext makeEs2Context(SDL_Window* window) {
    const GlAttributes before = GlAttributes::current();
    kEs2.apply();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    before.apply();
    if (!context) log("Cannot make an OpenGL ES 2 context: %s", SDL_GetError());
    return context;
}

// A context SDL made on a window of the caller's, or on a hidden one of its own.
class SdlContext : public Gles2Context {
public:
    SdlContext(SDL_Window* window, bool ownsWindow, SDL_GLContext context)
        : window_(window), ownsWindow_(ownsWindow), context_(context) {}
    ~SdlContext() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        if (ownsWindow_) SDL_DestroyWindow(window_);
    }
    void makeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    bool drawableSize(int* width, int* height) const override {
        if (ownsWindow_) return false;  // a hidden window of 1 x 1: the frame is offscreen
        SDL_GL_GetDrawableSize(window_, width, height);
        return true;
    }
    void swap() override { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_;
    bool ownsWindow_;
    SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<Device> makeGles2WindowDevice(SDL_Window* window) {
    SDL_GLContext context = makeEs2Context(window);
    if (!context) return nullptr;
    // Failing, the device gives the context back.
    return makeGles2Device(std::make_unique<SdlContext>(window, false, context), 0, 0);
}

std::unique_ptr<Device> makeGles2OffscreenDevice(int width, int height) {
    // The window's configuration is chosen when it is made: it must be an ES one already.
    const GlAttributes before = GlAttributes::current();
    kEs2.apply();
    SDL_Window* window = SDL_CreateWindow("glimmerparlor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    before.apply();
    if (!window) {
        log("Cannot make a window for OpenGL ES 2: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = makeEs2Context(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return makeGles2Device(std::make_unique<SdlContext>(window, true, context), width, height);
}

}  // namespace engine
