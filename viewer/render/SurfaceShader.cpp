/*
 * Holds the GLSL texts of two programs, one shading a model's surfaces, lines and points, the
 * other painting the environment behind it. None has a #version line, so the header given to
 * LinkShaders must supply it, along with TEXTURED where images are used. Both fragment shaders end
 * in the shared Output: radiance is multiplied by the exposure, negatives are cut to 0, then it is
 * tone mapped and encoded as sRGB. Neutral compresses peaks from 0.76 up: a peak of 1 after the
 * offset becomes 1 - 0.0576 / 0.48 = 0.88. The encoding is done here, so the framebuffer must not
 * encode again.
 */
#include "SurfaceShader.h"

namespace {

// What the surface and the background share: the exposure, the tone mapping and the encoding.
#define KADRIX_OUTPUT_GLSL                                                                                     \
    "uniform float exposure;     // 2^stops\n"                                                                 \
    "uniform int toneMapping;    // 0 Khronos PBR Neutral, 1 ACES (Narkowicz's fit), 2 none\n"                 \
    "vec3 Neutral(vec3 colour) {\n"                                                                            \
    "    const float startCompression = 0.8 - 0.04;\n"                                                         \
    "    const float desaturation = 0.15;\n"                                                                   \
    "    float x = min(colour.r, min(colour.g, colour.b));\n"                                                  \
    "    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;\n"                                                 \
    "    colour -= offset;\n"                                                                                  \
    "    float peak = max(colour.r, max(colour.g, colour.b));\n"                                               \
    "    if (peak < startCompression) return colour;\n"                                                        \
    "    const float d = 1.0 - startCompression;\n"                                                            \
    "    float newPeak = 1.0 - d * d / (peak + d - startCompression);\n"                                       \
    "    colour *= newPeak / peak;\n"                                                                          \
    "    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);\n"                                     \
    "    return mix(colour, vec3(newPeak), g);\n"                                                              \
    "}\n"                                                                                                      \
    "vec3 Aces(vec3 x) {\n"                                                                                    \
    "    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);\n"                    \
    "}\n"                                                                                                      \
    "vec3 Encoded(vec3 linear) {\n"                                                                            \
    "    linear = clamp(linear, 0.0, 1.0);\n"                                                                  \
    "    return mix(12.92 * linear, 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, linear));\n" \
    "}\n"                                                                                                      \
    "vec3 Output(vec3 radiance) {\n"                                                                           \
    "    vec3 c = max(radiance * exposure, vec3(0.0));\n"                                                      \
    "    if (toneMapping == 0) c = Neutral(c);\n"                                                              \
    "    else if (toneMapping == 1) c = Aces(c);\n"                                                            \
    "    return Encoded(c);\n"                                                                                 \
    "}\n"

}  // namespace

// Passes position, normal and tangent on in eye space, where the fragment shader does its
// lighting. The normal goes through the normal matrix to stay perpendicular under uneven scaling,
// while the tangent lies in the surface and takes the model-view matrix as a direction; its w, the
// handedness, is passed untouched. Neither is normalised here, since interpolation would change
// the length again. The outputs must match the fragment shader's inputs by name and type, so both
// need the same choice of TEXTURED. Without gl_ClipVertex the cut set up by TSectionDrawing would
// be undefined for surfaces drawn with this shader.
const char* const SurfaceVertexShader = R"(
in vec4 tangent;
// Read where the samples are covered, not at a pixel's centre beyond the triangle's edge, where a
// multisampled edge's normal would be extrapolated into a spurious highlight.
centroid out vec3 eyePosition;
centroid out vec3 eyeNormal;
centroid out vec4 colour;
#ifdef TEXTURED
out vec2 uv;
out vec4 eyeTangent;
#endif
void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    // Where the fixed-function path would put the vertex, to the bit: the edges drawn over the surface
    // by that path lie on it, offset as they are today.
    gl_Position = ftransform();
    // The section's clip planes are in eye space.
    gl_ClipVertex = eye;
    eyePosition = eye.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    colour = gl_Color;
