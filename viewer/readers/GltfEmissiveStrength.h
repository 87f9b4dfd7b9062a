// The strengths of a glTF 2.0 file's emitted colours (KHR_materials_emissive_strength), which assimp
// 5.2's glTF reader does not take: read from the file's JSON (of a .gltf file, or a .glb file's
// first chunk) by a scan that walks its values without building them.
#pragma once

#include <string_view>
#include <vector>

// Each material's strength (1 where it gives none), in the order of the file's materials, which is
// assimp's; none where the file is no glTF, names no such strength, or cannot be walked (assimp then
// says what is wrong with it).
std::vector<float> GltfEmissiveStrengths(std::string_view file);
