/*
 * Checks the geometry that hit testing and layout rest on: rectangles, affine transforms, and the
 * boxes and point conversions of nodes. The first tests use the plain math types alone; the
 * NodeGeometry ones need the engine fixture because they create sprites and layers. A common
 * thread is that a transform without an inverse yields NaN coordinates, which no rectangle
 * contains, so degenerate nodes cannot be hit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"
#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;

namespace {

// Compares with a tolerance of 1e-3, since rotated and scaled boxes carry float rounding.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST(Rect, ContainmentIncludesEdgesAndIntersectionCountsTouching) {
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({110, 70}));
    EXPECT_FALSE(r.containsPoint({110.01f, 70}));
    // Comparisons with NaN are false, so containment has to be written as conditions that must
    // hold, not as exclusions.
    EXPECT_FALSE(r.containsPoint({NAN, 30}));
    EXPECT_TRUE(r.intersectsRect(Rect(110, 70, 5, 5)));   // corner to corner
    EXPECT_FALSE(r.intersectsRect(Rect(111, 20, 5, 5)));
    // x runs from max(10, 50) = 50 to min(110, 150) = 110 and y from 20 to min(70, 40) = 40, hence
    // 60 by 20.
    expectRect(r.intersection(Rect(50, 0, 100, 40)), 50, 20, 60, 20);
}

TEST(AffineTransform, InverseUndoesAndSingularGivesNaN) {
    const AffineTransform t = AffineTransform::translation(5, 7) * AffineTransform::rotation(30) *
                              AffineTransform::scaling(2, 3);
    const Vec2 p = t.inverse().apply(t.apply({11, -4}));
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.y, -4, 1e-4);

    const Vec2 q = AffineTransform::scaling(0, 1).inverse().apply({1, 1});
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y));
    // Even a rectangle two billion units wide must reject the NaN point.
    EXPECT_FALSE(Rect(-1e9f, -1e9f, 2e9f, 2e9f).containsPoint(q));
}

class NodeGeometry : public enginetest::EngineTest {};

TEST_F(NodeGeometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    Sprite* s = enginetest::spriteOfSize("box.png", 100, 50);
    s->setPosition(200, 300);
    expectRect(s->getBoundingBox(), 150, 275, 100, 50);  // centred anchor

    s->setAnchorPoint({0, 0});
    expectRect(s->getBoundingBox(), 200, 300, 100, 50);

    s->setAnchorPoint({0.5f, 0.5f});
    s->setScale(2, 0.5f);
    // The centre stays at (200, 300) while the size becomes 200 x 25, so the corner is (200 - 100,
    // 300 - 12.5).
    expectRect(s->getBoundingBox(), 100, 287.5f, 200, 25);

    s->setScale(1);
    s->setRotation(90);  // clockwise: the top-right corner swings to the bottom-right
    expectRect(s->getBoundingBox(), 175, 250, 50, 100);
    // The corner lies (50, 25) from the centre; a clockwise quarter turn makes that (25, -50),
    // giving (225, 250).
    const Vec2 corner = s->convertToWorldSpace({100, 50});
    EXPECT_NEAR(corner.x, 225, 1e-3);
    EXPECT_NEAR(corner.y, 250, 1e-3);
}

TEST_F(NodeGeometry, IgnoredAnchorPlacesLowerLeftCornerAndKeepsPivot) {
    Layer* layer = Layer::create();  // 768 x 1024, positioned by its corner, pivot at its centre
    layer->setPosition(10, 20);
    expectRect(layer->getBoundingBox(), 10, 20, 768, 1024);
    layer->setScale(0.5f);
    // The pivot is at (10 + 384, 20 + 512) = (394, 532), and half of the 384 x 512 box lies on
    // each side of it, so the corner moves in by 192 and 256.
    expectRect(layer->getBoundingBox(), 10 + 192, 20 + 256, 384, 512);
}

TEST_F(NodeGeometry, PointsConvertThroughParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Sprite* child = enginetest::spriteOfSize("c.png", 10, 10);
    child->setPosition(5, 5);
    parent->addChild(child);
    const Vec2 local = child->convertToNodeSpace({110, 110});
    EXPECT_NEAR(local.x, 5, 1e-4);  // (110,110) is the child's centre
    EXPECT_NEAR(local.y, 5, 1e-4);
    // The child spans 0 to 10 in its parent, which doubles that and shifts it by 100.
    expectRect(child->getWorldBoundingBox(), 100, 100, 20, 20);
}

TEST_F(NodeGeometry, ZeroAndInfiniteScalesHitNothing) {
    Sprite* s = enginetest::spriteOfSize("z.png", 40, 40);
    s->setPosition(100, 100);
    s->setScale(0);
    // This is the sprite's own position, which would be a hit at an ordinary scale; at zero the
    // transform cannot be inverted.
    const Vec2 p = s->convertToNodeSpace({100, 100});
    EXPECT_FALSE(Rect(0, 0, 40, 40).containsPoint(p));

    s->setScale(768.0f / 0.0f);
    EXPECT_FALSE(s->getBoundingBox().containsPoint({100, 100}));
    EXPECT_FALSE(Rect(0, 0, 40, 40).containsPoint(s->convertToNodeSpace({100, 100})));
}

}  // namespace
