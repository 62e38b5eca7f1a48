// Splash, title screen, level select and the settings panel, plus the picture kinds that
// every screen uses (backgrounds, panels, buttons).
//
// Sizes follow where the screens place things (design units, one pixel each at fit 1):
// - "Default1.png" is 640 x 960 on purpose: the splash stretches it over 768 x 1024.
// - The settings panel's four buttons are 110 x 110. They unfold by their own width or height
//   from the settings button, so they lie side by side without overlapping; the title screen
//   shows "setting_3.png" at (184, 80), its right edge at 239.
// - The play button, 240 x 110 at (384, 100), swells to 1.1 times: 264 wide, left edge 252,
//   clear of the sound button.
// - The level buttons, 300 x 300 at (184, 662), (584, 662) and (384, 262), leave 100 units
//   between the top two and between the top row and the bottom one.
// - The camera button of the makeup and dress-up screens is a settings-sized round button;
//   its flash is a few white pixels that the screens stretch over the whole screen, and its
//   signs (kept, not kept) are small badges of 96 x 72 that show below it.
#include "assets.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace artgen {

void fitInto(cairo_t* cr, Rect extent, double x, double y, double w, double h) {
    const double ew = extent.r - extent.l, eh = extent.t - extent.b;
    const double s = std::min(w / ew, h / eh);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(extent.l + ew / 2), -(extent.b + eh / 2));
}

namespace {

constexpr Colour kPink{0.95, 0.48, 0.70}, kViolet{0.66, 0.50, 0.92}, kAqua{0.40, 0.76, 0.88},
    kPeach{0.98, 0.66, 0.52}, kMint{0.48, 0.82, 0.64}, kGold{0.96, 0.76, 0.34};

// A five-pointed star centred at (cx, cy), `r` to its points.
void star(cairo_t* cr, double cx, double cy, double r) {
    for (int k = 0; k < 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5, d = k % 2 ? r * 0.45 : r;
        if (k == 0) cairo_move_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
        else cairo_line_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace

Colour themeColour(std::string_view name) {
    struct Kind {
        std::string_view prefix;
        Colour colour;
    };
    static const Kind kKinds[] = {
        {"Default1", kPink},         {"mainscreen_Bg", kViolet},   {"mainscreen_Text", kPink},
        {"mainscreen_Play", kPink},  {"mainscreen_Char", kViolet}, {"more", kGold},
        {"level_Bg", kAqua},         {"Level_1", kPink},           {"Level_2", kViolet},
        {"Level_3", kAqua},          {"Home", kViolet},            {"setting", kViolet},
        {"Setting", kViolet},        {"camera", kViolet},          {"photo_kept", kMint},
        {"photo_not_kept", kPink},        {"makeup_bg", kPink},         {"makeup_character_tool", kPink},
        {"makeup_character", kViolet}, {"makeup", kPeach},         {"P3_ipad_bg", kViolet},
        {"P3_panel_thumb", kViolet}, {"P3", kPeach},               {"Ph2_i-pad", kAqua},
        {"Ph2_panel", kPeach},       {"Ph2_Tuwal", kPink},         {"LevelDone_next", kMint},
    };
    for (const Kind& kind : kKinds)
        if (name.substr(0, kind.prefix.size()) == kind.prefix) return kind.colour;
    static const Colour kOthers[] = {kPink, kViolet, kAqua, kPeach, kMint, kGold};
    return kOthers[hashOf(name) % std::size(kOthers)];
}

namespace {

void paintBackground(cairo_t* cr, std::string_view name, int width, int height) {
    const Colour base = themeColour(name);
    setVerticalGradient(cr, 0, lighter(base, 0.6), height, lighter(base, 0.1));
    cairo_paint(cr);
    Scatter scatter(hashOf(name));
    for (int i = 0; i < 16; ++i) {
        const double x = scatter.uniform(0, width), y = scatter.uniform(0, height);
        cairo_arc(cr, x, y, scatter.uniform(20, 90), 0, 2 * kPi);
        setColour(cr, {1, 1, 1}, 0.18);
        cairo_fill(cr);
    }
    // A glow in the middle, round when shown at the picture's own aspect ratio.
    const double cx = width / 2.0, cy = height / 2.0, r = width * 0.3;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 0.8, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0.1);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    setColour(cr, {1, 1, 1}, 0.55);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 24; ++i) {
        star(cr, scatter.uniform(0, width), scatter.uniform(0, height), scatter.uniform(5, 14));
        setColour(cr, i % 3 ? Colour{1, 1, 1} : lighter(kGold, 0.3), 0.75);
        cairo_fill(cr);
    }
}

}  // namespace

std::string backgroundPicture(std::string_view name, int width, int height, bool jpeg) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    paintBackground(cr, name, width, height);
    label(cr, name, width * 0.15, height * 0.42, width * 0.7, height * 0.16, 64);
    return jpeg ? canvas.jpeg(90) : canvas.png();
}

