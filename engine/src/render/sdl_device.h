// The device on SDL2's renderer: any SDL render driver, into a window or into a render target
// of a hidden window of its own.
#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

#include "device.h"

namespace engine {

// Keeps SDL video initialised while it lives.
class SdlVideo {
public:
    // False (with SDL's reason in the log) when SDL video cannot be initialised.
    bool hold();
    ~SdlVideo();

private:
    bool held_ = false;
};

// A device on an SDL renderer for `window` (accelerated if possible, else software); the window
// stays the caller's. Null (logged) when none can be made.
std::unique_ptr<Device> makeSdlWindowDevice(SDL_Window* window);
// A device of SDL's render driver `driver` drawing into a `width` × `height` render target of a
// hidden window it owns. SDL video must be initialised. Null (logged) when it cannot be made.
std::unique_ptr<Device> makeSdlOffscreenDevice(int width, int height, std::string_view driver);

}  // namespace engine
