#include "ObjReader.h"

#include "ColourSpace.h"
#include "LoadError.h"
#include "ParallelFor.h"
#include "ShadingConversion.h"
#include "PolygonTriangulation.h"
#include "TextScanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

namespace {

// The keyword of a line: what the reader does with it.
enum class Kind { Other, Vertex, TexCoord, Normal, Face, Line, Point, UseMaterial, MaterialLibrary };

Kind KindOf(std::string_view word) {
    if (word == "v") return Kind::Vertex;
    if (word == "vt") return Kind::TexCoord;
    if (word == "vn") return Kind::Normal;
    if (word == "f") return Kind::Face;
    if (word == "l") return Kind::Line;
    if (word == "p") return Kind::Point;
    if (word == "usemtl") return Kind::UseMaterial;
    if (word == "mtllib") return Kind::MaterialLibrary;
    return Kind::Other;
}

// What a range of the file holds, counted in the first pass.
struct RangeCounts {
    std::size_t Lines = 0, Vertices = 0, TexCoords = 0, Normals = 0;
    std::size_t Triangles = 0, Segments = 0, Points = 0;
    bool Coloured = false;  // a vertex with a colour after its coordinates
    bool Tuples = false;    // a face corner with a texture coordinate or a normal
    // The usemtl and mtllib lines, in order: the line's kind and the rest of it.
    std::vector<std::pair<Kind, std::string>> Names;
};

[[noreturn]] void Damaged(std::size_t line, const std::string& why) {
    throw TLoadError("is damaged: line " + std::to_string(line) + ": " + why);
}

// The start of a word in quotes, for a message.
std::string Quoted(std::string_view word) {
    std::string quoted = "'";
    quoted.append(word.substr(0, 40));
    quoted += '\'';
    return quoted;
}

// The words after a line's keyword.
std::size_t WordCount(TTextScanner in) {
    std::size_t count = 0;
    while (!in.Word().empty()) ++count;
    return count;
}

// The ranges of the file, each beginning at a line's start.
std::vector<std::size_t> LineRanges(const TMappedFile& file) {
    const std::size_t ranges = PieceCount(file.Size(), 1 << 20);
    std::vector<std::size_t> starts{0};
    for (std::size_t r = 1; r < ranges; ++r) {
        std::size_t at = std::max(starts.back(), file.Size() * r / ranges);
        // After a line end: a line feed, or a carriage return alone (with one after it, the pair).
        const char* text = file.Data();
        while (at < file.Size() && text[at] != '\n' && text[at] != '\r') ++at;
        if (at == file.Size()) break;
        at += text[at] == '\r' && at + 1 < file.Size() && text[at + 1] == '\n' ? 2 : 1;
        if (at > starts.back() && at < file.Size()) starts.push_back(at);
    }
    starts.push_back(file.Size());
    return starts;
}

// Calls line(kind, words after the keyword, line number) for each line of [from, to).
template <class Line>
void EachLine(const TMappedFile& file, std::size_t from, std::size_t to, std::size_t firstLine, const Line& line) {
    TTextScanner in(file.Data() + from, file.Data() + to);
    for (std::size_t number = firstLine; !in.AtEnd(); ++number) {
        TTextScanner words(in.Line());
        line(KindOf(words.Word()), words, number);
    }
}

// A corner's index as written (1-based, or negative from the end of those so far) as 0-based; -1
// for none, where the form leaves it out.
bool Index(std::string_view text, std::size_t sofar, std::int64_t& index) {
    if (text.empty()) {
        index = -1;
        return true;
    }
    std::int64_t value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || ptr != text.data() + text.size() || value == 0) return false;
    index = value > 0 ? value - 1 : static_cast<std::int64_t>(sofar) + value;
    return true;
}

struct Corner {
    std::uint32_t V, T, N;  // ~0 for none
};

constexpr std::uint32_t None = ~std::uint32_t{0};

