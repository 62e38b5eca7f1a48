// Drawing a frame's draw list, with OpenGL ES 2 or with SDL2's renderer.
//
// The design space is stretched over the whole frame (exact fit, each axis on its own):
// x_px = x · W / designW, y_px = (designH − y) · H / designH. Quads go to the device as
// triangles, so every affine transform draws correctly; node opacity becomes vertex alpha;
// each command blends normally (straight alpha) or additively; scroll views clip.
// What a GL driver is spared gives the very pixels it would have drawn: quads of a picture
// without transparent pixels drawn at full opacity replace what is below unblended; a picture
// laid texel for pixel (upright, unscaled, on whole pixels) is sampled unfiltered; quads are
// cut to the part of their picture that is not clear (not by SDL's software renderer, which
// copies whole texels); quads and commands that cannot change a pixel (opacity 0, outside the
// frame or their clip) are left out before batching.
// Consecutive commands that share a texture, blending and clip go out in one call.
//
// Pictures become device textures the first time they are drawn (filtered linearly), kept by
// Texture::id(); one that has not been drawn for a while (kIdleRendersBeforeEviction renders, or
// as set) is
// let go, so pictures that come and go do not pile up on the device.
//
// The devices: our OpenGL ES 2 renderer (one shader program, blending as SDL's GL renderer
// does), in a context a host made current (a phone), in an ES 2 context SDL makes on a window,
// or offscreen; and SDL's renderer (its software rasteriser, whose pixels do not depend on the GL
// driver, for the picture check and as the fallback without GL; any of its other drivers for
// comparisons). The ES 2 renderer draws every frame into a framebuffer object of its own and
// gives a surface (a phone's, a window's) a copy of it, texel for pixel, so that a phone, a
// window and a headless screenshot show the very same pixels. A Renderer is used on the thread
// that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/math.h"

// GLIMMER_HAS_SDL: SDL2 is part of the build (everywhere but Android, whose build defines it 0).
#ifndef GLIMMER_HAS_SDL
#define GLIMMER_HAS_SDL 1
#endif

#if GLIMMER_HAS_SDL
struct SDL_Window;
#endif

namespace engine {

class Device;

// One draw call of a render as the device was given it: the picture (null: untextured, drawn
// white), the blending and sampling, the clip, and the quads' corners in pixels from the frame's
// top-left (four a quad). Benchmarks hand the very same geometry and states to a bare backend.
struct DrawnBatch {
    enum class Blend { None, Normal, Additive };
    struct Corner {
        float x = 0, y = 0;
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
        float u = 0, v = 0;
    };
    const Texture* picture = nullptr;
    Blend blend = Blend::Normal;
    bool filtered = true;
    bool clipped = false;
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // pixels from the frame's top-left
    std::vector<Corner> corners;
};

class Renderer {
public:
    // Renders after which a device texture that was not drawn is destroyed, unless set otherwise.
    static constexpr std::uint64_t kIdleRendersBeforeEviction = 600;
    // How many renders a device texture may go undrawn before it is destroyed (at least 1). A
    // renderer that draws now and then (headless screenshots) keeps only what its last frames
    // drew: counted in renders, a window's ten seconds would be hours of play there, and every
    // picture the game ever showed would stay on the device.
    void setIdleRendersBeforeEviction(std::uint64_t renders);

#if GLIMMER_HAS_SDL
    // A renderer for an existing window: OpenGL ES 2 in a context made on it when the window
    // was made with SDL_WINDOW_OPENGL (and the ES profile, version 2.0, asked for), drawing
    // onto its default framebuffer at its drawable size and presenting by swapping it; else
    // (or without such a context, logged) SDL's renderer, accelerated if possible, else
    // software. The window stays the caller's and must outlive the renderer. Null (and a log
    // line) on failure. Every kind of renderer draws once in every blend state at creation, so
    // that the driver's first-use set-up of each falls there and not into the first frame.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    // An offscreen renderer of exactly `width` × `height` pixels. Initialises SDL video for its
    // lifetime (select the driver first, e.g. platform::preferHeadlessDrivers()). Draws with
    // `preferredDriver`: "opengl" is our OpenGL ES 2 renderer (an ES 2 context of a hidden
    // window, drawing into a framebuffer object); "sdl-NAME" (or a bare NAME other than
    // "opengl") is SDL's render driver NAME drawing into a render target, e.g. "software" or
    // "sdl-opengl" (SDL's GL renderer, for comparisons). Falls back to "software" (logged) when
    // that cannot be made. Null (and a log line) when no renderer can be made.
    static std::unique_ptr<Renderer> createOffscreen(int width, int height,
                                                     std::string_view preferredDriver = "opengl");
#endif
    // A renderer with OpenGL ES 2 in the context current on this thread (OpenGL ES 2.0 or
    // later), drawing onto its default framebuffer (framebuffer 0), as a phone's GLSurfaceView
    // hands its render thread. The frame size starts as the context's viewport (the surface's
    // size when it was first made current); setFrameSize follows the surface. The renderer
    // must be used only on that thread with that context current. Null (and a log line) when
    // no OpenGL ES context is current or its shader program cannot be made.
    static std::unique_ptr<Renderer> createForCurrentContext();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The surface's new size in pixels, for a renderer made by createForCurrentContext (call
    // it from the surface-changed callback); ignored by the others, whose frame size is their
    // window's drawable or their offscreen frame.
    void setFrameSize(int width, int height);
    // The context the device objects lived in is gone (a phone loses its GL context in the
    // background): forgets every texture and buffer on the device without deleting any (names
    // of a dead context may already belong to a new one); afterwards the renderer draws and
    // reads nothing (and logs that it cannot) and may be destroyed with no context current. A
    // renderer made for the next context puts every picture on it again from the texture cache.
    void abandonDevice();

