// Process-level set-up shared by the executable and the tests.
#pragma once

namespace engine::platform {

// Selects SDL's offscreen video driver and dummy audio driver unless the environment already
// names others, so that headless runs need no display and no sound card.
void preferHeadlessDrivers();

}  // namespace engine::platform
