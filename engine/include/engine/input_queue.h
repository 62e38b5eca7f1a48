// The platform's input, waiting for the next frame.
//
// The platform hands touches and keys to the view (GLView::handleTouches, handleKey), which
// queues them here, and work for the game thread (Director::runOnGameThread) joins the same
// queue; the director takes the whole queue at the start of the next frame, after a pending
// scene switch, and delivers it in arrival order: touches and keys through the event
// dispatcher, work by running it. Nothing else delivers input, so every event reaches the scene
// in the frame order.
//
// Thread-safe: anything may be queued from any thread (a Java host calls back on threads of its
// own); what is queued runs on the game thread.
#pragma once

#include <functional>
#include <mutex>
#include <variant>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/touch.h"

namespace engine {

// One finger of a platform touch batch: its id and its view location (pixels, y down).
struct TouchPoint {
    int id;
    Vec2 viewLocation;
};

class InputQueue {
public:
    struct TouchBatch {
        TouchPhase phase;
        std::vector<TouchPoint> points;
    };
    struct KeyEvent {
        KeyCode key;
        bool pressed;
    };
    // Work to run on the game thread in its place in the queue.
    using Task = std::function<void()>;
    using Item = std::variant<TouchBatch, KeyEvent, Task>;

    // Queues one touch batch (an empty one is dropped), one key event or one task (an empty one
    // is dropped).
    void pushTouches(TouchPhase phase, std::vector<TouchPoint> points);
    void pushKey(KeyCode key, bool pressed);
    void pushTask(Task task);
    bool empty() const;
    // Everything queued, oldest first; the queue is left empty.
    std::vector<Item> take();
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Item> items_;
};

}  // namespace engine
