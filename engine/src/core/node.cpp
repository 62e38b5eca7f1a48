/*
 * Implements the scene tree: nodes hold their children by counted references and point back to the
 * parent with a bare pointer. Adding a child to a running node makes it enter at once; removal
 * runs exit, optional cleanup and a deferred release. Child lists stay sorted by local z and then
 * arrival, the order that drawing and tag lookup follow. Transforms are composed on demand by
 * walking up the parents, while visit() passes them down as it draws. Actions, timers and
 * listeners live in the director's services under the node's pointer, so cleanup() and the
 * destructor must remove them there.
 */
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "action_manager.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
// One counter serves all nodes, so arrival numbers stay distinct and siblings with equal local z
// have a definite order.
std::uint64_t nextArrival = 0;
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Nothing may call back into a destroyed node.
    Director* d = Director::getInstance();
    d->getActionManager().removeAll(this);
    d->getScheduler().unscheduleAll(this);
    d->getScheduler().unscheduleUpdate(this);
    d->getEventDispatcher().removeEventListenersForNode(this);
    // A child that someone else still references outlives this node and must not keep a pointer to
    // it.
    for (auto& child : children_) child->parent_ = nullptr;
}

Node* Node::create() { return engine::create<Node>(); }

bool Node::init() { return true; }

std::string Node::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so the text is copied into `name` before
    // free(); on failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // The bare class name: no namespace ("engine::Sprite" -> "Sprite").
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // A fresh arrival number moves the node behind its siblings of equal z, even when z itself has
    // not changed.
    arrival_ = ++nextArrival;
    if (parent_) parent_->sortChild(this);
}

float Node::getGlobalZOrder() const {
    // The nearest node with a value of its own wins, starting with this one; an explicit 0 also
    // ends the walk. visit() reaches the same value from the top down.
    for (const Node* n = this; n; n = n->parent_)
        if (n->globalZ_) return *n->globalZ_;
    return 0.0f;
}

// --- tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ) {
    // A child that already has a parent is refused silently; detach it first to move it.
    if (!child || child->parent_ || child == this) return;
    child->localZ_ = localZ;
    child->arrival_ = ++nextArrival;
    child->parent_ = this;
    children_.emplace_back(child);
    sortChild(child);
    // Entering comes last, so onEnter() already sees the parent set and the child in its sorted
    // place.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, int tag) {
    // The tag is set before the child enters, and a child that addChild() would refuse for having
    // a parent keeps its old tag.
    if (child && !child->parent_) child->tag_ = tag;
    addChild(child, localZ);
}

void Node::sortChild(Node* child) {
    // Keep children ordered by (local z, arrival); only `child` may be out of place.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erasing could drop the last reference, so this one keeps the child alive until it is
    // inserted again.
    RefPtr<Node> keep = *it;
    children_.erase(it);
    // With siblings at z 0, 0 and 5, a newly arrived child at z 0 goes to index 2: after its
    // equals, before the 5.
    auto pos = std::upper_bound(children_.begin(), children_.end(), keep,
                                [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                                    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
                                    return a->arrival_ < b->arrival_;
                                });
    children_.insert(pos, std::move(keep));
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
    RefPtr<Node> child = children_[index];
    // Exit and cleanup run while parent_ is still set, so their callbacks can still reach the
    // parent and the scene.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    // Destroy it at the end of the frame at the earliest, never inside a callback.
    child->retain();
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, cleanupChild);
            return;
        }
}

void Node::removeFromParent(bool cleanupChild) {
    if (parent_) parent_->removeChild(this, cleanupChild);
}

// Works from the back, so that erasing a child does not shift the others.
void Node::removeAllChildren(bool cleanupChild) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanupChild);
}

// Looks at direct children only; where tags repeat, the first in draw order is returned.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root may be a plain node, as in a detached subtree; the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transforms -------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchorPts = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += anchorPts;
    // Read from right to left: move the anchor to the origin, scale, rotate, then move to the
    // position. For size 100 x 50, anchor (0.5, 0.5) and position (10, 0), the point (50, 25)
    // lands on (10, 0). With ignoreAnchor_ the position becomes (60, 25), and the corner (0, 0)
    // lands there instead.
    return AffineTransform::translation(pos.x, pos.y) * AffineTransform::rotation(rotation_) *
           AffineTransform::scaling(scaleX_, scaleY_) *
           AffineTransform::translation(-anchorPts.x, -anchorPts.y);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies on the left, so the root's transform is applied last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// NaN throughout when a node on the path has a scale of 0, and the points converted through it are
// NaN too.
AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// In the parent's space; for a rotated node this is the upright box around the turned corners.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect(0, 0, size_.width, size_.height));
}

// --- actions and timers -----------------------------------------------------------------------

ActionHandle Node::runAction(std::unique_ptr<Action> action) {
    return Director::getInstance()->getActionManager().add(this, std::move(action));
}

void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAll(this); }

bool Node::stopAction(ActionHandle handle) {
    return Director::getInstance()->getActionManager().remove(this, handle);
}

void Node::scheduleOnce(std::function<void()> callback, float delay, const std::string& key) {
    // Repeat 0 means a single call, made once `delay` has passed.
    Director::getInstance()->getScheduler().schedule(this, key, std::move(callback), 0.0f, 0, delay);
}

void Node::schedule(std::function<void()> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // If the key is already pending on this node, the scheduler changes just its interval; the new
    // callback, repeat and delay are dropped.
    Director::getInstance()->getScheduler().schedule(this, key, std::move(callback), interval,
                                                     repeat, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAll(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    Director::getInstance()->getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    Director::getInstance()->getScheduler().unscheduleUpdate(this);
}

// --- life -------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so one added during their callbacks enters through
    // addChild(); the running_ test below then keeps it from entering twice.
    running_ = true;
    // Copy: a child's onEnter may change the child list.
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    // The copy also holds references, so a child removed by a callback stays valid until the loop
    // ends.
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children)
        if (c->parent_ == this && c->running_) c->onExit();
}

// Strips the whole subtree of actions, timers and listeners. A node removed without cleanup keeps
// its timers registered, but the scheduler skips them while it is not running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    Director::getInstance()->getEventDispatcher().removeEventListenersForNode(this);
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& c : children) c->cleanup();
}

// --- drawing ----------------------------------------------------------------------------------

void Node::draw(DrawList&, const AffineTransform&, float) {}

void Node::visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) {
    if (!visible_) return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    const float gz = globalZ_ ? *globalZ_ : parentGlobalZ;
    // Children with negative local z are drawn before the node and so lie beneath it; the others
    // follow on top. A hidden node hides its subtree, as the early return skips both passes.
    visitChildren(list, world, gz, true);
    if (world.isFinite()) draw(list, world, gz);
    visitChildren(list, world, gz, false);
}

void Node::visitChildren(DrawList& list, const AffineTransform& world, float globalZ, bool negative) {
    // Iterates over the live list, so draw() and visit() must not add, remove or reorder these
    // children.
    for (const auto& c : children_) {
        if ((c->localZ_ < 0) != negative) continue;
        c->visit(list, world, globalZ);
    }
}

}  // namespace engine
