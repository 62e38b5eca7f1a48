/*
 * Finds which part of a picture can show and cuts quads down to it. One scan of the alpha bytes
 * gives a box in texture coordinates. Trimming turns that box into shares of the quad's width and
 * height, then moves the corners to those shares. Where a cut could change the result, the quad is
 * left as it was.
 */
#include "visible_part.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

AlphaFacts alphaFactsOf(const Texture& picture) {
    const std::vector<std::uint8_t>& px = picture.pixels();
    const int w = picture.width(), h = picture.height();
    // A size mismatch returns the defaults, whole and opaque, so no row is read past the buffer
    // and nothing gets trimmed.
    if (w <= 0 || h <= 0 || px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return {};
    int x0 = w, y0 = h, x1 = -1, y1 = -1;  // the texels of alpha above 0, inclusive
    std::uint8_t all = 255;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = row[x * 4 + 3];
            // Stays 255 only while every alpha is 255; a single 254 clears a bit for good.
            all &= a;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    AlphaFacts facts;
    facts.opaque = all == 255;
    if (x1 < 0) {
        facts.visible = {0, 0, 0, 0};
        return facts;
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // x1 is inclusive, so + 2 is its far edge plus the margin: columns 3 to 4 of 8 give 0.25 to
    // 0.75.
    facts.visible = {static_cast<float>(std::max(x0 - 1, 0)) / fw, static_cast<float>(std::max(y0 - 1, 0)) / fh,
                     static_cast<float>(std::min(x1 + 2, w)) / fw, static_cast<float>(std::min(y1 + 2, h)) / fh};
    return facts;
}

namespace {
// The share [lo, hi] of a quad's width (0 to 1 across it) whose texture coordinate, running
// from `from` to `to`, lies within [min, max]; lo >= hi when none does.
void span(float from, float to, float min, float max, float& lo, float& hi) {
    if (from == to) {
        lo = 0;
        hi = from >= min && from <= max ? 1.0f : 0.0f;
        return;
    }
    // A mirrored quad runs backwards, so a and b come in either order: from 1 to 0 with a box of
    // 0.25 to 0.5 gives 0.75 and 0.5, hence the share 0.5 to 0.75.
    const float a = (min - from) / (to - from), b = (max - from) / (to - from);
    lo = std::max(std::min(a, b), 0.0f);
    hi = std::min(std::max(a, b), 1.0f);
}
}  // namespace

bool trimToVisible(Vertex (&q)[4], const VisibleBox& box) {
    if (box.whole()) return true;
    if (box.empty()) return false;
    const auto sameColour = [&](const Vertex& a) {
        return a.r == q[0].r && a.g == q[0].g && a.b == q[0].b && a.a == q[0].a;
    };
    // at() copies one corner's colour, so cutting a gradient would flatten it.
    if (!sameColour(q[1]) || !sameColour(q[2]) || !sameColour(q[3])) return true;
    // u must run along the bottom and top sides alike, v along the left and right ones.
    if (q[0].u != q[2].u || q[1].u != q[3].u || q[0].v != q[1].v || q[2].v != q[3].v) return true;
    float s0, s1, t0, t1;
    span(q[0].u, q[1].u, box.u0, box.u1, s0, s1);
    span(q[0].v, q[2].v, box.v0, box.v1, t0, t1);
    if (s0 >= s1 || t0 >= t1) return false;
    if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1) return true;
    // Copies, because q is overwritten below while at() still needs the old corners.
    const Vertex ll = q[0], lr = q[1], ul = q[2];
    const auto at = [&](float s, float t) {
        Vertex v = ll;
        v.position = ll.position + (lr.position - ll.position) * s + (ul.position - ll.position) * t;
        v.u = ll.u + (lr.u - ll.u) * s;
        v.v = ll.v + (ul.v - ll.v) * t;
        return v;
    };
    q[0] = at(s0, t0);
    q[1] = at(s1, t0);
    q[2] = at(s0, t1);
    q[3] = at(s1, t1);
    return true;
}

}  // namespace engine
