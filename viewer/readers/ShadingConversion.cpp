#include "ShadingConversion.h"

#include <algorithm>
#include <cmath>

namespace {

// The reflectance at normal incidence of a dielectric, as glTF's metallic-roughness model takes it.
constexpr float DielectricSpecular = 0.04f;

float PerceivedBrightness(const std::array<float, 3>& c) {
    return std::sqrt(0.299f * c[0] * c[0] + 0.587f * c[1] * c[1] + 0.114f * c[2] * c[2]);
}

// The metalness whose mix of a dielectric's reflectance and the base colour gives the specular
// brightness beside the diffuse one: the root of a quadratic in it.
float SolveMetallic(float diffuse, float specular, float oneMinusSpecularStrength) {
    if (specular < DielectricSpecular) return 0;
    const float a = DielectricSpecular;
    const float b = diffuse * oneMinusSpecularStrength / (1 - DielectricSpecular) + specular - 2 * DielectricSpecular;
    const float c = DielectricSpecular - specular;
    const float discriminant = std::max(0.0f, b * b - 4 * a * c);
    return std::clamp((-b + std::sqrt(discriminant)) / (2 * a), 0.0f, 1.0f);
}

float Unit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace

float RoughnessOfShininess(float exponent) {
    if (!(exponent > 0)) return 1;
    if (!std::isfinite(exponent)) return 0.05f;
    return std::clamp(std::sqrt(2 / (exponent + 2)), 0.05f, 1.0f);
}

TMetallicRoughness FromSpecularGlossiness(std::array<float, 3> diffuse, std::array<float, 3> specular,
                                          float glossiness) {
    for (float& c : diffuse) c = Unit(c);
    for (float& c : specular) c = Unit(c);
    constexpr float Epsilon = 1e-6f;
    const float oneMinusSpecularStrength = 1 - std::max({specular[0], specular[1], specular[2]});
    TMetallicRoughness out;
    out.Metallic = SolveMetallic(PerceivedBrightness(diffuse), PerceivedBrightness(specular), oneMinusSpecularStrength);
    const float m = out.Metallic;
    for (int i = 0; i < 3; ++i) {
        const float fromDiffuse =
            diffuse[i] * oneMinusSpecularStrength / (1 - DielectricSpecular) / std::max(1 - m, Epsilon);
        const float fromSpecular = (specular[i] - DielectricSpecular * (1 - m)) / std::max(m, Epsilon);
        out.BaseColour[i] = Unit(fromDiffuse + (fromSpecular - fromDiffuse) * m * m);
    }
    out.Roughness = 1 - Unit(glossiness);
    return out;
}
