/*
 * Finds the functions and links the programs an effect draws with, makes its textures, and
 * brackets a pass so that the caller's state survives it. SetUpEffect has to succeed first, since
 * the destructor of TEffectState calls through the table it fills. Nothing is kept here between
 * calls: the programs and textures made belong to the caller.
 */
#include "EffectPasses.h"

#include "GLCapabilities.h"

#include <algorithm>
#include <cstdio>
#include <vector>

bool SetUpEffect(TEffectFunctions& gl, const char* effect, std::initializer_list<TEffectProgram> programs,
                 std::string& why) {
    // The chain stops at the first function not found, so the later pointers may still be null
    // after a failure.
    const bool loaded = HasGlsl130(why) && gl.Load() && FindGLFunction(gl.GenFramebuffers, "glGenFramebuffers", "") &&
                        FindGLFunction(gl.DeleteFramebuffers, "glDeleteFramebuffers", "") &&
                        FindGLFunction(gl.BindFramebuffer, "glBindFramebuffer", "") &&
                        FindGLFunction(gl.FramebufferTexture2D, "glFramebufferTexture2D", "") &&
                        FindGLFunction(gl.CheckFramebufferStatus, "glCheckFramebufferStatus", "") &&
                        FindGLFunction(gl.BlitFramebuffer, "glBlitFramebuffer", "") &&
                        FindGLFunction(gl.BlendFuncSeparate, "glBlendFuncSeparate", "");
    if (!loaded) {
        why = "OpenGL 3.0 with GLSL 1.30 is not available";
        return false;
    }
    // A failure ends the loop but deletes nothing: the programs linked before it stay in their
    // places for the caller to free, and the failed one's place holds 0.
    for (const TEffectProgram& program : programs) {
        std::string error;
        *program.Program = LinkShaders(gl, "", program.Vertex, program.Fragment, {}, error);
        if (*program.Program != 0) continue;
        std::fprintf(stderr, "kadrix-view: the %s's shader: %s\n", effect, error.c_str());
        why = std::string("the ") + effect + "'s shaders do not compile";
        return false;
    }
    return true;
}

const char* const FullTargetVertexShader = R"(#version 130
void main() { gl_Position = gl_Vertex; }
)";

void DrawFullTarget() {
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

// The filter has to be set: OpenGL's default for minifying reads mipmaps, and with level 0 alone
// the texture would be incomplete. The null data leaves the contents undefined until something is
// drawn into them.
GLuint MakeEffectTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height, GLenum filter) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, effect_gl::ClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, effect_gl::ClampToEdge);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
    return texture;
}

TEffectState::TEffectState(const TEffectFunctions& gl) : gl_(gl) {
    GLint draw = 0, read = 0, program = 0;
    glGetIntegerv(effect_gl::DrawFramebufferBinding, &draw);
    glGetIntegerv(effect_gl::ReadFramebufferBinding, &read);
    glGetIntegerv(effect_gl::CurrentProgram, &program);
    draw_ = static_cast<GLuint>(draw);
    read_ = static_cast<GLuint>(read);
    program_ = static_cast<GLuint>(program);
    // The attribute stack holds neither the program nor the framebuffer bindings, hence the
    // queries above. It is pushed before glMatrixMode, so that the caller's matrix mode is among
    // what is saved.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_TEXTURE_BIT |
                 GL_VIEWPORT_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT | GL_SCISSOR_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

TEffectState::~TEffectState() {
    // The framebuffers first: the colour buffer's state popped below (its draw buffer) is theirs.
    gl_.BindFramebuffer(effect_gl::DrawFramebuffer, draw_);
    gl_.BindFramebuffer(effect_gl::ReadFramebuffer, read_);
    gl_.UseProgram(program_);
    // The matrices are popped before the attributes, because glPopAttrib brings back the caller's
    // matrix mode, which these calls change.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
