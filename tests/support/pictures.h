// Small in-memory pictures for tests that need sprites of a given size.
#pragma once

#include <string>

#include "engine/sprite.h"
#include "engine/texture.h"

namespace enginetest {

// A w × h texture filled with one colour.
inline engine::Texture* solidTexture(const std::string& name, int w, int h,
                                     std::uint8_t r = 255, std::uint8_t g = 255, std::uint8_t b = 255,
                                     std::uint8_t a = 255) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return engine::Texture::createWithPixels(name, w, h, std::move(px));
}

// A sprite showing a w × h picture registered under `name` in the texture cache.
inline engine::Sprite* spriteOfSize(const std::string& name, float w, float h) {
    engine::TextureCache::shared().add(name, solidTexture(name, static_cast<int>(w), static_cast<int>(h)));
    return engine::Sprite::create(name);
}

}  // namespace enginetest
