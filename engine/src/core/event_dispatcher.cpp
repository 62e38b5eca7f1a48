#include "engine/event_dispatcher.h"

#include <algorithm>
#include <map>
#include <variant>

#include "engine/director.h"
#include "engine/node.h"

namespace engine {

struct EventDispatcher::Impl {
    struct TouchState {
        Touch touch;
        std::vector<RefPtr<EventListener>> claimedBy;  // one-by-one listeners, in claim order
        bool swallowed = false;
    };

    std::vector<RefPtr<EventListener>> listeners;  // in registration order
    int dispatching = 0;
    std::map<int, TouchState> touches;  // by touch id

    void compact() {
        if (dispatching == 0)
            std::erase_if(listeners, [](const RefPtr<EventListener>& l) { return !l->isRegistered(); });
    }

    static bool live(const EventListener& l) {
        return l.isRegistered() && l.isEnabled() && l.node() && l.node()->isRunning();
    }

    // Registered listeners of `kind`, front-most node first, one node's in registration order.
    std::vector<RefPtr<EventListener>> ordered(EventListener::Kind kind) const;
};

namespace {

// Every node of the running scene in draw order (children of negative z first, then the node,
// then the rest), visible or not: the order in which touches would see what is drawn.
void collectDrawOrder(const Node* node, std::map<const Node*, std::size_t>& index) {
    const auto& children = node->getChildren();
    for (const auto& c : children)
        if (c->getLocalZOrder() < 0) collectDrawOrder(c.get(), index);
    index.emplace(node, index.size());
    for (const auto& c : children)
        if (c->getLocalZOrder() >= 0) collectDrawOrder(c.get(), index);
}

}  // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::Impl::ordered(EventListener::Kind kind) const {
    std::vector<RefPtr<EventListener>> out;
    for (const auto& l : listeners)
        if (l->kind() == kind && live(*l)) out.push_back(l);
    if (out.empty()) return out;
    std::map<const Node*, std::size_t> drawIndex;
    if (const Scene* scene = Director::getInstance()->getRunningScene()) collectDrawOrder(scene, drawIndex);
    struct Key {
        float globalZ;
        std::size_t index;
    };
    auto key = [&](const EventListener& l) {
        auto it = drawIndex.find(l.node());
        return Key{l.node()->getGlobalZOrder(), it == drawIndex.end() ? 0 : it->second};
    };
    std::stable_sort(out.begin(), out.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        const Key ka = key(*a), kb = key(*b);
        if (ka.globalZ != kb.globalZ) return ka.globalZ > kb.globalZ;
        if (ka.index != kb.index) return ka.index > kb.index;
        return false;  // same node: registration order, kept by the stable sort
    });
    return out;
}

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->registered_ = true;
    // A listener removed earlier in this dispatch still has its old entry: drop it, or the
    // listener would be called twice from now on. It takes its new place at the end.
    RefPtr<EventListener> keep(listener);
    std::erase(impl_->listeners, listener);
    impl_->listeners.push_back(std::move(keep));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    impl_->compact();
}

void EventDispatcher::removeEventListenersForNode(const Node* node) {
    bool any = false;
    for (auto& l : impl_->listeners)
        if (l->isRegistered() && l->node() == node) {
            l->registered_ = false;
            any = true;
        }
    if (any) impl_->compact();
}

std::vector<EventListener*> EventDispatcher::listenersForNode(const Node* node) const {
    std::vector<EventListener*> out;
    for (const auto& l : impl_->listeners)
        if (l->isRegistered() && l->node() == node) out.push_back(l.get());
    return out;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    Impl& d = *impl_;
    const Director* director = Director::getInstance();

    // Bring the touches up to date and collect this batch.
    std::vector<int> ids;
    for (const TouchPoint& p : points) {
        const Vec2 design = director->convertToGL(p.viewLocation);
        if (phase == TouchPhase::Began) {
            Impl::TouchState state;
            state.touch.id = p.id;
            state.touch.locationInView = p.viewLocation;
            state.touch.location = state.touch.previousLocation = state.touch.startLocation = design;
            d.touches[p.id] = std::move(state);
        } else {
            auto it = d.touches.find(p.id);
            if (it == d.touches.end()) continue;  // a move or end of a finger we never saw begin
            Touch& t = it->second.touch;
            t.previousLocation = t.location;
            t.locationInView = p.viewLocation;
            t.location = design;
        }
        if (std::find(ids.begin(), ids.end(), p.id) == ids.end()) ids.push_back(p.id);
    }
    if (ids.empty()) return;

    ++d.dispatching;
    Event event(Event::Type::Touch);

    // One-by-one listeners see each touch first.
    const auto oneByOne = d.ordered(EventListener::Kind::TouchOneByOne);
    for (int id : ids) {
        auto it = d.touches.find(id);
        if (it == d.touches.end()) continue;
        Impl::TouchState& state = it->second;
        Touch* touch = &state.touch;
        if (phase == TouchPhase::Began) {
            for (const auto& l : oneByOne) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
                if (!Impl::live(*listener) || !listener->onTouchBegan || !listener->onTouchBegan(touch, &event))
                    continue;
                state.claimedBy.push_back(l);
                if (listener->isSwallowTouches()) {
                    state.swallowed = true;  // no later listener sees this touch again
                    break;
                }
            }
            continue;
        }
        // Moves and ends go to the claimants, in the order they claimed (a swallowing one is
        // always the last), whatever the scene graph has become since; removed ones are skipped.
        for (const auto& l : state.claimedBy) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!Impl::live(*listener)) continue;
            const auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                                  : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                               : listener->onTouchCancelled;
            if (handler) handler(touch, &event);
        }
    }

    // All-at-once listeners get what nobody swallowed, as one list.
    std::vector<Touch*> remaining;
    for (int id : ids) {
        auto it = d.touches.find(id);
        if (it != d.touches.end() && !it->second.swallowed) remaining.push_back(&it->second.touch);
    }
    if (!remaining.empty()) {
        for (const auto& l : d.ordered(EventListener::Kind::TouchAllAtOnce)) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l.get());
            if (!Impl::live(*listener)) continue;
            const auto& handler = phase == TouchPhase::Began   ? listener->onTouchesBegan
                                  : phase == TouchPhase::Moved ? listener->onTouchesMoved
                                  : phase == TouchPhase::Ended ? listener->onTouchesEnded
                                                               : listener->onTouchesCancelled;
            if (handler) handler(remaining, &event);
        }
    }

    --d.dispatching;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        for (int id : ids) d.touches.erase(id);
    d.compact();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Impl& d = *impl_;
    ++d.dispatching;
    Event event(Event::Type::Keyboard);
    for (const auto& l : d.ordered(EventListener::Kind::Keyboard)) {
        auto* listener = static_cast<EventListenerKeyboard*>(l.get());
        if (!Impl::live(*listener)) continue;
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(key, &event);
    }
    --d.dispatching;
    d.compact();
}

void EventDispatcher::reset() {
    for (auto& l : impl_->listeners) l->registered_ = false;
    impl_->listeners.clear();
    impl_->touches.clear();
    impl_->dispatching = 0;
}

}  // namespace engine
