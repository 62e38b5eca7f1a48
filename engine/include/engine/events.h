// Touches, keys, listeners and the event dispatcher.
//
// The platform queues touch and key events through the view (GLView::handleTouches*, ...);
// the director delivers them at the start of the next frame, after a pending scene switch.
//
// Dispatch of one touch batch:
//  1. Listeners are ordered by scene-graph priority: front-most node first (draw order with
//     global z), listeners of one node in registration order. Only listeners whose node is
//     running take part; a listener removed during the dispatch is not called later in it.
//  2. One-by-one listeners see each touch first. A listener claims a touch by returning true
//     from onTouchBegan; the claimed touch's moves and end go to it (to its claimants in the
//     order they claimed). A swallowing listener's claim withholds the touch from every later
//     listener for the touch's whole life, even if the swallowing listener goes meanwhile.
//  3. All-at-once listeners then get the touches nobody swallowed, as one list; never an empty one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Node;

// Key codes. The back key is 6 (the desktop maps Escape and Backspace to it).
enum class KeyCode : int { None = 0, Back = 6, Enter = 35, Space = 59 };

// One finger on the screen, alive from its began to its end.
struct Touch {
    int id = 0;
    Vec2 locationInView;          // view pixels, origin top-left, y down
    Vec2 location;                // design units, origin bottom-left, y up
    Vec2 previousLocation;        // design location at the previous event of this touch
    Vec2 startLocation;           // design location at its began

    int getId() const { return id; }
    Vec2 getLocationInView() const { return locationInView; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type type() const { return type_; }

private:
    Type type_;
};

class EventListener : public Ref {
public:
    enum class Kind { TouchAllAtOnce, TouchOneByOne, Keyboard };
    Kind kind() const { return kind_; }
    // The node whose scene-graph position gives the priority (set on registration).
    Node* node() const { return node_; }
    bool isRegistered() const { return registered_; }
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
    std::uint64_t order_ = 0;  // registration order
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // Registers `listener` with the priority of `node` in the scene graph. The dispatcher
    // retains the listener until it is removed or its node is cleaned up. A listener that is
    // registered again after its removal (also within one dispatch) comes last among its node's.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(const Node* node);
    // Registered listeners of `node`, in registration order (tests).
    std::vector<EventListener*> listenersForNode(const Node* node) const;

    // Queues one touch batch (ids with view locations) or one key event for the next frame.
    struct TouchPoint { int id; Vec2 viewLocation; };
    void queueTouches(TouchPhase phase, std::vector<TouchPoint> points);
    void queueKey(KeyCode key, bool pressed);
    bool hasQueuedInput() const;
    // Delivers everything queued, in order (the director does this once a frame).
    void dispatchQueued();

    // Delivers one batch at once (the queue uses it).
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);

    // Drops every listener, touch and queued event (tests).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
