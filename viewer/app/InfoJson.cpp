/*
 * Builds one line of JSON from a model file's figures by joining strings. InfoJson writes the
 * outer object and calls SurfaceJson for the whole model, whose keys go straight into that object,
 * then once for each part inside by_part. Names pass through JsonString and doubles through
 * JsonNumber, which hold the rules for escaping and for null.
 */
#include "InfoJson.h"

#include "PrintableText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The keys a part and the whole have alike, after a "{" or a ",".
std::string SurfaceJson(const TSurfaceFigures& f) {
    const auto triple = [](const std::array<double, 3>& v) {
        // Appended in turn: a literal before a temporary made GCC 12's -O3 see an overlapping copy.
        std::string text = "[";
        text += JsonNumber(v[0]);
        text += ',';
        text += JsonNumber(v[1]);
        text += ',';
        text += JsonNumber(v[2]);
        return text + ']';
    };
    const auto count = [](std::size_t n) { return std::to_string(n); };
    std::string json = "\"vertices\":" + count(f.Vertices) + ",\"triangles\":" + count(f.Triangles) +
                       ",\"lines\":" + count(f.Lines) + ",\"points\":" + count(f.Points);
    if (f.HasBox)
        json += ",\"box\":{\"min\":" + triple(f.Low) + ",\"max\":" + triple(f.High) +
                "},\"extents\":" + triple(f.Extents());
    else
        json += ",\"box\":null,\"extents\":null";
    // An open surface gets null for its volume, so that whoever reads the line cannot take a
    // number for the volume of something that encloses none.
    json += ",\"area\":" + JsonNumber(f.Area) + ",\"closed\":" + (f.Closed ? "true" : "false") +
            ",\"edges\":" + count(f.Edges) + ",\"boundary_edges\":" + count(f.BoundaryEdges) +
            ",\"non_manifold_edges\":" + count(f.NonManifoldEdges) +
            ",\"volume\":" + (f.Closed ? JsonNumber(f.Volume) : "null");
    return json;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // to_chars ignores the locale, so no decimal comma can get in, and writes no terminator, hence
    // the string made from two pointers. The longest doubles, such as -2.2250738585072014e-308,
    // take 24 characters.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "null";
}

std::string InfoJson(const std::string& file, const std::string& units, const TMeshFigures& figures) {
    std::string json =
        "{\"file\":" + JsonString(PrintableText(file)) + ",\"units\":" + JsonString(units) +
        ",\"parts\":" + std::to_string(figures.Parts.size()) + ",\"materials\":" + std::to_string(figures.Materials) +
        ",\"textures\":" + std::to_string(figures.Textures) + "," + SurfaceJson(figures.Whole) + ",\"by_part\":[";
    for (std::size_t p = 0; p < figures.Parts.size(); ++p)
        json += (p > 0 ? ",{" : "{") + SurfaceJson(figures.Parts[p]) + "}";
    return json + "]}\n";
}