std::string panelPicture(std::string_view name, int width, int height) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const Colour base = themeColour(name);
    roundedRect(cr, 3, 3, width - 6, height - 6, std::min(width, height) * 0.12);
    setColour(cr, lighter(base, 0.7), 0.95);
    cairo_fill_preserve(cr);
    setColour(cr, darker(base, 0.35));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const double labelH = std::min(60.0, height * 0.3);
    label(cr, name, 8, 8, width - 16, labelH, 28);
    return canvas.png();
}

void buttonFace(cairo_t* cr, std::string_view name, int width, int height, bool round) {
    const Colour base = themeColour(name);
    if (round) ellipse(cr, width / 2.0, height / 2.0, width / 2.0 - 3, height / 2.0 - 3);
    else roundedRect(cr, 3, 3, width - 6, height - 6, std::min(width, height) * 0.22);
    setVerticalGradient(cr, 0, lighter(base, 0.35), height, base);
    cairo_fill_preserve(cr);
    setColour(cr, darker(base, 0.4));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

namespace {

enum class Glyph { Play, Gear, Levels, Sound, SoundOff, More, Home, Camera };

// A white glyph centred at (cx, cy), `size` across.
void drawGlyph(cairo_t* cr, Glyph glyph, double cx, double cy, double size, int variant = 0) {
    const double s = size / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    setColour(cr, {1, 1, 1});
    cairo_set_line_width(cr, size * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (glyph) {
        case Glyph::Play:
            cairo_move_to(cr, -s * 0.6, -s);
            cairo_line_to(cr, s, 0);
            cairo_line_to(cr, -s * 0.6, s);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
        case Glyph::Gear:
            for (int k = 0; k < 8; ++k) {
                cairo_save(cr);
                cairo_rotate(cr, k * kPi / 4);
                cairo_rectangle(cr, -s * 0.18, -s, s * 0.36, s * 0.5);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            cairo_arc(cr, 0, 0, s * 0.7, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, 0, 0, s * 0.28, 0, 2 * kPi);
            setColour(cr, {0.3, 0.3, 0.4});
            cairo_fill(cr);
            break;
        case Glyph::Levels:
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 2; ++col) {
                    roundedRect(cr, -s + col * s * 1.1, -s + row * s * 1.1, s * 0.9, s * 0.9, s * 0.2);
                    cairo_fill(cr);
                }
            break;
        case Glyph::Sound:
        case Glyph::SoundOff:
            cairo_move_to(cr, -s, -s * 0.35);
            cairo_line_to(cr, -s * 0.45, -s * 0.35);
            cairo_line_to(cr, s * 0.1, -s * 0.85);
            cairo_line_to(cr, s * 0.1, s * 0.85);
            cairo_line_to(cr, -s * 0.45, s * 0.35);
            cairo_line_to(cr, -s, s * 0.35);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (glyph == Glyph::Sound) {
                for (double r : {0.45, 0.8}) {
                    cairo_arc(cr, s * 0.1, 0, s * r, -kPi / 4, kPi / 4);
                    cairo_stroke(cr);
                }
            } else {
                setColour(cr, {0.85, 0.1, 0.15});
                cairo_move_to(cr, s * 0.35, -s * 0.45);
                cairo_line_to(cr, s, s * 0.45);
                cairo_move_to(cr, s, -s * 0.45);
                cairo_line_to(cr, s * 0.35, s * 0.45);
                cairo_stroke(cr);
            }
            break;
        case Glyph::More:
            cairo_move_to(cr, 0, -s * 0.8);
            cairo_line_to(cr, 0, s * 0.8);
            cairo_move_to(cr, -s * 0.8, 0);
            cairo_line_to(cr, s * 0.8, 0);
            cairo_stroke(cr);
            // The frames differ by a dot that walks round, so the animation shows.
            cairo_arc(cr, s * 0.85 * std::cos(variant * 2 * kPi / 3), s * 0.85 * std::sin(variant * 2 * kPi / 3),
                      s * 0.18, 0, 2 * kPi);
            cairo_fill(cr);
            break;
        case Glyph::Home:
            cairo_move_to(cr, -s, 0);
            cairo_line_to(cr, 0, -s);
            cairo_line_to(cr, s, 0);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_rectangle(cr, -s * 0.65, -s * 0.05, s * 1.3, s * 0.95);
            cairo_fill(cr);
            break;
        case Glyph::Camera:
            // A body with its viewfinder bump, a round lens and a flash window.
            roundedRect(cr, -s, -s * 0.5, s * 2, s * 1.35, s * 0.25);
            cairo_fill(cr);
            roundedRect(cr, -s * 0.4, -s * 0.75, s * 0.8, s * 0.35, s * 0.1);
            cairo_fill(cr);
            cairo_arc(cr, 0, s * 0.17, s * 0.5, 0, 2 * kPi);
            setColour(cr, {0.3, 0.3, 0.4});
            cairo_fill(cr);
            cairo_arc(cr, 0, s * 0.17, s * 0.3, 0, 2 * kPi);
            setColour(cr, lighter(kAqua, 0.2));
            cairo_fill(cr);
            cairo_arc(cr, -s * 0.1, s * 0.07, s * 0.1, 0, 2 * kPi);
            setColour(cr, {1, 1, 1});
            cairo_fill(cr);
            cairo_rectangle(cr, s * 0.55, -s * 0.35, s * 0.28, s * 0.18);
            setColour(cr, lighter(kGold, 0.3));
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

// A button with its glyph in the middle, or over its name when labelled.
std::string button(const std::string& name, int width, int height, bool round, Glyph glyph,
                   int variant = 0) {
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, width, height, round);
    const double side = std::min(width, height);
    if (nameLabels()) drawGlyph(cr, glyph, width / 2.0, height * 0.36, side * 0.42, variant);
    else drawGlyph(cr, glyph, width / 2.0, height / 2.0, side * 0.5, variant);
    const double inset = round ? width * 0.14 : width * 0.06;
    label(cr, name, inset, height * 0.60, width - 2 * inset, height * 0.28, 24);
    return canvas.png();
}

std::string playButton(const std::string& name) {
    Canvas canvas(240, 110);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 240, 110, false);
    if (nameLabels()) drawGlyph(cr, Glyph::Play, 50, 55, 50);
    else drawGlyph(cr, Glyph::Play, 126, 55, 64);
    label(cr, name, 84, 14, 146, 82, 26);
    return canvas.png();
}

// What each level holds, as a picture: a lipstick, a dress, bubbles.
void activityPictogram(cairo_t* cr, int level, double cx, double cy, double size) {
    const double s = size / 100;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Colour ink{0.35, 0.22, 0.40};
    switch (level) {
        case 1:  // lipstick: case, collar, and the slanted bullet
            roundedRect(cr, -20, 8, 40, 42, 6);
            fillStroke(cr, kGold, ink, 4);
            cairo_rectangle(cr, -15, -12, 30, 20);
            fillStroke(cr, lighter(kGold, 0.4), ink, 4);
            cairo_move_to(cr, -13, -12);
            cairo_line_to(cr, -13, -36);
            cairo_line_to(cr, 13, -50);
            cairo_line_to(cr, 13, -12);
            cairo_close_path(cr);
            fillStroke(cr, itemColour(6, 1, 8), ink, 4);
            break;
        case 2:  // a dress: straps, bodice and a flared skirt
            cairo_move_to(cr, -16, -48);
            cairo_line_to(cr, -12, -26);
            cairo_line_to(cr, -20, -6);
            cairo_curve_to(cr, -34, 14, -42, 34, -46, 48);
            cairo_line_to(cr, 46, 48);
            cairo_curve_to(cr, 42, 34, 34, 14, 20, -6);
            cairo_line_to(cr, 12, -26);
            cairo_line_to(cr, 16, -48);
            cairo_curve_to(cr, 8, -38, -8, -38, -16, -48);
            cairo_close_path(cr);
            fillStroke(cr, lighter(kPink, 0.3), ink, 4);
            cairo_rectangle(cr, -20, -10, 40, 8);
            fillStroke(cr, lighter(kViolet, 0.2), ink, 4);
            break;
        default:  // bubbles
            constexpr double kBubbles[][3] = {{-14, 10, 34}, {24, -18, 22}, {26, 32, 14}};  // x, y, radius
            for (const auto& b : kBubbles) {
                cairo_arc(cr, b[0], b[1], b[2], 0, 2 * kPi);
                fillStroke(cr, lighter(kAqua, 0.7), ink, 4);
                cairo_arc(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.22, 0, 2 * kPi);
                setColour(cr, {1, 1, 1});
                cairo_fill(cr);
            }
            break;
    }
    cairo_restore(cr);
}

// A level button shows its activity by its pictogram alone: numbers would read out of order,
// since the buttons do not stand in the levels' order.
std::string levelButton(int level, const std::string& name) {
    Canvas canvas(300, 300);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 300, 300, false);
    if (nameLabels()) activityPictogram(cr, level, 150, 130, 150);
    else activityPictogram(cr, level, 150, 150, 200);
    label(cr, name, 30, 232, 240, 50, 30);
    return canvas.png();
}

// The game's title on a board with a few sparkles: art, so it is there in every set.
std::string titleText(const std::string& name) {
    Canvas canvas(440, 160);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, 440, 160, false);
    if (nameLabels()) {
        lettering(cr, "Glimmer Parlor", 20, 14, 400, 84, 60);
    } else {
        lettering(cr, "Glimmer Parlor", 30, 18, 380, 124, 66);
        const double sparkles[][3] = {{26, 28, 12}, {414, 34, 10}, {404, 132, 13}, {36, 126, 9}};
        for (const auto& p : sparkles) {
            star(cr, p[0], p[1], p[2]);
            setColour(cr, lighter(kGold, 0.4));
            cairo_fill(cr);
        }
    }
    label(cr, name, 40, 100, 360, 46, 28);
    return canvas.png();
}

// The splash: the background with a glittering heart in its glow.
std::string splashPicture(const std::string& name) {
    constexpr int kW = 640, kH = 960;
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    paintBackground(cr, name, kW, kH);
    const double cx = kW / 2.0, cy = kH / 2.0 + 10, r = 120;
    cairo_move_to(cr, cx, cy + r * 0.95);
    cairo_curve_to(cr, cx - r * 1.6, cy - r * 0.1, cx - r * 0.9, cy - r * 1.25, cx, cy - r * 0.45);
    cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.25, cx + r * 1.6, cy - r * 0.1, cx, cy + r * 0.95);
    cairo_close_path(cr);
    setVerticalGradient(cr, cy - r, lighter(kPink, 0.2), cy + r, darker(kPink, 0.1));
    cairo_fill_preserve(cr);
    setColour(cr, {1, 1, 1}, 0.9);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    ellipse(cr, cx - r * 0.55, cy - r * 0.45, r * 0.22, r * 0.12);
    setColour(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
    const double sparkles[][3] = {{cx + r * 0.95, cy - r * 0.95, 30}, {cx - r * 1.1, cy + r * 0.55, 22},
                                  {cx + r * 0.7, cy + r * 0.8, 16}};
    for (const auto& p : sparkles) {
        star(cr, p[0], p[1], p[2]);
        setColour(cr, lighter(kGold, 0.3));
        cairo_fill(cr);
    }
    label(cr, name, kW * 0.15, kH * 0.42, kW * 0.7, kH * 0.16, 64);
    return canvas.png();
}

std::string titleCharacter(const std::string& name) {
    Canvas canvas(480, 440);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    fitInto(cr, {-330, -560, 330, 330}, 0, 0, 480, 440);
    ellipse(cr, 0, -620, 320, 240);
    setColour(cr, themeColour(name));
    cairo_fill(cr);
    drawHead(cr, Eyes::Open, true);
    drawBlush(cr, 1, itemColour(5, 1));
    drawLips(cr, 2, itemColour(6, 2, 8));
    drawHair(cr, 2, itemColour(1, 2));
    drawHeadwear(cr, 1, itemColour(9, 1));
    cairo_restore(cr);
    label(cr, name, 110, 380, 260, 50, 30);
    return canvas.png();
}

// The camera's flash: plain white, opaque, so that stretched over the screen it stays white to
// its edges.
std::string flashPicture() {
    Canvas canvas(8, 8);
    setColour(canvas.cr(), {1, 1, 1});
    cairo_paint(canvas.cr());
    return canvas.png();
}

// A sign below the camera button: a little photo on a badge, with a tick when it was kept and
// a cross when it was not.
std::string photoSign(const std::string& name, bool kept) {
    constexpr int kW = 96, kH = 72;
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, name, kW, kH, false);
    cairo_save(cr);
    cairo_translate(cr, 34, 36);
    cairo_rotate(cr, -0.12);
    cairo_rectangle(cr, -20, -20, 40, 40);
    fillStroke(cr, {1, 1, 1}, darker(themeColour(name), 0.4), 2);
    cairo_rectangle(cr, -15, -15, 30, 24);
    setColour(cr, lighter(kAqua, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, 0, -5, 6, 0, 2 * kPi);
    setColour(cr, lighter(kPink, 0.2));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, {1, 1, 1});
    if (kept) {
        cairo_move_to(cr, 62, 36);
        cairo_line_to(cr, 70, 46);
        cairo_line_to(cr, 84, 24);
    } else {
        cairo_move_to(cr, 63, 25);
        cairo_line_to(cr, 81, 47);
        cairo_move_to(cr, 81, 25);
        cairo_line_to(cr, 63, 47);
    }
    cairo_stroke(cr);
    label(cr, name, 6, 50, kW - 12, 18, 14);
    return canvas.png();
}

}  // namespace

