// The spa activity's pictures: background, panel, page arrows, the character with its face
// layers (towel, dirt films, mask, bubbles, drops, pimples, stray hairs) and the tools, each
// in its tray form and its held form.
//
// The face layers are children of the character and are placed in its own space; they are
// drawn with the same face as the makeup screen (kSpaFace), so the eyelash picture of the
// makeup set lies on the spa eyes too. Held tools are anchored at their bottom centre (the
// tweezers at their bottom right) and put their working points where the drag rules look:
// the shower's head 175 above and 20 left of its anchor, the steamer's nozzle at 0.8 of its
// height, the pimple tool's loop 70 left and 34 up, the tweezers' tips 170 left and 85 up of
// their corner, the brush's bristles at its top right.
#include "assets.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

enum class Tool { Soap, Shower, Towel, Steamer, PimpleTool, Tweezers, MaskBrush, EyePad, Jar };

Tool toolOf(int number) {
    switch (number) {
        case 1: return Tool::Soap;
        case 2: case 8: case 11: return Tool::Shower;
        case 3: case 9: case 12: return Tool::Towel;
        case 4: return Tool::Steamer;
        case 5: return Tool::PimpleTool;
        case 6: return Tool::Tweezers;
        case 7: return Tool::MaskBrush;
        case 10: return Tool::EyePad;
        default: return Tool::Jar;
    }
}

struct Size {
    int w, h;
};

// Tray icons stand on the panel, anchored at their bottom centre.
Size traySize(Tool tool) {
    switch (tool) {
        case Tool::Soap: return {120, 86};
        case Tool::Shower: return {100, 150};
        case Tool::Towel: return {120, 100};
        case Tool::Steamer: return {120, 140};
        case Tool::PimpleTool: return {50, 150};
        case Tool::Tweezers: return {50, 150};
        case Tool::MaskBrush: return {150, 80};  // the mask bowl
        case Tool::EyePad: return {180, 60};     // the plate
        case Tool::Jar: return {130, 115};
    }
    return {100, 100};
}

Size heldSize(Tool tool) {
    switch (tool) {
        case Tool::Soap: return {120, 86};
        case Tool::Shower: return {180, 220};
        case Tool::Towel: return {160, 120};
        case Tool::Steamer: return {140, 230};
        case Tool::PimpleTool: return {160, 100};
        case Tool::Tweezers: return {190, 120};
        case Tool::MaskBrush: return {100, 160};
        case Tool::EyePad: return {90, 90};
        case Tool::Jar: return {120, 120};
    }
    return {100, 100};
}

void outline(cairo_t* cr, Colour fill, double width = 3) { fillStroke(cr, fill, darker(fill, 0.45), width); }

void soap(cairo_t* cr, double w, double h, Colour c) {
    roundedRect(cr, 6, h * 0.2, w - 12, h * 0.75, h * 0.3);
    outline(cr, c);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, w * (0.3 + 0.2 * k), h * 0.18 - (k % 2) * 4, 6 + 2 * k, 0, 2 * kPi);
        setColour(cr, {1, 1, 1}, 0.8);
        cairo_fill_preserve(cr);
        setColour(cr, {0.5, 0.7, 0.9});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void cucumber(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    outline(cr, {0.25, 0.6, 0.25}, 2);
    cairo_arc(cr, cx, cy, r * 0.82, 0, 2 * kPi);
    setColour(cr, {0.8, 0.95, 0.65});
    cairo_fill(cr);
    setColour(cr, {0.55, 0.75, 0.4});
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        ellipse(cr, cx + r * 0.4 * std::cos(a), cy + r * 0.4 * std::sin(a), r * 0.08, r * 0.14);
        cairo_fill(cr);
    }
}

void towel(cairo_t* cr, double w, double h, Colour c) {
    roundedRect(cr, 6, 8, w - 12, h - 16, 10);
    outline(cr, lighter(c, 0.4));
    setColour(cr, c);
    for (double y : {h * 0.3, h * 0.62}) {
        cairo_rectangle(cr, 8, y, w - 16, 8);
        cairo_fill(cr);
    }
}

