// Process-level set-up shared by the executable and the tests.
#pragma once

namespace engine::platform {

// Selects SDL's offscreen video driver and dummy audio driver unless the environment already
// names others, so that headless runs need no display and no sound card.
void preferHeadlessDrivers();

// Opens /dev/null on each of standard input, output and error that is closed, so that the next
// file the process opens cannot take its descriptor (a log would land in it, or a trace's lines
// in the log). Call it first thing in main().
void openClosedStandardStreams();

}  // namespace engine::platform
