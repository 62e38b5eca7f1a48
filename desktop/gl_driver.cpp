#include "gl_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace desktop {

namespace {

// The DRI driver's file: the first folder of LIBGL_DRIVERS_PATH, else "dri" beside Mesa's GLX
// library. Mesa's hardware drivers are links to that one file (the loader maps a file once,
// whatever name it is opened by), so llvmpipe's name stands for them all. Empty when not found.
std::string driverFile(void* glx) {
    std::string folder;
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
        folder = path;
        folder = folder.substr(0, folder.find(':'));
    } else {
        char origin[4096] = "";
        if (!glx || dlinfo(glx, RTLD_DI_ORIGIN, origin) != 0) return "";
        folder = std::string(origin) + "/dri";
    }
    const std::string file = folder + "/swrast_dri.so";
    return ::access(file.c_str(), R_OK) == 0 ? file : "";
}

void load() {
    // Mapped for the process: the handles are never closed, as SDL closes its own only when
    // its video ends, which the executable never lets it.
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    const std::string file = driverFile(glx);
    if (!file.empty()) dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

}  // namespace

GlDriverAhead::GlDriverAhead() {
    try {
        worker_ = std::thread(load);
    } catch (const std::system_error&) {
        // No thread: SDL loads the driver itself, as it would have.
    }
}

void GlDriverAhead::wait() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace desktop
