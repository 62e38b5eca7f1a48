// Where the desktop keeps the game's photos (engine/photo.h leaves that to the host).
//
// In a window: the user's pictures folder's "Glimmer Parlor/", each photo named by the local
// date and time it was taken. Headless: the data folder's "pictures/", named photo-1.png,
// photo-2.png, ... so that runs of one script name their photos alike and never write into the
// user's home. Either way a name that is taken gives the next one; no file is replaced.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "engine/photo.h"

namespace desktop {

// The user's pictures folder: what `xdg-user-dir PICTURES` prints (run without a shell), unless
// it fails or prints nothing but the home folder (no pictures folder set), else $HOME/Pictures.
// Nothing without either.
std::optional<std::string> picturesFolder();

// The n-th name (from 1) of a photo taken at `when`, by the local time: "2026-12-25 20.31.05.png",
// then "2026-12-25 20.31.05 (2).png", ...
std::string datedPhotoName(std::time_t when, int n);

// The album of a run: headless in `dataFolder`'s "pictures/" with counted names
// (engine::photo::countedName), else in the
// pictures folder's "Glimmer Parlor/" with dated names. Every failure comes back as the reason.
engine::photo::Album photoAlbum(bool headless, const std::string& dataFolder);

}  // namespace desktop
