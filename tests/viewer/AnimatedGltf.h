// Small animated glTF files that tests write, their buffers held in the file (base64): a box whose
// node a clip moves and turns, and a strip skinned to two joints whose second a clip bends up.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace animated_gltf {

// The bytes of values, as base64, for a glTF file's embedded buffer.
template <class T>
std::string Base64(const std::vector<T>& values) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    const std::size_t size = values.size() * sizeof(T);
    std::string text;
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned chunk =
            bytes[i] << 16 | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
        for (int k = 0; k < 4; ++k) text += i + k <= size ? digits[chunk >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// A buffer of several arrays, each a view and an accessor of its own.
class Buffer {
public:
    // Adds an array (of floats, or of unsigned 16- or 32-bit integers) and returns its accessor's
    // number; min and max (as JSON arrays) where glTF asks for them.
    template <class T>
    int Add(const std::vector<T>& values, int count, const char* type, const std::string& bounds = "") {
        const int componentType = sizeof(T) == 2 ? 5123 : std::is_same_v<T, float> ? 5126 : 5125;
        const std::size_t offset = bytes_.size();
        bytes_.resize(offset + values.size() * sizeof(T));
        std::memcpy(bytes_.data() + offset, values.data(), values.size() * sizeof(T));
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
        const int number = static_cast<int>(accessors_.size());
        views_.push_back(R"({"buffer": 0, "byteOffset": )" + std::to_string(offset) + R"(, "byteLength": )" +
                         std::to_string(values.size() * sizeof(T)) + "}");
        accessors_.push_back(R"({"bufferView": )" + std::to_string(number) + R"(, "componentType": )" +
                             std::to_string(componentType) + R"(, "count": )" + std::to_string(count) +
                             R"(, "type": ")" + type + "\"" + bounds + "}");
        return number;
    }
    // The file's "buffers", "bufferViews" and "accessors".
    std::string Json() const {
        std::string json = R"("buffers": [{"byteLength": )" + std::to_string(bytes_.size()) +
                           R"(, "uri": "data:application/octet-stream;base64,)" + Base64(bytes_) + R"("}])";
        json += R"(, "bufferViews": [)" + Joined(views_) + "]";
        json += R"(, "accessors": [)" + Joined(accessors_) + "]";
        return json;
    }

private:
    static std::string Joined(const std::vector<std::string>& items) {
        std::string joined;
        for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
        return joined;
    }
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> views_, accessors_;
};

// A unit box about its node's origin, which one clip of 2 seconds moves from x = 0 to x = 4 (at 2 a
// second) and turns a quarter about z by 1 s, held then.
inline std::string MovingBox() {
    Buffer buffer;
    std::vector<float> corners;
    for (int v = 0; v < 8; ++v)
        for (int i = 0; i < 3; ++i) corners.push_back((v >> i & 1) ? 0.5f : -0.5f);
    const int positions = buffer.Add(corners, 8, "VEC3", R"(, "min": [-0.5, -0.5, -0.5], "max": [0.5, 0.5, 0.5])");
    const int indices = buffer.Add(std::vector<std::uint32_t>{0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                                              2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5},
                                   36, "SCALAR");
    const int times = buffer.Add(std::vector<float>{0, 1, 2}, 3, "SCALAR", R"(, "min": [0], "max": [2])");
    const int moves = buffer.Add(std::vector<float>{0, 0, 0, 2, 0, 0, 4, 0, 0}, 3, "VEC3");
    const float half = 0.70710678f;
    const int turns = buffer.Add(std::vector<float>{0, 0, 0, 1, 0, 0, half, half, 0, 0, half, half}, 3, "VEC4");
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Box", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": )" +
           std::to_string(positions) + R"(}, "indices": )" + std::to_string(indices) + R"(}]}],
        "animations": [{"name": "Slide", "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}},
                                                      {"sampler": 1, "target": {"node": 0, "path": "rotation"}}],
                        "samplers": [{"input": )" +
           std::to_string(times) + R"(, "output": )" + std::to_string(moves) + R"(},
                                     {"input": )" +
           std::to_string(times) + R"(, "output": )" + std::to_string(turns) + R"(}]}], )" + buffer.Json() + "}";
}

// A strip along x from 0 to 2, 0.2 high, of four squares: its vertices up to x = 0.5 on joint Root
// (at the origin), those from x = 1.5 on joint Bend (at x = 1, under Root), those at x = 1 half on
// each. A clip of 2 seconds turns Bend a quarter about z by 1 s and holds it, so that the strip's end
// stands up: (2, 0) goes to (1, 1). A second clip, "Still", moves nothing.
inline std::string SkinnedStrip() {
    Buffer buffer;
    std::vector<float> positions;
    std::vector<std::uint16_t> joints;
    std::vector<float> weights;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= 4; ++i) {
            positions.insert(positions.end(), {0.5f * i, 0.2f * row, 0});
            const float bend = i <= 1 ? 0 : i == 2 ? 0.5f : 1;
            joints.insert(joints.end(), {0, 1, 0, 0});
            weights.insert(weights.end(), {1 - bend, bend, 0, 0});
        }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 4; ++i) indices.insert(indices.end(), {i, i + 1, i + 6, i, i + 6, i + 5});
    const int position = buffer.Add(positions, 10, "VEC3", R"(, "min": [0, 0, 0], "max": [2, 0.2, 0])");
    const int index = buffer.Add(indices, 24, "SCALAR");
    const int joint = buffer.Add(joints, 10, "VEC4");
    const int weight = buffer.Add(weights, 10, "VEC4");
    // Column by column: Root's at the origin, Bend's one to the left.
    const int inverseBinds = buffer.Add(std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0, 0, 1,  //
                                                           1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1},
                                        2, "MAT4");
    const int times = buffer.Add(std::vector<float>{0, 1, 2}, 3, "SCALAR", R"(, "min": [0], "max": [2])");
    const float half = 0.70710678f;
    const int turns = buffer.Add(std::vector<float>{0, 0, 0, 1, 0, 0, half, half, 0, 0, half, half}, 3, "VEC4");
    const int stillTimes = buffer.Add(std::vector<float>{0, 1}, 2, "SCALAR", R"(, "min": [0], "max": [1])");
    const int stillTurns = buffer.Add(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1}, 2, "VEC4");
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"name": "Strip", "mesh": 0, "skin": 0}, {"name": "Root", "children": [2]},
                  {"name": "Bend", "translation": [1, 0, 0]}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": )" +
           std::to_string(inverseBinds) + R"(}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": )" +
           std::to_string(position) + R"(, "JOINTS_0": )" + std::to_string(joint) + R"(, "WEIGHTS_0": )" +
           std::to_string(weight) + R"(}, "indices": )" + std::to_string(index) + R"(}]}],
        "animations": [{"name": "Bend", "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}],
                        "samplers": [{"input": )" +
           std::to_string(times) + R"(, "output": )" + std::to_string(turns) + R"(}]},
                       {"name": "Still", "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}}],
                        "samplers": [{"input": )" +
           std::to_string(stillTimes) + R"(, "output": )" + std::to_string(stillTurns) + R"(}]}], )" + buffer.Json() +
           "}";
}

inline void Write(const std::string& path, const std::string& gltf) { std::ofstream(path, std::ios::binary) << gltf; }

}  // namespace animated_gltf
