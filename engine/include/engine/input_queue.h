// The platform's input, waiting for the next frame.
//
// The platform hands touches and keys to the view (GLView::handleTouches, handleKey), which
// queues them here; the director delivers the whole queue at the start of the next frame, after
// a pending scene switch, through the event dispatcher. Nothing else delivers input, so every
// event reaches the scene in the frame order.
#pragma once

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
    using Item = std::variant<TouchBatch, KeyEvent>;

    // Queues one touch batch (an empty one is dropped) or one key event.
    void pushTouches(TouchPhase phase, std::vector<TouchPoint> points);
    void pushKey(KeyCode key, bool pressed);
    bool empty() const { return items_.empty(); }
    // Everything queued, oldest first; the queue is left empty.
    std::vector<Item> take();
    void clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

}  // namespace engine
