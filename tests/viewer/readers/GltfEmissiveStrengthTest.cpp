// The strengths of glTF files' emitted colours, from their JSON: by material, in .gltf and .glb
// files, and none where the JSON cannot be walked.
#include "GltfEmissiveStrength.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A .glb file of the JSON alone.
std::string Glb(const std::string& json) {
    // The JSON is not padded to a multiple of four bytes, and the numbers are put down in the byte
    // order of the machine running the test, which matches the format on a little-endian one.
    std::string file = "glTF";
    const auto put = [&](std::uint32_t value) { file.append(reinterpret_cast<const char*>(&value), 4); };
    put(2);
    // The whole file's length: 12 bytes of file header, 8 of the chunk's length and type, then the
    // JSON.
    put(static_cast<std::uint32_t>(20 + json.size()));
    put(static_cast<std::uint32_t>(json.size()));
    file += "JSON" + json;
    return file;
}

TEST(GltfEmissiveStrengthTest, EachMaterialsStrengthOrOne) {
    // The first material's other extension holds a closing brace inside a string, which would
    // throw off a walk that counts braces without regard to strings. The third's strength of -2 is
    // expected as 1, like that of the materials which give none.
    const std::string two =
        R"({"asset": {"version": "2.0"}, "extensionsUsed": ["KHR_materials_emissive_strength"],
            "materials": [{"name": "plain", "extensions": {"KHR_other": {"x": [1, {"y": "}"}]}}},
                          {"emissiveFactor": [1, 1, 1], "extensions": {"KHR_materials_emissive_strength":
                              {"emissiveStrength": 12.5}}},
                          {"extensions": {"KHR_materials_emissive_strength": {"emissiveStrength": -2}}},
                          {"name": "a \"quoted\" name"}],
            "meshes": []})";
    struct Case {
        const char* What;
        std::string File;
        // One strength for each material in the file's order, or an empty list, which stands apart
        // from a list of ones: nothing was given, or the JSON could not be walked.
        std::vector<float> Strengths;
    };
    // clang-format off
    const Case cases[] = {
        {"a .gltf file", two, {1, 12.5f, 1, 1}},
        {"a .glb file", Glb(two), {1, 12.5f, 1, 1}},
        {"no strengths", R"({"materials": [{"name": "a"}, {"name": "b"}]})", {}},
        {"named but given by none", R"({"extensionsUsed": ["KHR_materials_emissive_strength"], "materials": [{}]})", {}},
        {"cut short", two.substr(0, two.size() / 2), {}},
        {"no JSON", "KHR_materials_emissive_strength", {}},
        {"nested without end", "{\"KHR_materials_emissive_strength\": " + std::string(100000, '['), {}},
        {"a .glb file claiming more JSON than it has", Glb(two).substr(0, 40), {}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(GltfEmissiveStrengths(c.File), c.Strengths) << c.What;
}

}  // namespace
