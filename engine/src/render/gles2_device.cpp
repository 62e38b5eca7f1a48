#include "gles2_device.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace {

// Corners in pixels from the frame's top-left, mapped to clip space here: x over the frame's
// width, y over its height, with y running down the frame (u_yDown 1: row 0 of the framebuffer
// is the frame's bottom, as a surface shows it) or up (-1: row 0 is its top, so that a
// framebuffer object reads back rows from the top).
//
// Every frame is drawn into a framebuffer object the second way, as SDL's GL renderer draws its
// targets; a surface is then given a copy of it. Drawn straight onto a surface, the right way
// up, a quad's edge falling exactly on a row of pixel centres would be taken on one side and
// left on the other by the rasteriser's tie rule, and the same frame would differ between a
// surface and a screenshot by a whole row of a picture's edge.
constexpr const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec4 a_colour;
attribute vec2 a_uv;
uniform vec2 u_frame;
uniform float u_yDown;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    vec2 unit = a_position / u_frame * 2.0 - 1.0;
    gl_Position = vec4(unit.x, -unit.y * u_yDown, 0.0, 1.0);
    v_colour = a_colour;
    v_uv = a_uv;
}
)";

// Everything at high precision where the GPU has it: samplers default to low precision in
// ES, and a GL that does compute at lower precision (Mesa's llvmpipe does) spends more on the
// conversions than it saves. The picture is modulated by the vertex colour (its opacity); where
// every vertex of a batch is opaque white, which most are, the plain program spares each pixel
// that (a tenth of a frame on llvmpipe).
constexpr const char* kFragmentShader = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
#ifdef PLAIN
    gl_FragColor = texture2D(u_texture, v_uv);
#else
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
#endif
}
)";

enum Attribute : GLuint { kPosition = 0, kColour = 1, kUv = 2 };

std::string glErrorText(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error " + std::to_string(e);
    }
}

// The first error GL has kept since the last call (GL keeps one per kind), none when clean.
GLenum takeGlError() {
    const GLenum first = glGetError();
    if (first != GL_NO_ERROR)
        while (glGetError() != GL_NO_ERROR) {
        }
    return first;
}

// The info log of a shader or program.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    if (!shader) {
        error = "cannot create a shader: " + glErrorText(takeGlError());
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

// The program of the picture modulated by the vertex colour, or with `plain`, of the picture
// alone.
GLuint linkProgram(bool plain, std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
    const std::string fragmentSource =
        plain ? std::string(kFragmentShader).insert(std::strlen("#version 100\n"), "#define PLAIN\n") : kFragmentShader;
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource.c_str(), error) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColour, "a_colour");
    glBindAttribLocation(program, kUv, "a_uv");
    glLinkProgram(program);
    glDeleteShader(vertex);  // they go with the program
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    error = "the shader program does not link: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

GLuint glTexture(DeviceTextureId id) { return static_cast<GLuint>(id); }

class Gles2Device : public Device {
public:
    // Draws in `context` (made current here), or in the context current now when it is null,
    // onto its surface, or only into a frame of `targetWidth` × `targetHeight` when those are
    // positive. Null (logged) when that cannot be set up.
    static std::unique_ptr<Gles2Device> create(std::unique_ptr<Gles2Context> context, int targetWidth,
                                               int targetHeight) {
        std::unique_ptr<Gles2Device> d(new Gles2Device(std::move(context)));
        std::string error;
        if (!d->setUp(targetWidth, targetHeight, error)) {
            log("Cannot draw with OpenGL ES 2: %s", error.c_str());
            return nullptr;
        }
        return d;
    }

    ~Gles2Device() override {
        if (!abandoned_) {
            activate();
            for (const Program& p : programs_)
                if (p.id) glDeleteProgram(p.id);
            const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
            glDeleteBuffers(2, buffers);
            deleteFrame();
        }
    }

    std::string name() const override { return "gles2"; }
    bool trimsQuads() const override { return true; }