// A face corner "v", "v/t", "v//n" or "v/t/n" against the counts so far.
Corner ParseCorner(std::string_view word, std::size_t line, std::size_t vertices, std::size_t texCoords,
                   std::size_t normals) {
    std::string_view parts[3];
    int count = 0;
    for (std::size_t start = 0; count < 3;) {
        const std::size_t slash = word.find('/', start);
        parts[count++] = word.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::int64_t v, t = -1, n = -1;
    if (!Index(parts[0], vertices, v) || v < 0 || (count > 1 && !Index(parts[1], texCoords, t)) ||
        (count > 2 && !Index(parts[2], normals, n)))
        Damaged(line, Quoted(word) + " is not a vertex index");
    if (v >= static_cast<std::int64_t>(vertices) || t >= static_cast<std::int64_t>(texCoords) ||
        n >= static_cast<std::int64_t>(normals) || (count > 1 && !parts[1].empty() && t < 0) ||
        (count > 2 && !parts[2].empty() && n < 0))
        Damaged(line, std::string("index out of range (") + Quoted(word) + " of " + std::to_string(vertices) +
                          " vertices so far)");
    return {static_cast<std::uint32_t>(v), t < 0 ? None : static_cast<std::uint32_t>(t),
            n < 0 ? None : static_cast<std::uint32_t>(n)};
}

std::uint8_t ColourByte(float value) {
    if (!(value > 0)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0f) * 255));
}

// A material's terms as its MTL file gives them, until the file is read through: its highlight
// (Ks, Ns) and its physically based terms (Pr, Pm) may come in any order.
struct Material {
    TMaterial Properties;
    bool Known = false;
    std::optional<std::array<float, 3>> Specular;
    std::optional<float> Shininess, Roughness, Metallic;
    bool EmissiveColour = false;
};

// A map line's file (the last word: options such as -o 1 1 1 or -clamp on come first) and its -bm
// value, where it has one.
struct MapLine {
    std::string File;
    std::optional<float> BumpMultiplier;
};

MapLine MapLineOf(TTextScanner words) {
    MapLine line;
    std::string_view last;
    for (std::string_view word = words.Word(); !word.empty(); word = words.Word()) {
        last = word;
        float value;
        if (word == "-bm" && words.Float(value) && std::isfinite(value)) line.BumpMultiplier = value;
    }
    line.File = std::string(last);
    return line;
}

// The physically based terms of a material read through: a roughness of Pr, else of its highlight,
// else that of a matte surface; metalness Pm or none.
void FinishMaterial(Material& material) {
    TSurfaceShading& shading = material.Properties.Shading;
    if (material.Roughness) {
        shading.Roughness = std::clamp(*material.Roughness, 0.0f, 1.0f);
    } else {
        const bool highlight = material.Specular && std::max({(*material.Specular)[0], (*material.Specular)[1],
                                                              (*material.Specular)[2]}) > 0;
        shading.Roughness = highlight && material.Shininess && *material.Shininess > 0
                                ? RoughnessOfShininess(*material.Shininess)
                                : MatteRoughness;
    }
    if (material.Metallic) shading.Metallic = std::clamp(*material.Metallic, 0.0f, 1.0f);
    // An emitted image without an emitted colour shows as it is.
    if (!material.Properties.MapSources[static_cast<std::size_t>(TMap::Emissive)].Empty() && !material.EmissiveColour)
        shading.Emissive = {1, 1, 1};
}