#ifdef TEXTURED
    uv = gl_MultiTexCoord0.xy;
    eyeTangent = vec4(mat3(gl_ModelViewMatrix) * tangent.xyz, tangent.w);
#endif
}
)";

// Finds colour and opacity, then a normal according to primitive, then adds headlight, environment
// and emission. A mask discards below the cutoff, and modes 1 and 2 then write alpha 1. Alpha, the
// squared roughness, is floored at 0.002: at 0 a highlight seen head-on would divide 0 by 0. The
// table and the cube map's level use the roughness without that floor; 0.5 with 9 levels reads
// level 4. Occlusion dims the environment alone: strength 0.5 and a texel of 0.4 give 1 + 0.5 *
// (0.4 - 1) = 0.7. Metals take their reflectance from the base colour and lose the diffuse part.
const char* const SurfaceFragmentShader = KADRIX_OUTPUT_GLSL R"(
centroid in vec3 eyePosition;
centroid in vec3 eyeNormal;
centroid in vec4 colour;
#ifdef TEXTURED
in vec2 uv;
in vec4 eyeTangent;
uniform sampler2D baseColourMap;
uniform sampler2D metallicRoughnessMap;
uniform sampler2D normalMap;
uniform sampler2D occlusionMap;
uniform sampler2D emissiveMap;
// Which of the images the part has: 1 base colour, 2 metallic-roughness, 4 normal, 8 occlusion,
// 16 emissive; and 32 where its tangents come with it.
uniform int maps;
#endif
uniform int primitive;          // 0 triangles, 1 lines, 2 points
uniform bool roundPoints;       // points as discs, lit as spheres; else squares facing the eye
uniform bool ownColours;        // points or lines shown in their own colours, unlit
uniform bool vertexColours;     // the part has colours of its own (else gl_Color is white)
uniform vec4 baseColour;        // linear, its alpha the opacity
uniform float metallic;
uniform float roughness;
uniform vec3 emissive;          // linear, its strength multiplied in
uniform float normalScale;
uniform float occlusionStrength;
uniform int alphaMode;          // 0 blend, 1 opaque, 2 mask
uniform float alphaCutoff;
uniform vec3 headlightDirection;  // toward the light, eye space, unit
uniform float headlight;          // its irradiance face-on
uniform bool environmentLight;
uniform float environmentScale;
uniform mat3 eyeToEnvironment;
uniform samplerCube specularMap;
uniform float specularLevels;
uniform vec3 diffuseHarmonics[9];
uniform sampler2D brdfTable;

const float Pi = 3.14159265;

vec3 Decoded(vec3 srgb) {
    return mix(srgb / 12.92, pow((srgb + 0.055) / 1.055, vec3(2.4)), step(0.04045, srgb));
}

// A white diffuse surface's radiance under the environment, of normal n in its frame.
vec3 DiffuseLight(vec3 n) {
    return diffuseHarmonics[0] * 0.282095 + diffuseHarmonics[1] * (0.488603 * n.y) +
           diffuseHarmonics[2] * (0.488603 * n.z) + diffuseHarmonics[3] * (0.488603 * n.x) +
           diffuseHarmonics[4] * (1.092548 * n.x * n.y) + diffuseHarmonics[5] * (1.092548 * n.y * n.z) +
           diffuseHarmonics[6] * (0.315392 * (3.0 * n.z * n.z - 1.0)) + diffuseHarmonics[7] * (1.092548 * n.x * n.z) +
           diffuseHarmonics[8] * (0.546274 * (n.x * n.x - n.y * n.y));
}

