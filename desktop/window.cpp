#include "window.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/director.h"
#include "engine/glview.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "dialog.h"
#include "frame_copy.h"
#include "window_manager.h"

namespace desktop {

namespace {

engine::GLView* view() { return engine::Director::getInstance()->getOpenGLView(); }

void applyContextAttrs() {
    const engine::GLContextAttrs a = engine::GLView::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    // The renderer draws with OpenGL ES 2, as on a phone.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

// What the window's title bar and edges take on each side (x: left, y: top, w: right, h: bottom),
// once the window manager has said so; nothing without one.
SDL_Rect bordersOf(SDL_Window* window) {
    SDL_Rect b{0, 0, 0, 0};
    if (!windowManagerRuns(window)) return b;  // nobody to frame it, and no wait for nothing
    // A window manager tells the sizes once it has framed the window, a pump or two after it is
    // shown: a tenth of a second is plenty, and all the wait there is without one.
    for (int i = 0; i < 10; ++i) {
        SDL_PumpEvents();
        if (SDL_GetWindowBordersSize(window, &b.y, &b.x, &b.h, &b.w) == 0 && (b.x || b.y || b.w || b.h)) break;
        SDL_Delay(10);
    }
    return b;
}

// The window scaled down to fit the usable area with its frame, and placed in the middle of it.
void fitToScreen(SDL_Window* window, int width, int height) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const SDL_Rect borders = bordersOf(window);
    fitWithin(usable, borders, width, height);
    SDL_SetWindowSize(window, width, height);
    const int outerW = width + borders.x + borders.w, outerH = height + borders.y + borders.h;
    SDL_SetWindowPosition(window, usable.x + borders.x + std::max(0, (usable.w - outerW) / 2),
                          usable.y + borders.y + std::max(0, (usable.h - outerH) / 2));
}

// Our OpenGL ES 2 renderer in a context of the window's own, whose frame the window places;
// null when there is no such context.
std::unique_ptr<engine::Renderer> rendererInOwnContext(SDL_Window* window, SDL_GLContext& context) {
    context = SDL_GL_CreateContext(window);
    if (!context) {
        engine::log("Cannot make an OpenGL ES 2 context on the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    if (auto renderer = engine::Renderer::createForCurrentContext()) return renderer;
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
    return nullptr;
}

}  // namespace

SDL_Rect frameRectIn(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight) {
    const double aspect = static_cast<double>(aspectWidth) / aspectHeight;
    int w = drawableWidth, h = static_cast<int>(std::lround(drawableWidth / aspect));
    if (h > drawableHeight) {
        h = drawableHeight;
        w = static_cast<int>(std::lround(drawableHeight * aspect));
    }
    w = std::clamp(w, 1, std::max(1, drawableWidth));
    h = std::clamp(h, 1, std::max(1, drawableHeight));
    return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

void fitWithin(const SDL_Rect& usable, const SDL_Rect& borders, int& width, int& height) {
    const int roomW = usable.w - borders.x - borders.w, roomH = usable.h - borders.y - borders.h;
    if (roomW <= 0 || roomH <= 0) return;
    const double scale = std::min({1.0, static_cast<double>(roomW) / width, static_cast<double>(roomH) / height});
    width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, std::max(1, roomW));
    height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, std::max(1, roomH));
}

std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    applyContextAttrs();
    SDL_Window* window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    fitToScreen(window, width, height);
    SDL_GLContext context = nullptr;
    auto renderer = rendererInOwnContext(window, context);
    if (!renderer) renderer = engine::Renderer::createForWindow(window);
    if (!renderer) {
        error = "cannot draw into the window (no renderer)";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Making the renderer may re-create the window (hidden, then shown again, when it falls back
    // to one of SDL's), and fitting it moves it: those events are the window's own start-up, not
    // the player minimising it.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    // A window draws every frame: the art set is decoded ahead, on a worker thread, and put on
    // the device a little each frame, so that no screen's first frame waits for its pictures.
    engine::TextureCache::shared().preloadSearchFolders();
    return std::unique_ptr<Window>(new Window(window, context, std::move(renderer), width, height));
}

Window::Window(SDL_Window* window, SDL_GLContext context, std::unique_ptr<engine::Renderer> renderer,
               int aspectWidth, int aspectHeight)
    : window_(window), context_(context), renderer_(std::move(renderer)), aspectWidth_(aspectWidth),
      aspectHeight_(aspectHeight) {
    if (context_) copy_ = FrameCopy::create();
    // The GL driver sizes its back buffer from the window, and a frame is a texture: a window no
    // larger than GL can draw. (A window of 32767 x 32767 overran a buffer in the X client
    // library while presenting.)
    if (context_) {
        GLint texture = 0, viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        if (texture > 0 && viewport[0] > 0 && viewport[1] > 0) {
            maxWidth_ = std::min(texture, viewport[0]);
            maxHeight_ = std::min(texture, viewport[1]);
        }
    } else if (SDL_Renderer* r = SDL_GetRenderer(window_)) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
            maxWidth_ = info.max_texture_width;
            maxHeight_ = info.max_texture_height;
        }
    }
    SDL_SetWindowMaximumSize(window_, maxWidth_, maxHeight_);
    frameChanged();
}

bool Window::fits() {
    const engine::Size px = drawableSize();
    if (px.width <= static_cast<float>(maxWidth_) && px.height <= static_cast<float>(maxHeight_)) return true;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_SetWindowSize(window_, std::min(w, maxWidth_), std::min(h, maxHeight_));
    return false;
}

Window::~Window() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    copy_.reset();
    renderer_.reset();  // before the window it draws into
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    SDL_DestroyWindow(window_);
}

