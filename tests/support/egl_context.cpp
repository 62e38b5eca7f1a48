#include "egl_context.h"

#include <EGL/eglext.h>

#include <cstdio>

namespace testsupport {

namespace {

std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The first configuration with a pbuffer surface and ES 2 of the attributes `depth` and
// `stencil` ask for, RGBA 8888.
bool chooseConfig(EGLDisplay display, int depth, int stencil, EGLConfig& config) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, depth, EGL_STENCIL_SIZE, stencil, EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count == 1;
}

// EGL keeps one display per platform for the whole process, shared by every context on it. It
// is never terminated: that would end every context on it, and unload Mesa's driver, whose own
// allocations a sanitizer build would then report as leaks (as the runner keeps SDL's video).

}  // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a pbuffer needs a positive size, not " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    std::unique_ptr<EglContext> out(new EglContext());
    out->display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (out->display_ == EGL_NO_DISPLAY) {
        error = eglFailure("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
        return nullptr;
    }
    // Initialising an initialised display does nothing.
    EGLint major = 0, minor = 0;
    if (eglInitialize(out->display_, &major, &minor) != EGL_TRUE) {
        error = eglFailure("eglInitialize");
        out->display_ = EGL_NO_DISPLAY;  // nothing to release
        return nullptr;
    }
    EGLConfig config = nullptr;
    if (!chooseConfig(out->display_, 24, 8, config) && !chooseConfig(out->display_, 0, 0, config)) {
        error = "no RGBA 8888 pbuffer configuration with OpenGL ES 2";
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        error = eglFailure("eglBindAPI(EGL_OPENGL_ES_API)");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    out->surface_ = eglCreatePbufferSurface(out->display_, config, surfaceAttributes);
    if (out->surface_ == EGL_NO_SURFACE) {
        error = eglFailure("eglCreatePbufferSurface");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    out->context_ = eglCreateContext(out->display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (out->context_ == EGL_NO_CONTEXT) {
        error = eglFailure("eglCreateContext");
        return nullptr;
    }
    if (eglMakeCurrent(out->display_, out->surface_, out->surface_, out->context_) != EGL_TRUE) {
        error = eglFailure("eglMakeCurrent");
        return nullptr;
    }
    out->width_ = width;
    out->height_ = height;
    return out;
}

EglContext::~EglContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
}

void EglContext::makeCurrent() { eglMakeCurrent(display_, surface_, surface_, context_); }

}  // namespace testsupport
