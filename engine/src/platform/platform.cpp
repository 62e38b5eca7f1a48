#include "engine/platform.h"

#include <cstdlib>

namespace engine::platform {

void preferHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace engine::platform
