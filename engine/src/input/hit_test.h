// The two questions every touch widget asks about a node before it claims a touch.
#pragma once

#include "engine/touch.h"
#include "engine/node.h"

namespace engine::input {

// True when `node` and every one of its ancestors are visible.
inline bool shownWithAncestors(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// True when the touch lies in the node's own rect (0, 0, size), edges included. A node scaled
// to 0 (or with any singular transform) maps the point to NaN, which no rect contains.
inline bool touchInside(const Node& node, const Touch& touch, Size size) {
    return Rect(0, 0, size.width, size.height).containsPoint(node.convertTouchToNodeSpace(&touch));
}

}  // namespace engine::input
