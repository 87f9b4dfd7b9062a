/*
 * Softens the jagged edges of a picture already drawn: the framebuffer's colours are copied into a
 * texture, and one rectangle drawn over the same pixels writes them back, blended across the edges
 * the fragment shader finds. Apply is the way in; its first call with a usable size has Make build
 * the program and name the texture, and later calls reuse both. A failed build is remembered in
 * failed_, which Free leaves set, while a successful one can be freed and is built anew by the
 * next Apply. The OpenGL functions come from one table that all instances share.
 */
#include "EdgeSmoothing.h"

#include "GLCapabilities.h"
#include "ShaderProgram.h"

#include <cstdio>
#include <string>

namespace {

constexpr GLenum CurrentProgram = 0x8B8D;  // GL_CURRENT_PROGRAM
constexpr GLenum ClampToEdge = 0x812F;     // GL_CLAMP_TO_EDGE

// The table is filled on first use, when a context should be current; while loading fails, each
// call tries again.
TShaderFunctions& Gl() {
    static TShaderFunctions functions;
    if (!functions.Loaded()) functions.Load();
    return functions;
}

const char* const VertexSource = R"(
void main() { gl_Position = gl_Vertex; }
)";

// Each pixel whose neighbourhood's luminance varies enough lies on an edge: the edge runs across the
// direction of the larger change; it is followed both ways to its ends, and the pixel is blended with
// its neighbour across it by how near the nearer end is (a long edge's pixels little, its end's half),
// or by how much it stands out of its neighbours (for details below a pixel), whichever is more.
const char* const FragmentSource = R"(
uniform sampler2D frame;
uniform vec2 texel;

float Luma(vec2 at) { return dot(texture2D(frame, at).rgb, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec2 at = gl_FragCoord.xy * texel;
    vec4 centre = texture2D(frame, at);
    float m = dot(centre.rgb, vec3(0.299, 0.587, 0.114));
    float n = Luma(at + vec2(0.0, texel.y)), s = Luma(at - vec2(0.0, texel.y));
    float e = Luma(at + vec2(texel.x, 0.0)), w = Luma(at - vec2(texel.x, 0.0));
    float most = max(m, max(max(n, s), max(e, w)));
    float least = min(m, min(min(n, s), min(e, w)));
    float range = most - least;
    if (range < max(0.0312, most * 0.125)) { gl_FragColor = centre; return; }
    float ne = Luma(at + texel), sw = Luma(at - texel);
    float nw = Luma(at + vec2(-texel.x, texel.y)), se = Luma(at + vec2(texel.x, -texel.y));
    float average = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
    float below = smoothstep(0.0, 1.0, clamp(abs(average - m) / range, 0.0, 1.0));
    below = below * below * 0.75;
    float acrossY = abs(nw + ne - 2.0 * n) + 2.0 * abs(w + e - 2.0 * m) + abs(sw + se - 2.0 * s);
    float acrossX = abs(nw + sw - 2.0 * w) + 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e);
    bool horizontal = acrossY >= acrossX;
    float one = horizontal ? s : w, other = horizontal ? n : e;
    float toOne = abs(one - m), toOther = abs(other - m);
    float step = horizontal ? texel.y : texel.x;
    float edgeLuma;
    if (toOne >= toOther) { step = -step; edgeLuma = 0.5 * (one + m); } else edgeLuma = 0.5 * (other + m);
    float threshold = 0.25 * max(toOne, toOther);
    vec2 onEdge = at + (horizontal ? vec2(0.0, 0.5 * step) : vec2(0.5 * step, 0.0));
    vec2 along = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 back = onEdge - along, ahead = onEdge + along;
    float endBack = Luma(back) - edgeLuma, endAhead = Luma(ahead) - edgeLuma;
    bool doneBack = abs(endBack) >= threshold, doneAhead = abs(endAhead) >= threshold;
    float strides[10] = float[10](1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 4.0, 8.0);
    for (int i = 0; i < 10 && !(doneBack && doneAhead); ++i) {
        if (!doneBack) { back -= along * strides[i]; endBack = Luma(back) - edgeLuma; doneBack = abs(endBack) >= threshold; }
        if (!doneAhead) { ahead += along * strides[i]; endAhead = Luma(ahead) - edgeLuma; doneAhead = abs(endAhead) >= threshold; }
    }
    float toBack = horizontal ? at.x - back.x : at.y - back.y;
    float toAhead = horizontal ? ahead.x - at.x : ahead.y - at.y;
    bool backNearer = toBack < toAhead;
    float offset = 0.5 - min(toBack, toAhead) / (toBack + toAhead);
    // Blended only where the nearer end's luminance goes the other way from this pixel's.
    bool darker = m < edgeLuma;
    if (((backNearer ? endBack : endAhead) < 0.0) == darker) offset = 0.0;
    offset = max(offset, below);
    vec2 from = at + (horizontal ? vec2(0.0, offset * step) : vec2(offset * step, 0.0));
    gl_FragColor = texture2D(frame, from);
}
)";

}  // namespace

