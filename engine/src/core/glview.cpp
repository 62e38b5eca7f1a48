/*
 * Holds the window's frame size and the design resolution, and converts points between the two.
 * View points have y growing downwards from the top, design points upwards from the bottom.
 * Touches and keys aren't dispatched here: they go into the Director's input queue and wait for
 * its next animated frame.
 */
#include "engine/glview.h"

#include <cmath>

#include "engine/director.h"
#include "engine/input_queue.h"
#include "engine/log.h"

#include "../platform/state_reset.h"

namespace engine {

namespace {
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

const StateReset kResetContextAttrs(StateReset::Stage::State, [] { contextAttrs() = {}; });

// Both sides positive and finite: anything else would turn every touch into inf or NaN.
bool usable(Size s) { return s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height); }
}  // namespace

GLView::GLView(std::string name, Size frame) : name_(std::move(name)), frame_(frame), design_(frame) {}

GLView* GLView::create(const std::string& name) { return createWithFrame(name, {768, 1024}); }

GLView* GLView::createWithFrame(const std::string& name, Size frame) {
    // Starts from a usable size, so that when setFrameSize rejects the requested frame, 768x1024
    // remains. The design size is copied afterwards to match whichever was kept.
    auto* v = new GLView(name, {768, 1024});
    v->setFrameSize(frame);
    v->design_ = v->frame_;
    v->autorelease();
    return v;
}

void GLView::setFrameSize(Size frame) {
    if (!usable(frame)) {
        log("GLView: frame size %gx%g is unusable; kept %gx%g", frame.width, frame.height, frame_.width,
            frame_.height);
        return;
    }
    frame_ = frame;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!usable({width, height})) {
        log("GLView: design resolution %gx%g is unusable; kept %gx%g", width, height, design_.width,
            design_.height);
        return;
    }
    design_ = {width, height};
    policy_ = policy;
}

// With both scales at 2 and a design height of 320, view point (100, 40) becomes (50, 300): 40 / 2
// = 20, measured down from 320. designToView turns it back into (100, 40).
Vec2 GLView::viewToDesign(Vec2 view) const {
    return {view.x / scaleX(), design_.height - view.y / scaleY()};
}

Vec2 GLView::designToView(Vec2 design) const {
    return {design.x * scaleX(), (design_.height - design.y) * scaleY()};
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs(); }

void GLView::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    Director::getInstance()->getInputQueue().pushTouches(phase, points);
}

void GLView::handleKey(KeyCode key, bool pressed) {
    Director::getInstance()->getInputQueue().pushKey(key, pressed);
}

}  // namespace engine
