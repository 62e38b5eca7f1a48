// The makeup activity's pictures and the dress-up activity's character, panel and items.
//
// Every makeup layer is its own sprite centred at the design position the makeup screen gives
// it; the picture holds its part of the face at the face's true place (kMakeupFace), so all
// layers line up on the character. The dress-up screen draws the same pictures at 0.22 of
// their size, which lands them on its small head (kDressFace).
#include "assets.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

using PartDraw = void (*)(cairo_t*, int item, Colour tint);
using PartExtent = Rect (*)(int item);

struct MakeupCategory {
    int number;
    int items;
    Point at;            // the layer's centre on the makeup screen
    PartDraw draw;
    PartExtent extent;   // face units
    bool onFace;         // thumbnails show it on a bit of face
    Rect thumbView;      // face units shown by the thumbnail
    Rect labelAt;        // face units: where the layer writes its name, on its own shape
};

// In the labelled set every layer writes its name somewhere else, so that the names of layers
// lying over one another stay apart: the hair on its crown, eyeshadow over the right eye, lashes over the
// left, blush on the right cheek, an earring on the right, and so on.
const MakeupCategory kCategories[] = {
    {1, 10, {378, 481}, drawHair, hairExtent, true, {-300, -420, 300, 330}, {-140, 125, 140, 190}},
    {2, 10, {376, 536}, [](cairo_t* cr, int, Colour t) { drawIrises(cr, t); },
     [](int) { return kEyeExtent; }, true, {-165, -60, 165, 60}, {-60, -20, 60, 20}},
    {3, 10, {383, 561}, drawEyeshadow, [](int) { return kShadowExtent; }, true,
     {-170, -45, 170, 75}, {50, 26, 165, 46}},
    {4, 10, {374, 548}, drawLashes, [](int) { return kLashExtent; }, true, {-170, -45, 170, 75},
     {-165, 26, -50, 46}},
    {5, 10, {373, 460}, drawBlush, [](int) { return kBlushExtent; }, true, {-200, -150, 200, -10},
     {70, -105, 170, -55}},
    {6, 8, {380, 372}, drawLips, [](int) { return kLipsExtent; }, true, {-80, -215, 80, -115},
     {-60, -190, 60, -140}},
    {7, 10, {376, 368}, drawEarrings, [](int) { return kEarringExtent; }, false,
     {160, -240, 250, -100}, {150, -250, 240, -180}},
    {8, 10, {398, 170}, drawNecklace, [](int) { return kNecklaceExtent; }, false,
     {-90, -330, 90, -240}, {-75, -322, 75, -310}},
    {9, 10, {378, 744}, drawHeadwear, [](int) { return kHeadwearExtent; }, false,
     {-130, 185, 130, 330}, {-100, 200, 100, 250}},
};