    void frameSize(int* width, int* height) const override {
        if (!offscreen_ && context_ && context_->drawableSize(width, height)) return;
        *width = width_;
        *height = height_;
    }

    void setFrameSize(int width, int height) override {
        int w = 0, h = 0;
        if (offscreen_ || (context_ && context_->drawableSize(&w, &h))) return;
        width_ = std::max(width, 0);
        height_ = std::max(height, 0);
    }

    void activate() override {
        if (context_ && !abandoned_) context_->makeCurrent();
    }

    DeviceTextureId createTexture(const std::uint8_t* rgba, int width, int height, std::string& error) override {
        if (abandoned_) {
            error = "the device's context is gone";
            return 0;
        }
        if (width > maxTextureSize_ || height > maxTextureSize_) {
            error = "larger than the largest texture of this GL (" + std::to_string(maxTextureSize_) +
                    " pixels a side)";
            return 0;
        }
        takeGlError();
        GLuint t = 0;
        glGenTextures(1, &t);
        bindTexture(t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        if (const GLenum e = takeGlError(); e != GL_NO_ERROR || t == 0) {
            error = "glTexImage2D: " + glErrorText(e);
            if (t) destroyTexture(t);
            return 0;
        }
        return t;
    }

    void destroyTexture(DeviceTextureId texture) override {
        if (abandoned_) return;
        const GLuint t = glTexture(texture);
        if (boundTexture_ == t) boundTexture_ = 0;
        glDeleteTextures(1, &t);
    }

    bool setFiltered(DeviceTextureId texture, bool filtered) override {
        if (abandoned_) return false;
        bindTexture(glTexture(texture));
        const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        return true;
    }

    void setClip(const PixelRect* clip) override {
        if (abandoned_) return;
        if (!clip) {
            if (scissoring_) glDisable(GL_SCISSOR_TEST);
            scissoring_ = false;
            return;
        }
        int w = 0, h = 0;
        frameSize(&w, &h);
        // The frame's framebuffer object holds its top row first.
        const int y = clip->y;
        if (!scissoring_) glEnable(GL_SCISSOR_TEST);
        scissoring_ = true;
        const GLint box[4] = {clip->x, y, clip->width, clip->height};
        if (!std::equal(box, box + 4, scissor_)) {
            glScissor(box[0], box[1], box[2], box[3]);
            std::copy_n(box, 4, scissor_);
        }
    }

    bool draw(DeviceTextureId texture, DeviceBlend blend, const DeviceVertex* vertices, std::size_t vertexCount,
              const std::uint16_t* indices, std::size_t indexCount, std::string& error) override {
        if (abandoned_) {
            error = "the device's context is gone";
            return false;
        }
        const bool white = std::all_of(vertices, vertices + vertexCount, [](const DeviceVertex& v) {
            return (v.r & v.g & v.b & v.a) == 255;
        });
        useProgram(white ? kPlain : kModulated);
        takeGlError();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(DeviceVertex)), vertices,
                     GL_STREAM_DRAW);
        // The renderer draws quads, whose indices repeat from batch to batch: what the index
        // buffer holds already is used again, and a buffer that does not change is one the GL
        // need not copy or wait for.
        const bool held = indexCount <= heldIndices_.size() &&
                          std::equal(indices, indices + indexCount, heldIndices_.begin());
        if (!held) {
            heldIndices_.assign(indices, indices + indexCount);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)),
                         indices, GL_STATIC_DRAW);
        }
        if (const GLenum e = takeGlError(); e != GL_NO_ERROR) {
            heldIndices_.clear();
            error = "cannot stream the vertices: " + glErrorText(e);
            return false;
        }
        bindTexture(glTexture(texture));
        setBlend(blend);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
        return true;
    }

    // Whoever else draws in the context (a host's own GL) may have changed any of the state.
    void beginFrame() override {
        if (!abandoned_) bindState();
    }

    void clear() override {
        if (abandoned_) return;
        bindFramebuffer();
        clearNow();
    }

    bool readPixels(std::uint8_t* rgba, int width, int height, std::string& error) override {
        if (abandoned_) {
            error = "the device's context is gone";
            return false;
        }
        bindFramebuffer();
        takeGlError();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        if (const GLenum e = takeGlError(); e != GL_NO_ERROR) {
            error = "glReadPixels: " + glErrorText(e);
            return false;
        }
        // The frame holds its top row first: the rows come as a screenshot wants them.
        return true;
    }

    void finish() override {
        if (abandoned_) return;
        glFinish();
    }

    void endFrame() override {
        if (abandoned_) return;
        if (offscreen_) return;
        // The frame onto the surface: a copy, texel for pixel, the right way up.
        int w = 0, h = 0;
        frameSize(&w, &h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        useProgram(kPlain);
        glUniform1f(programs_[kPlain].yDown, 1.0f);
        if (scissoring_) glDisable(GL_SCISSOR_TEST);
        scissoring_ = false;
        setBlend(DeviceBlend::None);
        bindTexture(frameTexture_);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        const DeviceVertex corners[4] = {{.x = 0, .y = 0, .u = 0, .v = 0}, {.x = 0, .y = fh, .u = 0, .v = 1},
                                         {.x = fw, .y = 0, .u = 1, .v = 0}, {.x = fw, .y = fh, .u = 1, .v = 1}};
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The surface's framebuffer stays bound, as the host expects it; the next frame's clear
        // binds the frame's again (bindState).
    }

    void present() override {
        if (context_ && !offscreen_ && !abandoned_) context_->swap();
    }

    void abandon() override { abandoned_ = true; }

private:
    explicit Gles2Device(std::unique_ptr<Gles2Context> context) : context_(std::move(context)) {}

    bool setUp(int targetWidth, int targetHeight, std::string& error) {
        activate();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version || !std::string_view(version).starts_with("OpenGL ES ")) {
            error = version ? std::string("the current context is not OpenGL ES but ") + version
                            : "no OpenGL ES context is current on this thread";
            return false;
        }
        takeGlError();
        for (const std::size_t kind : {kModulated, kPlain}) {
            Program& p = programs_[kind];
            p.id = linkProgram(kind == kPlain, error);
            if (!p.id) return false;
            p.frame = glGetUniformLocation(p.id, "u_frame");
            p.yDown = glGetUniformLocation(p.id, "u_yDown");
            glUseProgram(p.id);
            glUniform1i(glGetUniformLocation(p.id, "u_texture"), 0);
        }
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
        GLuint buffers[2] = {0, 0};
        glGenBuffers(2, buffers);
        vertexBuffer_ = buffers[0];
        indexBuffer_ = buffers[1];
        if (targetWidth > 0 && targetHeight > 0) {
            offscreen_ = true;
            width_ = targetWidth;
            height_ = targetHeight;
        } else if (int w = 0, h = 0; !context_ || !context_->drawableSize(&w, &h)) {
            GLint viewport[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, viewport);
            width_ = viewport[2];
            height_ = viewport[3];
        }
        int w = 0, h = 0;
        frameSize(&w, &h);
        if (!makeFrame(w, h, error)) return false;
        bindState();  // for the warm-up's draws, which come before the first frame
        if (const GLenum e = takeGlError(); e != GL_NO_ERROR) {
            error = "setting up: " + glErrorText(e);
            return false;
        }
        return true;
    }

    // The framebuffer object every frame is drawn into, of `width` × `height` (at least 1 × 1),
    // made anew when the size changes. False (with the reason) when it cannot be made.
    bool makeFrame(int width, int height, std::string& error) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (framebuffer_ && width == frameWidth_ && height == frameHeight_) return true;
        deleteFrame();
        glGenTextures(1, &frameTexture_);
        glBindTexture(GL_TEXTURE_2D, frameTexture_);
        boundTexture_ = frameTexture_;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            error = "a framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                    " is not complete (status " + std::to_string(status) + ")";
            deleteFrame();
            return false;
        }
        frameWidth_ = width;
        frameHeight_ = height;
        return true;
    }

    void deleteFrame() {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (frameTexture_) glDeleteTextures(1, &frameTexture_);
        if (boundTexture_ == frameTexture_) boundTexture_ = 0;
        framebuffer_ = frameTexture_ = 0;
        frameWidth_ = frameHeight_ = 0;
    }

    void bindFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

    void useProgram(std::size_t kind) {
        if (kind == current_) return;
        glUseProgram(programs_[kind].id);
        current_ = kind;
    }

    // The whole frame black, whatever the clip (which stays as it was set).
    void clearNow() {
        if (scissoring_) glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissoring_) glEnable(GL_SCISSOR_TEST);
    }

    // Everything a frame relies on, set again at its start: whoever else drew in the context
    // (a host's own GL) may have changed any of it.
    void bindState() {
        int w = 0, h = 0;
        frameSize(&w, &h);
        // A surface that changed its size gets a frame of the new size.
        if (std::string error; !makeFrame(w, h, error)) log("Cannot draw with OpenGL ES 2: %s", error.c_str());
        bindFramebuffer();
        glViewport(0, 0, w, h);
        for (const Program& p : programs_) {
            glUseProgram(p.id);
            glUniform2f(p.frame, static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
            glUniform1f(p.yDown, -1.0f);
        }
        current_ = kPlain;
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        constexpr GLsizei stride = sizeof(DeviceVertex);
        glEnableVertexAttribArray(kPosition);
        glEnableVertexAttribArray(kColour);
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(DeviceVertex, x)));
        glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(DeviceVertex, r)));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(DeviceVertex, u)));
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DITHER);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        boundTexture_ = 0;
        glBindTexture(GL_TEXTURE_2D, 0);
        blendKnown_ = false;
    }

    void bindTexture(GLuint t) {
        if (t == boundTexture_) return;
        glBindTexture(GL_TEXTURE_2D, t);
        boundTexture_ = t;
    }

    // As SDL's GL renderer blends: normal is (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for colour and
    // (ONE, ONE_MINUS_SRC_ALPHA) for alpha; additive is (SRC_ALPHA, ONE) and (ZERO, ONE).
    void setBlend(DeviceBlend blend) {
        if (blendKnown_ && blend == blend_) return;
        if (blend == DeviceBlend::None) {
            glDisable(GL_BLEND);
        } else {
            if (!blendKnown_ || blend_ == DeviceBlend::None) glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            if (blend == DeviceBlend::Normal)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
        blend_ = blend;
        blendKnown_ = true;
    }

    // First, so that it goes last: the device's objects are deleted while it is current.
    std::unique_ptr<Gles2Context> context_;
    bool abandoned_ = false;
    // The two programs, by kind, and the one in use.
    static constexpr std::size_t kModulated = 0, kPlain = 1;
    struct Program {
        GLuint id = 0;
        GLint frame = -1, yDown = -1;
    };
    Program programs_[2];
    std::size_t current_ = kPlain;
    GLint maxTextureSize_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    bool offscreen_ = false;                     // the frame is all: there is no surface to show it on
    GLuint framebuffer_ = 0, frameTexture_ = 0;  // the frame every draw goes into
    int frameWidth_ = 0, frameHeight_ = 0;
    int width_ = 0, height_ = 0;                 // the frame, but for a window's (its drawable)
    // What the context is set to, so that nothing is set twice in a row.
    GLuint boundTexture_ = 0;
    DeviceBlend blend_ = DeviceBlend::Normal;
    bool blendKnown_ = false;
    bool scissoring_ = false;
    GLint scissor_[4] = {-1, -1, -1, -1};
    std::vector<std::uint16_t> heldIndices_;  // what the index buffer holds
};

}  // namespace

std::unique_ptr<Device> makeGles2DeviceForCurrentContext() { return Gles2Device::create(nullptr, 0, 0); }

std::unique_ptr<Device> makeGles2Device(std::unique_ptr<Gles2Context> context, int targetWidth, int targetHeight) {
    return Gles2Device::create(std::move(context), targetWidth, targetHeight);
}

}  // namespace engine
