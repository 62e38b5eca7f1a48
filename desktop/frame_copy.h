// Puts a frame the renderer drew at the bottom-left corner of a window's default framebuffer in
// the middle of the drawable, with plain bars around it: OpenGL ES 2, in the window's context.
#pragma once

#include <SDL.h>

#include <memory>

namespace desktop {

class FrameCopy {
public:
    // Null (and a log line) when its shader program cannot be made; the context must be current.
    static std::unique_ptr<FrameCopy> create();
    ~FrameCopy();
    FrameCopy(const FrameCopy&) = delete;
    FrameCopy& operator=(const FrameCopy&) = delete;

    // Moves the frame's `frame.w` × `frame.h` pixels from the framebuffer's bottom-left corner to
    // `frame` (y down) of a drawable of `drawableWidth` × `drawableHeight`, the rest cleared to
    // the bars' colour. Leaves texture unit 0 active and its binding, blending, scissoring and
    // the bound framebuffer as they were; the renderer sets the rest again every frame.
    void place(const SDL_Rect& frame, int drawableWidth, int drawableHeight);

private:
    FrameCopy() = default;
    unsigned program_ = 0, texture_ = 0, buffer_ = 0;
    int position_ = -1;
    int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace desktop
