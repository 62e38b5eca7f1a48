// Decoded pictures and the cache that loads each picture file once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// A decoded picture: RGBA, 8 bits per channel, straight alpha, rows from the top.
class Texture : public Ref {
public:
    // The largest picture decoded: at most kMaxSide pixels on either side and kMaxPixels in
    // all (64 MiB of RGBA). Checked against the file's header before any pixel is decoded, so a
    // few bytes claiming a huge size cost nothing.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    // A texture over pixels already decoded (width × height × 4 bytes).
    static Texture* createWithPixels(std::string name, int width, int height,
                                     std::vector<std::uint8_t> rgba);
    // Decodes PNG or JPEG bytes (by content, whatever the name says). Null when they cannot be
    // decoded, are some other format or exceed the size limits; `error` then says why. Never
    // reads past the end of `bytes`, so damaged data fails instead of looping.
    static Texture* createFromEncoded(std::string name, const std::string& bytes, std::string* error);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }
    // A number unique to this texture for the life of the process (renderers key their
    // device textures by it).
    std::uint64_t id() const { return id_; }

private:
    Texture(std::string name, int w, int h, std::vector<std::uint8_t> rgba);
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::uint64_t id_;
};

// Pictures by file name, found through the asset search paths and decoded with libpng and
// libjpeg.
// A file that is missing or cannot be decoded logs one line naming it (once) and yields null,
// which sprites show as an empty picture of size 0.
class TextureCache {
public:
    static TextureCache& shared();
    Texture* load(const std::string& file);
    // The texture held under `name`, without loading anything; null when none is held.
    Texture* find(const std::string& name) const;
    // Registers a texture under a name (embedded particle pictures).
    void add(const std::string& name, Texture* texture);
    void clear();

private:
    std::map<std::string, RefPtr<Texture>> textures_;  // null entries remember failures
};

}  // namespace engine
