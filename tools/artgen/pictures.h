// Picture kinds shared by the screens: backgrounds, panels, round and rounded buttons, and
// fitting a drawing into a box.
#pragma once

#include "face.h"

#include <string>
#include <string_view>

namespace artgen {

// An opaque full-screen background: a soft gradient in the name's colour with a few bubbles
// and the name in large letters. JPEG when `jpeg`, else PNG.
std::string backgroundPicture(std::string_view name, int width, int height, bool jpeg);

// A panel: a rounded, mostly opaque board with a border and the name along it.
std::string panelPicture(std::string_view name, int width, int height);

// A button face filling the canvas: a circle when `round`, else a rounded rectangle, in the
// name's colour with a darker rim. Glyph and label are the caller's.
void buttonFace(cairo_t* cr, std::string_view name, int width, int height, bool round);

// Sets the matrix so that `extent` (y up) fills the box (x, y, w, h) of the picture (pixels,
// y down), keeping its aspect ratio and centring it.
void fitInto(cairo_t* cr, Rect extent, double x, double y, double w, double h);

}  // namespace artgen
