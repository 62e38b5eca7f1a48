/*
 * Paints a face and what is worn on it as separate layers in one coordinate system, with y up and
 * the eye centres at (-105, 0) and (105, 0). The transform is set first, by sceneCanvas or
 * enterFace, and the drawing functions then use fixed positions in that space, which is why layers
 * painted apart fit together. The item number chooses the shape, often by remainder, while the
 * tint is passed in separately. Drawing starts from an empty path and may leave colour, line width
 * and line cap changed, so a caller that needs its own settings saves them.
 */
#include "face.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace artgen {

// Makes `centre` the exact middle of the picture by taking the farther side in each direction and
// doubling it. With centre (0, 0), extent -235..235 by -330..280 and margin 10, the halves are 245
// and 340, so the canvas is 490 by 680, with spare room at the top.
Canvas sceneCanvas(Point centre, Rect extent, double margin) {
    const double halfW = std::max(centre.x - extent.l, extent.r - centre.x) + margin;
    const double halfH = std::max(centre.y - extent.b, extent.t - centre.y) + margin;
    const int w = 2 * static_cast<int>(std::ceil(halfW));
    const int h = 2 * static_cast<int>(std::ceil(halfH));
    Canvas canvas(w, h);
    // Translation comes before the flip, so it is in canvas pixels. A point then lands at h / 2 +
    // centre.y - y, which is h / 2 for the centre itself.
    cairo_translate(canvas.cr(), w / 2.0 - centre.x, h / 2.0 + centre.y);
    cairo_scale(canvas.cr(), 1, -1);
    return canvas;
}

// The offset is applied before the scale, so ox and oy are in the caller's units and are not
// multiplied by s. Nothing is saved here; the caller brackets the call if it needs the old
// transform back.
void enterFace(cairo_t* cr, const Frame& frame) {
    cairo_translate(cr, frame.ox, frame.oy);
    cairo_scale(cr, frame.s, frame.s);
}

// The bottom edge serves as y and the height is positive upwards; lettering sorts the corners
// itself, so this suits a flipped canvas.
void labelIn(cairo_t* cr, std::string_view name, Rect where, double maxSize) {
    label(cr, name, where.l, where.b, where.r - where.l, where.t - where.b, maxSize);
}

Colour skinColour() { return {0.99, 0.85, 0.75}; }

