// The director's list of running actions: it starts, steps and removes the actions that
// Node::runAction and its siblings hand it (actions.h states what the game sees of them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actions.h"

namespace engine {

class ActionManager {
public:
    // Starts `action` on `target` (captures its start state now); a null one names nothing.
    ActionHandle add(Node* target, std::unique_ptr<Action> action);
    // Removes the action `handle` names if it still runs on `target`; returns whether it did.
    bool remove(const Node* target, ActionHandle handle);
    void removeAll(const Node* target);
    // One frame's step.
    void update(double dt, std::uint64_t frame);
    void reset();
    std::size_t size() const;

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        ActionHandle handle;
        std::uint64_t born;
        bool alive = true;
    };
    void finish(Entry& e);
    std::vector<std::unique_ptr<Entry>> entries_;  // in start order; stable addresses
    std::uint64_t lastId_ = 0;  // never reset, so no handle is ever reused
    bool updating_ = false;
};

}  // namespace engine