void showerHead(cairo_t* cr, double cx, double cy, double r, Colour c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    outline(cr, {0.85, 0.87, 0.9});
    setColour(cr, c);
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < 6 + 4 * ring; ++k) {
            const double a = k * 2 * kPi / (6 + 4 * ring);
            cairo_arc(cr, cx + r * (0.3 + 0.3 * ring) * std::cos(a), cy + r * (0.3 + 0.3 * ring) * std::sin(a),
                      r * 0.07, 0, 2 * kPi);
            cairo_fill(cr);
        }
}

void handle(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour c) {
    stick(cr, x0, y0, x1, y1, width, c, darker(c, 0.45));
}

void tweezers(cairo_t* cr, double tipX, double tipY, double hingeX, double hingeY, double spread) {
    const Colour steel{0.75, 0.78, 0.82};
    for (int side : {-1, 1}) handle(cr, hingeX, hingeY, tipX, tipY + side * spread, 6, steel);
}

void jar(cairo_t* cr, double w, double h, Colour c) {
    roundedRect(cr, w * 0.15, h * 0.3, w * 0.7, h * 0.65, 12);
    outline(cr, c);
    roundedRect(cr, w * 0.1, h * 0.1, w * 0.8, h * 0.22, 6);
    outline(cr, darker(c, 0.2));
}

// The tray form of tool `number`, `tool` its kind.
void drawTrayTool(cairo_t* cr, Tool tool, double w, double h, Colour c) {
    switch (tool) {
        case Tool::Soap: soap(cr, w, h, c); break;
        case Tool::Shower:
            handle(cr, w / 2, h * 0.45, w / 2, h - 8, 16, {0.8, 0.82, 0.86});
            showerHead(cr, w / 2, h * 0.3, w * 0.38, c);
            break;
        case Tool::Towel: towel(cr, w, h, c); break;
        case Tool::Steamer:
            roundedRect(cr, w * 0.42, h * 0.08, w * 0.16, h * 0.4, 6);
            outline(cr, {0.85, 0.87, 0.9});
            roundedRect(cr, w * 0.12, h * 0.42, w * 0.76, h * 0.54, 16);
            outline(cr, c);
            break;
        case Tool::PimpleTool:
            handle(cr, w / 2, h * 0.15, w / 2, h - 8, 8, c);
            cairo_arc(cr, w / 2, h * 0.1, 8, 0, 2 * kPi);
            setColour(cr, {0.4, 0.4, 0.45});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case Tool::Tweezers: tweezers(cr, w / 2, 10, w / 2, h - 8, 0); break;
        case Tool::MaskBrush:
            cairo_move_to(cr, 8, h * 0.3);
            cairo_curve_to(cr, 12, h, w - 12, h, w - 8, h * 0.3);
            cairo_close_path(cr);
            outline(cr, c);
            ellipse(cr, w / 2, h * 0.3, w / 2 - 10, h * 0.12);
            setColour(cr, {0.55, 0.8, 0.5});
            cairo_fill(cr);
            break;
        case Tool::EyePad:
            ellipse(cr, w / 2, h * 0.6, w / 2 - 4, h * 0.36);
            outline(cr, lighter(c, 0.5));
            break;
        case Tool::Jar: jar(cr, w, h, c); break;
    }
}

// The held form; see the header comment for where the working points lie.
void drawHeldTool(cairo_t* cr, Tool tool, double w, double h, Colour c, bool closed) {
    switch (tool) {
        case Tool::Soap: soap(cr, w, h, c); break;
        case Tool::Shower:
            handle(cr, 92, 78, w / 2, h - 10, 18, {0.8, 0.82, 0.86});
            showerHead(cr, 70, 45, 40, c);
            break;
        case Tool::Towel: towel(cr, w, h, c); break;
        case Tool::Steamer:
            ellipse(cr, 70, 46, 16, 10);  // the nozzle, where the steam comes out
            outline(cr, {0.85, 0.87, 0.9});
            roundedRect(cr, 56, 52, 28, 70, 6);
            outline(cr, {0.85, 0.87, 0.9});
            roundedRect(cr, 16, 118, 108, 106, 18);
            outline(cr, c);
            break;
        case Tool::PimpleTool:
            handle(cr, 18, 60, 150, 12, 9, c);
            cairo_arc(cr, 10, 66, 8, 0, 2 * kPi);
            setColour(cr, {0.4, 0.4, 0.45});
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            break;
        case Tool::Tweezers: tweezers(cr, 20, 35, 184, 112, closed ? 1.5 : 11); break;
        case Tool::MaskBrush:
            handle(cr, 50, 156, 84, 34, 10, c);
            cairo_save(cr);
            cairo_translate(cr, 88, 20);
            cairo_rotate(cr, 0.3);
            ellipse(cr, 0, 0, 11, 18);
            cairo_restore(cr);
            outline(cr, {0.55, 0.8, 0.5}, 2);
            break;
        case Tool::EyePad: cucumber(cr, w / 2, h / 2, w / 2 - 3); break;
        case Tool::Jar: jar(cr, w, h, c); break;
    }
}

