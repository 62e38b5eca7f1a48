/*
 * Wraps Cairo painting in small helpers, encodes a finished picture in memory as PNG or JPEG, and
 * fits text into a box. Paint goes through the context that a Canvas owns into its image surface,
 * which the two encoders read back. The font is shared by the whole process: it must be loaded
 * before any lettering and released after the last picture that used it. The label switch and
 * counter are atomics because pictures may be painted on several threads.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace artgen {

// Picks one of six 60-degree sectors, then lifts all channels by m. For hsv(210, 0.65, 0.88), h =
// 3.5, c = 0.572, x = 0.286 and m = 0.308, which gives {0.308, 0.594, 0.88}.
Colour hsv(double hue, double saturation, double value) {
    // fmod keeps the sign of its argument, so -30 stays -30 until 360 is added; the outer fmod
    // then brings positive hues back below 360, and h ends in [0, 6).
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    const int sector = static_cast<int>(h);
    Colour out;
    switch (sector) {
        case 0: out = {c, x, 0}; break;
        case 1: out = {x, c, 0}; break;
        case 2: out = {0, c, x}; break;
        case 3: out = {0, x, c}; break;
        case 4: out = {x, 0, c}; break;
        default: out = {c, 0, x}; break;
    }
    return {out.r + m, out.g + m, out.b + m};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Beyond y0 and y1 the end colours simply continue, Cairo's default for gradients. The gradient is
// tied to the transform in force now, so set the transform first.
void setVerticalGradient(cairo_t* cr, double y0, Colour top, double y1, Colour bottom) {
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(shade, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, shade);
    cairo_pattern_destroy(shade);  // the context keeps its own reference
}

// The members are initialised in declaration order, so the surface exists when the context is made
// from it. Cairo reports a failed creation through the object's status rather than a null pointer;
// the encoders check that status.
Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      width_(width),
      height_(height) {}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// The emptied source is fit only for destruction: its destructor skips the null handles, so each
// is released once.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(other.surface_), cr_(other.cr_), width_(other.width_), height_(other.height_) {
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

std::string Canvas::png() const {
    std::string out;
    cairo_surface_flush(surface_);
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    // A context keeps its first error and ignores later drawing, so one check here covers all the
    // painting done before.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_write_to_png_stream(surface_, append, &out) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return out;
}

// Cairo stores premultiplied colour, and only the colour bytes are copied: half-transparent white,
// 0x80808080, comes out as mid grey 128.
std::string Canvas::jpeg(int quality) const {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return {};
    cairo_surface_flush(surface_);
    const unsigned char* pixels = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler goes in before jpeg_create_compress, which already reports its own
    // failures through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // libjpeg allocates this buffer and may replace it as it grows; pointer and size are final
    // only after jpeg_finish_compress, and freeing it is our job.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width_);
    info.image_height = static_cast<JDIMENSION>(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set earlier; they also reset the quality
    // tables, so the quality is set later.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width_) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. Source rows are
    // found by stride, since Cairo may pad them.
    while (info.next_scanline < info.image_height) {
        // Cairo keeps each pixel as a native-endian 0xAARRGGBB word.
        const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + info.next_scanline * stride);
        for (int x = 0; x < width_; ++x) {
            row[x * 3 + 0] = static_cast<unsigned char>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The radius is capped at half the shorter side: a 40 by 20 box with radius 60 gets r = 10 and
// becomes a capsule. The straight sides are the lines cairo_arc adds from one arc's end to the
// next one's start.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The path survives cairo_restore while the scale does not, so a later stroke has an even width
// all round. Neither radius may be 0, because Cairo rejects a scale of 0 and the context stays in
// error.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// The stroke is centred on the path, so half its width covers the edge of the fill and half lies
// outside.
void fillStroke(cairo_t* cr, Colour fill, Colour line, double width, double alpha) {
    setColour(cr, fill, alpha);
    cairo_fill_preserve(cr);
    setColour(cr, line, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void stick(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Colour fill, Colour edge) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, edge);
    // 4 wider than the fill painted over it, which leaves 2 showing on each side.
    cairo_set_line_width(cr, width + 4);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

namespace {

// Plain pointers without a lock: load before the painting threads start and release after they
// end. A non-null labelFace means the font is loaded.
FT_Library freeType = nullptr;
cairo_font_face_t* labelFace = nullptr;

}  // namespace

bool loadLabelFont(std::string& error) {
    if (labelFace) return true;
    if (FT_Init_FreeType(&freeType) != 0) {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(freeType, ARTGEN_LABEL_FONT, 0, &face) != 0) {
        error = std::string("cannot load the font ") + ARTGEN_LABEL_FONT + " (package fonts-dejavu-core)";
        // Undoes the first step, so that a later call can start afresh.
        FT_Done_FreeType(freeType);
        freeType = nullptr;
        return false;
    }
    labelFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the face past our last reference; it frees the FreeType face with it.
    static const cairo_user_data_key_t kFaceKey{};
    cairo_font_face_set_user_data(labelFace, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    return true;
}

void releaseLabelFont() {
    if (labelFace) cairo_font_face_destroy(labelFace);
    labelFace = nullptr;
    // The order matters: Cairo's caches can still hold the face, and dropping them runs
    // FT_Done_Face, which needs the library alive. FT_Done_FreeType therefore comes last.
    cairo_debug_reset_static_data();
    if (freeType) FT_Done_FreeType(freeType);
    freeType = nullptr;
}

void useLabelFont(cairo_t* cr) {
    cairo_set_font_face(cr, labelFace);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, widths grow in proportion to the size; lettering relies on this when it
    // measures at one size and paints at another.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

namespace {

// The pieces a name may be broken between: after '_', '-' or ' ', and before '.'.
std::vector<std::string> breakPieces(std::string_view text) {
    // "Level_12.png" gives "Level_", "12" and ".png". Joined again, the pieces are exactly the
    // text.
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (c == '.' && !current.empty()) {
            pieces.push_back(current);
            current.clear();
        }
        current += c;
        if (c == '_' || c == '-' || c == ' ') {
            pieces.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

struct Layout {
    std::vector<std::string> lines;
    double size = 0;
};

// Every way to cut `pieces` into `count` consecutive lines; keeps the one whose widest line is
// narrowest (ties go to the first found, so the result is stable).
std::vector<std::string> balancedLines(cairo_t* cr, const std::vector<std::string>& pieces,
                                       std::size_t count) {
    std::vector<std::string> best;
    double bestWidth = 1e300;
    // count must lie between 1 and the number of pieces, as lettering ensures. One line means no
    // cuts and a single pass.
    std::vector<std::size_t> cuts(count - 1);
    const std::size_t n = pieces.size();
    // Cuts are increasing indices in 1..n-1; enumerate them like an odometer.
    for (std::size_t i = 0; i < cuts.size(); ++i) cuts[i] = i + 1;
    // With 4 pieces in 3 lines the cuts run (1,2), (1,3), (2,3), then the search ends.
    while (true) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t k = 0; k <= cuts.size(); ++k) {
            const std::size_t end = k < cuts.size() ? cuts[k] : n;
            std::string line;
            for (std::size_t p = start; p < end; ++p) line += pieces[p];
            lines.push_back(line);
            start = end;
        }
        double widest = 0;
        for (const auto& line : lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            widest = std::max(widest, e.x_advance);
        }
        if (widest < bestWidth) {
            bestWidth = widest;
            best = lines;
        }
        // Next combination.
        int k = static_cast<int>(cuts.size()) - 1;
        while (k >= 0 && cuts[k] == n - cuts.size() + k) --k;
        // Each cut already stands at its rightmost place.
        if (k < 0) break;
        ++cuts[k];
        for (std::size_t j = k + 1; j < cuts.size(); ++j) cuts[j] = cuts[j - 1] + 1;
    }
    return best;
}

}  // namespace

namespace {

std::atomic<bool> labelsOn{false};
std::atomic<long> labelsWritten{0};

}  // namespace

void setNameLabels(bool on) { labelsOn = on; }
bool nameLabels() { return labelsOn; }
long nameLabelCount() { return labelsWritten; }

void label(cairo_t* cr, std::string_view text, double x, double y, double w, double h,
           double maxSize) {
    if (!labelsOn) return;
    ++labelsWritten;
    lettering(cr, text, x, y, w, h, maxSize);
}

void lettering(cairo_t* cr, std::string_view text, double x, double y, double w, double h,
               double maxSize) {
    // Work in device pixels, whatever the caller's transform (it may flip y).
    double x0 = x, y0 = y, x1 = x + w, y1 = y + h;
    // A flipped y axis swaps top and bottom, so both corners are converted and then sorted.
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const double left = std::min(x0, x1), top = std::min(y0, y1);
    const double boxW = std::fabs(x1 - x0), boxH = std::fabs(y1 - y0);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    useLabelFont(cr);
    constexpr double kReference = 100;
    cairo_set_font_size(cr, kReference);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);

    const std::vector<std::string> pieces = breakPieces(text);
    Layout best;
    for (std::size_t count = 1; count <= std::min<std::size_t>(4, pieces.size()); ++count) {
        std::vector<std::string> lines = balancedLines(cr, pieces, count);
        double widest = 0;
        for (const auto& line : lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            widest = std::max(widest, e.x_advance);
        }
        // Measured at 100, then scaled. For a 200 by 100 box, a widest line of 500 and a font
        // height of 116, one line may be 36.8 by width and 79.3 by height, so 36.8 is used. The
        // factor 0.92 leaves a margin.
        const double byWidth = kReference * boxW * 0.92 / widest;
        const double byHeight = kReference * boxH * 0.92 / (font.height * count);
        const double size = std::min({byWidth, byHeight, maxSize});
        // A further line must gain more than 5 percent: after 20, only a size above 21 wins.
        if (size > best.size * 1.05) best = {lines, size};
    }
    // Never below 4 pixels, even if the text then overruns a tiny box. Empty text has no lines and
    // paints nothing.
    const double size = std::max(best.size, 4.0);
    cairo_set_font_size(cr, size);
    cairo_font_extents(cr, &font);

    const double lineHeight = font.height;
    // Centres the block: top 0, height 100, two lines of 20 and ascent 16 put the baselines at 46
    // and 66.
    double baseline = top + boxH / 2 - lineHeight * best.lines.size() / 2 + font.ascent;
    // The path is not part of the saved state, so whatever the caller left in it is dropped here
    // rather than painted with the text.
    cairo_new_path(cr);
    for (const auto& line : best.lines) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, line.c_str(), &e);
        cairo_move_to(cr, left + (boxW - e.x_advance) / 2, baseline);
        cairo_text_path(cr, line.c_str());
        baseline += lineHeight;
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, std::max(1.0, size / 6));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // Outline first, so the dark fill covers its inner half and the letters keep their full
    // weight.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.12, 0.10, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
