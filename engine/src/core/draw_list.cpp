/*
 * Collects a frame's draw commands and the vertices they refer to. begin opens a command under the
 * current clip, and quads added afterwards count towards that latest command. Commands find their
 * vertices by index, so sorting moves the commands alone; it has to wait until all quads are in.
 */
#include "engine/draw_list.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    clips_.clear();
}

DrawCommand& DrawList::begin(const Node* node, const Texture* texture, BlendMode blend, float globalZ) {
    DrawCommand& c = commands_.emplace_back();
    c.node = node;
    c.texture = texture;
    c.blend = blend;
    c.globalZ = globalZ;
    if (!clips_.empty()) c.clip = clips_.back();
    c.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    return c;
}

void DrawList::addQuad(const Vertex& ll, const Vertex& lr, const Vertex& ul, const Vertex& ur) {
    Vertex* out = appendQuads(1);
    out[0] = ll;
    out[1] = lr;
    out[2] = ul;
    out[3] = ur;
}

// Needs an earlier begin. With 8 vertices stored, a count of 2 grows the array to 16, adds 8 to
// the command's vertexCount and returns the address of vertex 8. The pointer lasts only until the
// next append, which may reallocate.
Vertex* DrawList::appendQuads(std::size_t count) {
    const std::size_t first = vertices_.size();
    vertices_.resize(first + count * 4);
    commands_.back().vertexCount += static_cast<std::uint32_t>(count * 4);
    return vertices_.data() + first;
}

void DrawList::sortByGlobalZ() {
    // Most frames have nothing out of order: the check is cheaper than a stable sort's buffer.
    const auto byGlobalZ = [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; };
    if (std::is_sorted(commands_.begin(), commands_.end(), byGlobalZ)) return;
    std::stable_sort(commands_.begin(), commands_.end(), byGlobalZ);
}

void DrawList::pushClip(const Rect& r) {
    // Nested clips can only shrink, as each is cut to the one below it.
    clips_.push_back(clips_.empty() ? r : clips_.back().intersection(r));
}

void DrawList::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

std::vector<const Node*> DrawList::nodesInOrder() const {
    std::vector<const Node*> out;
    out.reserve(commands_.size());
    for (const auto& c : commands_) out.push_back(c.node);
    return out;
}

}  // namespace engine
