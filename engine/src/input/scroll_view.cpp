#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/event_dispatcher.h"
#include "hit_test.h"

namespace engine {

namespace {
// Coasting loses speed as exp(−kFriction · t); under kStopSpeed (units per second) it stops.
constexpr float kFriction = 3.0f;
constexpr float kStopSpeed = 5.0f;
// Springing back and gliding close the remaining distance as 1 − exp(−kSpringRate · t) and
// snap once less than kSnap units are left.
constexpr float kSpringRate = 12.0f;
constexpr float kSnap = 0.5f;

// `from` moved towards `to` by one step of the spring.
Vec2 springStep(Vec2 from, Vec2 to, float dt) {
    const float k = 1.0f - std::exp(-kSpringRate * dt);
    const Vec2 next = from + (to - from) * k;
    return next.distance(to) < kSnap ? to : next;
}
}  // namespace

ScrollView* ScrollView::create(Size viewSize) {
    auto* view = engine::create<ScrollView>();
    if (view) view->setViewSize(viewSize);
    return view;
}

ScrollView* ScrollView::create() { return create({200, 200}); }

bool ScrollView::init() {
    // Not Layer::init: a scroll view is as large as its window, not as the whole window, and its
    // setContentSize means the container's.
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    Node::setContentSize({200, 200});

    Node* container = Node::create();
    container->setAnchorPoint({0, 0});
    Node::addChild(container, 0);
    container_ = container;

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) {
        if (t->getId() == touchId_) follow(t);
    };
    auto release = [this](Touch* t, Event*) {
        if (t->getId() != touchId_) return;
        follow(t);
        touchId_ = -1;  // the next update turns a drag into coasting
        // A finger that only rested on content springing back from past an end lets it finish.
        if (!dragging_ && springHeld_) coasting_ = true;
        springHeld_ = false;
    };
    listener->onTouchEnded = release;
    listener->onTouchCancelled = release;
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
    return true;
}

void ScrollView::onExit() {
    touchId_ = -1;
    dragging_ = false;
    frameDelta_ = 0;
    velocity_ = 0;
    Layer::onExit();
}

void ScrollView::setViewSize(Size size) { Node::setContentSize(size); }

void ScrollView::setContentSize(Size size) { container_->setContentSize(size); }

Size ScrollView::getContentSize() const { return container_->getContentSize(); }

void ScrollView::addChild(Node* child, int localZ) {
    if (child == container_) return;
    container_->addChild(child, localZ);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == container_) return;
    container_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) { container_->removeAllChildren(cleanup); }

Node* ScrollView::getChildByTag(int tag) const { return container_->getChildByTag(tag); }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    coasting_ = false;
    velocity_ = 0;
    animating_ = animated;
    if (animated) {
        const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
        animationTarget_ = {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    } else {
        container_->setPosition(offset);
    }
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size view = getViewSize(), content = getContentSize();
    return {std::min(0.0f, view.width - content.width), std::min(0.0f, view.height - content.height)};
}

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::withAlong(float value) const {
    Vec2 offset = getContentOffset();
    (direction_ == Direction::Horizontal ? offset.x : offset.y) = value;
    return offset;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (touchId_ >= 0 && touchId_ != touch->getId()) return false;  // another finger drives it
    if (!input::shownWithAncestors(*this) || !input::touchInside(*this, *touch, getViewSize())) return false;
    touchId_ = touch->getId();
    dragging_ = false;
    lastTouch_ = convertTouchToNodeSpace(touch);
    frameDelta_ = 0;
    velocity_ = 0;
    springHeld_ = coasting_ && isPastAnEnd();
    coasting_ = false;  // a finger stops whatever the content was doing
    animating_ = false;
    return true;
}

void ScrollView::follow(const Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    if (!p.isFinite()) return;  // scaled to 0 under the finger: nothing to follow
    if (!dragging_) {
        if (touch->getLocation().distance(touch->getStartLocation()) <= kDragThreshold) return;
        dragging_ = true;  // the content follows from here on, without jumping
        lastTouch_ = p;
        return;
    }
    const float delta = along(p - lastTouch_);
    lastTouch_ = p;
    container_->setPosition(withAlong(along(getContentOffset()) + delta));
    frameDelta_ += delta;
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // The release speed is a running mean of the finger's speed over the last frames.
        velocity_ = 0.5f * (velocity_ + frameDelta_ / dt);
        frameDelta_ = 0;
        if (touchId_ >= 0) return;
        dragging_ = false;
        coasting_ = true;
    }
    if (animating_) {
        const Vec2 next = springStep(getContentOffset(), animationTarget_, dt);
        container_->setPosition(next);
        animating_ = next != animationTarget_;
    } else if (coasting_) {
        coast(dt);
    }
}

bool ScrollView::isPastAnEnd() const {
    const float offset = along(getContentOffset());
    return offset < along(minContainerOffset()) || offset > along(maxContainerOffset());
}

void ScrollView::coast(float dt) {
    const float lo = along(minContainerOffset()), hi = along(maxContainerOffset());
    const float offset = along(getContentOffset());
    if (isPastAnEnd()) {
        // Past an end: the content stops coasting and springs back to the bound.
        velocity_ = 0;
        const float bound = std::clamp(offset, lo, hi);
        const Vec2 next = springStep(withAlong(offset), withAlong(bound), dt);
        container_->setPosition(next);
        coasting_ = along(next) != bound;
        return;
    }
    container_->setPosition(withAlong(offset + velocity_ * dt));
    velocity_ *= std::exp(-kFriction * dt);
    if (std::abs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        coasting_ = isPastAnEnd();  // a last step past an end still springs back
    }
}

void ScrollView::visit(DrawList& list, const AffineTransform& parentWorld, float parentGlobalZ) {
    if (!isVisible()) return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    if (!world.isFinite()) return;
    const std::optional<float> own = ownGlobalZOrder();
    const float globalZ = own ? *own : parentGlobalZ;
    const Size view = getViewSize();
    list.pushClip(world.apply(Rect(0, 0, view.width, view.height)));
    visitChildren(list, world, globalZ, true);
    visitChildren(list, world, globalZ, false);
    list.popClip();
}

}  // namespace engine