// The materials of an MTL file, by name; a file that is missing (or no regular file) gives none.
void ReadMaterials(const std::string& path, const std::string& shown, std::map<std::string, Material>& materials) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    std::unique_ptr<TMappedFile> file;
    try {
        file = std::make_unique<TMappedFile>(path);
    } catch (const TLoadError&) {
        return;
    }
    TTextScanner in(file->Text());
    Material* current = nullptr;
    for (std::size_t number = 1; !in.AtEnd(); ++number) {
        TTextScanner words(in.Line());
        const std::string_view keyword = words.Word();
        const auto damaged = [&](const std::string& why) {
            throw TLoadError("cannot be read: its material file " + shown + " is damaged: line " +
                             std::to_string(number) + ": " + why);
        };
        if (keyword == "newmtl") {
            TTextScanner rest = words;
            rest.SkipSpaces();
            std::string name(rest.Line());
            current = &materials[name];
            current->Known = true;
        } else if ((keyword == "Kd" || keyword == "Ks" || keyword == "Ke") && current != nullptr) {
            // Colours as the screen shows them, taken to linear light.
            // A base colour that is not three numbers is a damaged file; a highlight's or an emitted
            // colour's is passed over, as the terms a material can do without.
            std::array<float, 3> rgb;
            if (!(words.Float(rgb[0]) && words.Float(rgb[1]) && words.Float(rgb[2]))) {
                if (keyword == "Kd") damaged("Kd needs three numbers");
                continue;
            }
            for (float& c : rgb) c = SrgbToLinear(std::isfinite(c) ? c : 0.0f);
            TMaterial& properties = current->Properties;
            if (keyword == "Kd") {
                std::copy(rgb.begin(), rgb.end(), properties.Colour.begin());
            } else if (keyword == "Ks") {
                current->Specular = rgb;
            } else {
                properties.Shading.Emissive = rgb;
                current->EmissiveColour = std::max({rgb[0], rgb[1], rgb[2]}) > 0;
            }
        } else if ((keyword == "Ns" || keyword == "Pr" || keyword == "Pm") && current != nullptr) {
            float value = 0;
            if (!words.Float(value) || !std::isfinite(value)) continue;
            (keyword == "Ns" ? current->Shininess : keyword == "Pr" ? current->Roughness : current->Metallic) = value;
        } else if ((keyword == "map_Pr" || keyword == "map_Pm") && current != nullptr) {
            TImageSource& source = current->Properties.MapSources[static_cast<std::size_t>(TMap::MetallicRoughness)];
            source.Separate = true;
            (keyword == "map_Pr" ? source.Path : source.MetalnessPath) = MapLineOf(words).File;
        } else if ((keyword == "norm" || keyword == "map_Bump" || keyword == "map_bump" || keyword == "bump") &&
                   current != nullptr) {
            // A normal image; a bump map is one where its pixels are normals (and the normal image,
            // where both are given, is the one drawn).
            TImageSource& source = current->Properties.MapSources[static_cast<std::size_t>(TMap::Normal)];
            const bool bump = keyword != "norm";
            if (bump && !source.Empty() && !source.Bump) continue;
            const MapLine line = MapLineOf(words);
            source.Path = line.File;
            source.Bump = bump;
            if (line.BumpMultiplier) current->Properties.Shading.NormalScale = *line.BumpMultiplier;
        } else if (keyword == "map_Ke" && current != nullptr) {
            current->Properties.MapSources[static_cast<std::size_t>(TMap::Emissive)].Path = MapLineOf(words).File;
        } else if ((keyword == "d" || keyword == "Tr") && current != nullptr) {
            // The opacity, or (Tr) the transparency; one of 0 or 1 leaves the material opaque, as
            // exporters write d 0 and Tr 1 for opaque materials too.
            float value = 1;
            if (!words.Float(value)) damaged(std::string(keyword) + " needs a number");
            const float opacity = keyword == "d" ? value : 1 - value;
            current->Properties.Colour[3] = opacity > 0 && opacity < 1 ? opacity : 1.0f;
        } else if (keyword == "map_Kd" && current != nullptr) {
            current->Properties.TexturePath = MapLineOf(words).File;
        }
    }
    for (auto& [name, material] : materials) FinishMaterial(material);
}

