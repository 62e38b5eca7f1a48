// OpenGL ES 2 contexts that SDL makes for the ES 2 device: on the game's window, or on a hidden
// window for offscreen frames. Everywhere but on a phone, whose host hands its own.
#pragma once

#include <SDL.h>

#include <memory>

#include "device.h"

namespace engine {

// Makes an OpenGL ES 2 context on `window` (made with SDL_WINDOW_OPENGL) and draws onto it,
// presenting by swapping it. The window stays the caller's. Null (logged) when no such context
// can be made.
std::unique_ptr<Device> makeGles2WindowDevice(SDL_Window* window);
// Makes a hidden window with an OpenGL ES 2 context and draws into an offscreen frame of
// `width` × `height`. SDL video must be initialised. Null (logged) when it cannot.
std::unique_ptr<Device> makeGles2OffscreenDevice(int width, int height);

}  // namespace engine