std::string toolPicture(const std::string& name, Size size, Colour c,
                        void (*draw)(cairo_t*, Tool, double, double, Colour, bool), Tool tool,
                        bool closed) {
    Canvas canvas(size.w, size.h);
    draw(canvas.cr(), tool, size.w, size.h, c, closed);
    label(canvas.cr(), name, 4, size.h * 0.3, size.w - 8, size.h * 0.4, 18);
    return canvas.png();
}

void trayDraw(cairo_t* cr, Tool tool, double w, double h, Colour c, bool) { drawTrayTool(cr, tool, w, h, c); }

std::string trayPiece(const std::string& name, Size size, void (*draw)(cairo_t*, double, double)) {
    Canvas canvas(size.w, size.h);
    cairo_save(canvas.cr());
    draw(canvas.cr(), size.w, size.h);
    cairo_restore(canvas.cr());
    label(canvas.cr(), name, 2, size.h * 0.3, size.w - 4, size.h * 0.4, 16);
    return canvas.png();
}

// ---- The character and its face layers (spa face units) --------------------------------------

std::string spaCharacter(const std::string& name) {
    Canvas canvas(816, 900);
    cairo_t* cr = canvas.cr();
    cairo_translate(cr, 0, 900);
    cairo_scale(cr, 1, -1);
    enterFace(cr, kSpaFace);
    drawHead(cr, Eyes::Open, true);
    drawBrows(cr, {0.35, 0.22, 0.14}, 8);
    // A bathrobe over the shoulders, with its collar.
    ellipse(cr, 0, -620, 360, 300);
    outline(cr, {0.97, 0.97, 1.0});
    cairo_move_to(cr, -80, -330);
    cairo_line_to(cr, 0, -470);
    cairo_line_to(cr, 80, -330);
    setColour(cr, {0.8, 0.8, 0.9});
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // Beside the head: the panel hides the shoulders.
    labelIn(cr, name, {-380, -40, -245, 30}, 26);
    return canvas.png();
}

// The towel's lower edge: it curves up from the ears to clear the forehead, which keeps the
// brows and the forehead pimple in view.
double towelEdge(double x) { return 160 - 60 * (x / 215) * (x / 215); }

