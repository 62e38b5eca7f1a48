#include "engine/glview.h"

#include "engine/director.h"

namespace engine {

namespace {
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

GLView::GLView(std::string name, Size frame) : name_(std::move(name)), frame_(frame), design_(frame) {}

GLView* GLView::create(const std::string& name) { return createWithFrame(name, {768, 1024}); }

GLView* GLView::createWithFrame(const std::string& name, Size frame) {
    auto* v = new GLView(name, frame);
    v->autorelease();
    return v;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = {width, height};
    policy_ = policy;
}

Vec2 GLView::viewToDesign(Vec2 view) const {
    return {view.x / scaleX(), design_.height - view.y / scaleY()};
}

Vec2 GLView::designToView(Vec2 design) const {
    return {design.x * scaleX(), (design_.height - design.y) * scaleY()};
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs(); }

void GLView::handleTouches(TouchPhase phase, const std::vector<EventDispatcher::TouchPoint>& points) {
    Director::getInstance()->getEventDispatcher().queueTouches(phase, points);
}

void GLView::handleKey(KeyCode key, bool pressed) {
    Director::getInstance()->getEventDispatcher().queueKey(key, pressed);
}

}  // namespace engine
