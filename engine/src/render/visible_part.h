// What of a picture can show, and quads cut down to it. A texel of alpha 0 changes no pixel,
// blended or added, so a quad need only cover its picture's other texels: characters and
// clothes stand in wide clear margins, and a rasteriser that fills pixels one by one (Mesa's
// llvmpipe) is spared them.
#pragma once

#include "engine/draw_list.h"
#include "engine/texture.h"

namespace engine {

// A box in texture coordinates ((0, 0) the picture's top-left, (1, 1) its bottom-right).
struct VisibleBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool whole() const { return u0 <= 0 && v0 <= 0 && u1 >= 1 && v1 >= 1; }
    bool empty() const { return u0 >= u1 || v0 >= v1; }
};

struct AlphaFacts {
    bool opaque = true;   // every texel has alpha 255
    VisibleBox visible;   // around every texel of alpha above 0, one texel of margin kept on
                          // each side (a filtered sample mixes a texel with its neighbours);
                          // empty when all are clear
};

// One pass over `picture`'s pixels. A picture without pixels counts as opaque and whole.
AlphaFacts alphaFactsOf(const Texture& picture);

// Cuts quad `q` (lower-left, lower-right, upper-left, upper-right) to the part of it that shows
// `box`: corners and texture coordinates move in together, so every pixel left samples what it
// sampled before. The quad must be a parallelogram, as every 2D transform of a rectangle is.
// Quads whose corners differ in colour or whose texture coordinates are turned are left
// whole. False when none of the quad shows the box.
bool trimToVisible(Vertex (&q)[4], const VisibleBox& box);

}  // namespace engine
