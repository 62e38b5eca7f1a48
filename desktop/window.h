// The desktop window: an SDL window the game draws into, and the translation of what the
// player does with it (mouse, fingers, keys, minimising, resizing, closing) into the engine's
// input and the application's lifecycle.
//
// The game's frame keeps the aspect it was opened with: in a window of another shape (resized,
// full screen) it is the largest rectangle of that aspect centred in the drawable, with plain
// bars beside it, and the view's frame size is that rectangle's.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/renderer.h"
#include "engine/touch.h"

namespace desktop {

// The window's title, also the name its desktop entry shows.
inline constexpr const char* kWindowTitle = "Glimmer Parlor";

// The largest rectangle of aspect aspectWidth : aspectHeight centred in a drawable of
// drawableWidth × drawableHeight pixels (y down), at least 1 × 1.
SDL_Rect frameRectIn(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight);

// `width` × `height` shrunk, aspect kept, so that with a window frame of `borders` (the space its
// title bar and edges take on each side) it lies within `usable`; never grown.
void fitWithin(const SDL_Rect& usable, const SDL_Rect& borders, int& width, int& height);

class FrameCopy;

class Window {
public:
    // Opens the resizable window kWindowTitle of width × height pixels, scaled down (aspect kept)
    // so that it lies with its title bar and edges within the screen's usable area, for OpenGL
    // ES 2.0 with the GL attributes the application asked for (engine::GLView::getGLContextAttrs),
    // and its renderer: our OpenGL ES 2 renderer in a context made on the window, else SDL's
    // (engine::Renderer::createForWindow). width : height is the frame's aspect from then on.
    // SDL video must be initialised. Null, with the reason in `error`, when either cannot be made.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The game's frame in pixels: the view's frame size.
    engine::Size frameSize() const;
    // Where the frame lies in the drawable (pixels, y down).
    SDL_Rect frameRect() const;
    // The whole drawable area in pixels.
    engine::Size drawableSize() const;
    // The SDL window (tests resize it).
    SDL_Window* handle() const { return window_; }
    // What the window draws with (photos are drawn with it too, between frames).
    engine::Renderer* renderer() const { return renderer_.get(); }

    struct Lifecycle {
        std::function<void()> background;  // minimised or hidden
        std::function<void()> foreground;  // restored or shown
        // Where touches (view pixels) and the back key go; when empty, straight to the
        // director's view. The runner records them on the way.
        std::function<void(engine::TouchPhase phase, int id, engine::Vec2 viewPoint)> touch = {};
        std::function<void()> backKey = {};
    };
    // Handles every pending SDL event of this window (other windows' are dropped). The mouse is finger 0 (down, moves while
    // pressed, up); each SDL finger is a touch with an id of its own (1, 2, ... while it is
    // down). A touch that begins outside the frame is ignored; one that began inside is followed
    // to its end, its points clamped to the frame. Escape and Backspace are the back key,
    // pressed and released when the key comes up (as a phone's back button acts on release).
    // F11 toggles full screen. A resize sets the view's frame size to the new frame. Returns
    // false once the window has been closed.
    bool pumpEvents(const Lifecycle& lifecycle);
    // Takes one event of this window already read off SDL's queue (pumpEvents' work for one
    // event); false when it closes the window.
    bool handleEvent(const SDL_Event& e, const Lifecycle& lifecycle);
    // True while the window covers the screen (F11).
    bool fullScreen() const;
    // Full screen on or off, as F11 toggles it.
    void setFullScreen(bool on);
    // Sets the view's frame size to the current frame (after events were not handled, e.g.
    // while a dialog was open).
    void syncFrame();

    // Draws `list` (design space `design` stretched over the frame) with bars beside it and
    // shows it.
    void present(const engine::DrawList& list, engine::Size design);
    // How many frames present() has shown since the window opened.
    std::uint64_t presented() const { return presented_; }
    // Draws `list` and writes the frame alone as a PNG of the frame size. False (logged) on
    // failure.
    bool saveScreenshot(const engine::DrawList& list, engine::Size design, const std::string& path,
                        std::string* error = nullptr);

private:
    Window(SDL_Window* window, SDL_GLContext context, std::unique_ptr<engine::Renderer> renderer, int aspectWidth,
           int aspectHeight);
    // Window coordinates (SDL's mouse units) to drawable pixels.
    engine::Vec2 toDrawable(float x, float y) const;
    // A drawable point in view pixels, moved onto the frame's edge when it lies outside (and
    // `inside` says whether it did not).
    engine::Vec2 toView(engine::Vec2 drawable, bool* inside = nullptr) const;
    // Full screen on, or off again at the size the window had before.
    void toggleFullScreen();
    // Tells the renderer the frame's size, for a renderer in our own context.
    void frameChanged();
    // Whether the drawable is within what the renderer can draw; a window grown beyond it is
    // sized back (and nothing is presented until it fits).
    bool fits();

    SDL_Window* window_;
    SDL_GLContext context_;  // null when SDL's renderer draws
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<FrameCopy> copy_;  // puts the frame in the middle of a drawable of another shape
    int aspectWidth_, aspectHeight_;
    int maxWidth_ = 16384, maxHeight_ = 16384;  // the largest drawable the renderer can draw
    bool mouseDown_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from full screen
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id while it is down
    std::uint64_t presented_ = 0;
};

}  // namespace desktop
