// The event dispatcher: which listener gets which touch or key, and in which order.
//
// Input reaches it only through the frame: the director hands it the input queue's contents
// once a frame (input_queue.h). Dispatch of one touch batch:
//  1. Listeners are ordered by scene-graph priority: front-most node first (draw order with
//     global z), listeners of one node in registration order. Only listeners whose node is
//     running take part; a listener removed during the dispatch is not called later in it.
//  2. One-by-one listeners see each touch first. A listener claims a touch by returning true
//     from onTouchBegan; the claimed touch's moves and end go to it (to its claimants in the
//     order they claimed). A swallowing listener's claim withholds the touch from every later
//     listener for the touch's whole life, even if the swallowing listener goes meanwhile.
//  3. All-at-once listeners then get the touches nobody swallowed, as one list; never an empty one.
// A key event goes to the keyboard listeners in the same order.
#pragma once

#include <memory>
#include <vector>

#include "engine/event_listeners.h"
#include "engine/input_queue.h"

namespace engine {

class Director;
class Node;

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

    // Drops every listener and every touch in progress (tests).
    void reset();

private:
    friend class Director;  // delivers each frame's input through the two below
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(KeyCode key, bool pressed);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
