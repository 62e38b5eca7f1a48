// A scrolling window onto a larger content.
//
// A layer-like node whose own content size is its view size (its window, positioned by its
// lower-left corner, scaling about the window's centre). Children added to it go into its
// content container, a pure translation by the content offset. Dragging and settling move only
// along its direction; the allowed offset along it is [min(0, view − content), 0]. Setting the
// offset without animation does not clamp it.
//
// Touches: it claims, without swallowing, the touches that begin inside its window while it
// and its ancestors are visible and not scaled to 0. A drag scrolls the content once it has
// moved more than a small threshold; a released drag decelerates and settles back inside the
// content's bounds. It draws its content clipped to its window.
#pragma once

#include "engine/layer.h"

namespace engine {

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical };

    static ScrollView* create(Size viewSize);
    static ScrollView* create();  // a view of 200 x 200 until set

    void setViewSize(Size size);
    Size getViewSize() const { return Node::getContentSize(); }
    // The content's size (the container's), not the window's.
    void setContentSize(Size size) override;
    Size getContentSize() const;
    Node* getContainer() const { return container_; }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    // The container's position relative to the window's lower-left corner.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    // The lowest and highest allowed offsets along both axes.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isDragging() const { return dragging_; }

    using Layer::addChild;
    void addChild(Node* child, int localZ) override;

    bool init() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) override;

protected:
    ScrollView() = default;

private:
    Node* container_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool dragging_ = false;
    bool moved_ = false;
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 lastTouch_;
    Vec2 velocity_;       // design units per second along the direction
    bool settling_ = false;
    Vec2 animationTarget_;
    bool animating_ = false;
};

}  // namespace engine
