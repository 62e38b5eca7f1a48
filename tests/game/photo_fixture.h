// Photos in game tests: drawn with one software renderer for the whole program and kept in a
// folder the test names, as photo-1.png, photo-2.png, ... (the headless runner's names).
#pragma once

#include <filesystem>
#include <string>

#include "engine/photo.h"
#include "engine/platform.h"
#include "engine/renderer.h"

namespace gametest {

// Never let go: SDL's video stays up with it, since shutting it down unloads libraries whose
// own allocations then read as leaks to LeakSanitizer. Null when no renderer can be made.
inline engine::Renderer* sharedPhotoRenderer() {
    static engine::Renderer* const renderer = [] {
        engine::platform::preferHeadlessDrivers();
        return engine::Renderer::createOffscreen(768, 1024, "software").release();
    }();
    return renderer;
}

// Photos from now on drawn with that renderer and kept in `folder`; stopPhotos() ends it.
inline void keepPhotosIn(const std::filesystem::path& folder) {
    engine::photo::setRenderer([] { return sharedPhotoRenderer(); });
    engine::photo::setAlbum([folder](std::string_view png, std::string& error) {
        return engine::photo::keepAsNewFile(folder.string(), png, engine::photo::countedName, error);
    });
}
inline void stopPhotos() {
    engine::photo::setRenderer({});
    engine::photo::setAlbum({});
}

}  // namespace gametest