std::string appIcon() {
    constexpr int kSide = 256;
    Canvas canvas(kSide, kSide);
    cairo_t* cr = canvas.cr();
    buttonFace(cr, "glimmerparlor", kSide, kSide, true);
    cairo_save(cr);
    fitInto(cr, {-300, -430, 300, 340}, 28, 22, 200, 212);
    drawHead(cr, Eyes::Open, true);
    drawBlush(cr, 1, itemColour(5, 1));
    drawLips(cr, 2, itemColour(6, 2, 8));
    drawHair(cr, 2, itemColour(1, 2));
    drawHeadwear(cr, 1, itemColour(9, 1));
    cairo_restore(cr);
    return canvas.png();
}

void addMenuPictures(Catalogue& out) {
    out.push_back({"Default1.png", [] { return splashPicture("Default1.png"); }});
    out.push_back({"mainscreen_Bg.png", [] { return backgroundPicture("mainscreen_Bg.png", 768, 1024, false); }});
    out.push_back({"mainscreen_Text_1.png", [] { return titleText("mainscreen_Text_1.png"); }});
    out.push_back({"mainscreen_Charector.png", [] { return titleCharacter("mainscreen_Charector.png"); }});
    out.push_back({"mainscreen_Play-Button.png", [] { return playButton("mainscreen_Play-Button.png"); }});
    for (int frame = 1; frame <= 3; ++frame) {
        const std::string name = numbered("more%d.png", frame);
        out.push_back({name, [name, frame] { return button(name, 110, 110, true, Glyph::More, frame); }});
    }
    out.push_back({"level_Bg.jpg", [] { return backgroundPicture("level_Bg.jpg", 768, 1024, true); }});
    for (int level = 1; level <= 3; ++level) {
        const std::string name = numbered("Level_%d.png", level);
        out.push_back({name, [name, level] { return levelButton(level, name); }});
    }
    out.push_back({"Home.png", [] { return button("Home.png", 110, 110, true, Glyph::Home); }});
    out.push_back({"setting_1.png", [] { return button("setting_1.png", 110, 110, true, Glyph::Gear); }});
    out.push_back({"setting_2.png", [] { return button("setting_2.png", 110, 110, true, Glyph::Levels); }});
    out.push_back({"setting_3.png", [] { return button("setting_3.png", 110, 110, true, Glyph::Sound); }});
    out.push_back({"Setting_3_off.png",
                   [] { return button("Setting_3_off.png", 110, 110, true, Glyph::SoundOff); }});
    out.push_back({"camera_button.png", [] { return button("camera_button.png", 110, 110, true, Glyph::Camera); }});
    out.push_back({"camera_flash.png", [] { return flashPicture(); }});
    out.push_back({"photo_kept.png", [] { return photoSign("photo_kept.png", true); }});
    out.push_back({"photo_not_kept.png", [] { return photoSign("photo_not_kept.png", false); }});
}

}  // namespace artgen
