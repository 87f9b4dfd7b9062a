/*
 * Darkens a picture already drawn where nearby surfaces hide the sky from it. Apply copies the
 * depth of the bound framebuffer into a texture, works out the occlusion at half the size each
 * way, then smooths it and multiplies it into the picture. Load sets up the programs once, and
 * Prepare keeps the textures and framebuffers fitted to the viewport's size and the depth's
 * format. A failure of the OpenGL context is remembered in failed_, after which Apply returns at
 * once and the picture stays as it was drawn.
 */
#include "AmbientOcclusion.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace effect_gl;

// The occlusion of each pixel, in red, from the depth: 1 where nothing hides the sky, less where
// something does. After McGuire et al.'s Alchemy ambient occlusion, in a form that keeps to the
// model's scale: each sample on the spiral counts by the cosine at which it lies above the tangent
// plane, falling off to nothing at the radius, so that a plane (however it is turned to the eye) and
// the background count nothing.
const char* const OcclusionShader = R"(#version 130
uniform sampler2D depth;
uniform mat4 toEye;        // the projection's inverse: from normalised device coordinates to the eye's
uniform vec2 size;         // of the viewport, in pixels
uniform float radius;      // in the eye's units
uniform float pixelsAUnit; // across the viewport's height, for a unit at distance 1 (perspective) or anywhere
uniform float perspective; // 1 or 0
out vec4 colour;

const int Samples = 16;
// The samples' places on a spiral of 7 turns, each as far out as its place along it: (i + 0.5) / 16.
const vec2 Spiral[16] = vec2[16](
    vec2(0.0061, 0.0306), vec2(-0.0521, -0.0780), vec2(0.1299, 0.0868), vec2(-0.2145, -0.0427),
    vec2(0.2758, -0.0549), vec2(-0.2858, 0.1910), vec2(0.2257, -0.3378), vec2(-0.0914, 0.4597),
    vec2(-0.1036, -0.5210), vec2(0.3299, 0.4937), vec2(-0.5457, -0.3646), vec2(0.7049, 0.1402),
    vec2(-0.7662, 0.1524), vec2(0.7016, -0.4688), vec2(-0.5035, 0.7535), vec2(0.1890, -0.9501));
const float Intensity = 2.5;
const float Nowhere = -1e30;  // the depth in the eye's frame given the background
const float Bias = 0.1;

vec3 Eye(ivec2 p, out bool background) {
    p = clamp(p, ivec2(0), ivec2(size) - 1);
    float d = texelFetch(depth, p, 0).r;
    background = d >= 1.0;
    vec4 e = toEye * vec4((vec2(p) + 0.5) / size * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return e.xyz / e.w;
}

// The nearer of the two differences along a direction: the one that stays on the surface at its edge.
vec3 Along(vec3 p, ivec2 at, ivec2 step) {
    bool b0, b1;
    vec3 forward = Eye(at + step, b1) - p, backward = p - Eye(at - step, b0);
    if (b1) return backward;
    if (b0) return forward;
    return abs(forward.z) < abs(backward.z) ? forward : backward;
}

void main() {
    // Of every other pixel across and along: the pixel at the corner of each square of four.
    ivec2 cell = ivec2(gl_FragCoord.xy), at = 2 * cell;
    bool background;
    vec3 p = Eye(at, background);
    if (background) { colour = vec4(1.0, Nowhere, 0.0, 0.0); return; }
    vec3 n = normalize(cross(Along(p, at, ivec2(1, 0)), Along(p, at, ivec2(0, 1))));
    if (n.z < 0.0) n = -n;
    // The 4x4 pattern's angle (a Bayer matrix's order), the same in every frame.
    const int Bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    float spin = (float(Bayer[(cell.y & 3) * 4 + (cell.x & 3)]) + 0.5) / 16.0 * 6.2831853;
    mat2 turn = mat2(cos(spin), sin(spin), -sin(spin), cos(spin));
    float reach = radius * pixelsAUnit / (perspective > 0.5 ? max(-p.z, 1e-4) : 1.0);
    reach = min(reach, size.y * 0.25);
    float sum = 0.0, r2 = radius * radius;
    for (int i = 0; i < Samples; ++i) {
        ivec2 q = at + ivec2(round(turn * Spiral[i] * reach));
        bool away;
        vec3 v = Eye(q, away) - p;
        if (away) continue;
        float vv = dot(v, v);
        // How far above the tangent plane the sample is seen (its cosine), beyond a little that the
        // depth's steps make of a plane, falling off to nothing at the radius.
        sum += max(dot(v, n) * inversesqrt(max(vv, 1e-12 * r2)) - Bias, 0.0) * max(1.0 - vv / r2, 0.0);
    }
    float occlusion = max(0.0, 1.0 - 2.0 * Intensity * sum / float(Samples));
    colour = vec4(occlusion, p.z, 0.0, 0.0);
}
)";

