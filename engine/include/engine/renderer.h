// Drawing a frame's draw list with SDL2's renderer.
//
// The design space is stretched over the whole frame (exact fit, each axis on its own). Quads
// are drawn with SDL_RenderGeometry, so every affine transform draws correctly; node opacity
// becomes vertex alpha; emitters choose normal or additive blending; scroll views clip.
// Consecutive quads that share a texture, blending and clip go out in one call.
//
// The same code draws into a window and offscreen (SDL's offscreen video driver with its GL
// renderer on Mesa, the software renderer as a fallback), so a headless screenshot is what the
// window shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

struct SDL_Window;

namespace engine {

class Renderer {
public:
    // A renderer for an existing window (accelerated if possible, else software).
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    // An offscreen renderer of `width` × `height` pixels (initialises SDL video if needed).
    // Null (and a log line) when no renderer can be made.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    ~Renderer();

    // Draws `list` over a cleared frame, `designSize` stretched over the frame.
    void render(const DrawList& list, Size designSize);
    // Shows the frame (windows only).
    void present();
    // The current frame's pixels, RGBA rows from the top.
    std::vector<std::uint8_t> readPixels(int* width, int* height);
    // Writes the current frame as a PNG. Returns false (and logs why) on failure.
    bool saveScreenshot(const std::string& pngPath);
    // SDL's name of the renderer in use ("opengl", "software", ...).
    std::string name() const;

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
