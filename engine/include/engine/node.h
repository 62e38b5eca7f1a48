// The scene graph's node: geometry, tree, draw order, and the hooks for actions and timers.
//
// Coordinates are design units, y up. The node-to-parent transform is
//   translate(position [+ anchor in points when the anchor is ignored for position])
//   · rotate(rotation, clockwise on screen) · scale(scaleX, scaleY) · translate(−anchor in points).
// A node is drawn (and can be hit) only while it and all its ancestors are visible and its
// world transform is finite. Opacity does not cascade to children; visibility does.
//
// Ownership: a parent retains its children. Removing a child hands its reference to the
// autorelease pool, so a node is never destroyed in the middle of a callback; it goes at the
// end of the frame unless someone retained it again.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Action;
class DrawList;
class Scene;
struct Touch;

// Names one started action (Node::runAction). Numbers are never reused, so a handle kept after
// its action finished names nothing; the default handle names nothing either.
struct ActionHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ActionHandle&) const = default;
};

// The factory behind every node type's create(): constructs T(args...), runs its init() and
// hands the object to the autorelease pool. Returns null when construction or init() fails; the
// object is then released (destroyed) at once. Node types with non-public constructors make it
// a friend.
template <class T, class... Args>
T* create(Args&&... args);

// Repeat count of a timer that repeats until cancelled.
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

class Node : public Ref {
public:
    static Node* create();

    // Set-up hook of derived classes; the factories call it. Returns false on failure.
    virtual bool init();

    // The class name without any namespace ("Sprite", "Main_Screen"), for reports.
    virtual std::string typeName() const;

    // --- geometry ---------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    // Normalised: (0, 0) is the lower-left corner, (1, 1) the upper-right.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    // The size of what the node holds; its own rect is (0, 0, content size). Nodes whose content
    // lives elsewhere (a scroll view's container) override both together.
    virtual void setContentSize(Size s) { size_ = s; }
    virtual Size getContentSize() const { return size_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // The x scale. It stands for the node's one scale only when x and y are equal (as
    // setScale(s) makes them); for a node scaled per axis read getScaleX and getScaleY.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees; positive turns clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // When true, the position is where the lower-left corner lies (unscaled); the anchor stays
    // the pivot of scale and rotation. Layers and scenes are made this way.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- appearance -------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // --- draw order -------------------------------------------------------------------------
    // Siblings draw by local z, then by order of arrival (later on top); children of negative
    // local z draw before their parent.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Sorts the whole frame: a higher global z draws on top whatever the tree says. A node that
    // never set one takes its parent's effective global z.
    void setGlobalZOrder(float z) { globalZ_ = z; }
    std::optional<float> ownGlobalZOrder() const { return globalZ_; }
    float getGlobalZOrder() const;  // the effective value
    std::uint64_t orderOfArrival() const { return arrival_; }

    // --- tree -------------------------------------------------------------------------------
    // Adds and retains `child` (ignored when it already has a parent). A child added to a
    // running node starts at once. Nodes that hold their children elsewhere (scroll views)
    // override the virtual tree calls so that all of them act on that other place; the other
    // forms of addChild go through the two-argument one.
    void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    // Detaches `child`; with `cleanup` its actions, timers and listeners (and its subtree's) go.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    // The node's own children in draw order (local z, then arrival): the real tree, as drawn and
    // dumped (a scroll view's one child is its container).
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    // The first child (of the place that holds the children) with `tag`, or null.
    virtual Node* getChildByTag(int tag) const;
    // The scene this node belongs to, if it is in one.
    Scene* getScene() const;

    // --- transforms -------------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // World (scene) point into this node's space; NaN when the node is scaled to 0.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // A touch's design location into this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's rect (0, 0, content size) under its node-to-parent transform, in the parent's space.
    Rect getBoundingBox() const;
    // The same rect in world (scene) space.
    Rect getWorldBoundingBox() const;

    // --- actions ----------------------------------------------------------------------------
    // Starts `action` on this node. It first advances in the next frame's step; while the node's
    // scene is not running it waits. The engine owns it; the handle names it (none for null).
    ActionHandle runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    // Stops the action `handle` names if it is still running on this node; returns whether it
    // did. A handle of another node's action, or of one that finished, stops nothing.
    bool stopAction(ActionHandle handle);
    // How many started actions have not finished yet.
    int getNumberOfRunningActions() const { return runningActions_; }

    // --- timers -----------------------------------------------------------------------------
    // Calls `callback` once after `delay` seconds. Timers are identified by (node, key); see
    // Scheduler for the rules (a pending key is kept, only its interval changes).
    void scheduleOnce(std::function<void()> callback, float delay, const std::string& key);
    // First call after `delay`, then every `interval`; `repeat` more calls after the first
    // (kRepeatForever: until cancelled).
    void schedule(std::function<void()> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // --- life -------------------------------------------------------------------------------
    // Called when the node's scene starts (or the node joins a running scene) and stops.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // --- drawing ----------------------------------------------------------------------------
    // Appends this node's own draw commands; `world` is its finite world transform.
    virtual void draw(DrawList& list, const AffineTransform& world, float globalZ);
    // Walks this node and its subtree in draw order. Overridden by nodes that clip.
    virtual void visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ);

protected:
    Node();
    ~Node() override;
    template <class T, class... Args>
    friend T* create(Args&&... args);

    // Draw-order walk with this node's own transform already known.
    void visitChildren(DrawList& list, const AffineTransform& world, float globalZ, bool negative);

private:
    friend class ActionManager;
    void sortChild(Node* child);
    void detachChild(std::size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_{0.0f, 0.0f};
    Size size_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    int tag_ = -1;
    int localZ_ = 0;
    std::optional<float> globalZ_;
    std::uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool running_ = false;
    bool updateScheduled_ = false;
    int runningActions_ = 0;
};

template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object) return nullptr;
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
