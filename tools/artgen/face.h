// One face for the whole game. The makeup character, the spa character and the small
// dress-up head are the same face at different places and sizes, so that every makeup picture
// sits on the eyes, cheeks and lips of whichever face it is laid on.
//
// Face units: origin midway between the eye centres, y up; the eyes are at (-105, 0) and
// (105, 0), the lips at (0, -165), the chin at y -260, the top of the head at y 210. The chin sits
// high enough that the makeup screen shows a strip of neck, and the necklace on it, above its
// bottom panel.
#pragma once

#include "canvas.h"

namespace artgen {

struct Point {
    double x = 0, y = 0;
};

// A rectangle with y up: left, bottom, right, top.
struct Rect {
    double l = 0, b = 0, r = 0, t = 0;
};

// Where face units land in a scene: face point f is drawn at (ox + s * f.x, oy + s * f.y).
struct Frame {
    double ox = 0, oy = 0, s = 1;
    Point at(Point f) const { return {ox + s * f.x, oy + s * f.y}; }
    Rect at(Rect f) const { return {ox + s * f.l, oy + s * f.b, ox + s * f.r, oy + s * f.t}; }
};

// Makeup screen: every layer is a sprite centred at a design position (y up).
constexpr Frame kMakeupFace{376, 537, 1.0};
// Spa: in the character picture's own space (origin its lower-left corner).
constexpr Frame kSpaFace{408, 538, 1.0};
// Dress-up: the makeup pictures are drawn there at 0.22 of their size around (358, 809).
constexpr Frame kDressFace{358, 809, 0.22};

// A picture meant to be drawn centred at `centre` of a scene (y up), just big enough to hold
// `extent` plus a margin. Its cairo matrix is set to the scene's coordinates, y up.
Canvas sceneCanvas(Point centre, Rect extent, double margin = 6);
// Multiplies the matrix so that drawing continues in face units.
void enterFace(cairo_t* cr, const Frame& frame);
// Maps the rectangle (y up, current units) onto the picture and writes the name there.
void labelIn(cairo_t* cr, std::string_view name, Rect where, double maxSize = 40);

Colour skinColour();

// Face parts, drawn in face units. `item` picks one of the variants of a category (1 to 10);
// `tint` is the item's colour.
// Holes: see-through openings for the eye layers beneath; Whites: blank eyes; Open: with irises.
enum class Eyes { Holes, Whites, Open };
void drawHead(cairo_t* cr, Eyes eyes, bool neck);     // skin, ears, nose, mouth line
// Adds the face's outline (an ellipse from the chin to the top of the head) to the path.
void faceOutline(cairo_t* cr);
void drawEyeWhites(cairo_t* cr);
void drawIrises(cairo_t* cr, Colour tint);
void drawBrows(cairo_t* cr, Colour tint, double width);
void drawHair(cairo_t* cr, int item, Colour tint);
void drawEyeshadow(cairo_t* cr, int item, Colour tint);
void drawLashes(cairo_t* cr, int item, Colour tint);
void drawBlush(cairo_t* cr, int item, Colour tint);
void drawLips(cairo_t* cr, int item, Colour tint);
void drawEarrings(cairo_t* cr, int item, Colour tint);
void drawNecklace(cairo_t* cr, int item, Colour tint);
void drawHeadwear(cairo_t* cr, int item, Colour tint);

// How far each part reaches, in face units (for sizing pictures and thumbnails).
Rect hairExtent(int item);
constexpr Rect kHeadExtent{-235, -420, 235, 215};
constexpr Rect kEyeExtent{-160, -30, 160, 30};
constexpr Rect kShadowExtent{-165, -5, 165, 48};
constexpr Rect kLashExtent{-168, -6, 168, 50};
constexpr Rect kBrowExtent{-165, 35, 165, 75};
constexpr Rect kBlushExtent{-175, -115, 175, -45};
constexpr Rect kLipsExtent{-62, -192, 62, -138};
constexpr Rect kEarringExtent{-240, -250, 240, -105};
constexpr Rect kNecklaceExtent{-80, -322, 80, -250};
constexpr Rect kHeadwearExtent{-125, 195, 125, 320};

// The colour of item `item` of a category (1 to 9 makeup, 11 to 14 the dress-up panels), from
// the category's own palette; the items of one category get clearly different colours.
Colour itemColour(int category, int item, int count = 10);

}  // namespace artgen