// The occlusion smoothed over the 4x4 of its pixels about each of the picture's (which hold every angle
// of the pattern once), those of about the pixel's depth alone, then multiplied into the colour buffer
// by blending; where nothing is hidden, the pixel is left alone (a pass over every sample of a
// multisampled buffer costs a software renderer more than the rest of the effect).
const char* const BlurShader = R"(#version 130
uniform sampler2D depth;
uniform sampler2D occlusion;  // and the depth in the eye's frame, of every other pixel across and along
uniform mat4 toEye;
uniform vec2 size;
uniform vec2 origin;  // the viewport's corner in the framebuffer drawn into
uniform float radius;
out vec4 colour;

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy - origin);
    float d = texelFetch(depth, at, 0).r;
    if (d >= 1.0) discard;
    vec4 ndc = vec4((vec2(at) + 0.5) / size * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    float z = dot(vec4(toEye[0][2], toEye[1][2], toEye[2][2], toEye[3][2]), ndc) /
              dot(vec4(toEye[0][3], toEye[1][3], toEye[2][3], toEye[3][3]), ndc);
    ivec2 halves = (ivec2(size) + 1) / 2;
    float sum = 0.0, weights = 0.0;
    for (int y = -2; y < 2; ++y)
        for (int x = -2; x < 2; ++x) {
            vec2 q = texelFetch(occlusion, clamp(at / 2 + ivec2(x, y), ivec2(0), halves - 1), 0).rg;
            float w = abs(q.g - z) < 0.25 * radius ? 1.0 : 0.0;
            sum += w * q.r;
            weights += w;
        }
    if (weights == 0.0) discard;
    float a = sum / weights;
    if (a >= 1.0) discard;
    colour = vec4(a, a, a, 1.0);
}
)";

