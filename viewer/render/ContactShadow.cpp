#include "ContactShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace effect_gl;

// In the unit sphere the model is drawn in: the height over which the shadow fades out, the blurs'
// widths (their standard deviations), and how far the square reaches beyond the model's box.
constexpr float Fade = 0.5f;
constexpr float Narrow = 0.03f, Wide = 0.1f;
constexpr float Margin = 3 * Wide + 0.05f;
constexpr float Below = 0.002f;    // the silhouette's near plane under the ground, so that the ground's level counts
constexpr float LeastHalf = 0.3f;  // of the square's side: the blurs stay within a few dozen texels

// One way of the blur (step across or along). The first reads the heights, each split into what is
// near the ground, blurred sharply (red), and what is higher, blurred widely (green); both by how
// close they come to the ground. Beyond the texture is nothing.
const char* const BlurShader = R"(#version 130
uniform sampler2D source;
uniform int first;
uniform ivec2 step;
uniform float narrow, wide;  // in texels
uniform float reach, below, fade;
uniform int side;
out vec4 colour;

vec2 Split(ivec2 p) {
    if (p.x < 0 || p.y < 0 || p.x >= side || p.y >= side) return vec2(0.0);
    if (first == 0) return texelFetch(source, p, 0).rg;
    float d = texelFetch(source, p, 0).r;
    if (d >= 1.0) return vec2(0.0);
    float h = max(d * (reach + below) - below, 0.0);
    float c = 1.0 - h / fade;
    c *= c;
    // A share of the widely blurred part always: a halo about the sharp shadow of what stands on the ground.
    float t = max(clamp(h / (0.3 * fade), 0.0, 1.0), 0.5);
    return vec2(c * (1.0 - t), c * t);
}

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    int taps = int(ceil(3.0 * wide));
    vec2 sum = vec2(0.0), weights = vec2(0.0);
    for (int k = -taps; k <= taps; ++k) {
        float k2 = float(k * k);
        vec2 w = vec2(exp(-k2 / (2.0 * narrow * narrow)), exp(-k2 / (2.0 * wide * wide)));
        sum += w * Split(at + k * step);
        weights += w;
    }
    colour = vec4(sum / weights, 0.0, 1.0);
}
)";

const char* const GroundVertexShader = R"(#version 130
out vec2 place;
void main() {
    place = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
)";

// The shadow's opacity, fading out over the square's outer tenth so that its edge never shows.
const char* const GroundShader = R"(#version 130
uniform sampler2D shadow;
uniform float darkness;
in vec2 place;
out vec4 colour;
void main() {
    vec2 s = texture(shadow, place).rg;
    vec2 edge = clamp(min(place, 1.0 - place) * 10.0, 0.0, 1.0);
    colour = vec4(0.0, 0.0, 0.0, darkness * clamp(s.r + s.g, 0.0, 1.0) * edge.x * edge.y);
}
)";

}  // namespace

TContactShadow::~TContactShadow() {
    if (blurProgram_ != 0) gl_.DeleteProgram(blurProgram_);
    if (groundProgram_ != 0) gl_.DeleteProgram(groundProgram_);
    if (heights_ == 0) return;
    const GLuint framebuffers[3] = {heightsFramebuffer_, acrossFramebuffer_, blurredFramebuffer_};
    const GLuint textures[3] = {heights_, across_, blurred_};
    gl_.DeleteFramebuffers(3, framebuffers);
    glDeleteTextures(3, textures);
}

void TContactShadow::Fail(const char* why) {
    if (!failed_) std::fprintf(stderr, "kadrix-view: %s: the picture is drawn without the contact shadow\n", why);
    failed_ = true;
}

bool TContactShadow::Load() {
    if (tried_) return !failed_;
    tried_ = true;
    std::string why;
    if (!SetUpEffect(
            gl_, "contact shadow",
            {{&blurProgram_, FullTargetVertexShader, BlurShader}, {&groundProgram_, GroundVertexShader, GroundShader}},
            why)) {
        Fail(why.c_str());
        return false;
    }
    return true;
}

bool TContactShadow::Prepare() {
    if (heights_ != 0) return true;
    gl_.ActiveTexture(Texture0);
    heights_ = MakeEffectTexture(DepthComponent24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, Side, Side, GL_NEAREST);
    across_ = MakeEffectTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, Side, Side, GL_NEAREST);
    blurred_ = MakeEffectTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, Side, Side, GL_LINEAR);
    bool complete = true;
    for (auto [framebuffer, texture] :
         {std::pair{&heightsFramebuffer_, heights_}, std::pair{&acrossFramebuffer_, across_},
          std::pair{&blurredFramebuffer_, blurred_}}) {
        gl_.GenFramebuffers(1, framebuffer);
        gl_.BindFramebuffer(Framebuffer, *framebuffer);
        const bool depth = texture == heights_;
        gl_.FramebufferTexture2D(Framebuffer, depth ? DepthAttachment : ColourAttachment0, GL_TEXTURE_2D, texture, 0);
        if (depth) {
            // Of depth alone: no colour buffer to draw into or read from.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
        }
        complete = complete && gl_.CheckFramebufferStatus(Framebuffer) == FramebufferComplete;
    }
    if (!complete) Fail("the OpenGL context cannot draw the model's silhouette into a texture");
    return complete;
}

