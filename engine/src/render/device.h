// What the renderer asks of the thing that rasterises: textures, sampling, a clip, batches of
// triangles in pixels, and the frame. The renderer's front end (renderer.cpp) decides what to
// draw and how; a device only carries it out, on SDL's renderer (sdl_device.cpp) or on OpenGL
// ES 2 (gles2_device.cpp). A device is used on the thread that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// One corner of a batch's triangles: pixels from the frame's top-left, straight-alpha colour,
// texture coordinates ((0, 0) the picture's top-left).
struct DeviceVertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// Indices are 16 bits, so a batch holds at most this many quads (4 vertices each).
constexpr std::size_t kMaxQuadsPerBatch = 16383;

enum class DeviceBlend : std::uint8_t {
    None,      // the source replaces what is below
    Normal,    // straight alpha over what is below
    Additive,  // source × alpha added to what is below
};

// A rectangle of pixels, from the frame's top-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A texture on the device; 0 is none.
using DeviceTextureId = std::uintptr_t;

class Device {
public:
    virtual ~Device() = default;

    // The device's name ("opengl", "software", ... for SDL's renderers; "gles2" for ours).
    virtual std::string name() const = 0;
    // Whether quads may be cut to the visible part of their picture: not where an upright quad
    // is copied as a blit of whole texels, which a cut would shift.
    virtual bool trimsQuads() const = 0;
    // The frame's size in pixels (0 × 0 when it cannot be told).
    virtual void frameSize(int* width, int* height) const = 0;
    // A surface's new size, for a device drawing into a context's own framebuffer; others
    // ignore it.
    virtual void setFrameSize(int /*width*/, int /*height*/) {}
    // Makes the device's context current on this thread, when it has one of its own.
    virtual void activate() {}

    // A texture of `width` × `height` RGBA pixels (rows from the top), filtered linearly.
    // 0 (with the reason in `error`) when it cannot be made.
    virtual DeviceTextureId createTexture(const std::uint8_t* rgba, int width, int height, std::string& error) = 0;
    virtual void destroyTexture(DeviceTextureId texture) = 0;
    // Linear filtering, or the nearest texel; false when it could not be changed.
    virtual bool setFiltered(DeviceTextureId texture, bool filtered) = 0;
    // Clips what is drawn next to `clip`, or lets it reach the whole frame (null).
    virtual void setClip(const PixelRect* clip) = 0;
    // Draws `indexCount` / 3 triangles of `vertices` through `texture`. False (with the reason
    // in `error`) when nothing could be drawn.
    virtual bool draw(DeviceTextureId texture, DeviceBlend blend, const DeviceVertex* vertices,
                      std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount,
                      std::string& error) = 0;
    // A frame begins: called before anything else of it is drawn (a device whose context others
    // draw in sets its state again).
    virtual void beginFrame() {}
    // Fills the whole frame with opaque black (whatever the clip).
    virtual void clear() = 0;
    // The frame's pixels into `rgba` (width × height × 4 bytes of the frame size), rows from
    // the top, alpha as the frame holds it. False (with the reason in `error`) on failure.
    virtual bool readPixels(std::uint8_t* rgba, int width, int height, std::string& error) = 0;
    // Waits until everything drawn so far is done.
    virtual void finish() = 0;
    // The frame is drawn: a device that draws it apart from its surface shows it there.
    virtual void endFrame() {}
    // Shows the frame where the device draws into a window.
    virtual void present() = 0;
    // The context the device's objects lived in is gone: forget them all, deleting none, and
    // touch the context no more (the destructor included).
    virtual void abandon() = 0;
};

}  // namespace engine
