/*
 * Turns a model's figures into lines of text, then the lines into placed overlay texts.
 * InfoPanelLines builds its lines from small formatters for numbers, counts, points and file
 * names, and stops early where the later lines would have no meaning. InfoPanelFailure gives the
 * lines for when there are no figures, and LayOutInfoPanel places either list alike, since it
 * knows nothing of what the lines say.
 */
#include "InfoPanel.h"

#include "PrintableText.h"

#include <cmath>
#include <cstdio>

namespace {

// A figure to six significant digits, as the panel has room for (and as the parts the viewer holds,
// in floats about the unit sphere, carry); no "-0".
std::string Figure(double value) {
    // Negative zero compares equal to zero, so this replaces it by the positive one and the sign
    // is not printed.
    if (value == 0) value = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Point(const std::array<double, 3>& p) {
    // Appended in turn: a literal before a temporary made GCC 12's -O3 see an overlapping copy.
    std::string text = "(";
    text += Figure(p[0]);
    text += ", ";
    text += Figure(p[1]);
    text += ", ";
    text += Figure(p[2]);
    return text + ')';
}

// The last part of the path, printable.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path that ends in a slash is kept whole, since the part after the slash would be empty.
    return PrintableText(slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<std::string> InfoPanelLines(const std::string& path, const std::string& units,
                                        const TMeshFigures& figures) {
    const TSurfaceFigures& whole = figures.Whole;
    std::vector<std::string> lines;
    lines.push_back(FileName(path));
    std::string counts = Count(whole.Vertices, "vertex", "vertices");
    // Zero triangles are named only when there are no lines or points either: an empty mesh reads
    // "0 vertices, 0 triangles", a cloud of five points "5 vertices, 5 points".
    if (whole.Triangles > 0 || (whole.Lines == 0 && whole.Points == 0))
        counts += ", " + Count(whole.Triangles, "triangle", "triangles");
    if (whole.Lines > 0) counts += ", " + Count(whole.Lines, "line", "lines");
    if (whole.Points > 0) counts += ", " + Count(whole.Points, "point", "points");
    lines.push_back(counts);
    lines.push_back(Count(figures.Parts.size(), "part", "parts") + ", " +
                    Count(figures.Materials, "material", "materials") + ", " +
                    Count(figures.Textures, "texture", "textures"));
    if (whole.HasBox) {
        const auto size = whole.Extents();
        lines.push_back("Size " + Figure(size[0]) + " x " + Figure(size[1]) + " x " + Figure(size[2]) + " " + units);
        lines.push_back("From " + Point(whole.Low) + " to " + Point(whole.High));
    }
    // Without triangles there is no surface, so area, closedness and volume are left out.
    if (whole.Triangles == 0) return lines;
    lines.push_back("Area " + Figure(whole.Area) + " " + units + "\u00b2");
    if (whole.Closed) {
        lines.push_back("Closed: every edge has two faces");
        lines.push_back("Volume " + Figure(whole.Volume) + " " + units + "\u00b3");
        return lines;
    }
    std::string open = "Not closed: " + Count(whole.BoundaryEdges, "boundary edge", "boundary edges");
    if (whole.NonManifoldEdges > 0)
        open += ", " + Count(whole.NonManifoldEdges, "edge", "edges") + " of three faces or more";
    lines.push_back(open);
    // The volume of the parts that are closed, where some are.
    double volume = 0;
    std::size_t closed = 0, surfaces = 0;
    for (const TSurfaceFigures& part : figures.Parts) {
        // Adds 1 for a part with triangles, so that parts of lines or points alone don't swell the
        // total that the closed ones are counted against.
        surfaces += part.Triangles > 0;
        if (!part.Closed) continue;
        ++closed;
        volume += part.Volume;
    }
    // With three surfaces, two of them closed with volumes 2 and 3.5, the line reads "Closed parts
    // (2 of 3): volume 5.5" and the cubed unit.
    if (closed > 0)
        lines.push_back("Closed parts (" + std::to_string(closed) + " of " + std::to_string(surfaces) + "): volume " +
                        Figure(volume) + " " + units + "\u00b3");
    return lines;
}

std::vector<std::string> InfoPanelFailure(const std::string& path, const std::string& why) {
    return {FileName(path), "No figures: " + PrintableText(why)};
}

std::vector<TOverlayText> LayOutInfoPanel(const std::vector<std::string>& lines, float lineHeight, float scale) {
    // Rounded to a whole number of pixels: a scale of 1.3 gives 10.4, hence 10.
    const float margin = std::round(8 * scale);
    std::vector<TOverlayText> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TOverlayText text;
        text.Text = lines[i];
        text.X = margin;
        // With a margin of 10 and a line height of 20, the third line (i = 2) is at 50.
        text.Y = margin + static_cast<float>(i) * lineHeight;
        texts.push_back(std::move(text));
    }
    return texts;
}
