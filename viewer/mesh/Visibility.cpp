/*
 * Two separate checks for an empty result, one on a model's geometry and one on a picture's
 * pixels. The geometry check walks the storage's part views and stops at the first primitive with
 * some extent; only where none has any does it word a reason from the triangles and lines counted
 * on the way. The pixel check looks for the first pixel that differs from the background or, with
 * alpha, is not fully transparent. Neither changes what it reads.
 */
#include "Visibility.h"

#include <cmath>

namespace {

// Positions are in the unit sphere: an area or a length this small rasterises to nothing.
constexpr double Tiny = 1e-12;

const float* At(const TPartView& part, std::size_t index) { return &part.Positions[3 * index]; }

double LengthSquared(const float* a, const float* b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += (static_cast<double>(b[i]) - a[i]) * (static_cast<double>(b[i]) - a[i]);
    return sum;
}

// The cross product of two edges is as long as twice the triangle's area, so this is four times
// the area squared: corners (0,0,0), (1,0,0) and (0,1,0) give 1. No root is taken, so the limit it
// is compared with is squared too.
double AreaSquared(const float* a, const float* b, const float* c) {
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<double>(b[i]) - a[i];
        v[i] = static_cast<double>(c[i]) - a[i];
    }
    const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
    return x * x + y * y + z * z;
}

// Whether one primitive of the part draws something; the first that does ends the search, so that a
// sound model is looked at no further than its first face.
bool AnyShows(const TPartView& part) {
    if (part.Primitive == TPrimitive::Points) return part.Vertices > 0;
    const std::size_t per = IndicesPerPrimitive(part.Primitive);
    // Left-over indices that make no whole primitive are not read: of 7 indices in threes, i takes
    // 0 and 3 only. A NaN coordinate fails the comparison, so its primitive counts as not showing.
    for (std::size_t i = 0; part.Indices != nullptr && i + per <= part.IndexCount; i += per) {
        const std::uint32_t* corner = &part.Indices[i];
        if (part.Primitive == TPrimitive::Lines ? LengthSquared(At(part, corner[0]), At(part, corner[1])) > Tiny
                                                : AreaSquared(At(part, corner[0]), At(part, corner[1]),
                                                              At(part, corner[2])) > Tiny * Tiny)
            return true;
    }
    return false;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string WhyNothingShows(const TModel& model) {
    if (!model.Storage) return "";
    std::size_t triangles = 0, lines = 0;
    for (const TPartView& part : model.Storage->Parts()) {
        if (part.LightFor >= 0) continue;  // a light copy shows what its part shows
        if (AnyShows(part)) return "";
        (part.Primitive == TPrimitive::Lines ? lines : triangles) += part.IndexCount / IndicesPerPrimitive(part.Primitive);
    }
    if (triangles == 0 && lines == 0) return "";  // nothing at all is said elsewhere
    if (triangles > 0 && lines > 0)
        return "has nothing to show: its " + Counted(triangles, "triangle has", "triangles have") +
               " no area and its " + Counted(lines, "line", "lines") + " no length";
    if (lines > 0) return "has nothing to show: its " + Counted(lines, "line has", "lines have") + " no length";
    return "has nothing to show: its " + Counted(triangles, "triangle has", "triangles have") +
           " no area (all their corners in one place or on one line)";
}

bool ShowsAnything(const std::vector<std::uint8_t>& pixels, int channels, std::int32_t background) {
    // A background of 0xFF8000 gives red 0, green 128 and blue 255.
    const std::uint8_t clear[3] = {static_cast<std::uint8_t>(background & 0xFF),
                                   static_cast<std::uint8_t>(background >> 8 & 0xFF),
                                   static_cast<std::uint8_t>(background >> 16 & 0xFF)};
    // channels must be 3 or 4: without alpha, three bytes are read from i on.
    for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= pixels.size(); i += static_cast<std::size_t>(channels)) {
        if (channels == 4 ? pixels[i + 3] != 0
                          : pixels[i] != clear[0] || pixels[i + 1] != clear[1] || pixels[i + 2] != clear[2])
            return true;
    }
    return false;
}
