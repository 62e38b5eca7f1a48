// Small scenes' parts for the render tests: colours compared within a tolerance, pictures
// and sprites of a colour, a node clipping its subtree as a scroll view does, and a quad drawn
// additively as a particle is.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/pictures.h"

namespace rendertest {

using namespace engine;

struct Colour {
    int r, g, b;
};

inline ::testing::AssertionResult near(Colour actual, Colour expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ") within " << tolerance;
}

constexpr Colour kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A w × h picture whose top-left quadrant is red and the rest blue.
// A w × h picture whose texel (x, y) from the top-left `paint` sets (RGBA, from 0, 0, 0, 0).
template <class Paint>
Texture* paintedTexture(const char* name, int w, int h, Paint paint) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) paint(x, y, &px[static_cast<std::size_t>((y * w + x) * 4)]);
    return Texture::createWithPixels(name, w, h, std::move(px));
}

inline Texture* quadrantTexture() {
    return paintedTexture("quadrants", 40, 40, [](int x, int y, std::uint8_t* p) {
        const bool red = x < 20 && y < 20;
        p[0] = red ? 255 : 0;
        p[2] = red ? 0 : 255;
        p[3] = 255;
    });
}

// 20 x 20 opaque texels in columns one texel wide, white from the left edge, then black.
inline Texture* columnsTexture() {
    return paintedTexture("columns", 20, 20, [](int x, int, std::uint8_t* p) {
        std::fill_n(p, 3, x % 2 == 0 ? 255 : 0);
        p[3] = 255;
    });
}

// `s` at (x, y) in `parent`.
inline Sprite* place(Sprite* s, float x, float y, Node* parent) {
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

inline Sprite* solidSprite(int w, int h, Colour c, std::uint8_t alpha = 255) {
    Sprite* s = Sprite::create();
    s->setTexture(enginetest::solidTexture("solid", w, h, static_cast<std::uint8_t>(c.r),
                                           static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
                                           alpha));
    return s;
}

// Clips its subtree to a window of its own, as a scroll view does.
class ClipNode : public Node {
public:
    static ClipNode* create(Rect window) {
        auto* n = new ClipNode();
        n->init();
        n->window_ = window;
        n->autorelease();
        return n;
    }
    void visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) override {
        list.pushClip(window_);
        Node::visit(list, parentWorld, parentGlobalZ);
        list.popClip();
    }

private:
    Rect window_;
};

// Draws one additive quad of its content size in the colour and alpha given, with or without
// a picture, as a particle emitter does.
class AdditiveQuad : public Node {
public:
    static AdditiveQuad* create(Size size, Colour c, std::uint8_t alpha, bool textured) {
        auto* n = new AdditiveQuad();
        n->init();
        n->setContentSize(size);
        n->colour_ = c;
        n->alpha_ = alpha;
        if (textured) n->texture_ = enginetest::solidTexture("white", 8, 8);
        n->autorelease();
        return n;
    }
    void draw(DrawList& list, const AffineTransform& world, float globalZ) override {
        const Size s = getContentSize();
        auto vertex = [&](float x, float y) {
            Vertex v;
            v.position = world.apply(Vec2{x, y});
            v.u = x / s.width;
            v.v = 1.0f - y / s.height;
            v.r = static_cast<std::uint8_t>(colour_.r);
            v.g = static_cast<std::uint8_t>(colour_.g);
            v.b = static_cast<std::uint8_t>(colour_.b);
            v.a = alpha_;
            return v;
        };
        list.begin(this, texture_.get(), BlendMode::Additive, globalZ);
        list.addQuad(vertex(0, 0), vertex(s.width, 0), vertex(0, s.height), vertex(s.width, s.height));
    }

private:
    Colour colour_{};
    std::uint8_t alpha_ = 255;
    RefPtr<Texture> texture_;
};

}  // namespace rendertest