void TContactShadow::DrawSilhouette(TMeshRenderer& renderer, const GLfloat (&toModel)[16]) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    for (GLenum plane = GL_CLIP_PLANE0; plane < GL_CLIP_PLANE0 + 6; ++plane) glDisable(plane);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, Side, Side);
    // The heights: the model from under the ground, looking up, its x across and z along the texture
    // and its height above the ground in the depth (0 just under the ground, 1 at Fade over it).
    gl_.BindFramebuffer(Framebuffer, heightsFramebuffer_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left_, right_, zLow_, zHigh_, -Below, Fade);
    glMatrixMode(GL_MODELVIEW);
    // The eye's x is the model's x, its y the model's z, and it looks up along the model's y from the
    // ground (a turn, so that faces keep their sides).
    const GLfloat fromBelow[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, ground_, 1};
    glLoadMatrixf(fromBelow);
    glMultMatrixf(toModel);
    // The whole model, never its light copy: the shadow is the same however the view moves.
    const bool bounded = renderer.Bounded;
    renderer.Bounded = false;
    renderer.Draw(false, true);
    renderer.Bounded = bounded;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    // Blurred across, then along.
    const float texel = (right_ - left_) / Side;
    gl_.UseProgram(blurProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(blurProgram_, "source"), 0);
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "narrow"), Narrow / texel);
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "wide"), Wide / texel);
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "reach"), Fade);
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "below"), Below);
    gl_.Uniform1f(gl_.GetUniformLocation(blurProgram_, "fade"), Fade);
    gl_.Uniform1i(gl_.GetUniformLocation(blurProgram_, "side"), Side);
    const GLint first = gl_.GetUniformLocation(blurProgram_, "first"),
                step = gl_.GetUniformLocation(blurProgram_, "step");
    gl_.ActiveTexture(Texture0);
    for (int pass = 0; pass < 2; ++pass) {
        gl_.BindFramebuffer(Framebuffer, pass == 0 ? acrossFramebuffer_ : blurredFramebuffer_);
        glBindTexture(GL_TEXTURE_2D, pass == 0 ? heights_ : across_);
        gl_.Uniform1i(first, pass == 0 ? 1 : 0);
        const GLint steps[2] = {pass == 0 ? 1 : 0, pass == 0 ? 0 : 1};
        gl_.Uniform2iv(step, 1, steps);
        DrawFullTarget();
    }
}

bool TContactShadow::Draw(TMeshRenderer& renderer, const std::array<float, 3>& low, const std::array<float, 3>& high,
                          const GLfloat (&toModel)[16]) {
    if (!Load()) return false;
    {
        TEffectState silhouette(gl_);
        if (!Prepare()) return false;
        const std::array<float, 6> box{low[0], low[1], low[2], high[0], high[1], high[2]};
        if (stale_ || box != box_) {
            // A square about the box's middle, as wide as its wider side and the blur's reach beyond it.
            const float half = std::max({(high[0] - low[0]) / 2, (high[2] - low[2]) / 2, LeastHalf}) + Margin;
            const float x = (low[0] + high[0]) / 2, z = (low[2] + high[2]) / 2;
            left_ = x - half, right_ = x + half, zLow_ = z - half, zHigh_ = z + half;
            ground_ = low[1];
            box_ = box;
            DrawSilhouette(renderer, toModel);
            stale_ = false;
        }
    }
    // Nothing to draw on in a framebuffer that cannot be drawn into (a surfaceless context's own, before a
    // picture's target is bound).
    if (gl_.CheckFramebufferStatus(DrawFramebuffer) != FramebufferComplete) return false;
    TEffectState state(gl_);
    // The square on the ground, its upper side facing up (counter-clockwise from above), depth tested
    // against what is drawn, writing none.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.ActiveTexture(Texture0);
    glBindTexture(GL_TEXTURE_2D, blurred_);
    gl_.UseProgram(groundProgram_);
    gl_.Uniform1i(gl_.GetUniformLocation(groundProgram_, "shadow"), 0);
    gl_.Uniform1f(gl_.GetUniformLocation(groundProgram_, "darkness"), Darkness);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(left_, ground_, zHigh_);
    glTexCoord2f(1, 1);
    glVertex3f(right_, ground_, zHigh_);
    glTexCoord2f(1, 0);
    glVertex3f(right_, ground_, zLow_);
    glTexCoord2f(0, 0);
    glVertex3f(left_, ground_, zLow_);
    glEnd();
    return true;
}