void main() {
    if (ownColours) {
        // As the fixed-function path draws them: a scan's or a map of values' colours are data.
        gl_FragColor = vec4(colour.rgb, colour.a * baseColour.a);
        return;
    }
    // (Decoded only where the part has colours of its own: a pow a channel is dear on a software
    // renderer.)
    vec4 base = vertexColours ? baseColour * vec4(Decoded(colour.rgb), colour.a) : baseColour;
    float metal = metallic, rough = roughness, occlusion = 1.0;
    vec3 emitted = emissive;
#ifdef TEXTURED
    if ((maps & 1) != 0) base *= texture(baseColourMap, uv);  // an sRGB texture: decoded as it is read
    if ((maps & 2) != 0) {
        vec4 mr = texture(metallicRoughnessMap, uv);
        metal *= mr.b;
        rough *= mr.g;
    }
    if ((maps & 8) != 0) occlusion = 1.0 + occlusionStrength * (texture(occlusionMap, uv).r - 1.0);
    if ((maps & 16) != 0) emitted *= texture(emissiveMap, uv).rgb;
#endif
    if (alphaMode == 2 && base.a < alphaCutoff) discard;
    if (alphaMode != 0) base.a = 1.0;
    // The view direction; a parallel projection's is the same everywhere.
    bool parallel = gl_ProjectionMatrix[3][3] == 1.0;
    vec3 v = parallel ? vec3(0.0, 0.0, 1.0) : normalize(-eyePosition);
    vec3 n;
    if (primitive == 2) {
        // A sphere's normal over the point's disc (y of gl_PointCoord runs down).
        vec2 at = 2.0 * gl_PointCoord - 1.0;
        float r2 = dot(at, at);
        if (roundPoints && r2 > 1.0) discard;
        n = roundPoints ? vec3(at.x, -at.y, sqrt(max(0.0, 1.0 - r2))) : vec3(0.0, 0.0, 1.0);
        if (!parallel) {
            // Turned to face the eye along v rather than along -z.
            vec3 side = normalize(cross(vec3(0.0, 1.0, 0.0), v));
            vec3 up = cross(v, side);
            n = normalize(n.x * side + n.y * up + n.z * v);
        }
    } else if (primitive == 1) {
        // Across the line toward the eye: the line's direction is what its position changes along.
        vec3 dx = dFdx(eyePosition), dy = dFdy(eyePosition);
        vec3 along = dot(dx, dx) > dot(dy, dy) ? dx : dy;
        float length2 = dot(along, along);
        n = length2 > 0.0 ? v - along * (dot(v, along) / length2) : v;
        n = dot(n, n) > 1e-12 ? normalize(n) : v;
    } else {
        n = dot(eyeNormal, eyeNormal) > 0.0 ? normalize(eyeNormal) : v;
        // A back face shows its own side's normal: both sides are lit.
        if (!gl_FrontFacing) n = -n;
#ifdef TEXTURED
        if ((maps & 4) != 0) {
            vec3 m = texture(normalMap, uv).xyz * 2.0 - 1.0;
            m.xy *= normalScale;
            vec3 t, b;
            if ((maps & 32) != 0) {
                float side = gl_FrontFacing ? 1.0 : -1.0;
                t = side * eyeTangent.xyz;
                t = normalize(t - n * dot(n, t));
                b = cross(n, t) * (eyeTangent.w < 0.0 ? -1.0 : 1.0) * side;
            } else {
                // A cotangent frame from the derivatives of the position and the coordinates (as
                // three.js's perturbNormal2Arb), which matches MikkTSpace's frame closely; its
                // handedness follows from the derivatives.
                vec3 q0 = dFdx(eyePosition), q1 = dFdy(eyePosition);
                vec2 st0 = dFdx(uv), st1 = dFdy(uv);
                vec3 q1perp = cross(q1, n), q0perp = cross(n, q0);
                t = q1perp * st0.x + q0perp * st1.x;
                b = q1perp * st0.y + q0perp * st1.y;
                float det = max(dot(t, t), dot(b, b));
                float scale = det == 0.0 ? 0.0 : inversesqrt(det);
                t *= scale;
                b *= scale;
            }
            vec3 mapped = t * m.x + b * m.y + n * m.z;
            if (dot(mapped, mapped) > 0.0) n = normalize(mapped);
        }
#endif
    }
    rough = clamp(rough, 0.0, 1.0);
    metal = clamp(metal, 0.0, 1.0);
    float alpha = max(rough * rough, 0.002);
    float alpha2 = alpha * alpha;
    vec3 f0 = mix(vec3(0.04), base.rgb, metal);
    vec3 diffuseColour = mix(base.rgb, vec3(0.0), metal);
    float nDotV = clamp(dot(n, v), 0.0001, 1.0);

    // The headlight.
    vec3 l = headlightDirection;
    vec3 h = normalize(l + v);
    float nDotL = clamp(dot(n, l), 0.0, 1.0);
    float nDotH = clamp(dot(n, h), 0.0, 1.0);
    float vDotH = clamp(dot(v, h), 0.0, 1.0);
    float grazing = 1.0 - vDotH, grazing2 = grazing * grazing;
    vec3 fresnel = f0 + (1.0 - f0) * (grazing2 * grazing2 * grazing);
    float q = nDotH * nDotH * (alpha2 - 1.0) + 1.0;
    float distribution = alpha2 / (Pi * q * q);
    float visibilityDenominator = nDotL * sqrt(nDotV * nDotV * (1.0 - alpha2) + alpha2) +
                                  nDotV * sqrt(nDotL * nDotL * (1.0 - alpha2) + alpha2);
    float visibility = visibilityDenominator > 0.0 ? 0.5 / visibilityDenominator : 0.0;
    vec3 radiance = headlight * nDotL *
                    ((1.0 - fresnel) * diffuseColour / Pi + fresnel * distribution * visibility);

    // The environment.
    if (environmentLight) {
        vec3 r = eyeToEnvironment * reflect(-v, n);
        vec2 split = texture(brdfTable, vec2(nDotV, rough)).rg;
        vec3 specular = textureLod(specularMap, r, rough * (specularLevels - 1.0)).rgb * (f0 * split.x + split.y);
        vec3 diffuse = DiffuseLight(eyeToEnvironment * n) * diffuseColour;
        radiance += environmentScale * occlusion * (diffuse + specular);
    }
    radiance += emitted;
    gl_FragColor = vec4(Output(radiance), base.a);
}
)";

