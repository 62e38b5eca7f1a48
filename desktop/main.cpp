// The glimmerparlor executable: the game in a window, or headless for tests and QA.
#include "engine/platform.h"
#include "runner.h"

int main(int argc, char** argv) {
    engine::platform::openClosedStandardStreams();
    return desktop::runMain(argc, argv);
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: this toolchain's LeakSanitizer misreads the dynamic TLS of the GL driver
// loaded at run time and can crash at exit. Without tracking __tls_get_addr it scans those
// blocks as the ordinary heap they are, so no leak goes unseen.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
// D-Bus (which SDL opens for the window) keeps a buffer that only SDL_Quit hands back, and the
// runner leaves SDL's video up until the process ends (see holdVideo in runner.cpp). Fontconfig,
// which cairo asks for the dialogs' font, keeps its configuration for the process likewise.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }
#endif
