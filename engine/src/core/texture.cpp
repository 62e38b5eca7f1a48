#include "engine/texture.h"

#include <jpeglib.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <optional>

#include "engine/files.h"
#include "engine/load_ahead.h"
#include "engine/log.h"
#include "../platform/state_reset.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // empty when only checked (see Pixels)
};

// Whether a decode keeps the pixels, or only checks that the whole picture decodes and tells
// its size: the same work in the decoder, without a buffer of the picture's size or the
// conversion to RGBA.
enum class Pixels : bool { Checked, Kept };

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
bool readPng(png_structp png, png_infop info, Pixels pixels, Decoded* out, std::vector<png_bytep>* rows,
             std::string* problem) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!withinLimits(w, h, *problem)) return false;
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    if (pixels == Pixels::Checked) {
        // Every row of every pass through one row's buffer, as the file stores it.
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        out->rgba.resize(png_get_rowbytes(png, info));
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, out->rgba.data(), nullptr);
        out->rgba.clear();
        return true;
    }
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

std::optional<Decoded> decodePng(const std::string& bytes, Pixels pixels, std::string& problem) {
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
    const bool ok = readPng(png, info, pixels, &out, &rows, &problem);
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

bool readJpeg(jpeg_decompress_struct* cinfo, JpegErrors* errors, const std::string* bytes, Pixels pixels,
              Decoded* out, std::string* problem) {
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
    // Checked only, every row goes through the first one's place.
    const bool kept = pixels == Pixels::Kept;
    out->rgba.resize(kept ? stride * cinfo->output_height : stride);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->rgba.data() + (kept ? stride * cinfo->output_scanline : 0);
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    if (!kept) out->rgba.clear();
    return true;
}

std::optional<Decoded> decodeJpeg(const std::string& bytes, Pixels pixels, std::string& problem) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarned;
    jpeg_create_decompress(&cinfo);
    Decoded out;
    const bool ok = readJpeg(&cinfo, &errors, &bytes, pixels, &out, &problem);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return std::nullopt;
    return out;
}

// What decoding picture bytes gave: its pixels, or why there are none.
struct DecodeResult {
    std::optional<Decoded> picture;
    std::string problem;
};

DecodeResult decodeBytes(const std::string& bytes, Pixels pixels = Pixels::Kept) {
    DecodeResult r;
    try {
        if (bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0)
            r.picture = decodePng(bytes, pixels, r.problem);
        else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
            r.picture = decodeJpeg(bytes, pixels, r.problem);
        else
            r.problem = "not a PNG or JPEG picture";
    } catch (const std::bad_alloc&) {
        r.picture.reset();
        r.problem = "out of memory";
    }
    return r;
}

// What loading a picture file gave: its pixels, or the line that says why there are none.
struct LoadResult {
    std::optional<Decoded> picture;
    std::string failure;
};

// Reads and decodes the picture file `name`, on any thread.
LoadResult loadFile(const std::string& name, Pixels pixels = Pixels::Kept) {
    const files::ReadResult read = files::readAll(name, Texture::kMaxFileBytes);
    if (!read.bytes) return {std::nullopt, read.failure("picture", name)};
    DecodeResult decoded = decodeBytes(*read.bytes, pixels);
    if (!decoded.picture) return {std::nullopt, "Cannot decode picture \"" + name + "\": " + decoded.problem};
    return {std::move(decoded.picture), {}};
}

}  // namespace

// The worker that decodes pictures ahead (see TextureCache).
struct TextureCache::Preloader : LoadAhead<LoadResult> {
    explicit Preloader(std::deque<std::string> names)
        : LoadAhead(std::move(names), [](const std::string& name) { return loadFile(name); }) {}
};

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
    DecodeResult r = decodeBytes(bytes);
    if (!r.picture) {
        if (error) *error = r.problem;
        return nullptr;
    }
    return createWithPixels(std::move(name), r.picture->width, r.picture->height, std::move(r.picture->rgba));
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (rgba_.empty() && fromFile_) {
        LoadResult r = loadFile(name_);
        if (r.picture && r.picture->width == width_ && r.picture->height == height_) rgba_ = std::move(r.picture->rgba);
    }
    return rgba_;
}

void Texture::releasePixels() const {
    if (fromFile_) std::vector<std::uint8_t>().swap(rgba_);
}

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache();
    return *cache;
}

namespace {
const StateReset kResetTextures(StateReset::Stage::State, [] {
    TextureCache::shared().clear();
    TextureCache::shared().setKeepsPixels(true);
});
}  // namespace

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

Texture* TextureCache::load(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
    Texture* texture = nullptr;
    std::optional<LoadResult> ahead = preloader_ ? preloader_->take(file) : std::nullopt;
    LoadResult loaded = ahead ? std::move(*ahead) : loadFile(file, keepsPixels_ ? Pixels::Kept : Pixels::Checked);
    if (loaded.picture)
        texture = fromFile(file, loaded.picture->width, loaded.picture->height, std::move(loaded.picture->rgba));
    else
        log("%s", loaded.failure.c_str());
    textures_[file] = texture;
    return texture;
}

void TextureCache::preloadSearchFolders() {
    preloader_.reset();
#ifdef __EMSCRIPTEN__
    // A web page's build has no threads (they would need a page served cross-origin isolated):
    // each picture is decoded when first drawn.
#else
    std::deque<std::string> names;
    for (std::string& name : files::namesWithExtensions({".png", ".jpg", ".jpeg"}))
        if (!textures_.contains(name)) names.push_back(std::move(name));
    preloader_ = std::make_unique<Preloader>(std::move(names));
#endif
}

void TextureCache::finishPreloading() {
    if (!preloader_) return;
    preloader_->waitUntilIdle();
    adoptPreloaded();
}

void TextureCache::adoptPreloaded() {
    if (!preloader_) return;
    preloader_->takeEach([this](const std::string& name, LoadResult& loaded) {
        if (!loaded.picture) return false;  // load() reports it
        Decoded& d = *loaded.picture;
        textures_[name] = fromFile(name, d.width, d.height, std::move(d.rgba));
        return true;
    });
}

void TextureCache::stopPreloading() {
    if (preloader_) preloader_->stop();
}

Texture* TextureCache::fromFile(const std::string& file, int width, int height, std::vector<std::uint8_t> rgba) {
    Texture* t = nullptr;
    if (rgba.empty() && width > 0 && height > 0) {  // only checked: decoded again when asked for
        t = new Texture(file, width, height, {});
        t->autorelease();
    } else {
        t = Texture::createWithPixels(file, width, height, std::move(rgba));
    }
    if (!t) return nullptr;
    t->fromFile_ = true;
    if (!keepsPixels_) t->releasePixels();
    return t;
}

void TextureCache::forEachTexture(const std::function<bool(Texture&)>& visit) const {
    for (const auto& [name, texture] : textures_)
        if (texture && !visit(*texture)) return;
}

Texture* TextureCache::find(const std::string& name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::add(const std::string& name, Texture* texture) { textures_[name] = texture; }

void TextureCache::clear() {
    preloader_.reset();
    textures_.clear();
}

}  // namespace engine
