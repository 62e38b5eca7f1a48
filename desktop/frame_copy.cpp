/*
 * Moves a finished frame within the window's framebuffer by way of a texture. create builds the
 * shader program, texture and buffer once; place then copies the frame out, clears the drawable to
 * the bar colour and draws the texture back at its final position. The GL objects belong to the
 * context, so it must be current for place and the destructor too.
 */
#include "frame_copy.h"

#include <GLES2/gl2.h>

#include "engine/log.h"

namespace desktop {

namespace {

// The bars beside the frame: a dark plum, quieter than the game's pictures.
constexpr float kBar[3] = {0.12f, 0.08f, 0.14f};
// The copy's own texture unit, so that the renderer's binding on unit 0 stays.
constexpr GLenum kUnit = GL_TEXTURE1;

// Corners run from 0 to 1 and serve directly as texture coordinates; scaled, they fill the
// viewport, with (0, 0) going to (-1, -1) and (1, 1) to itself.
const char* const kVertex = R"(
attribute vec2 a_corner;
varying vec2 v_uv;
void main() {
    v_uv = a_corner;
    gl_Position = vec4(a_corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(
precision mediump float;
uniform sampler2D u_frame;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_frame, v_uv); }
)";

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        engine::log("Cannot compile the window's frame copy shader: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<FrameCopy> FrameCopy::create() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertex), fragment = compile(GL_FRAGMENT_SHADER, kFragment);
    std::unique_ptr<FrameCopy> copy(new FrameCopy());
    // If either shader failed, no program is made, `linked` stays 0 and create returns null.
    if (vertex && fragment) {
        copy->program_ = glCreateProgram();
        glAttachShader(copy->program_, vertex);
        glAttachShader(copy->program_, fragment);
        glLinkProgram(copy->program_);
    }
    // An attached shader is only marked for deletion and lives on until the program goes.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    GLint linked = 0;
    if (copy->program_) glGetProgramiv(copy->program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        engine::log("Cannot link the window's frame copy shader");
        return nullptr;
    }
    copy->position_ = glGetAttribLocation(copy->program_, "a_corner");
    glGenTextures(1, &copy->texture_);
    glGenBuffers(1, &copy->buffer_);
    return copy;
}

FrameCopy::~FrameCopy() {
    if (program_) glDeleteProgram(program_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void FrameCopy::place(const SDL_Rect& frame, int drawableWidth, int drawableHeight) {
    glActiveTexture(kUnit);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage is allocated again only when the frame's size changes; other calls reuse it.
    if (frame.w != textureWidth_ || frame.h != textureHeight_) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // OpenGL ES 2 needs edge clamping and a filter without mipmaps for sizes that are not
        // powers of two; otherwise the texture samples as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, frame.w, frame.h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        textureWidth_ = frame.w;
        textureHeight_ = frame.h;
    }
    // Has to come before the clear, which wipes the frame from the framebuffer.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, frame.w, frame.h);

    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(kBar[0], kBar[1], kBar[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom.
    glViewport(frame.x, drawableHeight - frame.y - frame.h, frame.w, frame.h);
    glUseProgram(program_);
    // The number of the texture unit, matching kUnit, not the texture's name.
    glUniform1i(glGetUniformLocation(program_, "u_frame"), 1);
    // Strip order: bottom left, bottom right, top left, top right, which makes two triangles.
    static constexpr float kCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STREAM_DRAW);
    // With a buffer bound, the null pointer means offset 0 into it.
    glVertexAttribPointer(static_cast<GLuint>(position_), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(position_));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace desktop