// The shoulders and top of the makeup character, under its head.
void drawShoulders(cairo_t* cr, Colour top) {
    ellipse(cr, 0, -600, 300, 220);
    setColour(cr, top);
    cairo_fill_preserve(cr);
    setColour(cr, darker(top, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

std::string makeupLayer(const MakeupCategory& c, int item, const std::string& name) {
    Canvas canvas = sceneCanvas(c.at, kMakeupFace.at(c.extent(item)));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kMakeupFace);
    c.draw(cr, item, itemColour(c.number, item, c.items));
    labelIn(cr, name, c.labelAt, 14);
    return canvas.png();
}

// A small picture of a part: its item drawn into the box, on a bit of face if it belongs there.
void drawPartInBox(cairo_t* cr, const MakeupCategory& c, int item, double x, double y, double w,
                   double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fitInto(cr, c.thumbView, x, y, w, h);
    // The eyes' own thumbnails leave the eyes blank for the item's irises; the others look out.
    if (c.onFace) drawHead(cr, c.number == 2 ? Eyes::Whites : Eyes::Open, true);
    c.draw(cr, item, itemColour(c.number, item, c.items));
    cairo_restore(cr);
}

std::string thumbnail(const MakeupCategory& c, int item, const std::string& name) {
    Canvas canvas(100, 100);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 2, 96, 96, 14);
    setColour(cr, lighter(itemColour(c.number, item, c.items), 0.75));
    cairo_fill_preserve(cr);
    setColour(cr, darker(itemColour(c.number, item, c.items), 0.2));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_clip(cr);
    if (nameLabels()) drawPartInBox(cr, c, item, 6, 6, 88, 62);
    else drawPartInBox(cr, c, item, 5, 5, 90, 90);
    label(cr, name, 4, 68, 92, 28, 14);
    return canvas.png();
}

// ---- What the eyeshadow, eyelash and blush tools show: the thing a child puts them on with ------
// Each draws into a box 150 wide and 140 high (y down), scaled to the tool's window.

// An open eyeshadow palette: six pans of colour in a case, and a sponge applicator.
void eyeshadowPalette(cairo_t* cr) {
    const Colour ink{0.30, 0.22, 0.32};
    roundedRect(cr, 10, 26, 130, 92, 14);
    fillStroke(cr, {0.30, 0.26, 0.34}, ink, 3);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const Colour pan = itemColour(3, 1 + row * 3 + col);
            cairo_arc(cr, 36 + col * 39, 52 + row * 40, 16, 0, 2 * kPi);
            fillStroke(cr, pan, darker(pan, 0.35), 2.5);
            ellipse(cr, 31 + col * 39, 47 + row * 40, 5, 3.5);
            setColour(cr, {1, 1, 1}, 0.55);
            cairo_fill(cr);
        }
    // The applicator across the case's corner: a stick with an oval sponge.
    stick(cr, 146, 8, 110, 44, 4, {0.95, 0.95, 0.97}, ink);
    cairo_save(cr);
    cairo_translate(cr, 104, 50);
    cairo_rotate(cr, -kPi / 4);
    ellipse(cr, 0, 0, 12, 7);
    cairo_restore(cr);
    fillStroke(cr, itemColour(3, 1), ink, 2.5);
}

