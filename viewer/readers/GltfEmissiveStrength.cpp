#include "GltfEmissiveStrength.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr std::string_view Extension = "KHR_materials_emissive_strength";

// A walk over JSON text: each call takes one value, or fails (false) on what is no JSON or nests
// deeper than a file of materials does.
class TJsonWalk {
public:
    explicit TJsonWalk(std::string_view text) : text_(text) {}

    // Skips any value.
    bool Skip(int depth = 0) {
        Space();
        if (at_ >= text_.size() || depth > MaxDepth) return false;
        const char c = text_[at_];
        if (c == '"') return String().has_value();
        if (c == '{') return Members([&](std::string_view) { return Skip(depth + 1); });
        if (c == '[') return Elements([&](std::size_t) { return Skip(depth + 1); });
        while (at_ < text_.size() && std::strchr(",:]} \t\r\n", text_[at_]) == nullptr) ++at_;
        return true;
    }
    // An object: member(key) takes each member's value.
    template <class Member>
    bool Members(const Member& member) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        do {
            Space();
            const std::optional<std::string_view> key = String();
            if (!key || !Take(':') || !member(*key)) return false;
        } while (Take(','));
        return Take('}');
    }
    // An array: element(index) takes each element.
    template <class Element>
    bool Elements(const Element& element) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        std::size_t index = 0;
        do {
            if (!element(index++)) return false;
        } while (Take(','));
        return Take(']');
    }
    // A number, where the value is one; any other value is skipped.
    bool Number(std::optional<float>& number) {
        Space();
        const std::size_t from = at_;
        if (!Skip()) return false;
        const std::string text(text_.substr(from, at_ - from));
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(value)) number = value;
        return true;
    }

private:
    static constexpr int MaxDepth = 64;

    void Space() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr && text_[at_] != '\0') ++at_;
    }
    bool Take(char c) {
        Space();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // A string's text as written (its escapes kept).
    std::optional<std::string_view> String() {
        if (!Take('"')) return std::nullopt;
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        if (at_ >= text_.size()) return std::nullopt;
        return text_.substr(from, at_++ - from);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The JSON of a .glb file: its first chunk, where that is JSON; else the file itself.
std::string_view JsonOf(std::string_view file) {
    if (file.size() < 20 || file.substr(0, 4) != "glTF") return file;
    std::uint32_t length;
    std::memcpy(&length, file.data() + 12, sizeof length);
    if (file.substr(16, 4) != "JSON" || length > file.size() - 20) return {};
    return file.substr(20, length);
}

}  // namespace

std::vector<float> GltfEmissiveStrengths(std::string_view file) {
    const std::string_view json = JsonOf(file);
    if (json.find(Extension) == std::string_view::npos) return {};
    std::vector<float> strengths;
    bool named = false;
    TJsonWalk walk(json);
    const auto material = [&](std::size_t) {
        std::optional<float> strength;
        const bool walked = walk.Members([&](std::string_view key) {
            if (key != "extensions") return walk.Skip(2);
            return walk.Members([&](std::string_view name) {
                if (name != Extension) return walk.Skip(3);
                return walk.Members([&](std::string_view term) {
                    return term == "emissiveStrength" ? walk.Number(strength) : walk.Skip(4);
                });
            });
        });
        named = named || strength.has_value();
        strengths.push_back(strength && *strength >= 0 ? *strength : 1.0f);
        return walked;
    };
    const bool walked =
        walk.Members([&](std::string_view key) { return key == "materials" ? walk.Elements(material) : walk.Skip(1); });
    if (!walked || !named) return {};
    return strengths;
}