// Deletes OpenGL objects, so the context they were made in must still be current.
TEdgeSmoothing::~TEdgeSmoothing() { Free(); }

// The version is asked first, so that on an older context the functions are not even looked up.
bool TEdgeSmoothing::Available() { return HasGLVersion(2, 0) && Gl().Loaded(); }

bool TEdgeSmoothing::Make() {
    if (!Available()) return false;
    std::string why;
    // GLSL 1.20 is the least that has array constructors, which the shader's table of strides
    // uses.
    if (!program_.Build(Gl(), "#version 120\n", VertexSource, FragmentSource, {}, why)) {
        std::fputs(("kadrix-view: the edges are not smoothed: " + why + "\n").c_str(), stderr);
        return false;
    }
    // Uniforms are set on the program in use, so ours is put in use for a moment and the caller's
    // put back.
    GLint current = 0;
    glGetIntegerv(CurrentProgram, &current);
    Gl().UseProgram(program_.Name());
    Gl().Uniform1i(program_.Uniform("frame"), 0);
    texelAt_ = program_.Uniform("texel");
    Gl().UseProgram(static_cast<GLuint>(current));
    // Only a name so far: Apply gives it storage once it knows the size. Coming after the build,
    // it is not left behind when that fails.
    glGenTextures(1, &texture_);
    return true;
}

void TEdgeSmoothing::Free() {
    program_.Release();
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = 0;
    // Forgetting the size makes the next Apply allocate storage for its new texture; otherwise a
    // picture of the same size would be copied into a texture that has none.
    width_ = height_ = 0;
}

// Expects a viewport of width by height pixels from the window's origin: the copy starts at 0, 0
// and the shader finds its texel from the window coordinates.
bool TEdgeSmoothing::Apply(int width, int height) {
    if (width <= 0 || height <= 0 || failed_) return false;
    // A program name of 0 means not made yet. Remembering the failure keeps the build and its
    // message from being repeated every frame.
    if (program_.Name() == 0 && !Make()) {
        failed_ = true;
        return false;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT |
                 GL_TRANSFORM_BIT);
    // The attribute stack does not hold the program in use, so it is saved by hand.
    GLint current = 0;
    glGetIntegerv(CurrentProgram, &current);
    // The active unit is restored with the texture state.
    Gl().ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage is made again only when the size changes; otherwise the copy below overwrites the
    // old picture.
    if (width != width_ || height != height_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The shader relies on linear filtering to blend: reading a quarter of a texel towards a
        // neighbour gives 75 % of the pixel and 25 % of the neighbour. The default minifying
        // filter would also want mipmaps, which are never made.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // At the picture's border the neighbours read beyond it repeat the border's pixels; the
        // default wrapping would bring in the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ClampToEdge);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ClampToEdge);
        width_ = width;
        height_ = height;
    }
    // Must come before the drawing, which reads this copy while it overwrites the framebuffer.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    // The rectangle has to replace every pixel as it is: a depth test could reject it against the
    // model, and blending would mix the result with the unsmoothed colours.
    for (const GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_CULL_FACE, GL_ALPHA_TEST, GL_STENCIL_TEST,
                                    GL_SCISSOR_TEST, GL_CLIP_PLANE0, GL_TEXTURE_2D})
        glDisable(capability);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    Gl().UseProgram(program_.Name());
    // The size of a pixel in texture coordinates: for 800x500, 0.00125 by 0.002, so the first
    // pixel's centre at 0.5 falls on the first texel's centre.
    Gl().Uniform2f(texelAt_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    // The vertex shader takes the corners as they are given, in clip coordinates.
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glVertex2f(1, 1);
    glEnd();
    Gl().UseProgram(static_cast<GLuint>(current));
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    return true;
}