// The towel wrapped about the head: a dome down to its lower edge.
std::string headTowel(const std::string& name) {
    const Rect extent{-238, 85, 238, 310};
    Canvas canvas = sceneCanvas({415, 654}, kSpaFace.at(extent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kSpaFace);
    for (int i = 0; i <= 32; ++i) {
        const double a = kPi * i / 32;
        const double x = 230 * std::cos(a), y = 160 + 140 * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    for (int i = 0; i <= 32; ++i) {
        const double x = -230 + 460.0 * i / 32;
        cairo_line_to(cr, x, towelEdge(x));
    }
    cairo_close_path(cr);
    const Colour c = lighter(themeColour(name), 0.5);
    outline(cr, c);
    ellipse(cr, 70, 268, 60, 34);  // the rolled end
    outline(cr, darker(c, 0.05));
    labelIn(cr, name, {-170, 175, 170, 245}, 30);
    return canvas.png();
}

constexpr Rect kFilmExtent{-205, -310, 205, 158};

// Clips to the face below the towel, leaving the eyes and the mouth out. The films and the
// mask lie over the towel's layer where they overlap, so they must stop at its edge.
void clipToFace(cairo_t* cr, double eyeRx, double eyeRy) {
    cairo_move_to(cr, -300, -400);
    for (int i = 0; i <= 32; ++i) {
        const double x = -230 + 460.0 * i / 32;
        cairo_line_to(cr, x, towelEdge(x) - 4);
    }
    cairo_line_to(cr, 300, -400);
    cairo_close_path(cr);
    cairo_clip(cr);
    faceOutline(cr);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, -300, -400, 600, 700);
    for (int side : {-1, 1}) ellipse(cr, side * 105, 0, eyeRx, eyeRy);
    ellipse(cr, 0, -168, 62, 26);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

std::string dirtFilm(const std::string& name, Point at, Colour dirt, Rect labelAt) {
    Canvas canvas = sceneCanvas(at, kSpaFace.at(kFilmExtent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kSpaFace);
    cairo_save(cr);
    clipToFace(cr, 58, 33);
    Scatter scatter(hashOf(name));
    for (int i = 0; i < 70; ++i) {
        const double x = scatter.uniform(-200, 200), y = scatter.uniform(-300, 150);
        ellipse(cr, x, y, scatter.uniform(8, 26), scatter.uniform(6, 20));
        setColour(cr, dirt, scatter.uniform(0.35, 0.7));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    labelIn(cr, name, labelAt, 24);
    return canvas.png();
}

std::string faceMask(const std::string& name) {
    Canvas canvas = sceneCanvas({409, 507}, kSpaFace.at(kFilmExtent));
    cairo_t* cr = canvas.cr();
    enterFace(cr, kSpaFace);
    cairo_save(cr);
    clipToFace(cr, 58, 33);
    setColour(cr, {0.55, 0.8, 0.5}, 0.94);
    cairo_paint(cr);
    Scatter scatter(hashOf(name));
    for (int i = 0; i < 80; ++i) {
        cairo_arc(cr, scatter.uniform(-200, 200), scatter.uniform(-300, 150), scatter.uniform(2, 5), 0, 2 * kPi);
        setColour(cr, {0.75, 0.92, 0.7}, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    labelIn(cr, name, {-160, 50, 160, 130}, 28);
    return canvas.png();
}

std::string smallShape(const std::string& name, Size size, void (*draw)(cairo_t*, double, double)) {
    Canvas canvas(size.w, size.h);
    draw(canvas.cr(), size.w, size.h);
    label(canvas.cr(), name, 0, 0, size.w, size.h, 10);
    return canvas.png();
}

void pimple(cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.4, 1, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.85, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.4, 0.9, 0.3, 0.3, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.35, 0.35, 0.3);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void strayHair(cairo_t* cr, double w, double h) {
    // Grows from the bottom-right corner (the anchor) up and to the left.
    cairo_move_to(cr, w - 1, h - 1);
    cairo_curve_to(cr, w * 0.6, h * 0.2, w * 0.3, h * 0.9, 1, 2);
    setColour(cr, {0.2, 0.13, 0.08});
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A patch of soap foam: a soft cloud of lather with a few bubbles on it. The patches of
// neighbouring bubbles overlap into one foam over the face; each keeps a corner of its own.
void foamPatch(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    // The lather: a ring of puffs round a middle one, all within the picture.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * kPi);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4 + 0.3;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * 0.56 * std::cos(a), cy + r * 0.56 * std::sin(a), r * (k % 2 ? 0.36 : 0.42), 0,
                  2 * kPi);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.2, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.95, 0.97, 1.0, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.82, 0.88, 1.0, 0.75);
    cairo_set_source(cr, p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Bubbles in the lather, each with its rim and a glint.
    Scatter scatter(hashOf("foam"));
    for (int i = 0; i < 14; ++i) {
        const double a = scatter.uniform(0, 2 * kPi), d = r * std::sqrt(scatter.uniform(0, 1)) * 0.72;
        const double br = scatter.uniform(r * 0.08, r * 0.2);
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        cairo_arc(cr, x, y, br, 0, 2 * kPi);
        setColour(cr, {0.88, 0.93, 1.0}, 0.55);
        cairo_fill_preserve(cr);
        setColour(cr, {0.55, 0.66, 0.9}, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, x - br * 0.35, y - br * 0.35, br * 0.28, 0, 2 * kPi);
        setColour(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
    }
}

void waterDrop(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w / 2, 2);
    cairo_curve_to(cr, w * 0.55, h * 0.35, w - 2, h * 0.5, w - 2, h * 0.68);
    cairo_arc(cr, w / 2, h * 0.68, w / 2 - 2, 0, kPi);
    cairo_curve_to(cr, 2, h * 0.5, w * 0.45, h * 0.35, w / 2, 2);
    cairo_set_source_rgba(cr, 0.55, 0.8, 1.0, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.3, 0.55, 0.85, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    ellipse(cr, w * 0.38, h * 0.62, w * 0.08, h * 0.1);
    setColour(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
}

std::string arrowButton(const std::string& name) {
    Canvas canvas(90, 90);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 90, 90, true);
    cairo_move_to(cr, 24, 30);
    cairo_line_to(cr, 46, 30);
    cairo_line_to(cr, 46, 18);
    cairo_line_to(cr, 70, 40);
    cairo_line_to(cr, 46, 62);
    cairo_line_to(cr, 46, 50);
    cairo_line_to(cr, 24, 50);
    cairo_close_path(cr);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
    label(cr, name, 12, 60, 66, 22, 14);
    return canvas.png();
}

}  // namespace

void addSpaPictures(Catalogue& out) {
    out.push_back({"Ph2_i-pad.jpg", [] { return backgroundPicture("Ph2_i-pad.jpg", 768, 1024, true); }});
    out.push_back({"Ph2_panel.png", [] { return panelPicture("Ph2_panel.png", 768, 250); }});
    out.push_back({"LevelDone_next.png", [] { return arrowButton("LevelDone_next.png"); }});
    out.push_back({"Ph2_character.png", [] { return spaCharacter("Ph2_character.png"); }});
    out.push_back({"Ph2_Tuwal.png", [] { return headTowel("Ph2_Tuwal.png"); }});
    out.push_back({"Ph2_T1_Dirt_Face.png",
                   [] { return dirtFilm("Ph2_T1_Dirt_Face.png", {428, 488}, {0.45, 0.3, 0.15}, {-150, -140, 150, -60}); }});
    out.push_back({"Ph2_T4_face_dirt.png",
                   [] { return dirtFilm("Ph2_T4_face_dirt.png", {419, 473}, {0.35, 0.35, 0.38}, {-140, -290, 140, -215}); }});
    out.push_back({"Ph2_T7_Face_mask.png", [] { return faceMask("Ph2_T7_Face_mask.png"); }});
    out.push_back({"Ph2_T5_pimple.png", [] { return smallShape("Ph2_T5_pimple.png", {24, 24}, pimple); }});
    out.push_back({"Ph2_T6_single_hair.png",
                   [] { return smallShape("Ph2_T6_single_hair.png", {28, 14}, strayHair); }});
    out.push_back({"Ph2_T1_Bubble.png", [] { return smallShape("Ph2_T1_Bubble.png", {72, 72}, foamPatch); }});
    out.push_back({"WaterDrop.png", [] { return smallShape("WaterDrop.png", {36, 52}, waterDrop); }});

    for (int i = 1; i <= 15; ++i) {
        const Tool tool = toolOf(i);
        const Colour c = themeColour(numbered("tool %d", i));
        const std::string tray = numbered("Ph2_P_Tool_%d.png", i);
        const std::string held = numbered("Ph2_Use_Tool_%d.png", i);
        out.push_back({tray, [=] { return toolPicture(tray, traySize(tool), c, trayDraw, tool, false); }});
        out.push_back({held, [=] { return toolPicture(held, heldSize(tool), c, drawHeldTool, tool, false); }});
    }
    out.push_back({"Ph2_Use_Tool_6_2.png", [] {
                       return toolPicture("Ph2_Use_Tool_6_2.png", heldSize(Tool::Tweezers), themeColour("tool 6"),
                                          drawHeldTool, Tool::Tweezers, true);
                   }});
    out.push_back({"Ph2_P_Tool_7_2.png", [] {
                       return trayPiece("Ph2_P_Tool_7_2.png", {50, 130}, [](cairo_t* cr, double w, double h) {
                           // The held brush, drawn smaller.
                           cairo_scale(cr, w / 100, h / 160);
                           drawHeldTool(cr, Tool::MaskBrush, 100, 160, themeColour("tool 7"), false);
                       });
                   }});
    out.push_back({"Ph2_P_Tool_10_2.png", [] {
                       return trayPiece("Ph2_P_Tool_10_2.png", {70, 70}, [](cairo_t* cr, double w, double h) {
                           cucumber(cr, w / 2, h / 2, w / 2 - 3);
                       });
                   }});
    out.push_back({"Ph2_P_Tool_13_2.png", [] {
                       return trayPiece("Ph2_P_Tool_13_2.png", {80, 80}, [](cairo_t* cr, double w, double h) {
                           jar(cr, w, h, themeColour("tool 13"));
                       });
                   }});
}

}  // namespace artgen
