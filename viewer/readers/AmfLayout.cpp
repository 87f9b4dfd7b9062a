#include "AmfLayout.h"

#include <charconv>
#include <cmath>
#include <set>

namespace {

constexpr std::string_view Space = " \t\r\n";

// The number an element holds, spaces about it aside; nothing where it is not one finite number.
std::optional<double> NumberIn(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Space);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(Space) - first + 1);
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A start tag's name and attributes, read from just after its '<'.
struct TTag {
    std::string_view Name;
    std::vector<std::pair<std::string_view, std::string_view>> Attributes;
    bool Empty = false;   // "<name ... />"
    std::size_t End = 0;  // just after its '>'
};

std::optional<TTag> ReadTag(std::string_view text, std::size_t at) {
    TTag tag;
    std::size_t end = text.find_first_of(" \t\r\n/>", at);
    if (end == std::string_view::npos || end == at) return std::nullopt;
    tag.Name = text.substr(at, end - at);
    at = end;
    // Attributes, each name="value" or name='value', up to '>' or "/>"; a few dozen at most are
    // kept (an element of the format has one or two).
    while (true) {
        at = text.find_first_not_of(Space, at);
        if (at == std::string_view::npos) return std::nullopt;
        if (text[at] == '>') break;
        if (text[at] == '/') {
            if (at + 1 >= text.size() || text[at + 1] != '>') return std::nullopt;
            tag.Empty = true;
            ++at;
            break;
        }
        end = text.find_first_of(" \t\r\n=/>", at);
        if (end == std::string_view::npos || end == at) return std::nullopt;
        const std::string_view name = text.substr(at, end - at);
        at = text.find_first_not_of(Space, end);
        if (at == std::string_view::npos || text[at] != '=') return std::nullopt;
        at = text.find_first_not_of(Space, at + 1);
        if (at == std::string_view::npos || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
        end = text.find(text[at], at + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (tag.Attributes.size() < 32) tag.Attributes.emplace_back(name, text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    tag.End = at + 1;
    return tag;
}

std::string_view Attribute(const TTag& tag, std::string_view name) {
    for (const auto& [key, value] : tag.Attributes)
        if (key == name) return value;
    return {};
}

}  // namespace

std::optional<TAmfLayout> ScanAmf(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8's byte order mark
    const std::size_t start = text.find_first_not_of(Space);
    if (start == std::string_view::npos || text[start] != '<') return std::nullopt;
    TAmfLayout layout;
    std::set<std::string, std::less<>> ids;  // of objects and constellations: each names one
    std::size_t instances = 0;
    std::vector<std::string_view> open;  // the names of the elements open, the root first
    TAmfObject* object = nullptr;        // the object open, if any
    bool rootSeen = false;
    std::size_t at = start;
    while (!(rootSeen && open.empty())) {
        const std::size_t lt = text.find('<', at);
        if (lt == std::string_view::npos) return std::nullopt;  // the root is not closed
        const std::string_view rest = text.substr(lt);
        // A declaration, a comment, a CDATA section or a document type, passed over whole.
        const auto skip = [&](std::string_view opening, std::string_view closing) {
            const std::size_t end = text.find(closing, lt + opening.size());
            if (end == std::string_view::npos) return false;
            at = end + closing.size();
            return true;
        };
        if (rest.starts_with("<?")) {
            if (!skip("<?", "?>")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<!--")) {
            if (!skip("<!--", "-->")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (!skip("<![CDATA[", "]]>")) return std::nullopt;
            continue;
        }
        if (rest.starts_with("<!")) {
            // A document type with declarations of its own (entities, say) is more than plain XML.
            if (!skip("<!", ">") || text.substr(lt, at - lt).find('[') != std::string_view::npos) return std::nullopt;
            continue;
        }
        if (rest.starts_with("</")) {
            const std::size_t end = text.find('>', lt);
            if (end == std::string_view::npos || open.empty()) return std::nullopt;
            std::string_view name = text.substr(lt + 2, end - lt - 2);
            name = name.substr(0, name.find_last_not_of(Space) + 1);
            if (name != open.back()) return std::nullopt;
            if (open.size() == 2 && name == "object") object = nullptr;
            open.pop_back();
            at = end + 1;
            continue;
        }
        const std::optional<TTag> tag = ReadTag(text, lt + 1);
        if (!tag) return std::nullopt;
        at = tag->End;
        const std::size_t depth = open.size();
        const std::string_view name = tag->Name;
        if (depth == 0) {
            if (rootSeen || name != "amf") return std::nullopt;
            rootSeen = true;
        } else if (depth == 1 && (name == "object" || name == "constellation")) {
            const std::string_view id = Attribute(*tag, "id");
            // Two of one id: which is meant is unclear.
            if (ids.size() >= AmfMaxIds || !ids.emplace(id).second) return std::nullopt;
            if (name == "object") {
                object = &layout.Objects[std::string(id)];
            } else {
                layout.Constellations.push_back({std::string(id), {}});
            }
        } else if (depth == 2 && name == "instance" && open[1] == "constellation") {
            if (++instances > AmfMaxInstances) return std::nullopt;
            layout.Constellations.back().Instances.push_back({std::string(Attribute(*tag, "objectid")), {}, {}});
        } else if (depth == 3 && name == "volume" && open[2] == "mesh" && object != nullptr) {
            object->VolumeTriangles.push_back(0);
        } else if (depth == 4 && name == "triangle" && open[3] == "volume" && open[2] == "mesh" && object != nullptr) {
            ++object->VolumeTriangles.back();
        } else if (depth == 3 && open[2] == "instance" && open[1] == "constellation" && !tag->Empty) {
            static constexpr std::string_view fields[] = {"deltax", "deltay", "deltaz", "rx", "ry", "rz"};
            for (std::size_t f = 0; f < std::size(fields); ++f) {
                if (name != fields[f]) continue;
                // Its number, up to its end tag: nothing else may come between.
                const std::size_t end = text.find('<', at);
                if (end == std::string_view::npos || text.substr(end, 2) != "</") return std::nullopt;
                const std::optional<double> value = NumberIn(text.substr(at, end - at));
                if (!value) return std::nullopt;
                TAmfInstance& instance = layout.Constellations.back().Instances.back();
                (f < 3 ? instance.Delta[f] : instance.Degrees[f - 3]) = *value;
            }
        }
        if (tag->Empty) {
            if (depth == 0) return layout;  // "<amf/>": nothing in it
            continue;
        }
        if (open.size() >= AmfMaxDepth) return std::nullopt;
        open.push_back(name);
    }
    return layout;
}

std::array<std::array<double, 4>, 3> InstanceTransform(const TAmfInstance& instance) {
    // R = Rz Ry Rx: a point is turned about x first.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const double radians = instance.Degrees[axis] * M_PI / 180;
        const double c = std::cos(radians), s = std::sin(radians);
        // The turn about this axis, applied after those before it: rows (a, b) of the other two axes.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int column = 0; column < 3; ++column) {
            const double ra = m[a][column], rb = m[b][column];
            m[a][column] = c * ra - s * rb;
            m[b][column] = s * ra + c * rb;
        }
    }
    std::array<std::array<double, 4>, 3> transform{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) transform[row][column] = m[row][column];
        transform[row][3] = instance.Delta[row];
    }
    return transform;
}
