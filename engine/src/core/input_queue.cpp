/*
 * Buffers touch batches, key events and tasks behind one mutex: pushers append in arrival order,
 * and take() hands over the whole backlog at once.
 */
#include "engine/input_queue.h"

#include <utility>

namespace engine {

void InputQueue::pushTouches(TouchPhase phase, std::vector<TouchPoint> points) {
    if (points.empty()) return;
    std::lock_guard lock(mutex_);
    items_.emplace_back(TouchBatch{phase, std::move(points)});
}

void InputQueue::pushKey(KeyCode key, bool pressed) {
    std::lock_guard lock(mutex_);
    items_.emplace_back(KeyEvent{key, pressed});
}

void InputQueue::pushTask(Task task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    items_.emplace_back(std::move(task));
}

bool InputQueue::empty() const {
    std::lock_guard lock(mutex_);
    return items_.empty();
}

std::vector<InputQueue::Item> InputQueue::take() {
    std::lock_guard lock(mutex_);
    // Swapping in an empty vector keeps the lock short, so the caller works through the items with
    // the mutex free.
    return std::exchange(items_, {});
}

void InputQueue::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

}  // namespace engine
