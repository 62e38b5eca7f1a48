/*
 * Does the rectangle and 2D affine arithmetic used to place nodes: overlap, rotation, mapping a
 * rectangle and inverting a matrix. Results that have no meaningful value come back as NaN in
 * every field, so callers can detect them with a finiteness test.
 */
#include "engine/math.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace engine {

Rect Rect::intersection(const Rect& r) const {
    // Disjoint rectangles give zero size, not a negative one: x spans 0..10 and 20..30 give x0 =
    // 20, x1 = 10 and width 0.
    const float x0 = std::max(minX(), r.minX());
    const float y0 = std::max(minY(), r.minY());
    const float x1 = std::min(maxX(), r.maxX());
    const float y1 = std::min(maxY(), r.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Rect::isFinite() const {
    return origin.isFinite() && std::isfinite(size.width) && std::isfinite(size.height);
}

AffineTransform AffineTransform::rotation(float degrees) {
    // Most nodes never turn: no sine and cosine for them, and the very matrix the general path
    // gives (sin of ∓0 is ∓0).
    if (degrees == 0) {
        const float sn = std::copysign(0.0f, -degrees);
        return {1, sn, -sn, 1, 0, 0};
    }
    // The angle is negated, so positive degrees turn clockwise when y points up: 90 takes (1, 0)
    // to (0, -1).
    const double rad = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    return {cs, sn, -sn, cs, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // A turn can make any corner the extreme one, so all four are mapped. A 2 x 1 rectangle at the
    // origin turned by 90 degrees becomes {0, -2, 1, 2}.
    const Vec2 p[4] = {apply(Vec2{r.minX(), r.minY()}), apply(Vec2{r.maxX(), r.minY()}),
                       apply(Vec2{r.minX(), r.maxY()}), apply(Vec2{r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // min/max drop NaNs; keep them so a broken transform stays visibly broken.
    for (const Vec2& q : p)
        if (!q.isFinite()) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            return {nan, nan, nan, nan};
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    // Scaling an axis to 0 makes the determinant 0, and there is no inverse; the finiteness test
    // also catches a NaN determinant, which compares unequal to 0.
    if (det == 0.0 || !std::isfinite(det)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    const double inv = 1.0 / det;
    return {static_cast<float>(d * inv),
            static_cast<float>(-b * inv),
            static_cast<float>(-c * inv),
            static_cast<float>(a * inv),
            static_cast<float>((c * static_cast<double>(ty) - d * static_cast<double>(tx)) * inv),
            static_cast<float>((b * static_cast<double>(tx) - a * static_cast<double>(ty)) * inv)};
}

}  // namespace engine