// A mascara wand drawn out of its tube, its brush black with bristles, and a curl of lashes.
void mascaraWand(cairo_t* cr) {
    const Colour ink{0.18, 0.14, 0.22};
    const Colour tube = itemColour(4, 4);
    // The tube lies from the wand's end down to the left; its gold collar at the opening.
    cairo_save(cr);
    cairo_translate(cr, 66, 82);
    cairo_rotate(cr, kPi / 4);
    roundedRect(cr, -15, 0, 30, 62, 8);
    fillStroke(cr, tube, darker(tube, 0.5), 3);
    cairo_rectangle(cr, -15, 0, 30, 9);
    fillStroke(cr, {0.92, 0.76, 0.30}, darker({0.92, 0.76, 0.30}, 0.45), 2);
    cairo_restore(cr);
    // The wand: the cap as its handle, a thin rod, the bristled brush at its tip.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 70, 78);
    cairo_line_to(cr, 100, 48);
    setColour(cr, ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int k = 0; k <= 8; ++k) {
        const double t = k / 8.0, x = 98 + 36 * t, y = 50 - 36 * t;
        for (int side : {-1, 1}) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + side * 9, y + side * 9);
        }
    }
    setColour(cr, ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 98, 50);
    cairo_line_to(cr, 134, 14);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // Lashes on a closed lid, bottom right.
    cairo_move_to(cr, 88, 118);
    cairo_curve_to(cr, 100, 130, 126, 130, 138, 118);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    for (int k = 0; k < 5; ++k) {
        const double t = (k + 0.5) / 5, x = 88 + 50 * t, y = 118 + 10 * std::sin(kPi * t);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + (t - 0.5) * 10, y + 6, x + (t - 0.5) * 18, y + 10, x + (t - 0.5) * 24, y + 14);
    }
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A round compact of blush with a fluffy brush beside it, its tuft tipped with the powder.
void blushBrush(cairo_t* cr) {
    const Colour ink{0.35, 0.22, 0.30};
    const Colour powder = itemColour(5, 1);
    cairo_arc(cr, 50, 94, 40, 0, 2 * kPi);
    fillStroke(cr, {0.85, 0.80, 0.88}, ink, 3);
    cairo_arc(cr, 50, 94, 29, 0, 2 * kPi);
    fillStroke(cr, powder, darker(powder, 0.3), 2);
    ellipse(cr, 41, 85, 9, 5);
    setColour(cr, {1, 1, 1}, 0.45);
    cairo_fill(cr);
    // The brush, from the top right: handle, metal ferrule, and a dome of bristles.
    stick(cr, 146, 8, 120, 34, 9, itemColour(5, 3), ink);
    cairo_save(cr);
    cairo_translate(cr, 112, 42);
    cairo_rotate(cr, kPi / 4);
    roundedRect(cr, -8, -10, 16, 20, 3);
    fillStroke(cr, {0.80, 0.82, 0.86}, ink, 2);
    // The tuft widens from the ferrule to a round tip.
    cairo_move_to(cr, -7, 10);
    cairo_curve_to(cr, -22, 24, -24, 44, 0, 50);
    cairo_curve_to(cr, 24, 44, 22, 24, 7, 10);
    cairo_close_path(cr);
    cairo_pattern_t* tuft = cairo_pattern_create_linear(0, 10, 0, 50);
    cairo_pattern_add_color_stop_rgb(tuft, 0, 0.95, 0.88, 0.78);
    cairo_pattern_add_color_stop_rgb(tuft, 0.55, 0.95, 0.88, 0.78);
    cairo_pattern_add_color_stop_rgb(tuft, 1, powder.r, powder.g, powder.b);
    cairo_set_source(cr, tuft);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(tuft);
    setColour(cr, ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (double x : {-8.0, 0.0, 8.0}) {  // a few bristle lines
        cairo_move_to(cr, x * 0.5, 14);
        cairo_line_to(cr, x, 40);
    }
    setColour(cr, darker({0.95, 0.88, 0.78}, 0.25));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A puff of powder in the air.
    for (const Point& dot : {Point{92, 96}, Point{100, 84}, Point{86, 108}}) {
        cairo_arc(cr, dot.x, dot.y, 3, 0, 2 * kPi);
        setColour(cr, powder, 0.7);
        cairo_fill(cr);
    }
}

// The tool of a category: for most, the first item drawn on a bit of face; the eyeshadow,
// eyelash and blush tools, whose parts would look alike there, show their palette, mascara
// wand and brush instead.
std::string categoryTool(const MakeupCategory& c, const std::string& name) {
    Canvas canvas(200, 180);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 200, 180, false);
    const double windowH = nameLabels() ? 112 : 152;
    roundedRect(cr, 22, 14, 156, windowH, 16);
    setColour(cr, {1, 1, 1}, 0.85);
    cairo_fill(cr);
    void (*thing)(cairo_t*) = c.number == 3 ? eyeshadowPalette : c.number == 4 ? mascaraWand
                            : c.number == 5 ? blushBrush : nullptr;
    if (thing) {
        cairo_save(cr);
        const double s = std::min(152 / 150.0, (windowH - 4) / 140.0);
        cairo_translate(cr, 100 - 75 * s, 14 + windowH / 2 - 70 * s);
        cairo_scale(cr, s, s);
        thing(cr);
        cairo_restore(cr);
    } else {
        drawPartInBox(cr, c, 1, 24, 16, 152, windowH - 4);
    }
    label(cr, name, 10, 128, 180, 46, 22);
    return canvas.png();
}

