// What the picture's effects (AmbientOcclusion, ContactShadow) share: the OpenGL 3.0 functions they
// draw with, looked up once, their small GLSL 1.30 programs, a rectangle over the whole target, and
// the context's state put back as it was after a pass.
#pragma once

#include "ShaderProgram.h"

#include <GL/gl.h>

#include <initializer_list>
#include <string>

// The shader functions, and the framebuffers' and blending's of OpenGL 3.0.
struct TEffectFunctions : TShaderFunctions {
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;
    void (*BlendFuncSeparate)(GLenum, GLenum, GLenum, GLenum) = nullptr;
};

// The values of OpenGL 3.0 that <GL/gl.h> (1.1 or 1.3) need not name.
namespace effect_gl {
constexpr GLenum Framebuffer = 0x8D40, ReadFramebuffer = 0x8CA8, DrawFramebuffer = 0x8CA9;
constexpr GLenum DrawFramebufferBinding = 0x8CA6, ReadFramebufferBinding = 0x8CAA;
constexpr GLenum ColourAttachment0 = 0x8CE0, DepthAttachment = 0x8D00, DepthStencilAttachment = 0x821A;
constexpr GLenum FramebufferComplete = 0x8CD5;
constexpr GLenum DepthComponent16 = 0x81A5, DepthComponent24 = 0x81A6, DepthComponent32 = 0x81A7;
constexpr GLenum Depth24Stencil8 = 0x88F0, DepthStencil = 0x84F9, UnsignedInt248 = 0x84FA;
constexpr GLenum Texture0 = 0x84C0, ClampToEdge = 0x812F, Rg32f = 0x8230, Rg = 0x8227;
constexpr GLenum CurrentProgram = 0x8B8D;
}  // namespace effect_gl

// One of an effect's programs: where it goes, and its vertex and fragment shaders' GLSL 1.30 sources.
struct TEffectProgram {
    GLuint* Program;
    const char* Vertex;
    const char* Fragment;
};

// Looks up the functions of the current context and links the effect's programs in turn. Where the
// context lacks OpenGL 3.0 and GLSL 1.30, or a program does not link (the compiler's words said on
// stderr first, as the effect's, "the ambient occlusion's shader: ..."), false with why in a few words.
bool SetUpEffect(TEffectFunctions& gl, const char* effect, std::initializer_list<TEffectProgram> programs,
                 std::string& why);

// A vertex shader that puts gl_Vertex where it is, in clip coordinates, with no matrix: for
// DrawFullTarget's rectangle.
extern const char* const FullTargetVertexShader;
// The rectangle from (-1, -1) to (1, 1), covering the viewport.
void DrawFullTarget();

// A texture of the format, size and filter (clamped at its edges, no mipmaps), bound to the unit
// that is active.
GLuint MakeEffectTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height, GLenum filter);

// Saves what a pass changes, from its construction on, and puts it back as it was at its end: the
// enables, blending, the depth and stencil tests and masks, the textures bound and the unit active,
// the viewport, the polygon mode and culling, the current colour, the clip planes, the matrices, the
// program and the framebuffers bound for drawing and reading.
class TEffectState {
public:
    explicit TEffectState(const TEffectFunctions& gl);
    ~TEffectState();
    TEffectState(const TEffectState&) = delete;
    TEffectState& operator=(const TEffectState&) = delete;
    GLuint DrawFramebuffer() const { return draw_; }
    GLuint ReadFramebuffer() const { return read_; }

private:
    const TEffectFunctions& gl_;
    GLuint draw_ = 0, read_ = 0, program_ = 0;
};
