// Painting helpers of the placeholder art generator: an ARGB canvas with PNG and JPEG output,
// colour helpers, a few shapes, lettering, and name labels that fit the space they are given.
#pragma once

#include "scatter.h"

#include <cairo.h>

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace artgen {

constexpr double kPi = std::numbers::pi;

struct Colour {
    double r = 0, g = 0, b = 0;  // 0..1
};

// A colour of the given hue (degrees), saturation and value (0..1).
Colour hsv(double hue, double saturation, double value);
// Blends a towards b: t = 0 gives a, t = 1 gives b.
Colour mix(Colour a, Colour b, double t);
inline Colour lighter(Colour c, double t) { return mix(c, {1, 1, 1}, t); }
inline Colour darker(Colour c, double t) { return mix(c, {0, 0, 0}, t); }

void setColour(cairo_t* cr, Colour c, double alpha = 1.0);
// Sets the source to a gradient from `top` at y0 to `bottom` at y1 (user space), even in x.
void setVerticalGradient(cairo_t* cr, double y0, Colour top, double y1, Colour bottom);

// An ARGB picture being painted. Cairo's own coordinates: pixels, origin top-left, y down.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&&) = delete;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The picture as PNG bytes (straight alpha, no timestamps). Empty if cairo failed.
    std::string png() const;
    // The picture as baseline JPEG bytes; alpha is dropped, so paint it opaque.
    std::string jpeg(int quality) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    int width_;
    int height_;
};

// Path helpers; they add to the current path and leave filling to the caller.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path and then strokes it `width` wide; the path is used up.
void fillStroke(cairo_t* cr, Colour fill, Colour line, double width, double alpha = 1.0);
// A round-ended stick from (x0, y0) to (x1, y1), `width` wide in `fill` with a 2-wide `edge`
// about it (a handle, a rod); the current path must be empty and stays so.
void stick(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour fill, Colour edge);

// Writes `text` centred in the box (x, y, w, h), given in the current user space, as large
// as fits (never above maxSize device pixels), broken into lines after '_', '-' or ' ' and
// before '.' when that lets it grow. Text is always upright on the picture, dark with a light
// outline, so it reads on any background. For words that belong to the art, such as a title.
void lettering(cairo_t* cr, std::string_view text, double x, double y, double w, double h,
               double maxSize = 44);

// Name labels: a picture's file name written across it, so that a developer can tell on
// screen which file is drawn where. Off unless switched on before any picture is painted.
void setNameLabels(bool on);
bool nameLabels();
// The name label: `lettering` of the file name when name labels are on, nothing otherwise.
void label(cairo_t* cr, std::string_view text, double x, double y, double w, double h,
           double maxSize = 44);
// How many name labels this run has written (safe to read from any thread).
long nameLabelCount();

// Loads the label font, DejaVu Sans Bold straight from its file (fonts-dejavu-core), once for
// the whole run; no font configuration of the machine takes part. Returns false, with the
// reason in `error`, when it cannot. Call before any label is painted.
bool loadLabelFont(std::string& error);
// Releases the font and cairo's caches; no label may be painted afterwards.
void releaseLabelFont();

// Selects the label font with fixed rendering options (no hinting, grey antialiasing).
void useLabelFont(cairo_t* cr);

}  // namespace artgen
