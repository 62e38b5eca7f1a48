// An OpenGL ES 2 context without any display, for tests that draw through GL as a phone's
// render thread does: Mesa's surfaceless EGL platform, a pbuffer surface of a given size, and
// an ES 2 context, current on the thread that made it while it lives. Needs no DISPLAY.
#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>

namespace testsupport {

class EglContext {
public:
    // A context with a width × height pbuffer surface (RGBA 8888, with depth 24 and stencil 8
    // when the platform has such a configuration), made current on the calling thread. Null,
    // with the reason in `error`, when EGL or the surfaceless platform cannot give one.
    static std::unique_ptr<EglContext> create(int width, int height, std::string& error);
    // Releases the context from the thread it is current on and destroys surface, context and
    // the display's EGL state.
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context and its surface current on the calling thread (another thread must not
    // hold it current at the same time).
    void makeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EglContext() = default;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0, height_ = 0;
};

}  // namespace testsupport