namespace {

// Each category's colours, the way a child's makeup box holds them: hair from blonde and brown
// to fairy pink, lipsticks from red to peach, jewels in gem colours. Ten to a category; a
// category of fewer items uses the first ones.
constexpr Colour kPalettes[][10] = {
    // 1 hair
    {{0.96, 0.80, 0.42}, {0.55, 0.33, 0.18}, {0.24, 0.17, 0.15}, {0.72, 0.30, 0.15}, {0.93, 0.56, 0.42},
     {0.95, 0.50, 0.72}, {0.72, 0.56, 0.90}, {0.45, 0.68, 0.95}, {0.80, 0.56, 0.30}, {0.48, 0.80, 0.68}},
    // 2 eyes
    {{0.50, 0.32, 0.18}, {0.30, 0.55, 0.90}, {0.30, 0.65, 0.35}, {0.62, 0.50, 0.25}, {0.52, 0.58, 0.66},
     {0.58, 0.35, 0.82}, {0.18, 0.60, 0.62}, {0.82, 0.58, 0.18}, {0.26, 0.20, 0.18}, {0.50, 0.78, 0.95}},
    // 3 eyeshadow
    {{0.95, 0.45, 0.70}, {0.68, 0.48, 0.92}, {0.40, 0.65, 0.95}, {0.40, 0.82, 0.62}, {0.90, 0.72, 0.30},
     {0.98, 0.62, 0.48}, {0.52, 0.30, 0.78}, {0.22, 0.66, 0.70}, {0.86, 0.40, 0.48}, {0.70, 0.72, 0.80}},
    // 4 lashes (drawn much darker)
    {{0.25, 0.22, 0.28}, {0.62, 0.40, 0.22}, {0.30, 0.40, 0.95}, {0.72, 0.30, 0.92}, {0.25, 0.70, 0.45},
     {0.95, 0.30, 0.60}, {0.20, 0.65, 0.80}, {0.85, 0.45, 0.25}, {0.50, 0.30, 0.60}, {0.40, 0.45, 0.55}},
    // 5 blush
    {{0.96, 0.45, 0.55}, {0.98, 0.55, 0.45}, {0.92, 0.40, 0.65}, {0.95, 0.62, 0.55}, {0.88, 0.35, 0.45},
     {0.98, 0.50, 0.70}, {0.90, 0.55, 0.40}, {0.85, 0.45, 0.75}, {0.98, 0.42, 0.40}, {0.92, 0.60, 0.68}},
    // 6 lips
    {{0.86, 0.12, 0.22}, {0.95, 0.40, 0.62}, {0.98, 0.45, 0.36}, {0.62, 0.12, 0.38}, {0.85, 0.45, 0.52},
     {0.55, 0.20, 0.45}, {0.98, 0.60, 0.50}, {0.88, 0.18, 0.62}, {0.86, 0.12, 0.22}, {0.95, 0.40, 0.62}},
    // 7 earrings, 8 necklaces, 9 headwear: gems and precious metals
    {{0.88, 0.16, 0.32}, {0.20, 0.42, 0.88}, {0.16, 0.66, 0.42}, {0.62, 0.32, 0.85}, {0.92, 0.74, 0.26},
     {0.96, 0.70, 0.78}, {0.22, 0.76, 0.78}, {0.78, 0.80, 0.86}, {0.95, 0.45, 0.60}, {0.95, 0.58, 0.22}},
    {{0.20, 0.42, 0.88}, {0.88, 0.16, 0.32}, {0.92, 0.74, 0.26}, {0.16, 0.66, 0.42}, {0.96, 0.70, 0.78},
     {0.62, 0.32, 0.85}, {0.78, 0.80, 0.86}, {0.22, 0.76, 0.78}, {0.95, 0.58, 0.22}, {0.95, 0.45, 0.60}},
    {{0.95, 0.45, 0.65}, {0.92, 0.74, 0.26}, {0.62, 0.40, 0.88}, {0.30, 0.62, 0.92}, {0.96, 0.55, 0.70},
     {0.78, 0.80, 0.86}, {0.86, 0.22, 0.40}, {0.26, 0.72, 0.66}, {0.98, 0.62, 0.35}, {0.72, 0.52, 0.92}},
    // 11 gowns, 12 dresses, 13 purses, 14 shoes
    {{0.95, 0.55, 0.75}, {0.68, 0.55, 0.95}, {0.45, 0.72, 0.95}, {0.95, 0.78, 0.40}, {0.50, 0.82, 0.72},
     {0.90, 0.35, 0.50}, {0.98, 0.68, 0.55}, {0.55, 0.40, 0.80}, {0, 0, 0}, {0, 0, 0}},
    {{0.55, 0.78, 0.95}, {0.98, 0.60, 0.70}, {0.98, 0.80, 0.45}, {0.60, 0.85, 0.60}, {0.80, 0.55, 0.92},
     {0.95, 0.45, 0.40}, {0.40, 0.70, 0.80}, {0.96, 0.52, 0.82}, {0, 0, 0}, {0, 0, 0}},
    {{0.90, 0.30, 0.50}, {0.95, 0.65, 0.30}, {0.55, 0.35, 0.75}, {0.35, 0.60, 0.90}, {0.75, 0.50, 0.30},
     {0.96, 0.55, 0.75}, {0.30, 0.65, 0.55}, {0.85, 0.20, 0.25}, {0, 0, 0}, {0, 0, 0}},
    {{0.85, 0.20, 0.35}, {0.95, 0.60, 0.75}, {0.40, 0.55, 0.90}, {0.95, 0.95, 0.98}, {0.92, 0.74, 0.30},
     {0.60, 0.40, 0.85}, {0.45, 0.30, 0.22}, {0.30, 0.75, 0.70}, {0, 0, 0}, {0, 0, 0}},
};

}  // namespace

