// The device on OpenGL ES 2.0: one small shader program (texture × vertex colour, straight
// alpha), blending as SDL's GL renderer blends, scroll windows as scissor boxes, one streamed
// vertex buffer and index buffer. It draws into the context current on its thread: one it was
// handed (a phone's GLSurfaceView), or one that SDL made for it on a window or a hidden window.
#pragma once

#include <SDL.h>

#include <memory>

#include "device.h"

namespace engine {

// Draws into the default framebuffer of the OpenGL ES 2 (or later) context current on this
// thread, the frame size starting as its viewport. Null (logged) without such a context, or
// when the program cannot be made.
std::unique_ptr<Device> makeGles2DeviceForCurrentContext();
// Makes an OpenGL ES 2 context on `window` (made with SDL_WINDOW_OPENGL and the ES profile
// attributes) and draws into its default framebuffer, presenting by swapping it. The window
// stays the caller's. Null (logged) when no such context can be made.
std::unique_ptr<Device> makeGles2WindowDevice(SDL_Window* window);
// Makes a hidden window with an OpenGL ES 2 context and draws into a framebuffer object of
// `width` × `height`. SDL video must be initialised. Null (logged) when it cannot.
std::unique_ptr<Device> makeGles2OffscreenDevice(int width, int height);

}  // namespace engine