std::string Directory(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where each range's items go (the counts of all ranges before it), the materials in the order faces
// first use them, with those the MTL files give.
struct Layout {
    RangeCounts Total;
    std::vector<RangeCounts> Before;
    std::map<std::string, Material> Library;
    std::vector<std::string> MaterialNames{""};  // the faces before any usemtl: no material
    std::unordered_map<std::string, std::uint16_t> MaterialIndex{{"", 0}};
    std::vector<std::uint16_t> StartMaterial;  // each range's material at its start
    std::vector<std::size_t> LineBefore;       // each range's first line's number
};

// What the file holds, in place: the vertices' arrays, then each triangle's corners, in the file's
// order; where they name vertices alone and all are of one material (Plain), as the vertices'
// indices.
struct Items {
    // A face of more than three corners: its first triangle and its corners' count.
    struct Polygon {
        std::uint32_t FirstTriangle, Corners;
    };
    std::vector<float> Positions, TexCoords, Normals;
    std::vector<std::uint8_t> Colours;
    std::vector<std::uint16_t> MaterialOf;
    bool Plain = false;
    std::vector<Corner> Corners;
    std::vector<std::uint32_t> Indices, Segments, Points;
    // Each range's faces of more than three corners, laid out as fans until their vertices are all read.
    std::vector<std::vector<Polygon>> Polygons;
};

// First pass: what each range holds.
std::vector<RangeCounts> CountRanges(const TMappedFile& file, const std::vector<std::size_t>& starts) {
    const std::size_t ranges = starts.size() - 1;
    std::vector<RangeCounts> counts(ranges);
    ParallelFor(ranges, ranges, [&](std::size_t, std::size_t r, std::size_t) {
        RangeCounts& c = counts[r];
        EachLine(file, starts[r], starts[r + 1], 0, [&](Kind kind, TTextScanner words, std::size_t) {
            ++c.Lines;
            switch (kind) {
            case Kind::Vertex:
                ++c.Vertices;
                c.Coloured = c.Coloured || WordCount(words) >= 6;
                break;
            case Kind::TexCoord: ++c.TexCoords; break;
            case Kind::Normal: ++c.Normals; break;
            case Kind::Face: {
                std::size_t corners = 0;
                for (std::string_view word = words.Word(); !word.empty(); word = words.Word()) {
                    ++corners;
                    c.Tuples = c.Tuples || word.find('/') != std::string_view::npos;
                }
                if (corners >= 3) c.Triangles += corners - 2;
                break;
            }
            case Kind::Line: {
                const std::size_t corners = WordCount(words);
                if (corners >= 2) c.Segments += corners - 1;
                break;
            }
            case Kind::Point: c.Points += WordCount(words); break;
            case Kind::UseMaterial:
            case Kind::MaterialLibrary: {
                words.SkipSpaces();
                c.Names.emplace_back(kind, std::string(words.Line()));
                break;
            }
            case Kind::Other: break;
            }
        });
    });
    return counts;
}

void Add(RangeCounts& total, const RangeCounts& c) {
    total.Lines += c.Lines;
    total.Vertices += c.Vertices;
    total.TexCoords += c.TexCoords;
    total.Normals += c.Normals;
    total.Triangles += c.Triangles;
    total.Segments += c.Segments;
    total.Points += c.Points;
    total.Coloured = total.Coloured || c.Coloured;
    total.Tuples = total.Tuples || c.Tuples;
}

// The ranges in turn: their places, the materials they use and the MTL files they name (relative to
// the model's folder, path).
Layout LayOut(const std::vector<RangeCounts>& counts, const std::string& path) {
    const std::size_t ranges = counts.size();
    Layout layout;
    layout.Before.resize(ranges);
    layout.StartMaterial.resize(ranges);
    layout.LineBefore.assign(ranges, 1);
    std::uint16_t current = 0;
    for (std::size_t r = 0; r < ranges; ++r) {
        layout.Before[r] = layout.Total;
        layout.StartMaterial[r] = current;
        if (r > 0) layout.LineBefore[r] = layout.LineBefore[r - 1] + counts[r - 1].Lines;
        const RangeCounts& c = counts[r];
        Add(layout.Total, c);
        for (const auto& [kind, name] : c.Names) {
            if (kind == Kind::MaterialLibrary) {
                // Each word a file, relative to the model's folder.
                TTextScanner words(name);
                for (std::string_view word = words.Word(); !word.empty(); word = words.Word())
                    ReadMaterials(Directory(path) + std::string(word), std::string(word), layout.Library);
                continue;
            }
            const auto [at, added] =
                layout.MaterialIndex.emplace(name, static_cast<std::uint16_t>(layout.MaterialNames.size()));
            if (added) {
                if (layout.MaterialNames.size() >= 0xFFFF)
                    throw TLoadError("is too large: it uses more than 65,534 materials");
                layout.MaterialNames.push_back(name);
            }
            current = at->second;
        }
    }
    if (layout.Total.Vertices > 0xFFFFFFFEu || layout.Total.Triangles > 0x55555554u)
        throw TLoadError("is too large: more than 4 billion vertices or 1.4 billion triangles");
    return layout;
}

Items AllocateItems(const Layout& layout) {
    const RangeCounts& total = layout.Total;
    Items items;
    items.Positions.resize(3 * total.Vertices);
    items.TexCoords.resize(2 * total.TexCoords);
    items.Normals.resize(3 * total.Normals);
    items.Colours.resize(total.Coloured ? 4 * total.Vertices : 0);
    items.MaterialOf.resize(layout.MaterialNames.size() > 1 ? total.Triangles : 0);
    items.Plain = !total.Tuples && items.MaterialOf.empty();
    items.Corners.resize(items.Plain ? 0 : 3 * total.Triangles);
    items.Indices.resize(items.Plain ? 3 * total.Triangles : 0);
    items.Segments.resize(2 * total.Segments);
    items.Points.resize(total.Points);
    return items;
}

// Second pass: each range into place.
void ReadRanges(const TMappedFile& file, const std::vector<std::size_t>& starts, const Layout& layout, Items& items) {
    const std::size_t ranges = starts.size() - 1;
    items.Polygons.resize(ranges);
    ParallelFor(ranges, ranges, [&](std::size_t, std::size_t r, std::size_t) {
        RangeCounts at = layout.Before[r];
        std::uint16_t material = layout.StartMaterial[r];
        std::vector<Corner> polygon;
        EachLine(
            file, starts[r], starts[r + 1], layout.LineBefore[r], [&](Kind kind, TTextScanner words, std::size_t line) {
                switch (kind) {
                case Kind::Vertex: {
                    float* p = &items.Positions[3 * at.Vertices];
                    for (int i = 0; i < 3; ++i)
                        if (!words.Float(p[i])) Damaged(line, "a vertex needs three numbers");
                    if (!items.Colours.empty()) {
                        std::uint8_t* colour = &items.Colours[4 * at.Vertices];
                        float rgb[3] = {1, 1, 1};
                        if (words.Float(rgb[0]) && !(words.Float(rgb[1]) && words.Float(rgb[2])))
                            Damaged(line, "a vertex's colour needs three numbers");
                        for (int i = 0; i < 3; ++i) colour[i] = ColourByte(rgb[i]);
                        colour[3] = 255;
                    }
                    ++at.Vertices;
                    break;
                }
                case Kind::TexCoord: {
                    float* t = &items.TexCoords[2 * at.TexCoords++];
                    if (!words.Float(t[0])) Damaged(line, "a texture coordinate needs a number");
                    if (!words.Float(t[1])) t[1] = 0;
                    break;
                }
                case Kind::Normal: {
                    float* n = &items.Normals[3 * at.Normals++];
                    for (int i = 0; i < 3; ++i)
                        if (!words.Float(n[i])) Damaged(line, "a normal needs three numbers");
                    break;
                }
                case Kind::Face: {
                    polygon.clear();
                    for (std::string_view word = words.Word(); !word.empty(); word = words.Word())
                        polygon.push_back(ParseCorner(word, line, at.Vertices, at.TexCoords, at.Normals));
                    if (polygon.size() > 3)
                        items.Polygons[r].push_back(
                            {static_cast<std::uint32_t>(at.Triangles), static_cast<std::uint32_t>(polygon.size())});
                    for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
                        if (items.Plain) {
                            std::uint32_t* out = &items.Indices[3 * at.Triangles];
                            out[0] = polygon[0].V;
                            out[1] = polygon[k].V;
                            out[2] = polygon[k + 1].V;
                        } else {
                            Corner* out = &items.Corners[3 * at.Triangles];
                            out[0] = polygon[0];
                            out[1] = polygon[k];
                            out[2] = polygon[k + 1];
                        }
                        if (!items.MaterialOf.empty()) items.MaterialOf[at.Triangles] = material;
                        ++at.Triangles;
                    }
                    break;
                }
                case Kind::Line: {
                    polygon.clear();
                    for (std::string_view word = words.Word(); !word.empty(); word = words.Word())
                        polygon.push_back(ParseCorner(word, line, at.Vertices, at.TexCoords, at.Normals));
                    for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
                        items.Segments[2 * at.Segments] = polygon[k].V;
                        items.Segments[2 * at.Segments + 1] = polygon[k + 1].V;
                        ++at.Segments;
                    }
                    break;
                }
                case Kind::Point:
                    for (std::string_view word = words.Word(); !word.empty(); word = words.Word())
                        items.Points[at.Points++] = ParseCorner(word, line, at.Vertices, at.TexCoords, at.Normals).V;
                    break;
                case Kind::UseMaterial: {
                    words.SkipSpaces();
                    material = layout.MaterialIndex.at(std::string(words.Line()));
                    break;
                }
                case Kind::MaterialLibrary:
                case Kind::Other: break;
                }
            });
        // The file's pages of this range are read.
        file.Done(starts[r], starts[r + 1]);
    });
}

