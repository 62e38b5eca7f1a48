// Picture kinds shared by the screens: backgrounds, panels, round and rounded buttons, and
// fitting a drawing into a box.
#pragma once

#include "face.h"

#include <string>
#include <string_view>

namespace artgen {

// The game's colour for a picture: one of a few pastels (pink, violet, aqua, peach, mint,
// gold), the same for pictures of one kind, so that screens and buttons go together.
Colour themeColour(std::string_view name);

// An opaque full-screen background: a soft gradient in the picture's theme colour with bubbles,
// sparkles and a glow in the middle; the name in large letters when name labels are on. JPEG
// when `jpeg`, else PNG.
std::string backgroundPicture(std::string_view name, int width, int height, bool jpeg);

// A panel: a rounded, mostly opaque board with a border (and the name along it when labelled).
std::string panelPicture(std::string_view name, int width, int height);

// A button face filling the canvas: a circle when `round`, else a rounded rectangle, in the
// picture's theme colour with a darker rim. Glyph and label are the caller's.
void buttonFace(cairo_t* cr, std::string_view name, int width, int height, bool round);

// Sets the matrix so that `extent` (y up) fills the box (x, y, w, h) of the picture (pixels,
// y down), keeping its aspect ratio and centring it.
void fitInto(cairo_t* cr, Rect extent, double x, double y, double w, double h);

}  // namespace artgen