engine::Size Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Rect Window::frameRect() const {
    const engine::Size px = drawableSize();
    const int w = static_cast<int>(px.width), h = static_cast<int>(px.height);
    // SDL's renderer draws over the whole drawable: only our own can place the frame.
    if (!copy_) return {0, 0, std::max(w, 1), std::max(h, 1)};
    return frameRectIn(w, h, aspectWidth_, aspectHeight_);
}

engine::Size Window::frameSize() const {
    const SDL_Rect r = frameRect();
    return {static_cast<float>(r.w), static_cast<float>(r.h)};
}

void Window::frameChanged() {
    const SDL_Rect r = frameRect();
    if (context_) renderer_->setFrameSize(r.w, r.h);
}

void Window::syncFrame() {
    frameChanged();
    if (engine::GLView* v = view()) v->setFrameSize(frameSize());
}

engine::Vec2 Window::toDrawable(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const engine::Size px = drawableSize();
    return {w > 0 ? x * px.width / w : x, h > 0 ? y * px.height / h : y};
}

engine::Vec2 Window::toView(engine::Vec2 drawable, bool* inside) const {
    const SDL_Rect r = frameRect();
    const engine::Vec2 p(drawable.x - static_cast<float>(r.x), drawable.y - static_cast<float>(r.y));
    const float w = static_cast<float>(r.w), h = static_cast<float>(r.h);
    if (inside) *inside = p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
    return {std::clamp(p.x, 0.0f, w), std::clamp(p.y, 0.0f, h)};
}

bool Window::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setFullScreen(bool on) {
    if (on != fullScreen()) toggleFullScreen();
}

void Window::toggleFullScreen() {
    if (!fullScreen()) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager nothing gives the window its old size back.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

bool Window::pumpEvents(const Lifecycle& lifecycle) {
    bool open = true;
    SDL_Event e;
    const Uint32 id = SDL_GetWindowID(window_);
    while (SDL_PollEvent(&e)) {
        // What is left of a dialog that just closed is not the player leaving the game.
        const Uint32 owner = windowOfEvent(e);
        if (owner == 0 || owner == id) open = handleEvent(e, lifecycle) && open;
    }
    return open;
}

bool Window::handleEvent(const SDL_Event& e, const Lifecycle& lifecycle) {
    using engine::TouchPhase;
    auto touch = [&](TouchPhase phase, int id, engine::Vec2 viewPoint) {
        if (lifecycle.touch) lifecycle.touch(phase, id, viewPoint);
        else if (engine::GLView* v = view()) v->handleTouches(phase, {{id, viewPoint}});
    };
    auto fingerPoint = [&](const SDL_TouchFingerEvent& f) {
        const engine::Size px = drawableSize();
        return engine::Vec2(f.x * px.width, f.y * px.height);
    };
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncFrame();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    lifecycle.background();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    lifecycle.foreground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                bool inside = false;
                const engine::Vec2 p = toView(toDrawable(e.button.x, e.button.y), &inside);
                if (!inside) break;
                mouseDown_ = true;
                touch(TouchPhase::Began, 0, p);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) touch(TouchPhase::Moved, 0, toView(toDrawable(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touch(TouchPhase::Ended, 0, toView(toDrawable(e.button.x, e.button.y)));
            }
            break;
        case SDL_FINGERDOWN: {
            bool inside = false;
            const engine::Vec2 p = toView(fingerPoint(e.tfinger), &inside);
            if (!inside) break;
            // The lowest id from 1 that no finger holds; it stays the finger's until it lifts.
            std::set<int> used;
            for (const auto& [finger, id] : fingers_) used.insert(id);
            int id = 1;
            while (used.contains(id)) ++id;
            fingers_[e.tfinger.fingerId] = id;
            touch(TouchPhase::Began, id, p);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const bool up = e.type == SDL_FINGERUP;
            touch(up ? TouchPhase::Ended : TouchPhase::Moved, it->second, toView(fingerPoint(e.tfinger)));
            if (up) fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullScreen();
            break;
        case SDL_KEYUP:
            if (!isBackKey(e.key.keysym.sym)) break;
            if (lifecycle.backKey) {
                lifecycle.backKey();
            } else if (engine::GLView* v = view()) {
                v->handleKey(engine::KeyCode::Back, true);
                v->handleKey(engine::KeyCode::Back, false);
            }
            break;
        default:
            break;
    }
    return true;
}

void Window::present(const engine::DrawList& list, engine::Size design) {
    if (!fits()) return;  // sized back: nothing until it does
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_->render(list, design);
    if (copy_) {
        const SDL_Rect r = frameRect();
        const engine::Size px = drawableSize();
        if (r.w != static_cast<int>(px.width) || r.h != static_cast<int>(px.height))
            copy_->place(r, static_cast<int>(px.width), static_cast<int>(px.height));
    }
    if (context_) SDL_GL_SwapWindow(window_);
    else renderer_->present();
    ++presented_;
    renderer_->uploadAhead(engine::Renderer::kUploadAheadMilliseconds);
}

bool Window::saveScreenshot(const engine::DrawList& list, engine::Size design, const std::string& path,
                            std::string* error) {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_->render(list, design);
    return renderer_->saveScreenshot(path, error);
}

}  // namespace desktop