// The faces of more than three corners anew, now that every vertex is read (a face may name those of
// a range read beside its own): each a fan where it is convex, its ears clipped where it is not.
template <class Place>
void TriangulatePolygons(Items& items, std::vector<Place>& triangles, std::uint32_t (*vertex)(const Place&)) {
    ParallelFor(items.Polygons.size(), items.Polygons.size(), [&](std::size_t, std::size_t r, std::size_t) {
        std::vector<Place> corners;
        std::vector<std::uint32_t> vertexOf, order;
        for (const Items::Polygon& polygon : items.Polygons[r]) {
            // The corners back out of the fan: the first two of its first triangle, then each one's last.
            Place* fan = &triangles[3 * std::size_t{polygon.FirstTriangle}];
            corners.assign({fan[0], fan[1]});
            for (std::size_t t = 0; t + 2 < polygon.Corners; ++t) corners.push_back(fan[3 * t + 2]);
            vertexOf.resize(corners.size());
            for (std::size_t k = 0; k < corners.size(); ++k) vertexOf[k] = vertex(corners[k]);
            order.resize(3 * (corners.size() - 2));
            TriangulatePolygon(items.Positions.data(), vertexOf.data(), corners.size(), order.data());
            for (std::size_t i = 0; i < order.size(); ++i) fan[i] = corners[order[i]];
        }
        Free(items.Polygons[r]);
    });
}

