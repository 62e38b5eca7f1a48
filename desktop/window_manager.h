// Whether anything frames the desktop's windows.
#pragma once

#include <SDL.h>

namespace desktop {

// Whether a window manager runs on `window`'s display: on X one that frames windows names
// itself on the root window (_NET_SUPPORTING_WM_CHECK). True where that cannot be told (other
// video drivers), so that callers wait for a frame as they would with one.
bool windowManagerRuns(SDL_Window* window);

}  // namespace desktop
