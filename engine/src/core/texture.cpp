#include "engine/texture.h"

#include <jpeglib.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Whether a picture of the size its header claims may be decoded; `problem` says why not.
bool withinLimits(unsigned long w, unsigned long h, std::string& problem) {
    if (w == 0 || h == 0 || w > static_cast<unsigned long>(Texture::kMaxSide) ||
        h > static_cast<unsigned long>(Texture::kMaxSide) ||
        static_cast<long long>(w) * static_cast<long long>(h) > Texture::kMaxPixels) {
        problem = std::to_string(w) + " x " + std::to_string(h) + " pixels is outside the limits (1 to " +
                  std::to_string(Texture::kMaxSide) + " a side, " + std::to_string(Texture::kMaxPixels) +
                  " in all)";
        return false;
    }
    return true;
}

// --- PNG through libpng, reading from memory. The reader fails at the end of the data, so a
// chunk that claims more bytes than there are ends the decode at once.
struct PngInput {
    const std::string& bytes;
    std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (n > in->bytes.size() - in->at) png_error(png, "the data ends early");
    std::memcpy(out, in->bytes.data() + in->at, n);
    in->at += n;
}

void pngFailed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// The decode proper; libpng jumps back here on any error. Nothing with a destructor lives in
// this frame (the caller owns `out` and `rows`), so the jump skips none and leaks nothing.
bool readPng(png_structp png, png_infop info, Decoded* out, std::vector<png_bytep>* rows, std::string* problem) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!withinLimits(w, h, *problem)) return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) {
        *problem = "unexpected pixel layout";
        return false;
    }
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = out->rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows->data());
    return true;
}

// Whether every chunk up to IEND fits in the data: libpng allocates a chunk's whole claimed
// length before it reads it, so a few bytes claiming 2 GiB would cost that much first.
bool chunksFit(const std::string& bytes, std::string& problem) {
    std::size_t at = 8;
    while (bytes.size() - at >= 8) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t length = (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
        if (length > bytes.size() - at - 8) {
            problem = "chunk " + bytes.substr(at + 4, 4) + " claims " + std::to_string(length) +
                      " bytes, more than the data holds";
            return false;
        }
        if (bytes.compare(at + 4, 4, "IEND") == 0) break;
        at += 8 + length + 4;  // length, type, data, checksum
        if (at > bytes.size()) break;
    }
    return true;
}

std::optional<Decoded> decodePng(const std::string& bytes, std::string& problem) {
    if (!chunksFit(bytes, problem)) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        problem = "out of memory";
        return std::nullopt;
    }
    PngInput in{bytes};
    png_set_read_fn(png, &in, readPngBytes);
    Decoded out;
    std::vector<png_bytep> rows;
    const bool ok = readPng(png, info, &out, &rows, &problem);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return std::nullopt;
    return out;
}

// --- JPEG through libjpeg, from memory (its memory source ends damaged data with an end
// marker of its own, so it never reads past the bytes).
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpegWarned(j_common_ptr, int) {}

bool readJpeg(jpeg_decompress_struct* cinfo, JpegErrors* errors, const std::string* bytes, Decoded* out,
              std::string* problem) {
    if (setjmp(errors->jump)) {
        *problem = errors->message;
        return false;
    }
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes->data()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(cinfo, TRUE);
    if (!withinLimits(cinfo->image_width, cinfo->image_height, *problem)) return false;
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    const std::size_t stride = static_cast<std::size_t>(cinfo->output_width) * 4;
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    out->rgba.resize(stride * cinfo->output_height);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->rgba.data() + stride * cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    return true;
}

std::optional<Decoded> decodeJpeg(const std::string& bytes, std::string& problem) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarned;
    jpeg_create_decompress(&cinfo);
    Decoded out;
    const bool ok = readJpeg(&cinfo, &errors, &bytes, &out, &problem);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

Texture::Texture(std::string name, int w, int h, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(w), height_(h), rgba_(std::move(rgba)), id_(nextTextureId++) {}

Texture* Texture::createWithPixels(std::string name, int width, int height,
                                   std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto* t = new Texture(std::move(name), width, height, std::move(rgba));
    t->autorelease();
    return t;
}

Texture* Texture::createFromEncoded(std::string name, const std::string& bytes, std::string* error) {
    std::string problem;
    std::optional<Decoded> decoded;
    if (bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0)
        decoded = decodePng(bytes, problem);
    else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        decoded = decodeJpeg(bytes, problem);
    else
        problem = "not a PNG or JPEG picture";
    if (!decoded) {
        if (error) *error = problem;
        return nullptr;
    }
    return createWithPixels(std::move(name), decoded->width, decoded->height, std::move(decoded->rgba));
}

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::load(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    Texture* texture = nullptr;
    if (const auto bytes = files::readAll(file)) {
        std::string error;
        texture = Texture::createFromEncoded(file, *bytes, &error);
        if (!texture) log("Cannot decode picture \"%s\": %s", file.c_str(), error.c_str());
    } else {
        log("Cannot find picture \"%s\"", file.c_str());
    }
    textures_[file] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& name, Texture* texture) { textures_[name] = texture; }

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
