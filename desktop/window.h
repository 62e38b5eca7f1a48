// The desktop window: an SDL window the game draws into, and the translation of what the
// player does with it (mouse, fingers, keys, minimising, resizing, closing) into the engine's
// input and the application's lifecycle.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/renderer.h"
#include "engine/touch.h"

namespace desktop {

class Window {
public:
    // Opens the resizable window "glimmerparlor" of width × height pixels, scaled down (aspect
    // kept) when the screen's usable area is smaller, for OpenGL ES 2.0 with the GL attributes
    // the application asked for (engine::GLView::getGLContextAttrs), and its renderer (see
    // engine::Renderer::createForWindow). SDL video must be initialised. Null, with the reason
    // in `error`, when either cannot be made.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable area in pixels: the frame size of the view.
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
    // Handles every pending SDL event. The mouse is finger 0 (down, moves while pressed, up);
    // each SDL finger is a touch with an id of its own (1, 2, ... while it is down); Escape and
    // Backspace are the back key, pressed and released when the key comes up (as a phone's back
    // button acts on release). F11 toggles full screen. A resize sets the view's frame size to
    // the drawable size. Returns false once the window has been closed.
    bool pumpEvents(const Lifecycle& lifecycle);
    // True while the window covers the screen (F11).
    bool fullScreen() const;

    // Draws `list` (design space `design` stretched over the drawable) and shows it.
    void present(const engine::DrawList& list, engine::Size design);
    // Draws `list` and writes it as a PNG of the drawable size. False (logged) on failure.
    bool saveScreenshot(const engine::DrawList& list, engine::Size design, const std::string& path,
                        std::string* error = nullptr);

private:
    Window(SDL_Window* window, std::unique_ptr<engine::Renderer> renderer);
    // Window coordinates (SDL's mouse units) to view pixels.
    engine::Vec2 toView(float x, float y) const;
    // Full screen on, or off again at the size the window had before.
    void toggleFullScreen();

    SDL_Window* window_;
    std::unique_ptr<engine::Renderer> renderer_;
    bool mouseDown_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from full screen
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> touch id while it is down
};

}  // namespace desktop
