#include "EffectPasses.h"

#include "GLCapabilities.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr GLenum ShadingLanguageVersion = 0x8B8C;
constexpr GLenum VertexShader = 0x8B31, FragmentShader = 0x8B30;
constexpr GLenum CompileStatus = 0x8B81, LinkStatus = 0x8B82, InfoLogLength = 0x8B84;

bool HasGlsl130() {
    const auto* version = reinterpret_cast<const char*>(glGetString(ShadingLanguageVersion));
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 30);
}

GLuint Compile(const TEffectFunctions& gl, GLenum kind, const char* source, std::string& error) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = 0, length = 0;
    gl.GetShaderiv(shader, CompileStatus, &compiled);
    if (compiled) return shader;
    gl.GetShaderiv(shader, InfoLogLength, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = log.data();
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

bool LoadEffectFunctions(TEffectFunctions& gl) {
    if (!HasGLVersion(3, 0) || !HasGlsl130()) return false;
    return FindGLFunction(gl.CreateShader, "glCreateShader", "") &&
           FindGLFunction(gl.ShaderSource, "glShaderSource", "") &&
           FindGLFunction(gl.CompileShader, "glCompileShader", "") &&
           FindGLFunction(gl.GetShaderiv, "glGetShaderiv", "") &&
           FindGLFunction(gl.GetShaderInfoLog, "glGetShaderInfoLog", "") &&
           FindGLFunction(gl.DeleteShader, "glDeleteShader", "") &&
           FindGLFunction(gl.CreateProgram, "glCreateProgram", "") &&
           FindGLFunction(gl.AttachShader, "glAttachShader", "") &&
           FindGLFunction(gl.LinkProgram, "glLinkProgram", "") &&
           FindGLFunction(gl.GetProgramiv, "glGetProgramiv", "") &&
           FindGLFunction(gl.GetProgramInfoLog, "glGetProgramInfoLog", "") &&
           FindGLFunction(gl.DeleteProgram, "glDeleteProgram", "") &&
           FindGLFunction(gl.UseProgram, "glUseProgram", "") &&
           FindGLFunction(gl.GetUniformLocation, "glGetUniformLocation", "") &&
           FindGLFunction(gl.Uniform1i, "glUniform1i", "") && FindGLFunction(gl.Uniform1f, "glUniform1f", "") &&
           FindGLFunction(gl.Uniform2f, "glUniform2f", "") && FindGLFunction(gl.Uniform2iv, "glUniform2iv", "") &&
           FindGLFunction(gl.Uniform4f, "glUniform4f", "") &&
           FindGLFunction(gl.UniformMatrix4fv, "glUniformMatrix4fv", "") &&
           FindGLFunction(gl.GenFramebuffers, "glGenFramebuffers", "") &&
           FindGLFunction(gl.DeleteFramebuffers, "glDeleteFramebuffers", "") &&
           FindGLFunction(gl.BindFramebuffer, "glBindFramebuffer", "") &&
           FindGLFunction(gl.FramebufferTexture2D, "glFramebufferTexture2D", "") &&
           FindGLFunction(gl.CheckFramebufferStatus, "glCheckFramebufferStatus", "") &&
           FindGLFunction(gl.BlitFramebuffer, "glBlitFramebuffer", "") &&
           FindGLFunction(gl.ActiveTexture, "glActiveTexture", "") &&
           FindGLFunction(gl.BlendFuncSeparate, "glBlendFuncSeparate", "");
}

GLuint BuildEffectProgram(const TEffectFunctions& gl, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vertexShader = Compile(gl, VertexShader, vertex, error);
    if (vertexShader == 0) return 0;
    const GLuint fragmentShader = Compile(gl, FragmentShader, fragment, error);
    if (fragmentShader == 0) {
        gl.DeleteShader(vertexShader);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    // Flagged for deletion, the shaders go with the program.
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader);
    GLint linked = 0, length = 0;
    gl.GetProgramiv(program, LinkStatus, &linked);
    if (!linked) {
        gl.GetProgramiv(program, InfoLogLength, &length);
        std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = log.data();
        gl.DeleteProgram(program);
        program = 0;
    }
    return program;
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
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
