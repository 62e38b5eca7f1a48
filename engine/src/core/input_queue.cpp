#include "engine/input_queue.h"

namespace engine {

void InputQueue::pushTouches(TouchPhase phase, std::vector<TouchPoint> points) {
    if (!points.empty()) items_.emplace_back(TouchBatch{phase, std::move(points)});
}

void InputQueue::pushKey(KeyCode key, bool pressed) { items_.emplace_back(KeyEvent{key, pressed}); }

std::vector<InputQueue::Item> InputQueue::take() {
    std::vector<Item> items = std::move(items_);
    items_.clear();
    return items;
}

}  // namespace engine