void TriangulatePolygons(Items& items) {
    if (items.Plain)
        TriangulatePolygons<std::uint32_t>(items, items.Indices, [](const std::uint32_t& v) { return v; });
    else
        TriangulatePolygons<Corner>(items, items.Corners, [](const Corner& c) { return c.V; });
}

TMaterial MaterialFor(const Layout& layout, std::uint16_t m) {
    const auto found = layout.Library.find(layout.MaterialNames[m]);
    return found != layout.Library.end() ? found->second.Properties : TMaterial{};
}

// A mesh of the vertices that the given corners use, one for each different corner.
TReadMesh MeshOf(TPrimitive primitive, const std::vector<Corner>& used, const Items& items) {
    TReadMesh mesh;
    mesh.Primitive = primitive;
    const bool withTexCoords = primitive == TPrimitive::Triangles && !items.TexCoords.empty();
    const bool withNormals = primitive == TPrimitive::Triangles && !items.Normals.empty();
    struct Hash {
        std::size_t operator()(const Corner& c) const {
            return (std::uint64_t{c.V} * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t{c.T} * 0xC2B2AE3D27D4EB4Full) ^ c.N;
        }
    };
    struct Equal {
        bool operator()(const Corner& a, const Corner& b) const { return a.V == b.V && a.T == b.T && a.N == b.N; }
    };
    std::unordered_map<Corner, std::uint32_t, Hash, Equal> vertices;
    bool anyTexCoord = false, anyNormal = false;
    for (const Corner& c : used) {
        anyTexCoord = anyTexCoord || c.T != None;
        anyNormal = anyNormal || c.N != None;
    }
    for (const Corner& c : used) {
        const Corner key{c.V, withTexCoords && anyTexCoord ? c.T : None, withNormals && anyNormal ? c.N : None};
        const auto [found, added] = vertices.emplace(key, static_cast<std::uint32_t>(vertices.size()));
        mesh.Indices.push_back(found->second);
        if (!added) continue;
        mesh.Positions.insert(mesh.Positions.end(), &items.Positions[3 * std::size_t{c.V}],
                              &items.Positions[3 * std::size_t{c.V}] + 3);
        if (!items.Colours.empty())
            mesh.Colours.insert(mesh.Colours.end(), &items.Colours[4 * std::size_t{c.V}],
                                &items.Colours[4 * std::size_t{c.V}] + 4);
        if (withTexCoords && anyTexCoord) {
            const float* t = key.T != None ? &items.TexCoords[2 * std::size_t{key.T}] : nullptr;
            mesh.TexCoords.insert(mesh.TexCoords.end(), {t ? t[0] : 0.0f, t ? t[1] : 0.0f});
        }
        if (withNormals && anyNormal) {
            const float* n = key.N != None ? &items.Normals[3 * std::size_t{key.N}] : nullptr;
            // A corner without a normal among those with: one that the check of the stored
            // normals replaces by a made one.
            mesh.Normals.insert(mesh.Normals.end(), {n ? n[0] : 0.0f, n ? n[1] : 0.0f, n ? n[2] : 0.0f});
        }
    }
    return mesh;
}

