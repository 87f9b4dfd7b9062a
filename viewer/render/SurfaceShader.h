// The GLSL 1.30 text of the renderer's programs, for the compatibility context: the built-in
// attributes (gl_Vertex, gl_Normal, gl_Color, gl_MultiTexCoord0) and matrices are kept, so that the
// vertex arrays and buffer objects of the fixed-function path feed them as they are.
//
// The surface program lights each pixel in linear space: glTF 2.0's metallic-roughness BRDF
// (Cook-Torrance with GGX, Smith-GGX height-correlated visibility, Schlick's Fresnel, F0 = mix(0.04,
// base, metallic), alpha = roughness^2) under a headlight and the environment's image-based light
// (a prefiltered specular cube map read by roughness, the diffuse light's spherical harmonics, the
// split sum's BRDF table); then the emitted light, the exposure, the tone mapping and the sRGB encoding
// (the window's framebuffer is not sRGB). Lines are lit by a normal that faces the eye, across them;
// points as small spheres. The background program shows the environment's cube map behind the model
// through the same tone mapping.
//
// #defines (the header before the text): TEXTURED, for the variant with the images (base colour,
// metallic-roughness, normal, occlusion, emissive) and the tangent attribute.
#pragma once

// The generic attribute location of the tangents (xyz, and w the bitangent's sign): clear of those
// that alias the built-in attributes on some drivers (0 is gl_Vertex's, 2 gl_Normal's, 3 gl_Color's, 8
// gl_MultiTexCoord0's on NVIDIA's).
inline constexpr unsigned TangentAttribute = 6;

// The texture units of the samplers.
enum TShaderUnit : int {
    BaseColourUnit = 0,
    MetallicRoughnessUnit = 1,
    NormalUnit = 2,
    OcclusionUnit = 3,
    EmissiveUnit = 4,
    SpecularUnit = 5,
    BrdfUnit = 6,
};

extern const char* const SurfaceVertexShader;
extern const char* const SurfaceFragmentShader;
extern const char* const BackgroundVertexShader;
extern const char* const BackgroundFragmentShader;
