/*
 * Draws a texture as one quad the size of the node's content. Setting a texture also resizes the
 * node, and a missing one leaves it with zero size and nothing to draw.
 */
#include "engine/sprite.h"

#include "engine/draw_list.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return engine::create<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    if (s) s->setTexture(file);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // A failed load yields null, which clears the previous picture while file_ keeps the requested
    // name.
    setTexture(TextureCache::shared().load(file));
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setContentSize(texture ? texture->contentSize() : Size{});
}

void Sprite::draw(DrawList& list, const AffineTransform& world, float globalZ) {
    const Size s = getContentSize();
    if (!texture_ || s.width <= 0 || s.height <= 0) return;
    // Flipping swaps texture coordinates and leaves the corners in place: with flipX_, the left
    // edge samples u = 1. Unflipped, y = 0 takes v = 1.
    const float u0 = flipX_ ? 1.0f : 0.0f, u1 = flipX_ ? 0.0f : 1.0f;
    const float vTop = flipY_ ? 1.0f : 0.0f, vBottom = flipY_ ? 0.0f : 1.0f;
    const std::uint8_t a = getOpacity();
    auto vertex = [&](float x, float y, float u, float v) {
        Vertex out;
        out.position = world.apply(Vec2{x, y});
        out.u = u;
        out.v = v;
        out.a = a;
        return out;
    };
    list.begin(this, texture_.get(), BlendMode::Normal, globalZ);
    list.addQuad(vertex(0, 0, u0, vBottom), vertex(s.width, 0, u1, vBottom),
                 vertex(0, s.height, u0, vTop), vertex(s.width, s.height, u1, vTop));
}

}  // namespace engine