std::vector<Corner> CornersOf(const std::vector<std::uint32_t>& vertices) {
    std::vector<Corner> out;
    out.reserve(vertices.size());
    for (std::uint32_t v : vertices) out.push_back({v, None, None});
    return out;
}

// The triangles of each material, in the file's order, a mesh for each.
void AddTriangleMeshes(const Layout& layout, Items& items, TReadScene& scene) {
    std::vector<std::vector<Corner>> byMaterial(layout.MaterialNames.size());
    if (items.MaterialOf.empty())
        byMaterial[0] = std::move(items.Corners);
    else
        for (std::size_t t = 0; t < items.MaterialOf.size(); ++t)
            byMaterial[items.MaterialOf[t]].insert(byMaterial[items.MaterialOf[t]].end(), &items.Corners[3 * t],
                                                   &items.Corners[3 * t] + 3);
    Free(items.Corners);
    for (std::size_t m = 0; m < byMaterial.size(); ++m) {
        if (byMaterial[m].empty()) continue;
        TReadMesh mesh = MeshOf(TPrimitive::Triangles, byMaterial[m], items);
        mesh.Material = MaterialFor(layout, static_cast<std::uint16_t>(m));
        scene.Meshes.push_back(std::move(mesh));
        Free(byMaterial[m]);
    }
}

// The meshes of the items: the triangles (the file's vertices as they are, where they are plain),
// then lines and points; vertices without any of them as a point cloud.
TReadScene SceneOf(const Layout& layout, Items& items) {
    TReadScene scene;
    std::vector<TReadMesh> others;
    if (!items.Segments.empty()) others.push_back(MeshOf(TPrimitive::Lines, CornersOf(items.Segments), items));
    if (!items.Points.empty()) others.push_back(MeshOf(TPrimitive::Points, CornersOf(items.Points), items));
    if (items.Plain && !items.Indices.empty()) {
        TReadMesh mesh;
        mesh.Positions = std::move(items.Positions);
        mesh.Colours = std::move(items.Colours);
        mesh.Indices = std::move(items.Indices);
        mesh.Material = MaterialFor(layout, 0);
        scene.Meshes.push_back(std::move(mesh));
    } else if (!items.Corners.empty()) {
        AddTriangleMeshes(layout, items, scene);
    }
    for (TReadMesh& mesh : others) scene.Meshes.push_back(std::move(mesh));
    if (scene.Meshes.empty() && !items.Positions.empty()) {
        TReadMesh cloud;
        cloud.Primitive = TPrimitive::Points;
        cloud.Positions = std::move(items.Positions);
        cloud.Colours = std::move(items.Colours);
        scene.Meshes.push_back(std::move(cloud));
    }
    return scene;
}

}  // namespace

TReadScene ReadObj(const TMappedFile& file, const std::string& path, const TProgress& progress) {
    const std::vector<std::size_t> starts = LineRanges(file);
    const std::vector<RangeCounts> counts = CountRanges(file, starts);
    if (progress) progress(0.3f);
    const Layout layout = LayOut(counts, path);
    Items items = AllocateItems(layout);
    ReadRanges(file, starts, layout, items);
    TriangulatePolygons(items);
    if (progress) progress(0.7f);
    return SceneOf(layout, items);
}
