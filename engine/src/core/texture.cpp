#include "engine/texture.h"

#include <SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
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
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    // ABGR8888 is R, G, B, A in memory order on every byte order SDL supports here.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    Texture* t = createWithPixels(std::move(name), w, h, std::move(pixels));
    if (!t && error) *error = "empty picture";
    return t;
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
