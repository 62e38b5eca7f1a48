// The three kinds of listener a node registers with the event dispatcher (event_dispatcher.h
// says who gets which touch, and in which order).
//
//  - One-by-one touch listeners (menus, scroll views) see each touch first and claim it by
//    returning true from onTouchBegan; a claimed touch's moves and end go to them. A swallowing
//    one withholds its claimed touch from every later listener.
//  - All-at-once touch listeners get the touches nobody swallowed, one list per batch.
//  - Keyboard listeners get key presses and releases.
#pragma once

#include <functional>
#include <vector>

#include "engine/event.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
    Kind kind() const { return kind_; }
    // The node whose scene-graph position gives the priority (set on registration).
    Node* node() const { return node_; }
    bool isRegistered() const { return registered_; }
    // A disabled listener is skipped by every dispatch until enabled again.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

protected:
    explicit EventListener(Kind k) : kind_(k) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    bool registered_ = false;
    bool enabled_ = true;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    // A listener with no handlers, owned by the autorelease pool until registered.
    static EventListenerTouchAllAtOnce* create();
    // Called with a batch's touches that nobody swallowed; never with an empty list.
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerTouchOneByOne : public EventListener {
public:
    // A listener with no handlers, owned by the autorelease pool until registered.
    static EventListenerTouchOneByOne* create();
    // Returning true claims the touch: its moves and end then come to the other three.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    // A swallowing listener withholds the touches it claims from every later listener.
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    // A listener with no handlers, owned by the autorelease pool until registered.
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
