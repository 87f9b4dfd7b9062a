// The physically based terms of materials described in other terms: the specular highlight of the
// formats before glTF (a Blinn-Phong exponent), and glTF's specular-glossiness materials
// (KHR_materials_pbrSpecularGlossiness).
#pragma once

#include <array>

// The roughness used where a material says nothing of its highlight: a matte surface.
inline constexpr float MatteRoughness = 0.65f;

// The roughness whose highlight is about as wide as that of a Blinn-Phong exponent (Walter et al.'s
// match of the exponent to a Beckmann distribution, alpha = sqrt(2 / (n + 2)), taken as the
// perceptual roughness); between 0.05 and 1.
float RoughnessOfShininess(float exponent);

struct TMetallicRoughness {
    std::array<float, 3> BaseColour{};
    float Metallic = 0, Roughness = 1;
};

// A specular-glossiness material's terms as metallic-roughness ones (linear colours), as Khronos's
// conversion between the two workflows makes them: the metalness that explains the specular colour
// beside the diffuse one, the base colour blended from both by it, and roughness 1 - glossiness.
TMetallicRoughness FromSpecularGlossiness(std::array<float, 3> diffuse, std::array<float, 3> specular,
                                          float glossiness);