    // Draws `list` over a frame cleared to opaque black, `designSize` stretched over the frame.
    // Commands whose texture cannot be put on the device, or whose clip is empty or not finite,
    // are skipped. A design size that is not positive and finite leaves the frame black (logged
    // once). The list is only read during the call.
    void render(const DrawList& list, Size designSize);
    // Puts pictures that the texture cache holds (decoded ahead included, see
    // TextureCache::preloadSearchFolders) but that are not on the device yet on it, until about
    // `budgetMilliseconds` have passed, so that a screen's first frame uploads nothing. A
    // picture put there ahead stays until it has been drawn, then ages like any other.
    void uploadAhead(double budgetMilliseconds);
    // The share of a frame that a window gives uploadAhead: a few pictures a frame, so that an
    // art set of some hundred pictures decoded ahead is on the device within seconds.
    static constexpr double kUploadAheadMilliseconds = 1.0;
    // Shows the frame (windows only; offscreen, and in a host's context, whose host shows it, it
    // does nothing).
    void present();
    // Waits until the device has finished drawing the frame (benchmarks time frames with it).
    void finish();
    // The current frame's pixels, RGBA rows from the top, `width` × `height` × 4 bytes, alpha
    // always 255 (either pointer may be null). Empty (and a log line) on failure. In a window,
    // read before present: what is left after it is undefined. The buffer is the renderer's
    // and is reused: it holds this frame until the next read.
    const std::vector<std::uint8_t>& readPixels(int* width, int* height);
    // Writes the current frame as an RGB PNG of the frame size (as readPixels, so before present
    // in a window), whole or not at all but not synced (files::writeWholeFile with Sync::No).
    // The same frame gives the same bytes on every machine. Returns false on failure, with
    // the reason in `error` when given, else logged.
    bool saveScreenshot(const std::string& pngPath, std::string* error = nullptr);
    // The device in use: "gles2" for our OpenGL ES 2 renderer, else SDL's name of its renderer
    // ("software", "opengl", ...); empty once the device was abandoned.
    std::string name() const;

    // Diagnostics (tests, benchmarks): draw calls the last render made on the device, the
    // quads it gave them (those left after culling), and device textures currently kept.
    int lastBatchCount() const;
    std::size_t lastQuadCount() const;
    // Whether renders keep what they gave the device (off by default), and what the last render
    // gave it, one entry a draw call.
    void keepDrawnBatches(bool keep);
    const std::vector<DrawnBatch>& lastDrawnBatches() const;
    std::size_t deviceTextureCount() const;

private:
    Renderer();
    // A renderer drawing with `device`; null when there is none.
    static std::unique_ptr<Renderer> make(std::unique_ptr<Device> device);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