// Takes gl_Vertex as clip coordinates, with no matrix applied, so the caller supplies corners that
// already cover the window, and their z decides the depth. The view direction of each corner comes
// in the first texture coordinates and must be in the environment's own frame, because the
// fragment shader samples with it unturned. For a perspective view the corners' directions should
// reach to one common plane and not be normalised one by one: interpolating between unit vectors
// would bend the picture. gl_ClipVertex is not written, so this needs the user clip planes off.
const char* const BackgroundVertexShader = R"(
out vec3 direction;
void main() {
    gl_Position = gl_Vertex;
    direction = gl_MultiTexCoord0.xyz;
}
)";

// The direction is normalised here, per pixel, after interpolation. Level 0 is named outright, so
// no derivatives choose a blurrier one; it is the level a surface of roughness 0 reflects, and
// with the same environmentScale and Output a mirror's reflection agrees in brightness and tone
// with the background around it. That holds only while both programs get the same values: uniforms
// belong to one program, so a change of exposure, toneMapping or environmentScale has to be set in
// this one as well as in the surface's. Alpha is 1, so blending would not let earlier pixels
// through.
const char* const BackgroundFragmentShader = KADRIX_OUTPUT_GLSL R"(
in vec3 direction;
uniform samplerCube specularMap;
uniform float environmentScale;
void main() {
    gl_FragColor = vec4(Output(environmentScale * textureLod(specularMap, normalize(direction), 0.0).rgb), 1.0);
}
)";
