// The device on OpenGL ES 2.0: one small shader program (texture × vertex colour, straight
// alpha), blending as SDL's GL renderer blends, scroll windows as scissor boxes, one streamed
// vertex buffer and index buffer. It draws into the context current on its thread: one it was
// handed (a phone's GLSurfaceView), or one made for it (gles2_sdl.h: SDL's, on a window or a
// hidden window).
#pragma once

#include <memory>

#include "device.h"

namespace engine {

// A GL context made for a device, which the device owns: made current when the device works,
// given back when it goes (after the device's own objects).
class Gles2Context {
public:
    virtual ~Gles2Context() = default;
    virtual void makeCurrent() = 0;
    // The size of the surface it draws on, in pixels; false when it has none of its own that
    // tells (a hidden window's, which only holds an offscreen frame).
    virtual bool drawableSize(int* width, int* height) const = 0;
    // Shows the surface's frame.
    virtual void swap() = 0;
};

// Draws onto the surface of the OpenGL ES 2 (or later) context current on this thread, the
// frame size starting as its viewport. Null (logged) without such a context, or when the program
// cannot be made.
std::unique_ptr<Device> makeGles2DeviceForCurrentContext();
// Draws in `context` onto its surface, or, with a positive `targetWidth` × `targetHeight`, into
// an offscreen frame of that size only. Null (logged) when that cannot be set up.
std::unique_ptr<Device> makeGles2Device(std::unique_ptr<Gles2Context> context, int targetWidth, int targetHeight);

}  // namespace engine
