// Kept apart from the window's code: Xlib's headers define names (None, Success...) that the
// engine's headers use.
#include "window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace desktop {

// Xlib is the one SDL loaded for its X driver, looked up rather than linked.
bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return true;
    const auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(xlib, "XInternAtom"));
    const auto rootWindow = reinterpret_cast<::Window (*)(Display*)>(dlsym(xlib, "XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                                      unsigned long*, unsigned long*, unsigned char**)>(
        dlsym(xlib, "XGetWindowProperty"));
    const auto xFree = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFree"));
    bool runs = true;
    if (internAtom && rootWindow && getProperty && xFree) {
        Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        runs = check != 0 && getProperty(display, rootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                         &format, &count, &after, &data) == Success && type != 0;
        if (data) xFree(data);
    }
    dlclose(xlib);
    return runs;
}

}  // namespace desktop
