// A scrolling window onto a larger content.
//
// A layer-like node whose own content size is its view size (its window, positioned by its
// lower-left corner, scaling about the window's centre). Children added to it go into its
// content container, a pure translation by the content offset. Dragging and settling move only
// along its direction; the allowed offset along it is [min(0, view − content), 0]. Setting the
// offset without animation does not clamp it, and nothing pulls it back until a drag ends.
//
// Touches: it claims, without swallowing, the touches that begin inside its window while it
// and its ancestors are visible and not scaled to 0, so the listeners behind it (a layer's
// all-at-once listener) still get every touch. One finger at a time drives it. A drag scrolls
// the content once the finger is more than kDragThreshold design units from where it began;
// after the release the content coasts, slowing down, and springs back inside the bounds if it
// ended past them. A finger that comes down stops the content where it is; if it lifts (or is
// cancelled) without dragging, content it caught springing back from past an end springs back
// still. All of that runs in update() on the frame clock, so runs repeat exactly.
//
// Drawing: its content is clipped to the window's box in the scene (DrawList::pushClip).
#pragma once

#include "engine/layer.h"

namespace engine {

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical };

    // How far (design units) a finger must move before the content follows it.
    static constexpr float kDragThreshold = 5.0f;

    static ScrollView* create(Size viewSize);
    static ScrollView* create();  // a view of 200 x 200 until set

    // The window's size, in the view's own units; the view's own rect is (0, 0, view size).
    void setViewSize(Size size);
    Size getViewSize() const { return Node::getContentSize(); }
    // The content's size (the container's), not the window's, also through a Node pointer.
    void setContentSize(Size size) override;
    Size getContentSize() const override;
    // The one real child of the view; it holds the items.
    Node* getContainer() const { return container_; }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    // The container's position relative to the window's lower-left corner. Without animation it
    // is set as given, and any coasting stops. Animated, the content glides to the offset
    // clamped into the allowed range.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    // The lowest and highest allowed offsets along both axes.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // True while a finger drags the content (it has passed the threshold and is still down).
    bool isDragging() const { return dragging_ && touchId_ >= 0; }
    // True while the content coasts, springs back or glides after setContentOffset(…, true).
    bool isMoving() const { return coasting_ || animating_; }

    // The tree calls act on the items in the content container; the container itself cannot be
    // removed (getChildren() still shows the real tree: the container alone).
    using Layer::addChild;
    void addChild(Node* child, int localZ) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    Node* getChildByTag(int tag) const override;

    bool init() override;
    // Leaving the running scene forgets the finger that drove the view (its end never comes):
    // a drag stops where it is, and the next finger drives the view again.
    void onExit() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) override;

protected:
    ScrollView() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);

private:
    bool onTouchBegan(Touch* touch);
    // Follows the finger of the tracked touch (moves and the final position of its end).
    void follow(const Touch* touch);
    float along(Vec2 v) const { return direction_ == Direction::Horizontal ? v.x : v.y; }
    // The content offset with its component along the direction replaced.
    Vec2 withAlong(float value) const;
    // The offset along the direction lies outside the allowed range.
    bool isPastAnEnd() const;
    void coast(float dt);

    Node* container_ = nullptr;
    Direction direction_ = Direction::Vertical;
    int touchId_ = -1;       // the finger that drives it, or −1
    bool dragging_ = false;  // that finger has passed the threshold (kept until the next update)
    Vec2 lastTouch_;         // its last position, in the view's own space
    float frameDelta_ = 0;   // displacement along the direction since the last update
    float velocity_ = 0;     // along the direction, units per second
    bool coasting_ = false;
    bool springHeld_ = false;  // the driving finger came down on content springing back
    bool animating_ = false;
    Vec2 animationTarget_;
};

}  // namespace engine