// The inverse of a 4x4 matrix, column by column as OpenGL keeps it; false where it has none.
bool Invert(const std::array<double, 16>& m, std::array<double, 16>& inverse) {
    // r is the adjugate, the transposed matrix of cofactors, so that r times m is the determinant
    // times the identity. For a diagonal of four 2s, r[0] is 8 and the determinant 16, which gives
    // 0.5. Since r is apart from both parameters, m has been read in full before inverse is
    // written.
    std::array<double, 16> r{};
    r[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    r[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    r[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    r[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    r[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    r[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    r[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    r[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    r[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
    r[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    r[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    r[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    r[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
    r[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
    r[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
    r[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
    // The first row of r times the first column of m, which reuses the cofactors already worked
    // out.
    const double determinant = m[0] * r[0] + m[1] * r[4] + m[2] * r[8] + m[3] * r[12];
    // Written as a negated comparison so that a NaN is turned down along with zero. The caller's
    // inverse is left untouched in that case.
    if (!(std::abs(determinant) > 0) || !std::isfinite(determinant)) return false;
    for (int i = 0; i < 16; ++i) inverse[i] = r[i] / determinant;
    return true;
}

}  // namespace

// Deletes OpenGL objects, so the context they were made in has to be current.
TAmbientOcclusion::~TAmbientOcclusion() {
    // Before the first Load nothing has been made, and without DeleteProgram the functions that
    // delete were not loaded either.
    if (!tried_ || gl_.DeleteProgram == nullptr) return;
    Free();
    if (occlusionProgram_ != 0) gl_.DeleteProgram(occlusionProgram_);
    if (blurProgram_ != 0) gl_.DeleteProgram(blurProgram_);
}

// Gives up what depends on the picture's size and keeps the programs, which do not. The names go
// back to zero so that a second call deletes nothing twice, and the zero size makes the next
// Prepare build anew.
void TAmbientOcclusion::Free() {
    if (depthFramebuffer_ != 0) gl_.DeleteFramebuffers(1, &depthFramebuffer_);
    if (occlusionFramebuffer_ != 0) gl_.DeleteFramebuffers(1, &occlusionFramebuffer_);
    if (depth_ != 0) glDeleteTextures(1, &depth_);
    if (occlusion_ != 0) glDeleteTextures(1, &occlusion_);
    depthFramebuffer_ = occlusionFramebuffer_ = depth_ = occlusion_ = 0;
    width_ = height_ = 0;
    depthFormat_ = 0;
}

// Prints the first reason only, so that a picture drawn again and again does not fill the
// terminal. Nothing here sets failed_ back: the effect stays off for as long as this object lives.
void TAmbientOcclusion::Fail(const char* why) {
    if (!failed_) std::fprintf(stderr, "kadrix-view: %s: the picture is drawn without ambient occlusion\n", why);
    failed_ = true;
}

// Safe to call for each picture: the work is done the first time, and later calls just return how
// things stand.
bool TAmbientOcclusion::Load() {
    if (tried_) return !failed_;
    // Set before the attempt, so that a failed set-up is not tried again at the next picture.
    tried_ = true;
    std::string why;
    // The programs' names are written through the two pointers; the destructor takes zero to mean
    // that a program was not made.
    if (!SetUpEffect(gl_, "ambient occlusion",
                     {{&occlusionProgram_, FullTargetVertexShader, OcclusionShader},
                      {&blurProgram_, FullTargetVertexShader, BlurShader}},
                     why)) {
        Fail(why.c_str());
        return false;
    }
    return true;
}

// Makes the textures and framebuffers for this size, or keeps those it has. The picture's
// framebuffer must still be bound on entry, since the depth format is read from it. On the way
// through it binds framebuffers of its own and does not bind the picture's again. A false return
// without Fail, as for a picture without depth, leaves the effect free to work next time.
bool TAmbientOcclusion::Prepare(int width, int height) {
    if (failed_) return false;
    // Nothing to darken in a framebuffer that cannot be drawn into (a surfaceless context's own, before
    // a picture's target is bound).
    if (gl_.CheckFramebufferStatus(DrawFramebuffer) != FramebufferComplete) return false;
    // The copy's depth must be of the format of the buffer it is copied from, which glBlitFramebuffer
    // asks of depth.
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (depthBits == 0) return false;  // nothing to find the occlusion from
    // Stencil bits decide first, as depth and stencil then share one packed format: 24 and 8 bits
    // give Depth24Stencil8, 24 and 0 give DepthComponent24. Where the choice does not match the
    // real buffer, the copy in Apply raises an error, which is caught there.
    const GLenum format = stencilBits > 0   ? Depth24Stencil8
                          : depthBits >= 32 ? DepthComponent32
                          : depthBits <= 16 ? DepthComponent16
                                            : DepthComponent24;
    // The usual case from one picture to the next. The format is compared too, because another
    // target of the same size may keep its depth differently.
    if (width == width_ && height == height_ && format == depthFormat_) return true;
    // Has to come before the new size and format are stored, as it sets all three to zero.
    Free();
    width_ = width, height_ = height, depthFormat_ = format;
    gl_.ActiveTexture(Texture0);
    // The packed format needs its own pixel layout and type even though no pixels are given. The
    // shaders fetch single texels, so no filtering is wanted.
    depth_ = format == Depth24Stencil8
                 ? MakeEffectTexture(format, DepthStencil, UnsignedInt248, width, height, GL_NEAREST)
                 : MakeEffectTexture(format, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height, GL_NEAREST);
    // Half the size, rounded up so that an odd last column or row is covered: 641 by 480 gives 321
    // by 240. Red holds the occlusion and green the depth in the eye's frame, which is -1e30 for
    // the background and so needs a float of 32 bits. The viewport of the first pass and the
    // halves in BlurShader must round in the same way.
    occlusion_ = MakeEffectTexture(Rg32f, Rg, GL_FLOAT, (width + 1) / 2, (height + 1) / 2, GL_NEAREST);
    gl_.GenFramebuffers(1, &depthFramebuffer_);
    gl_.BindFramebuffer(Framebuffer, depthFramebuffer_);
    gl_.FramebufferTexture2D(Framebuffer, format == Depth24Stencil8 ? DepthStencilAttachment : DepthAttachment,
                             GL_TEXTURE_2D, depth_, 0);
    // Of depth alone: no colour buffer to draw into or read from.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // Kept in a variable because the check speaks of the framebuffer bound now, and the next lines
    // bind another.
    const bool depthComplete = gl_.CheckFramebufferStatus(Framebuffer) == FramebufferComplete;
    // Draw and read buffers belong to the framebuffer bound when they are set, so the GL_NONE
    // above does not reach this one, which draws into its first colour attachment.
    gl_.GenFramebuffers(1, &occlusionFramebuffer_);
    gl_.BindFramebuffer(Framebuffer, occlusionFramebuffer_);
    gl_.FramebufferTexture2D(Framebuffer, ColourAttachment0, GL_TEXTURE_2D, occlusion_, 0);
    // The half-made objects are freed before the failure is noted, so none are left over for a
    // later call.
    if (!depthComplete || gl_.CheckFramebufferStatus(Framebuffer) != FramebufferComplete) {
        Free();
        Fail("the OpenGL context cannot copy the depth into a texture");
        return false;
    }
    return true;
}

// To be called once the scene is drawn, with its framebuffer, viewport and projection matrix still
// set, since all three are read back from OpenGL. The radius is in the eye's units and must be
// above zero, as the shader divides by its square. True means that the picture has been through
// both passes; on false its colours are as they were.
bool TAmbientOcclusion::Apply(float radius) {
    if (failed_) return false;
    std::array<double, 16> projection{}, toEye{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    // An empty viewport or a projection without an inverse skips this picture alone: it is not a
    // failure of the context, so failed_ stays unset.
    if (width <= 0 || height <= 0 || !Invert(projection, toEye)) return false;
    // Errors of others' before, not to be taken for the copy's.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Comes before the state object, which is handed the function table that Load sets up.
    if (!Load()) return false;
    // Made before Prepare, which binds other framebuffers: the copy and the last pass ask this
    // object for the one the picture is in.
    TEffectState state(gl_);
    if (!Prepare(width, height)) return false;
    // The depth, one sample a pixel: of a multisampled buffer, one of each pixel's samples.
    gl_.BindFramebuffer(ReadFramebuffer, state.DrawFramebuffer());
    gl_.BindFramebuffer(DrawFramebuffer, depthFramebuffer_);
    // The viewport's rectangle lands at the texture's corner: one of 640 by 480 at (100, 50) is
    // copied from 100..740 and 50..530 to 0..640 and 0..480. Both rectangles are of one size, as a
    // multisampled source demands, and depth can only be copied with GL_NEAREST.
    gl_.BlitFramebuffer(viewport[0], viewport[1], viewport[0] + width, viewport[1] + height, 0, 0, width, height,
                        GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // Tells the copy's own errors because older ones were cleared above. It stands before any
    // drawing, so a failed copy leaves the picture untouched.
    if (glGetError() != GL_NO_ERROR) {
        Fail("the OpenGL context cannot copy the depth into a texture");
        return false;
    }
    std::array<GLfloat, 16> toEyeFloats{};
    // Rounded to floats only now, after the inversion has been done in doubles.
    for (int i = 0; i < 16; ++i) toEyeFloats[i] = static_cast<GLfloat>(toEye[i]);
    // Element 11 is the bottom row's entry for z: -1 in the usual perspective matrix, where w
    // grows with distance, and 0 in an orthographic one.
    const bool perspective = projection[11] != 0;
    // From here on the settings the scene may have left are cleared, for both passes. The tests
    // could drop parts of a pass that has to cover the whole target, and a polygon mode of lines
    // would draw just the outline of its shape.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    for (GLenum plane = GL_CLIP_PLANE0; plane < GL_CLIP_PLANE0 + 6; ++plane) glDisable(plane);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Both channels of the occlusion texture have to be written, the depth in green as well,
    // whatever mask the scene used.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The occlusion, into its texture of half the size each way.
    gl_.BindFramebuffer(DrawFramebuffer, occlusionFramebuffer_);
    glViewport(0, 0, (width + 1) / 2, (height + 1) / 2);
    // The first pass stores plain values, not colours, so they must replace what the texture held.
    glDisable(GL_BLEND);
    gl_.ActiveTexture(Texture0);
    // Stays bound to unit 0 for the second pass too, which puts its other texture on unit 1.
    glBindTexture(GL_TEXTURE_2D, depth_);
    gl_.UseProgram(occlusionProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(occlusionProgram_, "depth"), 0);
    gl_.UniformMatrix4fv(gl_.GetUniformLocation(occlusionProgram_, "toEye"), 1, GL_FALSE, toEyeFloats.data());
    gl_.Uniform2f(gl_.GetUniformLocation(occlusionProgram_, "size"), static_cast<GLfloat>(width),
                  static_cast<GLfloat>(height));
    // Sets where a sample stops counting: its weight is 1 - vv / r2, so one at half the radius
    // counts by 0.75 and one at the radius by nothing.
    gl_.Uniform1f(gl_.GetUniformLocation(occlusionProgram_, "radius"), radius);
    // The pixels that a unit takes up, at distance 1 in perspective. With projection[5] at 1 (a
    // field of 90 degrees) and a height of 800 this is 400; at distance 10 a radius of 0.5 then
    // reaches 400 * 0.5 / 10 = 20 pixels. The shader caps the reach at a quarter of the height,
    // here 200, so that close surfaces do not scatter their samples over the whole picture.
    gl_.Uniform1f(gl_.GetUniformLocation(occlusionProgram_, "pixelsAUnit"),
                  static_cast<GLfloat>(projection[5] * height / 2));
    gl_.Uniform1f(gl_.GetUniformLocation(occlusionProgram_, "perspective"), perspective ? 1.0f : 0.0f);
    // Fragment (10, 7) of this pass stands for pixel (20, 14) of the picture. If its 16 samples
    // add up to 1.6, the occlusion is 1 - 2 * 2.5 * 1.6 / 16 = 0.5; from a sum of 3.2 on it is 0.
    DrawFullTarget();
    // Smoothed, and multiplied into what was drawn: its alpha kept.
    gl_.BindFramebuffer(DrawFramebuffer, state.DrawFramebuffer());
    // Back to the picture's own place and full size after the halved viewport of the first pass.
    glViewport(viewport[0], viewport[1], width, height);
    gl_.ActiveTexture(Texture0 + 1);
    glBindTexture(GL_TEXTURE_2D, occlusion_);
    gl_.UseProgram(blurProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(blurProgram_, "depth"), 0);
    gl_.Uniform1i(gl_.GetUniformLocation(blurProgram_, "occlusion"), 1);
    // Must be the same matrix as in the first pass, since the pixel's depth worked out from it is
    // compared with the depths stored there.
    gl_.UniformMatrix4fv(gl_.GetUniformLocation(blurProgram_, "toEye"), 1, GL_FALSE, toEyeFloats.data());
    gl_.Uniform2f(gl_.GetUniformLocation(blurProgram_, "size"), static_cast<GLfloat>(width),
                  static_cast<GLfloat>(height));
    // Fragment coordinates count from the framebuffer's corner but the depth texture from the
    // viewport's. With the viewport at (100, 50), the fragment at (100.5, 50.5) reads texel (0,
    // 0).
    gl_.Uniform2f(gl_.GetUniformLocation(blurProgram_, "origin"), static_cast<GLfloat>(viewport[0]),
                  static_cast<GLfloat>(viewport[1]));
    // Neighbours count if their depth is within a quarter of the radius, 0.1 for a radius of 0.4.
    // This keeps occlusion from bleeding over an edge and leaves out background cells with their
    // -1e30. A pixel with no such neighbour is discarded and keeps its colour.
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "radius"), radius);
    glEnable(GL_BLEND);
    // What is in the buffer is multiplied by what the shader gives: a red of 0.8 under an
    // occlusion of 0.5 becomes 0.4. The shader writes an alpha of 1, which leaves the buffer's
    // alpha as it is.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    DrawFullTarget();
    return true;
}