std::string eyeWhites(Frame frame, Point at, const std::string& name) {
    Canvas canvas = sceneCanvas(at, frame.at(kEyeExtent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, frame);
    drawEyeWhites(cr);
    labelIn(cr, name, kEyeExtent, 18);
    return canvas.png();
}

std::string makeupCharacter(const std::string& name) {
    const Rect extent{-300, -537, 300, 215};
    Canvas canvas = sceneCanvas({367, 429}, kMakeupFace.at(extent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kMakeupFace);
    drawShoulders(cr, themeColour(name));
    drawHead(cr, Eyes::Holes, true);
    labelIn(cr, name, {-110, -300, 110, -205}, 22);
    return canvas.png();
}

std::string brows(const std::string& name) {
    Canvas canvas = sceneCanvas({378, 587}, kMakeupFace.at(kBrowExtent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kMakeupFace);
    drawBrows(cr, {0.35, 0.22, 0.14}, 10);
    labelIn(cr, name, {-50, 35, 50, 75}, 14);
    return canvas.png();
}

// A hand pointing up; the makeup screen turns it upside down to point at the tool bar.
std::string hand(const std::string& name) {
    Canvas canvas(120, 140);
    cairo_t* cr = canvas.cr();
    const Colour skin = skinColour(), line = darker(skin, 0.4);
    roundedRect(cr, 46, 6, 28, 80, 14);  // the pointing finger
    setColour(cr, skin);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, 22, 60, 76, 74, 24);  // palm and folded fingers
    setColour(cr, skin);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_stroke(cr);
    label(cr, name, 24, 80, 72, 40, 16);
    return canvas.png();
}

// ---- Dress-up -------------------------------------------------------------------------------

// The full figure's body in design coordinates: neck, torso in a leotard, arms (the left one
// reaching out to hold the purse at (209, 370)) and legs down to the feet.
void drawBody(cairo_t* cr) {
    const Colour skin = skinColour(), line = darker(skin, 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const auto limb = [&](std::initializer_list<Point> points, double width) {
        bool first = true;
        for (Point p : points) {
            if (first) cairo_move_to(cr, p.x, p.y);
            else cairo_line_to(cr, p.x, p.y);
            first = false;
        }
        setColour(cr, line);
        cairo_set_line_width(cr, width + 4);
        cairo_stroke_preserve(cr);
        setColour(cr, skin);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    limb({{414, 712}, {436, 580}, {446, 452}}, 20);
    limb({{302, 712}, {258, 590}, {214, 446}}, 20);
    for (Point hand : {Point{446, 444}, Point{212, 438}}) {
        cairo_arc(cr, hand.x, hand.y, 13, 0, 2 * kPi);
        setColour(cr, skin);
        cairo_fill_preserve(cr);
        setColour(cr, line);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    limb({{334, 470}, {336, 100}}, 30);
    limb({{382, 470}, {380, 100}}, 30);
    for (double x : {336.0, 380.0}) {
        ellipse(cr, x, 92, 18, 10);
        setColour(cr, skin);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 346, 700, 24, 60);
    setColour(cr, skin);
    cairo_fill(cr);
    // Leotard: shoulders to hips.
    cairo_move_to(cr, 296, 722);
    cairo_line_to(cr, 420, 722);
    cairo_line_to(cr, 410, 640);
    cairo_line_to(cr, 394, 560);
    cairo_line_to(cr, 412, 470);
    cairo_line_to(cr, 304, 470);
    cairo_line_to(cr, 322, 560);
    cairo_line_to(cr, 306, 640);
    cairo_close_path(cr);
    setColour(cr, {0.95, 0.93, 0.98});
    cairo_fill_preserve(cr);
    setColour(cr, {0.6, 0.58, 0.7});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

constexpr Rect kBodyExtent{196, 80, 462, 762};
constexpr Rect kGownExtent{208, 165, 508, 726};
constexpr Rect kShortDressExtent{233, 280, 483, 726};
constexpr Rect kPurseExtent{149, 300, 269, 440};
constexpr Rect kShoesExtent{312, 76, 404, 165};

// The dress's pattern, drawn inside whatever path the caller has clipped to.
void dressPattern(cairo_t* cr, int item, Colour tint, Rect area) {
    setColour(cr, lighter(tint, 0.55), 0.9);
    switch (item % 4) {
        case 1:
            for (double y = area.b + 12; y < area.t; y += 34)
                for (double x = area.l + 12 + std::fmod(y, 68) / 2; x < area.r; x += 34) {
                    cairo_arc(cr, x, y, 6, 0, 2 * kPi);
                    cairo_fill(cr);
                }
            break;
        case 2:
            for (double y = area.b + 10; y < area.t; y += 40) {
                cairo_rectangle(cr, area.l, y, area.r - area.l, 14);
                cairo_fill(cr);
            }
            break;
        case 3:
            cairo_rectangle(cr, area.l, area.b, area.r - area.l, 36);
            cairo_fill(cr);
            cairo_rectangle(cr, area.l, 548, area.r - area.l, 22);  // sash at the waist
            cairo_fill(cr);
            break;
        default: break;
    }
}

// A dress from the shoulders to `hem`, flaring to `hemHalf` either side of the body's centre.
void drawDress(cairo_t* cr, int item, Colour tint, double hem, double hemHalf) {
    const double cx = 358;
    cairo_move_to(cr, cx - 50, 722);
    cairo_line_to(cr, cx - 32, 722);
    cairo_curve_to(cr, cx - 20, 700, cx + 20, 700, cx + 32, 722);  // neckline
    cairo_line_to(cr, cx + 50, 722);
    cairo_line_to(cr, cx + 52, 640);
    cairo_line_to(cr, cx + 38, 560);
    cairo_curve_to(cr, cx + hemHalf * 0.6, 420, cx + hemHalf, hem + 60, cx + hemHalf, hem);
    cairo_curve_to(cr, cx + hemHalf * 0.4, hem - 12, cx - hemHalf * 0.4, hem - 12, cx - hemHalf, hem);
    cairo_curve_to(cr, cx - hemHalf, hem + 60, cx - hemHalf * 0.6, 420, cx - 38, 560);
    cairo_line_to(cr, cx - 52, 640);
    cairo_close_path(cr);
    setColour(cr, tint);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    dressPattern(cr, item, tint, {cx - hemHalf, hem - 12, cx + hemHalf, 722});
    cairo_restore(cr);
    setColour(cr, darker(tint, 0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawGown(cairo_t* cr, int item, Colour tint) { drawDress(cr, item, tint, 180, 120 + (item % 3) * 14); }
void drawShortDress(cairo_t* cr, int item, Colour tint) {
    drawDress(cr, item, tint, 292, 92 + (item % 3) * 10);
}

void drawPurse(cairo_t* cr, int item, Colour tint) {
    const Colour line = darker(tint, 0.45);
    const double cx = 209;
    cairo_set_line_width(cr, 5);
    switch (item % 4) {
        case 1:  // bucket
            cairo_move_to(cr, cx - 44, 385);
            cairo_line_to(cr, cx + 44, 385);
            cairo_line_to(cr, cx + 32, 312);
            cairo_line_to(cr, cx - 32, 312);
            cairo_close_path(cr);
            break;
        case 2:  // heart
            cairo_move_to(cr, cx, 305);
            cairo_curve_to(cr, cx - 70, 350, cx - 40, 405, cx, 380);
            cairo_curve_to(cr, cx + 40, 405, cx + 70, 350, cx, 305);
            break;
        case 3: roundedRect(cr, cx - 56, 330, 112, 48, 10); break;  // clutch
        default: roundedRect(cr, cx - 44, 318, 88, 68, 12); break;
    }
    setColour(cr, tint);
    cairo_fill_preserve(cr);
    setColour(cr, line);
    cairo_stroke(cr);
    // The handle, up to the hand at (212, 438).
    cairo_move_to(cr, cx - 24, 384);
    cairo_curve_to(cr, cx - 24, 440, cx + 24, 440, cx + 24, 384);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_arc(cr, cx, 356, 7, 0, 2 * kPi);  // clasp
    setColour(cr, {0.92, 0.76, 0.30});
    cairo_fill(cr);
}

void drawShoes(cairo_t* cr, int item, Colour tint) {
    const Colour line = darker(tint, 0.45);
    cairo_set_line_width(cr, 2.5);
    for (double x : {336.0, 380.0}) {
        switch (item % 4) {
            case 1: roundedRect(cr, x - 21, 78, 42, 82, 10); break;  // boots
            case 2:  // sandals: sole and straps
                roundedRect(cr, x - 21, 78, 42, 14, 6);
                setColour(cr, tint);
                cairo_fill(cr);
                for (double y : {96.0, 110.0}) cairo_rectangle(cr, x - 19, y, 38, 6);
                break;
            case 3: roundedRect(cr, x - 23, 78, 46, 32, 12); break;  // sneakers
            default: ellipse(cr, x, 92, 22, 14); break;              // pumps
        }
        setColour(cr, tint);
        cairo_fill_preserve(cr);
        setColour(cr, line);
        cairo_stroke(cr);
    }
}

struct DressPanel {
    int number;
    Point at;  // the character layer's centre on the dress-up screen
    Rect extent;
    PartDraw draw;
};

const DressPanel kPanels[] = {
    {1, {348, 386}, kGownExtent, drawGown},
    {2, {365, 496}, kShortDressExtent, drawShortDress},
    {3, {209, 370}, kPurseExtent, drawPurse},
    {4, {366, 116}, kShoesExtent, drawShoes},
};

Colour outfitColour(int panel, int item) { return itemColour(10 + panel, item, 8); }

std::string outfitLayer(const DressPanel& p, int item, const std::string& name) {
    Canvas canvas = sceneCanvas(p.at, p.extent);
    cairo_t* cr = canvas.cr();
    p.draw(cr, item, outfitColour(p.number, item));
    Rect where = p.extent;
    if (p.number <= 2) where = {300, 480, 416, 640};  // on the dress's body
    labelIn(cr, name, where, 18);
    return canvas.png();
}

std::string outfitItem(const DressPanel& p, int item, const std::string& name) {
    Canvas canvas(100, 120);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 2, 96, 116, 14);
    setColour(cr, lighter(outfitColour(p.number, item), 0.8));
    cairo_fill_preserve(cr);
    setColour(cr, darker(outfitColour(p.number, item), 0.2));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    if (nameLabels()) fitInto(cr, p.extent, 8, 6, 84, 80);
    else fitInto(cr, p.extent, 8, 8, 84, 104);
    p.draw(cr, item, outfitColour(p.number, item));
    cairo_restore(cr);
    label(cr, name, 4, 86, 92, 30, 14);
    return canvas.png();
}

std::string panelSelector(const DressPanel& p, const std::string& name) {
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 120, 120, true);
    cairo_save(cr);
    if (nameLabels()) fitInto(cr, p.extent, 28, 12, 64, 60);
    else fitInto(cr, p.extent, 22, 20, 76, 80);
    p.draw(cr, 1, outfitColour(p.number, 1));
    cairo_restore(cr);
    label(cr, name, 14, 72, 92, 34, 16);
    return canvas.png();
}

std::string dressBody(const std::string& name) {
    Canvas canvas = sceneCanvas({374, 414}, kBodyExtent);
    cairo_t* cr = canvas.cr();
    drawBody(cr);
    labelIn(cr, name, {304, 480, 412, 700}, 18);
    return canvas.png();
}

std::string dressFace(const std::string& name) {
    Canvas canvas = sceneCanvas({358, 814}, kDressFace.at(kHeadExtent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kDressFace);
    drawHead(cr, Eyes::Holes, true);
    labelIn(cr, name, {-150, -300, 150, -200}, 12);
    return canvas.png();
}

template <typename Draw>
std::string dressFacePart(Point at, Rect extent, const std::string& name, Draw draw) {
    Canvas canvas = sceneCanvas(at, kDressFace.at(extent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kDressFace);
    draw(cr);
    labelIn(cr, name, extent, 12);
    return canvas.png();
}

}  // namespace

void addMakeupPictures(Catalogue& out) {
    out.push_back({"makeup_bg.jpg", [] { return backgroundPicture("makeup_bg.jpg", 768, 1024, true); }});
    out.push_back({"makeup_character.png", [] { return makeupCharacter("makeup_character.png"); }});
    out.push_back({"makeup_character_white-party.png", [] {
                       return eyeWhites(kMakeupFace, {376, 537}, "makeup_character_white-party.png");
                   }});
    out.push_back({"makeup_Eye-Brow.png", [] { return brows("makeup_Eye-Brow.png"); }});
    out.push_back({"Hand.png", [] { return hand("Hand.png"); }});
    out.push_back({"makeup_character_down-panel.png",
                   [] { return panelPicture("makeup_character_down-panel.png", 768, 220); }});
    out.push_back({"makeup_character_side-panel.png",
                   [] { return panelPicture("makeup_character_side-panel.png", 140, 710); }});
    for (const MakeupCategory& c : kCategories) {
        const std::string tool = numbered("makeup_character_tool_%d.png", c.number);
        out.push_back({tool, [&c, tool] { return categoryTool(c, tool); }});
        for (int item = 1; item <= c.items; ++item) {
            const std::string use = numbered("makeup_use_item_%d_%d.png", c.number, item);
            const std::string thumb = numbered("makeup_thumb_item_%d_%d.png", c.number, item);
            out.push_back({use, [&c, item, use] { return makeupLayer(c, item, use); }});
            out.push_back({thumb, [&c, item, thumb] { return thumbnail(c, item, thumb); }});
        }
    }

    out.push_back({"P3_ipad_bg.jpg", [] { return backgroundPicture("P3_ipad_bg.jpg", 768, 1024, true); }});
    out.push_back({"P3_panel.png", [] { return panelPicture("P3_panel.png", 120, 710); }});
    out.push_back({"P3_char_body.png", [] { return dressBody("P3_char_body.png"); }});
    out.push_back({"P3_char_Face.png", [] { return dressFace("P3_char_Face.png"); }});
    out.push_back({"P3_char_Eye-White.png",
                   [] { return eyeWhites(kDressFace, {358, 810}, "P3_char_Eye-White.png"); }});
    for (int item = 1; item <= 10; ++item) {
        const std::string hair = numbered("P3_char_hair_%d.png", item);
        out.push_back({hair, [item, hair] {
                           return dressFacePart({358, 769}, hairExtent(item), hair, [item](cairo_t* cr) {
                               drawHair(cr, item, itemColour(1, item));
                           });
                       }});
        const std::string titra = numbered("P3_char_titra_%d.png", item);
        out.push_back({titra, [item, titra] {
                           return dressFacePart({359, 852}, kHeadwearExtent, titra, [item](cairo_t* cr) {
                               drawHeadwear(cr, item, itemColour(9, item));
                           });
                       }});
    }
    for (const DressPanel& p : kPanels) {
        const std::string selector = numbered("P3_panel_thumb_%d.png", p.number);
        out.push_back({selector, [&p, selector] { return panelSelector(p, selector); }});
        for (int item = 1; item <= 8; ++item) {
            const std::string panelItem = numbered("P3_panel_%d_%d.png", p.number, item);
            const std::string worn = numbered("P3_char_item_%d_%d.png", p.number, item);
            out.push_back({panelItem, [&p, item, panelItem] { return outfitItem(p, item, panelItem); }});
            out.push_back({worn, [&p, item, worn] { return outfitLayer(p, item, worn); }});
        }
    }
}

}  // namespace artgen
