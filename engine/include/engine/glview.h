// The view: the device frame in pixels, the design resolution stretched over it, and the entry
// points through which the platform hands over touches and keys.
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/input_queue.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

// How the design space maps onto the frame. Exact fit stretches each axis on its own: no
// borders, nothing cut off, the aspect ratio of the design is not kept.
enum class ResolutionPolicy { ExactFit };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
public:
    // A view with a frame of `frame` pixels (768 x 1024 unless given, or when `frame` is not
    // positive and finite); its design resolution starts equal to the frame.
    static GLView* create(const std::string& name);
    static GLView* createWithFrame(const std::string& name, Size frame);

    const std::string& name() const { return name_; }
    // Pixels. A size that is not positive and finite is refused with a log line.
    void setFrameSize(Size frame);
    Size getFrameSize() const { return frame_; }
    // Design units. A size that is not positive and finite is refused with a log line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy resolutionPolicy() const { return policy_; }
    // Pixels per design unit on each axis.
    float scaleX() const { return frame_.width / design_.width; }
    float scaleY() const { return frame_.height / design_.height; }

    // A view location (pixels, origin top-left, y down) in design space: (x / sx, h − y / sy).
    Vec2 viewToDesign(Vec2 view) const;
    // The inverse: a design point in view pixels.
    Vec2 designToView(Vec2 design) const;

    // Context attributes the platform uses when it creates the GL context.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Platform input, queued for the next frame (input_queue.h). Each call is one batch.
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void handleKey(KeyCode key, bool pressed);

private:
    GLView(std::string name, Size frame);
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
