/*
 * Loads and saves PNG pictures through libpng and measures how far two pictures differ. Reading
 * uses libpng's simplified interface, which reports failure by its return value; writing uses the
 * row interface, whose errors arrive as a long jump. That is why writePng prepares the pixels and
 * owns the file and buffers, while writeRows, which the jump lands in, handles plain pointers
 * only. The comparison works purely in memory, and the marked picture it returns can itself be
 * written as a PNG.
 */
#include "picture_diff.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace picturetest {

namespace {

// libpng reports errors by a long jump back into the writer; the message waits here.
struct WriteFailure {
    // Set by setjmp in writeRows and valid only until that function returns.
    std::jmp_buf jump;
    // writeRows returns a pointer to this text, so the struct has to outlive the use of the
    // message; writePng keeps it in its own frame.
    char message[256];
};

// libpng requires that an error handler does not return, hence the jump. The error pointer is the
// WriteFailure given when the write struct was created; a message over 255 characters is cut.
void onWriteError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<WriteFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    std::longjmp(failure->jump, 1);
}

// Drops warnings; with no handler given, libpng would print them to stderr.
void onWriteWarning(png_structp, png_const_charp) {}

// The libpng part of writePng, with nothing in it that a long jump could leave undestroyed.
// Returns null on success, else libpng's message.
const char* writeRows(std::FILE* file, int width, int height, bool alpha, png_bytepp rows,
                      WriteFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onWriteError, onWriteWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    // Zero on the first pass, 1 when onWriteError jumps back. png and info are not changed after
    // this point, so they still hold their values for the clean-up.
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return failure.message;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

}  // namespace

std::optional<Picture> readPng(const std::string& path, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return std::nullopt;
    }
    // Has to be set between the two read calls: libpng converts to this format, and the buffer
    // size below is worked out from it.
    image.format = PNG_FORMAT_RGBA;
    Picture out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, from the top, as Picture keeps them.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
    // Multiplied as size_t, so a large picture does not overflow int. A negative side would turn
    // into a huge number here, but the check below turns it away by its sign.
    const auto pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.width < 1 || picture.height < 1 || picture.rgba.size() != pixels * 4) {
        error = "cannot write " + path + ": not a whole picture";
        return false;
    }
    bool opaque = true;
    // Looks at the alpha bytes only (3, 7, 11 and so on) and ends at the first that is not 255.
    for (std::size_t i = 3; i < picture.rgba.size() && opaque; i += 4) opaque = picture.rgba[i] == 255;

    std::vector<std::uint8_t> bytes;
    if (opaque) {
        bytes.reserve(pixels * 3);
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
            bytes.insert(bytes.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                         picture.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
    } else {
        bytes = picture.rgba;
    }
    // Bytes in a row: a picture 5 pixels wide takes 15 when opaque, 20 with alpha.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * (opaque ? 3 : 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // The rows point into bytes, which must not grow or shrink from here until they are written.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = bytes.data() + y * stride;

    // Opening empties an existing file, so it waits until the picture has passed its check.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    WriteFailure failure{};
    const char* failed = writeRows(file, picture.width, picture.height, !opaque, rows.data(), failure);
    // Closed whether or not the writing went well. Its result counts too, because buffered data
    // may reach the disk only now, when a full disk would show.
    const bool closed = std::fclose(file) == 0;
    if (failed || !closed) {
        error = "cannot write " + path + ": " + (failed ? failed : std::strerror(errno));
        return false;
    }
    return true;
}

Difference compare(const Picture& reference, const Picture& actual, int tolerance) {
    Difference d;
    if (reference.width != actual.width || reference.height != actual.height ||
        reference.rgba.size() != actual.rgba.size()) {
        d.sameSize = false;
        return d;
    }
    // Starts as a copy to get the size; each pixel is then overwritten, while the comparison reads
    // the untouched reference.
    d.picture = reference;
    std::vector<std::uint8_t>& out = d.picture.rgba;
    for (std::size_t i = 0; i < out.size(); i += 4) {
        int worst = 0;
        // The worst channel decides, not the sum: with a tolerance of 3, a pixel off by 3 in every
        // channel still matches.
        for (std::size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int{reference.rgba[i + c]} - int{actual.rgba[i + c]}));
        // Taken over all pixels, so it also tells how close a matching picture came to the limit.
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) {
            ++d.pixelsBeyond;
            out[i] = 255;
            out[i + 1] = 0;
            out[i + 2] = 0;
        } else {
            // A quarter of the reference's brightness: enough to tell where the red lies.
            const int grey = (reference.rgba[i] + reference.rgba[i + 1] + reference.rgba[i + 2]) / 12;
            // White gives 765 / 12 = 63, the brightest grey possible, so the marks stand out on
            // any reference.
            out[i] = out[i + 1] = out[i + 2] = static_cast<std::uint8_t>(grey);
        }
        // Opaque even where the reference is not, so a mark on a see-through pixel can be seen.
        out[i + 3] = 255;
    }
    return d;
}

}  // namespace picturetest
