// The frame's draw commands: what a renderer draws, in order, and what tests look at.
//
// Building: the director walks the running scene in draw order and each node appends its
// commands; then the list is stably sorted by global z, so a higher global z is on top and
// equal global z keeps tree order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {

class Node;
class Texture;

enum class BlendMode : std::uint8_t { Normal, Additive };

struct Vertex {
    Vec2 position;         // design units
    float u = 0, v = 0;    // texture coordinates, (0, 0) top-left of the picture
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct DrawCommand {
    const Node* node = nullptr;       // who drew it
    const Texture* texture = nullptr; // null: untextured, coloured geometry
    BlendMode blend = BlendMode::Normal;
    std::optional<Rect> clip;         // design-space window to clip to (scroll views)
    float globalZ = 0.0f;
    std::uint32_t firstVertex = 0;    // quads: 4 vertices each, in order
    std::uint32_t vertexCount = 0;    // (lower-left, lower-right, upper-left, upper-right)
};

class DrawList {
public:
    void clear();
    // Appends a command whose vertices are added next through addQuad.
    DrawCommand& begin(const Node* node, const Texture* texture, BlendMode blend, float globalZ);
    // Appends one quad to the last command.
    void addQuad(const Vertex& lowerLeft, const Vertex& lowerRight, const Vertex& upperLeft,
                 const Vertex& upperRight);
    // Appends `count` quads to the last command and returns their count × 4 vertices (in the
    // order of addQuad) to fill in; the pointer is valid until the list next grows.
    Vertex* appendQuads(std::size_t count);
    // Stable sort by global z (done by the director after the walk).
    void sortByGlobalZ();

    // The clip that commands appended now inherit (scroll views push their window).
    void pushClip(const Rect& r);
    void popClip();

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // Nodes in the order they draw (one entry per command).
    std::vector<const Node*> nodesInOrder() const;

private:
    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<Rect> clips_;
};

}  // namespace engine