// Items count from 1. The table has no row for category 10, so later categories move up by one:
// category 12, item 3 reads row 10, entry 2, which is {0.98, 0.80, 0.45}.
Colour itemColour(int category, int item, int count) {
    const int row = category <= 9 ? category - 1 : category - 2;
    // Rows from category 11 on hold eight real colours; this limit keeps their two black fillers
    // from being returned.
    const int size = category <= 9 ? 10 : 8;
    // Whatever the table does not cover gets hues spread evenly round the circle, shifted by
    // category. Category 10, item 3 of 8 gives 370 + 90 = 460, which hsv wraps to 100. The count
    // divides the circle, so it must be above 0.
    if (category == 10 || row < 0 || row >= static_cast<int>(std::size(kPalettes)) || item < 1 || item > std::min(size, count))
        return hsv(category * 37.0 + (item - 1) * 360.0 / count, 0.65, 0.88);
    return kPalettes[row][item - 1];
}

namespace {

constexpr double kEyeX = 105;  // eye centres at (-kEyeX, 0) and (kEyeX, 0)

// The upper edge of an eye opening of half-width rx and half-height ry, from its inner to its
// outer corner (side -1 left, +1 right).
void upperLid(cairo_t* cr, int side, double rx, double ry) {
    // Multiplying by side mirrors the eye. With rx = 47 the right lid runs from x = 58 to 152 and
    // the left from -58 to -152. The line stays open and unpainted, for the caller to stroke.
    const double cx = side * kEyeX;
    for (int i = 0; i <= 24; ++i) {
        const double a = kPi * i / 24;  // 0 at the inner corner
        const double x = cx - side * rx * std::cos(a);
        const double y = ry * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
}

// The offsets of the extras are written out both in drawHair and in hairExtent, so a change to one
// needs the same change in the other.
struct HairStyle {
    double volume;  // width of the hair about the head
    double length;  // how far down the sides reach (face units below the eyes)
    double fringe;  // the fringe's lower edge
    int extra;      // 0 none, 1 bun, 2 pigtails, 3 side ponytail, 4 curls
};

constexpr HairStyle kHairStyles[10] = {
    {1.00, 330, 120, 0}, {1.04, 470, 135, 0}, {0.96, 170, 110, 1}, {1.08, 420, 125, 2},
    {1.00, 250, 150, 3}, {1.12, 360, 115, 4}, {0.98, 200, 140, 0}, {1.06, 480, 120, 1},
    {1.02, 300, 105, 2}, {1.10, 400, 145, 4},
};

// Numbers outside 1..10 take the nearest style, so the index stays inside the table.
const HairStyle& hairStyle(int item) { return kHairStyles[(std::clamp(item, 1, 10) - 1)]; }

}  // namespace

// Spans x -205..205 and y -260..210. The head is filled with it and the hair is cut out with it,
// so the two edges agree.
void faceOutline(cairo_t* cr) { ellipse(cr, 0, -25, 205, 235); }

void drawHead(cairo_t* cr, Eyes eyes, bool neck) {
    const Colour skin = skinColour();
    const Colour line = darker(skin, 0.35);
    // The head is built in a group of its own, so clearing the eye holes erases only the head and
    // not what the canvas already shows.
    cairo_push_group(cr);
    // Neck and ears go first; the face then covers the neck's top and the ears' inner parts,
    // hiding the joins.
    if (neck) {
        cairo_rectangle(cr, -70, -420, 140, 190);
        setColour(cr, darker(skin, 0.06));
        cairo_fill(cr);
    }
    for (int side : {-1, 1}) {
        ellipse(cr, side * 200, -70, 30, 52);
        fillStroke(cr, skin, line, 3);
    }
    faceOutline(cr);
    fillStroke(cr, skin, line, 3);
    // Nose and a resting mouth line (lipstick covers it).
    cairo_move_to(cr, -14, -88);
    cairo_curve_to(cr, -6, -100, 6, -100, 14, -88);
    setColour(cr, line);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, -40, -165);
    cairo_curve_to(cr, -15, -178, 15, -178, 40, -165);
    setColour(cr, darker(skin, 0.25));
    cairo_stroke(cr);
    if (eyes == Eyes::Holes) {
        // The holes are 46 by 24 against 50 by 27 for the eye whites, so whites on a layer beneath
        // reach under the rim and no gap shows.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (int side : {-1, 1}) {
            ellipse(cr, side * kEyeX, 0, 46, 24);
            cairo_fill(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Painted after the group has reached the canvas. Any value but Holes gets whites, and only
    // Open gets irises too.
    if (eyes != Eyes::Holes) {
        drawEyeWhites(cr);
        if (eyes == Eyes::Open) drawIrises(cr, {0.45, 0.30, 0.18});
    }
}

void drawEyeWhites(cairo_t* cr) {
    for (int side : {-1, 1}) {
        ellipse(cr, side * kEyeX, 0, 50, 27);
        fillStroke(cr, {1, 1, 1}, {0.6, 0.6, 0.65}, 2);
    }
}

void drawIrises(cairo_t* cr, Colour tint) {
    for (int side : {-1, 1}) {
        const double x = side * kEyeX;
        // cairo_arc draws a line from the current point if there is one; each fill or stroke here
        // empties the path, so the circles stay separate.
        cairo_arc(cr, x, -1, 21, 0, 2 * kPi);
        fillStroke(cr, tint, darker(tint, 0.5), 3);
        cairo_arc(cr, x, -1, 9, 0, 2 * kPi);
        setColour(cr, {0.08, 0.06, 0.1});
        cairo_fill(cr);
        // The highlight is offset by +7 in both eyes, not mirrored, so the light seems to come
        // from one side.
        cairo_arc(cr, x + 7, 7, 4.5, 0, 2 * kPi);
        setColour(cr, {1, 1, 1});
        cairo_fill(cr);
    }
}

void drawBrows(cairo_t* cr, Colour tint, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 55, 46);
        // The control points at 68 only pull the curve: its middle reaches about 63.
        cairo_curve_to(cr, side * 85, 68, side * 125, 68, side * 155, 50);
        setColour(cr, tint);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

void drawHair(cairo_t* cr, int item, Colour tint) {
    const HairStyle& style = hairStyle(item);
    const double halfW = 235 * style.volume;
    const Colour line = darker(tint, 0.4);
    // The openings for face and neck are cut with CLEAR, so the hair needs its own group;
    // otherwise they would erase the picture beneath.
    cairo_push_group(cr);
    // Behind-the-head mass: a dome over the head and the sides hanging down.
    ellipse(cr, 0, -10, halfW, 290);
    setColour(cr, tint);
    cairo_fill(cr);
    // The sides are one box from y = 0 down to -length, the full width of the hair; what hangs
    // before the face is cut away below.
    roundedRect(cr, -halfW, -style.length, 2 * halfW, style.length, 60);
    cairo_fill(cr);
    switch (style.extra) {
        case 1:
            // The bun's top is 300 + 65 = 365, the figure hairExtent uses.
            cairo_arc(cr, 0, 300, 65, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case 2:
            for (int side : {-1, 1}) {
                // Reaches halfW + 20 + 55, so hairExtent allows halfW + 75.
                cairo_arc(cr, side * (halfW + 20), 120, 55, 0, 2 * kPi);
                cairo_fill(cr);
            }
            break;
        case 3:
            ellipse(cr, halfW + 10, -100, 50, 150);
            cairo_fill(cr);
            break;
        case 4:
            for (int i = 0; i < 9; ++i) {
                // Nine curls spaced halfW / 4 apart run from one edge to the other. Each hangs to
                // 20 below the hair's lower edge, and the outer ones stand out by 30 at the sides.
                cairo_arc(cr, -halfW + i * halfW / 4, -style.length + 10, 30, 0, 2 * kPi);
                cairo_fill(cr);
            }
            break;
        default: break;
    }
    // The face shows below the fringe, and the neck below the chin.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_save(cr);
    // The clip's top is at y = fringe, so only the face below it is cleared. With a fringe of 120
    // the forehead from 120 up to 210 stays hair.
    cairo_rectangle(cr, -300, -600, 600, 600 + style.fringe);
    cairo_clip(cr);
    faceOutline(cr);
    cairo_fill(cr);
    // Lifts the clip again; the bangs would otherwise be cut off at the fringe line.
    cairo_restore(cr);
    // Runs from -700 up to -240. The chin reaches -260, so the two openings overlap in the middle
    // and no band of hair is left between them.
    cairo_rectangle(cr, -85, -700, 170, 700 - 240);
    cairo_fill(cr);
    // Needed before the bangs, which would otherwise erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Bangs along the fringe.
    setColour(cr, tint);
    for (int i = -3; i <= 3; ++i) {
        // Centres are 48 apart and each ellipse is 60 wide, so neighbours overlap. They reach 18
        // below the fringe and hide the straight cut.
        ellipse(cr, i * 48, style.fringe + 8, 30, 26);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Strands, lighter, so the shape reads as hair.
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, lighter(tint, 0.35), 0.8);
    for (int side : {-1, 1}) {
        for (int k = 0; k < 3; ++k) {
            const double x = side * (70 + 45 * k);
            cairo_move_to(cr, x * 0.6, 265 - 10 * k);
            // Strands fan out from the crown and end at 0.6 of the length. For item 1 the first on
            // the right runs from (42, 265) to (215, -198).
            cairo_curve_to(cr, x, 230, side * (halfW - 10 - 12 * k), 80,
                           side * (halfW - 20 - 12 * k), -style.length * 0.6);
            cairo_stroke(cr);
        }
    }
    // Only buns and pigtails get an outline. Both pigtails share one stroke, and ellipse starts a
    // new sub-path, so no line joins them.
    if (style.extra == 1 || style.extra == 2) {
        setColour(cr, line);
        cairo_set_line_width(cr, 4);
        if (style.extra == 1) ellipse(cr, 0, 300, 65, 65);
        else
            for (int side : {-1, 1}) ellipse(cr, side * (halfW + 20), 120, 55, 55);
        cairo_stroke(cr);
    }
}

Rect hairExtent(int item) {
    const HairStyle& style = hairStyle(item);
    const double halfW = 235 * style.volume;
    // The top is that of the dome, -10 + 290. The figures follow the filled shapes; the outline
    // round a bun or pigtail adds 2 more, which a margin has to cover.
    double l = -halfW, r = halfW, t = 280;
    if (style.extra == 1) t = 365;
    if (style.extra == 2) l = -(halfW + 75), r = halfW + 75;
    if (style.extra == 3) r = halfW + 60;
    if (style.extra == 4) l = -halfW - 30, r = halfW + 30;
    return {l, -style.length - (style.extra == 4 ? 20 : 0), r, t};
}

// A crescent between two arcs: the outer is 60 by `height`, and the inner is 46 by 24 like the eye
// hole in drawHead. Height goes from 34 to 46 with item % 4.
void drawEyeshadow(cairo_t* cr, int item, Colour tint) {
    const double height = 34 + (item % 4) * 4;
    for (int side : {-1, 1}) {
        const double cx = side * kEyeX;
        // Strongest at the eye line and gone at `height`. Item 1 has height 38, so at the top of
        // the lid, y = 24, the opacity is about 0.31.
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgba(fade, 0, tint.r, tint.g, tint.b, 0.85);
        cairo_pattern_add_color_stop_rgba(fade, 1, tint.r, tint.g, tint.b, 0.0);
        cairo_move_to(cr, cx - side * 60, 0);
        for (int i = 0; i <= 24; ++i) {
            const double a = kPi * i / 24;
            cairo_line_to(cr, cx - side * 60 * std::cos(a), height * std::sin(a));
        }
        // Back from the outer corner along the lid, so the shadow leaves the eye open.
        for (int i = 24; i >= 0; --i) {
            const double a = kPi * i / 24;
            cairo_line_to(cr, cx - side * 46 * std::cos(a), 24 * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
        // Five dots, 20 apart, alternate between y = 28 and 34, just above the lid's top at 24.
        if (item % 3 == 0) {  // glitter
            setColour(cr, lighter(tint, 0.7));
            for (int k = 0; k < 5; ++k) {
                cairo_arc(cr, cx - side * (40 - 20 * k), 28 + (k % 2) * 6, 2.5, 0, 2 * kPi);
                cairo_fill(cr);
            }
        }
    }
}

void drawLashes(cairo_t* cr, int item, Colour tint) {
    const Colour ink = darker(tint, 0.6);
    // Gives 6 to 10 lashes, so the divisions by count - 1 below never meet zero. Item 3 has 9
    // lashes of base length 16.
    const int count = 6 + item % 5;
    const double length = 10 + 2.0 * (item % 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        // One unit outside the eye hole each way, so the lash line follows its rim.
        upperLid(cr, side, 47, 25);
        setColour(cr, ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3);
        for (int k = 0; k < count; ++k) {
            const double a = kPi * (0.15 + 0.8 * k / (count - 1));  // inner to outer
            const double x = side * kEyeX - side * 47 * std::cos(a);
            const double y = 25 * std::sin(a);
            // Lashes lengthen outwards from 0.7 to 1.3 of the base: 11.2 to 20.8 for item 3.
            const double reach = length * (0.7 + 0.6 * k / (count - 1));
            // The direction points away from the eye's centre, with 0.35 added towards the temple.
            // Dividing by n makes it a unit vector, so `reach` is the real length.
            const double nx = -side * std::cos(a) + side * 0.35, ny = std::sin(a);
            const double n = std::hypot(nx, ny);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + reach * nx / n, y + reach * ny / n);
            cairo_stroke(cr);
        }
    }
}

void drawBlush(cairo_t* cr, int item, Colour tint) {
    const double rx = 36 + (item % 4) * 3, ry = 22;
    for (int side : {-1, 1}) {
        const double cx = side * 118, cy = -80;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Circle and gradient are both of radius 1, and this scale turns them into the same
        // ellipse. The source must be set while the scale holds, or the glow would not fill the
        // shape.
        cairo_scale(cr, rx, ry);
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0, tint.r, tint.g, tint.b, 0.65);
        // Fading to nothing at the rim leaves no hard edge on the cheek.
        cairo_pattern_add_color_stop_rgba(glow, 1, tint.r, tint.g, tint.b, 0.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
        // After the restore, so the strokes are in face units and their width is not stretched.
        if (item % 4 == 0) {  // three sun-kissed strokes
            setColour(cr, darker(tint, 0.2), 0.7);
            cairo_set_line_width(cr, 3);
            for (int k = -1; k <= 1; ++k) {
                cairo_move_to(cr, cx + k * 14 - 5, cy - 8);
                cairo_line_to(cr, cx + k * 14 + 5, cy + 8);
            }
            cairo_stroke(cr);
        }
    }
}

void drawLips(cairo_t* cr, int item, Colour tint) {
    // The half-width is at least 44, so the lips always reach past the resting mouth line of
    // drawHead, which ends at 40.
    const double w = 44 + (item % 4) * 4;
    const double fullness = 16 + (item % 3) * 3;
    const double y = -165;
    cairo_move_to(cr, -w, y);
    // Item 2 has w = 52 and fullness = 22: the dip in the middle of the upper lip is at -152.9,
    // and the lower lip hangs to about -188.
    cairo_curve_to(cr, -w * 0.6, y + fullness * 0.6, -w * 0.3, y + fullness, 0, y + fullness * 0.55);
    cairo_curve_to(cr, w * 0.3, y + fullness, w * 0.6, y + fullness * 0.6, w, y);
    cairo_curve_to(cr, w * 0.5, y - 4, -w * 0.5, y - 4, -w, y);
    cairo_close_path(cr);
    fillStroke(cr, tint, darker(tint, 0.35), 2);
    cairo_move_to(cr, -w, y);
    // The same curve as the upper lip's lower edge, drawn the other way, so the two lips meet
    // without a gap.
    cairo_curve_to(cr, -w * 0.5, y - 4, w * 0.5, y - 4, w, y);
    cairo_curve_to(cr, w * 0.6, y - fullness * 1.4, -w * 0.6, y - fullness * 1.4, -w, y);
    cairo_close_path(cr);
    fillStroke(cr, darker(tint, 0.08), darker(tint, 0.35), 2);
    ellipse(cr, w * 0.25, y - fullness * 0.55, w * 0.2, 3.5);  // gloss
    setColour(cr, {1, 1, 1}, 0.6);
    cairo_fill(cr);
}

void drawEarrings(cairo_t* cr, int item, Colour tint) {
    const Colour gold{0.92, 0.76, 0.30};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        // The stud sits near the bottom of the ear that drawHead paints, whose lowest point is
        // -122. Each shape is placed relative to it and hangs down.
        const double x = side * 205, y = -114;
        cairo_arc(cr, x, y, 5, 0, 2 * kPi);
        setColour(cr, gold);
        cairo_fill(cr);
        switch (item % 5) {
            case 0:  // hoop
                cairo_arc(cr, x, y - 24, 22, 0, 2 * kPi);
                setColour(cr, tint);
                cairo_set_line_width(cr, 6);
                cairo_stroke(cr);
                break;
            case 1:  // drop on a chain
                // The chain is drawn first, so the drop covers its lower end.
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y - 50);
                setColour(cr, gold);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                cairo_move_to(cr, x, y - 44);
                cairo_curve_to(cr, x + 18, y - 70, x + 12, y - 84, x, y - 84);
                cairo_curve_to(cr, x - 12, y - 84, x - 18, y - 70, x, y - 44);
                fillStroke(cr, tint, darker(tint, 0.4), 2);
                break;
            case 2:  // star
                cairo_move_to(cr, x, y - 4);
                for (int k = 1; k <= 10; ++k) {
                    // The path begins at the top point; odd steps go to the inner radius 9 and
                    // even ones to 22, and step 10 returns to the start.
                    const double a = kPi / 2 + k * kPi / 5;
                    const double r = k % 2 ? 9 : 22;
                    cairo_line_to(cr, x + r * std::cos(a), y - 26 + r * std::sin(a));
                }
                cairo_close_path(cr);
                fillStroke(cr, tint, darker(tint, 0.4), 2);
                break;
            case 3:  // chandelier
                cairo_move_to(cr, x, y - 4);
                cairo_line_to(cr, x + 22, y - 56);
                cairo_line_to(cr, x - 22, y - 56);
                cairo_close_path(cr);
                fillStroke(cr, tint, darker(tint, 0.4), 2, 0.9);
                for (int k = -1; k <= 1; ++k) {
                    cairo_arc(cr, x + k * 18, y - 66, 6, 0, 2 * kPi);
                    setColour(cr, lighter(tint, 0.4));
                    cairo_fill(cr);
                }
                break;
            default:  // pearl on a long chain
                cairo_move_to(cr, x, y);
                // Ends at y - 92, exactly the top of the pearl: centre y - 108, radius 16.
                cairo_line_to(cr, x, y - 92);
                setColour(cr, gold);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                cairo_arc(cr, x, y - 108, 16, 0, 2 * kPi);
                fillStroke(cr, lighter(tint, 0.5), tint, 3);
                break;
        }
    }
}

void drawNecklace(cairo_t* cr, int item, Colour tint) {
    const Colour gold{0.92, 0.76, 0.30};
    // A short chain from the sides of the neck, just under the jaw, to the pendant, which
    // hangs in the hollow below the chin: the whole necklace lies on the strip of neck that
    // the makeup screen shows above its bottom panel.
    cairo_move_to(cr, -66, -252);
    cairo_curve_to(cr, -62, -276, -28, -288, 0, -288);
    cairo_curve_to(cr, 28, -288, 62, -276, 66, -252);
    // Width and metal vary separately from the pendant: odd items get the thicker chain, and every
    // third takes the tint instead of gold.
    cairo_set_line_width(cr, item % 2 ? 5 : 3.5);
    setColour(cr, item % 3 == 0 ? tint : gold);
    cairo_stroke(cr);
    const double px = 0, py = -300, k = 0.6;  // the pendant's middle and its size
    // Each case only builds a path; the shared fillStroke below paints it. A new pendant must
    // leave its outline unpainted, and k shrinks them all alike.
    switch (item % 5) {
        case 0:  // heart
            cairo_move_to(cr, px, py - 26 * k);
            cairo_curve_to(cr, px - 34 * k, py - 2 * k, px - 20 * k, py + 24 * k, px, py + 8 * k);
            cairo_curve_to(cr, px + 20 * k, py + 24 * k, px + 34 * k, py - 2 * k, px, py - 26 * k);
            break;
        case 1: cairo_arc(cr, px, py, 20 * k, 0, 2 * kPi); break;  // round gem
        case 2:  // star
            cairo_move_to(cr, px, py + 24 * k);
            for (int n = 1; n <= 10; ++n) {
                const double a = kPi / 2 + n * kPi / 5;
                const double r = (n % 2 ? 10 : 24) * k;
                cairo_line_to(cr, px + r * std::cos(a), py + r * std::sin(a));
            }
            cairo_close_path(cr);
            break;
        case 3:  // drop
            cairo_move_to(cr, px, py + 22 * k);
            cairo_curve_to(cr, px + 24 * k, py - 6 * k, px + 16 * k, py - 30 * k, px, py - 30 * k);
            cairo_curve_to(cr, px - 16 * k, py - 30 * k, px - 24 * k, py - 6 * k, px, py + 22 * k);
            break;
        default:  // flower
            for (int n = 0; n < 5; ++n) {
                const double a = n * 2 * kPi / 5;
                // Keeps the petals apart; without it cairo_arc would join each to the last with a
                // line. Where they overlap, Cairo's default winding rule still fills them.
                cairo_new_sub_path(cr);
                cairo_arc(cr, px + 12 * k * std::cos(a), py + 12 * k * std::sin(a), 11 * k, 0, 2 * kPi);
            }
            break;
    }
    fillStroke(cr, tint, darker(tint, 0.45), 2);
    cairo_arc(cr, px - 5 * k, py + 4 * k, 4 * k, 0, 2 * kPi);
    setColour(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

void drawHeadwear(cairo_t* cr, int item, Colour tint) {
    const Colour line = darker(tint, 0.45);
    // Just above the top of the face outline, which is at 210.
    const double base = 215;
    switch (item % 5) {
        case 1: {  // tiara
            cairo_move_to(cr, -110, base);
            const double peaks[] = {-110, -80, -50, -25, 0, 25, 50, 80, 110};
            for (int k = 0; k < 9; ++k) {
                // The nine heights are 31, 30, 43, 30, 85, 30, 43, 30, 31: low notches at odd
                // places and one tall peak in the middle.
                const double h = k % 2 ? 30 : (k == 4 ? 85 : 55 - std::abs(k - 4) * 6);
                cairo_line_to(cr, peaks[k], base + h);
            }
            cairo_line_to(cr, 110, base);
            cairo_close_path(cr);
            fillStroke(cr, tint, line, 3);
            cairo_arc(cr, 0, base + 40, 12, 0, 2 * kPi);
            fillStroke(cr, lighter(tint, 0.6), line, 2);
            break;
        }
        case 2: {  // crown
            cairo_move_to(cr, -90, base);
            cairo_line_to(cr, -100, base + 80);
            cairo_line_to(cr, -50, base + 45);
            cairo_line_to(cr, 0, base + 95);
            cairo_line_to(cr, 50, base + 45);
            cairo_line_to(cr, 100, base + 80);
            cairo_line_to(cr, 90, base);
            cairo_close_path(cr);
            fillStroke(cr, tint, line, 3);
            for (int k = -1; k <= 1; ++k) {
                cairo_arc(cr, k * 50, base + 18, 9, 0, 2 * kPi);
                fillStroke(cr, lighter(tint, 0.6), line, 2);
            }
            break;
        }
        case 3: {  // bow
            for (int side : {-1, 1}) {
                cairo_move_to(cr, 0, base + 40);
                cairo_curve_to(cr, side * 40, base + 100, side * 110, base + 90, side * 100, base + 40);
                cairo_curve_to(cr, side * 110, base - 10, side * 40, base - 10, 0, base + 40);
                fillStroke(cr, tint, line, 3);
            }
            // The knot is painted last and covers the point where both loops meet.
            cairo_arc(cr, 0, base + 40, 18, 0, 2 * kPi);
            fillStroke(cr, darker(tint, 0.1), line, 3);
            break;
        }
        case 4: {  // flower
            for (int k = 0; k < 6; ++k) {
                const double a = k * kPi / 3;
                ellipse(cr, 40 * std::cos(a), base + 45 + 40 * std::sin(a), 30, 30);
                fillStroke(cr, tint, line, 2.5);
            }
            // The petals leave a gap of radius 10 in the middle; this disc of radius 24 closes it.
            cairo_arc(cr, 0, base + 45, 24, 0, 2 * kPi);
            fillStroke(cr, {1.0, 0.85, 0.3}, line, 2.5);
            break;
        }
        default: {  // headband with a jewel
            cairo_move_to(cr, -120, base - 10);
            cairo_curve_to(cr, -80, base + 55, 80, base + 55, 120, base - 10);
            // The band is a thick open stroke, not a filled shape. Its middle lies at about base +
            // 39, so the jewel at base + 38 sits on it.
            cairo_set_line_width(cr, 22);
            setColour(cr, tint);
            cairo_stroke(cr);
            cairo_arc(cr, 0, base + 38, 20, 0, 2 * kPi);
            fillStroke(cr, lighter(tint, 0.5), line, 3);
            break;
        }
    }
}

}  // namespace artgen
