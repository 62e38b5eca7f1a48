// Decoded pictures and the cache that loads each picture file once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
    // The largest picture file read (64 MiB, far above any real picture): a larger one is
    // refused from its size, unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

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
    // The pixels; decoded again from the picture's file if they were let go (empty when that
    // fails).
    const std::vector<std::uint8_t>& pixels() const;
    // Lets go of the pixels if they can be decoded again from the picture's file (pictures the
    // cache loaded from files); a texture made from pixels keeps them. Renderers call it once
    // a picture is on their device.
    void releasePixels() const;
    // A number unique to this texture for the life of the process (renderers key their
    // device textures by it).
    std::uint64_t id() const { return id_; }

private:
    friend class TextureCache;
    Texture(std::string name, int w, int h, std::vector<std::uint8_t> rgba);
    std::string name_;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> rgba_;  // a copy of the file's content once it is on a device
    bool fromFile_ = false;                   // `name_` is an asset file the pixels come from
    std::uint64_t id_;
};

// Pictures by file name, found through the asset search paths and decoded with libpng and
// libjpeg.
// A file that is missing, cannot be read (too large, no permission) or cannot be decoded logs
// one line naming it and saying why (once) and yields null, which sprites show as an empty
// picture of size 0.
//
// Pictures can be decoded ahead: preloadSearchFolders() decodes every picture of the search
// folders on a worker thread of its own, so that a screen's first frame finds its pictures
// decoded. The worker only decodes into memory; textures are made, and failures logged, on the
// thread that uses the cache, when load() asks for them, exactly as without it.
class TextureCache {
public:
    static TextureCache& shared();
    Texture* load(const std::string& file);
    // The texture held under `name`, without loading anything; null when none is held.
    Texture* find(const std::string& name) const;
    // Registers a texture under a name (embedded particle pictures).
    void add(const std::string& name, Texture* texture);
    // Lets go of every texture and stops decoding ahead.
    void clear();
    // Whether pictures loaded from files keep their pixels once decoded (the default), or only
    // their size, their pixels decoded again when a renderer needs them: for a runner that
    // draws nothing most of the time. The whole picture is still decoded at load, so failures
    // show then, but through one row's buffer, with no buffer of the picture's size.
    void setKeepsPixels(bool keep) { keepsPixels_ = keep; }

    // Starts decoding, on a worker thread, every PNG and JPEG file of the search folders (the
    // first folder holding a name wins, as for load()). A picture load() asks for before the
    // worker reached it is decoded by load() itself; one the worker is decoding is waited for.
    // Replaces a preload already running.
    void preloadSearchFolders();
    // Stops decoding ahead and waits for the worker to end (what it decoded stays to be
    // adopted or loaded); call it before the process ends. Harmless without a preload.
    void stopPreloading();
    // Makes textures of the pictures decoded ahead so far (failures wait for load() to report
    // them), so that renderers can put them on the device before they are drawn.
    void adoptPreloaded();
    // Waits until the worker has decoded every picture it was given (at once when none runs),
    // then adopts them as adoptPreloaded() does. Blocks the calling thread meanwhile.
    void finishPreloading();
    // Calls `visit` with every texture held, in name order, until it returns false.
    void forEachTexture(const std::function<bool(Texture&)>& visit) const;

    TextureCache();
    ~TextureCache();

private:
    struct Preloader;
    std::map<std::string, RefPtr<Texture>> textures_;  // null entries remember failures
    std::unique_ptr<Preloader> preloader_;
    bool keepsPixels_ = true;
    Texture* fromFile(const std::string& file, int width, int height, std::vector<std::uint8_t> rgba);
};

}  // namespace engine
