#include "window.h"

#include <algorithm>
#include <set>

#include "engine/director.h"
#include "engine/glview.h"
#include "engine/texture.h"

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

// The asked size, shrunk with its aspect kept when the screen's usable area is smaller.
void fitToScreen(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double scale = std::min({1.0, static_cast<double>(usable.w) / width,
                                   static_cast<double>(usable.h) / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

}  // namespace

std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    applyContextAttrs();
    fitToScreen(width, height);
    SDL_Window* window = SDL_CreateWindow("glimmerparlor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    auto renderer = engine::Renderer::createForWindow(window);
    if (!renderer) {
        error = "cannot draw into the window (no renderer)";
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Making the renderer may re-create the window (hidden, then shown again, when it falls back
    // to one of SDL's): those events are the window's own start-up, not the player minimising it.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    // A window draws every frame: the art set is decoded ahead, on a worker thread, and put on
    // the device a little each frame, so that no screen's first frame waits for its pictures.
    engine::TextureCache::shared().preloadSearchFolders();
    return std::unique_ptr<Window>(new Window(window, std::move(renderer)));
}

Window::Window(SDL_Window* window, std::unique_ptr<engine::Renderer> renderer)
    : window_(window), renderer_(std::move(renderer)) {}

Window::~Window() {
    renderer_.reset();  // before the window it draws into
    SDL_DestroyWindow(window_);
}

engine::Size Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 Window::toView(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const engine::Size px = drawableSize();
    return {w > 0 ? x * px.width / w : x, h > 0 ? y * px.height / h : y};
}

bool Window::fullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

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
    using engine::TouchPhase;
    auto touch = [&](TouchPhase phase, int id, engine::Vec2 viewPoint) {
        if (lifecycle.touch) lifecycle.touch(phase, id, viewPoint);
        else if (engine::GLView* v = view()) v->handleTouches(phase, {{id, viewPoint}});
    };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (engine::GLView* v = view()) v->setFrameSize(drawableSize());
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
                        open = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    touch(TouchPhase::Began, 0, toView(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) touch(TouchPhase::Moved, 0, toView(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    touch(TouchPhase::Ended, 0, toView(e.button.x, e.button.y));
                }
                break;
            case SDL_FINGERDOWN: {
                // The lowest id from 1 that no finger holds; it stays the finger's until it lifts.
                std::set<int> used;
                for (const auto& [finger, id] : fingers_) used.insert(id);
                int id = 1;
                while (used.contains(id)) ++id;
                fingers_[e.tfinger.fingerId] = id;
                const engine::Size px = drawableSize();
                touch(TouchPhase::Began, id, {e.tfinger.x * px.width, e.tfinger.y * px.height});
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const auto it = fingers_.find(e.tfinger.fingerId);
                if (it == fingers_.end()) break;
                const engine::Size px = drawableSize();
                const bool up = e.type == SDL_FINGERUP;
                touch(up ? TouchPhase::Ended : TouchPhase::Moved, it->second,
                      {e.tfinger.x * px.width, e.tfinger.y * px.height});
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
    }
    return open;
}

void Window::present(const engine::DrawList& list, engine::Size design) {
    renderer_->render(list, design);
    renderer_->present();
    renderer_->uploadAhead(engine::Renderer::kUploadAheadMilliseconds);
}

bool Window::saveScreenshot(const engine::DrawList& list, engine::Size design, const std::string& path,
                            std::string* error) {
    renderer_->render(list, design);
    return renderer_->saveScreenshot(path, error);
}

}  // namespace desktop
