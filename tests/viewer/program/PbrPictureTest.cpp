// kadrix-view --output on glTF files of the suite's own (PbrFixtures.h), each made to show one term of
// the metallic-roughness materials: properties of the pictures that hold where the term is drawn as
// glTF's BRDF has it, and fail where it is left out. Every fixture but the cube is flat and seen face on
// (from +z) in the first view; the cube is seen from above and in front.
#include "GltfWriter.h"
#include "PbrFixtures.h"
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace kadrix::testing {
namespace {

double Luminance(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// A channel's linear value of its sRGB byte, and back.
double Linear(double encoded) {
    encoded /= 255;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}
double Encoded(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return 255 * (linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// The picture of a fixture with those options.
Image Render(const std::string& gltf, const std::vector<std::string>& options = {}) {
    const ScratchDirectory scratch;
    gltf_fixture::Write(scratch / "model.gltf", gltf);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", scratch / "picture.png", scratch / "model.gltf"});
    const ViewerResult result = RunViewer(arguments);
    EXPECT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    if (result.Status != ExitStatus::Exited(0)) return Image(870, 500, Background);
    return ReadPng(scratch / "picture.png");
}

// The mean colour of the pixels within radius of (x, y) (those in the picture), in linear light.
struct TLinearRgb {
    double R = 0, G = 0, B = 0;
};
TLinearRgb MeanAround(const Image& picture, int x, int y, int radius) {
    TLinearRgb sum;
    int count = 0;
    for (int j = y - radius; j <= y + radius; ++j)
        for (int i = x - radius; i <= x + radius; ++i) {
            if (i < 0 || j < 0 || i >= picture.Width() || j >= picture.Height()) continue;
            const Rgb c = picture.Pixel(i, j);
            sum.R += Linear(c.r), sum.G += Linear(c.g), sum.B += Linear(c.b);
            ++count;
        }
    return count ? TLinearRgb{sum.R / count, sum.G / count, sum.B / count} : TLinearRgb{};
}
Rgb EncodedMean(const Image& picture, int x, int y, int radius) {
    const TLinearRgb mean = MeanAround(picture, x, y, radius);
    const auto byte = [](double linear) { return static_cast<std::uint8_t>(std::lround(Encoded(linear))); };
    return {byte(mean.R), byte(mean.G), byte(mean.B)};
}

Rect ModelBox(const Image& picture) {
    const auto box = picture.BoundingBox(IsModel);
    EXPECT_TRUE(box.has_value()) << "no model in the picture";
    return box.value_or(Rect{0, 0, 1, 1});
}

// The pixels of one sphere of the 5 x 5 spheres (within share of its radius of its centre), from the
// picture's box about them all: the spheres' 0.8 across of every 1 unit, 4.8 units in all.
std::vector<Rgb> SpherePixels(const Image& picture, const Rect& box, int row, int column, double share) {
    const double unit = box.width / 4.8, x = box.x + (column + 0.5) * unit, y = box.y + (row + 0.5) * unit;
    const double radius = 0.4 * unit * share;
    std::vector<Rgb> pixels;
    for (int j = static_cast<int>(y - radius); j <= static_cast<int>(y + radius); ++j)
        for (int i = static_cast<int>(x - radius); i <= static_cast<int>(x + radius); ++i)
            if ((i - x) * (i - x) + (j - y) * (j - y) <= radius * radius) pixels.push_back(picture.Pixel(i, j));
    return pixels;
}

// The spheres' rows and columns: metallic by column, roughness by row, each from 0 to 1 in quarters.
constexpr int Dielectric = 0, Metal = 4;
constexpr int Smooth = 1, Rough = 4;  // roughness 0.25 and 1

TEST(PbrPictureTest, TheHighlightNarrowsAndRisesAsRoughnessFalls) {
    // The headlight alone, so that a sphere's brightest pixels are its highlight and nothing of the
    // environment's. Large, so that the smoothest highlight is more than a pixel or two.
    const Image picture = Render(pbr_fixtures::Spheres(), {"--size=1000x1000", "--no-environment-light"});
    const Rect box = ModelBox(picture);
    ASSERT_NEAR(box.width, box.height, 4) << "five rows of five spheres, face on";
    // The highlight: the pixels brighter than halfway from the sphere's median to its peak.
    struct THighlight {
        double Peak = 0;
        int Area = 0;
    };
    const auto highlightOf = [&](int row, int column) {
        std::vector<double> levels;
        for (Rgb c : SpherePixels(picture, box, row, column, 0.9)) levels.push_back(Luminance(c));
        if (levels.empty()) return THighlight{};
        std::sort(levels.begin(), levels.end());
        THighlight highlight{levels.back(), 0};
        const double halfway = (levels[levels.size() / 2] + levels.back()) / 2;
        for (double level : levels) highlight.Area += level > halfway;
        return highlight;
    };
    // (A dielectric of roughness 0.5 is left out: its 4 % specular, spread that wide, hardly rises above
    // its diffuse light, in Cycles' picture too.)
    const struct {
        const char* Case;
        int Column, Smoother, Rougher;
    } cases[] = {
        {"dielectric, roughness 0.25 and 1", Dielectric, Smooth, Rough},
        // (A metal of roughness 1 under one light is a plateau, without a half of its peak to measure.)
        {"metal, roughness 0.25 and 0.75", Metal, Smooth, 3},
        {"half metal, roughness 0.25 and 0.75", 2, Smooth, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const THighlight smoother = highlightOf(c.Smoother, c.Column), rougher = highlightOf(c.Rougher, c.Column);
        EXPECT_LT(smoother.Area * 2, rougher.Area) << "smoother: " << smoother.Area << " pixels";
        EXPECT_GT(smoother.Peak, rougher.Peak + 20);
    }
}

TEST(PbrPictureTest, MetalsReflectInTheirBaseColourAndDielectricsInWhite) {
    // Untouched by a tone curve (whose desaturation of bright colours whitens a metal's highlight too)
    // and a stop darker, so that less of either sphere is clipped.
    const Image picture = Render(pbr_fixtures::Spheres(), {"--size=1000x1000", "--tone-mapping=none", "--exposure=-1"});
    const Rect box = ModelBox(picture);
    // Away from the rims, where Fresnel's reflection turns white on any material.
    const std::vector<Rgb> dielectric = SpherePixels(picture, box, Smooth, Dielectric, 0.7);
    const std::vector<Rgb> metal = SpherePixels(picture, box, Smooth, Metal, 0.7);
    ASSERT_FALSE(dielectric.empty());
    ASSERT_FALSE(metal.empty());
    // A dielectric's highlight is the light's own colour over its orange: near white.
    const Rgb peak = *std::max_element(dielectric.begin(), dielectric.end(),
                                       [](Rgb a, Rgb b) { return Luminance(a) < Luminance(b); });
    EXPECT_GT(peak.b, 0.6 * peak.r) << peak;
    EXPECT_GT(peak.g, 0.75 * peak.r) << peak;
    // A metal's reflections, its whole light, are of its base colour (sRGB 231, 149, 89 at full): its
    // brightest quarter of the pixels that no channel clips is orange.
    std::vector<Rgb> unclipped;
    std::copy_if(metal.begin(), metal.end(), std::back_inserter(unclipped), [](Rgb c) {
        return std::max({c.r, c.g, c.b}) < 250 && IsModel(c);
    });
    ASSERT_GT(unclipped.size(), metal.size() / 2);
    std::sort(unclipped.begin(), unclipped.end(), [](Rgb a, Rgb b) { return Luminance(a) > Luminance(b); });
    double red = 0, green = 0, blue = 0;
    const std::size_t quarter = unclipped.size() / 4;
    for (std::size_t i = 0; i < quarter; ++i) red += unclipped[i].r, green += unclipped[i].g, blue += unclipped[i].b;
    EXPECT_GT(red / quarter, 60) << "lit";
    EXPECT_LT(green, 0.75 * red);
    EXPECT_LT(blue, 0.5 * red);
}

// The luminance at a grid of points across the square's picture (its model's box, less a margin), each
// the mean of a few pixels.
std::vector<double> SquareLevels(const Image& picture) {
    const Rect box = ModelBox(picture);
    std::vector<double> levels;
    constexpr int Steps = 48;
    for (int j = 0; j < Steps; ++j)
        for (int i = 0; i < Steps; ++i) {
            const int x = box.x + static_cast<int>(box.width * (0.06 + 0.88 * (i + 0.5) / Steps));
            const int y = box.y + static_cast<int>(box.height * (0.06 + 0.88 * (j + 0.5) / Steps));
            levels.push_back(Luminance(EncodedMean(picture, x, y, 1)));
        }
    return levels;
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }
double Deviation(const std::vector<double>& v) {
    const double mean = Mean(v);
    double sum = 0;
    for (double x : v) sum += (x - mean) * (x - mean);
    return std::sqrt(sum / v.size());
}
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = Mean(a), mb = Mean(b);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

TEST(PbrPictureTest, ANormalImageLightsAFlatSquareAsTheRidgesItStandsForWithOrWithoutTangents) {
    // The ridges, raised for real, and the plain square: the normal image's picture must vary as much
    // as the first and follow it, not stay as even as the second. A tangent frame turned the wrong way
    // (its bitangent, or the image's green, upside down) lights the ridges as if they ran the other
    // diagonal, which follows nothing.
    const std::vector<double> ridged = SquareLevels(Render(pbr_fixtures::RidgedSquare()));
    const std::vector<double> plain = SquareLevels(Render(pbr_fixtures::PlainSquare()));
    ASSERT_GT(Deviation(ridged), 8) << "the ridges' slopes turn the light's share";
    std::vector<std::vector<double>> mapped;
    for (bool tangents : {true, false}) {
        SCOPED_TRACE(tangents ? "the file's tangents" : "tangents made per pixel");
        mapped.push_back(SquareLevels(Render(pbr_fixtures::NormalSquare(tangents))));
        EXPECT_GT(Deviation(mapped.back()), 4 * Deviation(plain) + 2)
            << "the plain square's deviation is " << Deviation(plain);
        EXPECT_GT(Deviation(mapped.back()), 0.5 * Deviation(ridged));
        EXPECT_GT(Correlation(mapped.back(), ridged), 0.8);
    }
    // On a square whose texture coordinates are not mirrored, either frame is the same one.
    double apart = 0;
    for (std::size_t i = 0; i < mapped[0].size(); ++i) apart += std::abs(mapped[0][i] - mapped[1][i]);
    EXPECT_LT(apart / mapped[0].size(), 4) << "with and without the file's tangents";
}

TEST(PbrPictureTest, EmissiveLightShowsWithTheEnvironmentsLightOffAndItsStrengthBrightensIt) {
    // The cube's base colour is black: the headlight alone would leave it a dark grey of its 4 %
    // specular reflection at most (sRGB 56 for a light of full strength, face on).
    const Image plain = Render(pbr_fixtures::EmissiveCube(1), {"--no-environment-light"});
    const Image strong = Render(pbr_fixtures::EmissiveCube(2), {"--no-environment-light"});
    const int model = plain.CountPixels(IsModel);
    ASSERT_GT(model, 870 * 500 / 10);
    // Emissive (1, 0.4, 0) times the image's white and its grey (linear 0.22): orange of two levels.
    const auto orange = [](Rgb c) { return c.r > c.g + 30 && c.g > c.b + 20; };
    const int bright = plain.CountPixels([&](Rgb c) { return IsModel(c) && orange(c) && c.r > 200; });
    const int dim = plain.CountPixels([&](Rgb c) { return IsModel(c) && orange(c) && c.r > 90 && c.r < 190; });
    EXPECT_GT(bright, model / 4) << "the image's white squares";
    EXPECT_GT(dim, model / 4) << "its grey ones";
    // Strength 2 doubles it: brighter everywhere, the grey squares most.
    double sumPlain = 0, sumStrong = 0;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if (IsModel(plain.Pixel(x, y)))
                sumPlain += Luminance(plain.Pixel(x, y)), sumStrong += Luminance(strong.Pixel(x, y));
    EXPECT_GT(sumStrong / model, sumPlain / model + 12);
}

// The centres of the 4 x 4 squares of the front quad's image, row by row from the top left, in the
// picture (its model's box, which the front quad fills).
std::vector<std::array<int, 2>> CellCentres(const Image& picture) {
    const Rect box = ModelBox(picture);
    std::vector<std::array<int, 2>> centres;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            centres.push_back({box.x + box.width * (2 * column + 1) / 8, box.y + box.height * (2 * row + 1) / 8});
    return centres;
}

TEST(PbrPictureTest, ACutoutShowsWhatIsBehindItsHolesAndABlendMixesTheTwo) {
    const Image cutout = Render(pbr_fixtures::CutoutQuads());
    const Image blend = Render(pbr_fixtures::BlendQuads());
    const std::vector<std::array<int, 2>> cells = CellCentres(cutout);
    ASSERT_EQ(CellCentres(blend), cells) << "the same quads, framed alike";
    Rgb front, back;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("square " + std::to_string(i));
        const Rgb c = EncodedMean(cutout, cells[i][0], cells[i][1], 4);
        // Alpha 0.4 at the top left and every other square: below the cutoff, a hole that shows the
        // blue quad behind, none of the front's yellow. 0.6 elsewhere: the front's yellow whole, not
        // 60 % of it over the blue.
        if ((i / 4 + i % 4) % 2 == 0) {
            EXPECT_GT(c.b, c.r + 80) << c;
            EXPECT_LT(c.r, 0.3 * c.b) << c;
            back = c;
        } else {
            EXPECT_GT(c.r, c.b + 80) << c;
            EXPECT_LT(c.b, 0.35 * c.r) << c;
            front = c;
        }
    }
    // Half of each: between the two, in linear light or (as a framebuffer of encoded values blends)
    // in sRGB, each channel a good way from either end.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("square " + std::to_string(i));
        const Rgb c = EncodedMean(blend, cells[i][0], cells[i][1], 4);
        EXPECT_GT(c.r, back.r + 0.2 * (front.r - back.r)) << c;
        EXPECT_LT(c.r, back.r + 0.8 * (front.r - back.r)) << c;
        EXPECT_GT(c.b, front.b + 0.2 * (back.b - front.b)) << c;
        EXPECT_LT(c.b, front.b + 0.8 * (back.b - front.b)) << c;
    }
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(PbrPictureTest, MetallicRoughnessAndOcclusionImagesGiveEachCellItsMaterial) {
    // Beside squares all of one material or the other, framed and lit alike: where the occlusion image
    // is 1 a cell's middle is as the square of its column's material is there; where it is 0.2 it is
    // darker (glTF's occlusion takes from the environment's light, which the default picture has).
    // Blue for metallic and green for roughness the other way round would light the odd columns as
    // rough (0) metal (0.9), and neither square.
    const Image cells = Render(pbr_fixtures::MaterialCells());
    const Image metal = Render(pbr_fixtures::UniformCells(true)), rough = Render(pbr_fixtures::UniformCells(false));
    const std::vector<std::array<int, 2>> centres = CellCentres(cells);
    ASSERT_EQ(CellCentres(metal), centres);
    ASSERT_EQ(CellCentres(rough), centres);
    int apart = 0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int row = static_cast<int>(i) / 4, column = static_cast<int>(i) % 4;
        SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
        const auto [x, y] = centres[i];
        const Rgb c = EncodedMean(cells, x, y, 6);
        const Rgb same = EncodedMean(column % 2 == 0 ? metal : rough, x, y, 6);
        const Rgb other = EncodedMean(column % 2 == 0 ? rough : metal, x, y, 6);
        if (row % 2 == 1) {
            EXPECT_LE(Distance(c, same), 8) << c << " and " << same;
            apart += Distance(c, other);
        } else {
            EXPECT_LT(Luminance(c), 0.95 * Luminance(same)) << c << " and " << same;
        }
    }
    EXPECT_GT(apart / 8, 20) << "the smooth metal and the rough dielectric look apart";
}

TEST(PbrPictureTest, ABackFaceShowsLitWhereDoubleSidedAndNotOtherwise) {
    const Image picture = Render(pbr_fixtures::DoubleSided());
    // Three squares of 1 in 4 units across: their centres at 0.5, 2 and 3.5.
    const Rect box = ModelBox(picture);
    const auto centre = [&](double at) {
        return std::array<int, 2>{box.x + static_cast<int>(box.width * at / 4), box.y + box.height / 2};
    };
    const auto [leftX, leftY] = centre(0.5);
    const auto [middleX, middleY] = centre(2);
    const auto [rightX, rightY] = centre(3.5);
    EXPECT_NEAR(box.height * 4, box.width, 0.03 * box.width) << "the left and right squares' box";
    // The double-sided square from behind: its normal turned to the eye, lit as the square that faces
    // it is.
    const double back = Luminance(EncodedMean(picture, leftX, leftY, 6));
    const double facing = Luminance(EncodedMean(picture, rightX, rightY, 6));
    EXPECT_GT(facing, 100) << "lit";
    EXPECT_NEAR(back, facing, 0.1 * facing);
    // The single-sided one is not drawn from behind.
    EXPECT_EQ(picture.Pixel(middleX, middleY), Background);
    int drawn = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x + box.width * 3 / 8; x < box.x + box.width * 5 / 8; ++x)
            drawn += IsModel(picture.Pixel(x, y));
    EXPECT_EQ(drawn, 0) << "pixels of the single-sided square";
}

// The Khronos PBR Neutral tone mapping of a linear colour.
TLinearRgb Neutral(TLinearRgb c) {
    constexpr double StartCompression = 0.8 - 0.04, Desaturation = 0.15;
    const double x = std::min({c.R, c.G, c.B});
    const double offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    c.R -= offset, c.G -= offset, c.B -= offset;
    const double peak = std::max({c.R, c.G, c.B});
    if (peak < StartCompression) return c;
    const double d = 1 - StartCompression;
    const double newPeak = 1 - d * d / (peak + d - StartCompression);
    const double g = 1 - 1 / (Desaturation * (peak - newPeak) + 1);
    const auto channel = [&](double v) { return (1 - g) * v * newPeak / peak + g * newPeak; };
    return {channel(c.R), channel(c.G), channel(c.B)};
}

TEST(PbrPictureTest, LinearColoursAreLitInLinearLightAndEncodedForTheScreen) {
    const auto centreOf = [](const Image& picture) {
        const Rect box = ModelBox(picture);
        return EncodedMean(picture, box.x + box.width / 2, box.y + box.height / 2, 10);
    };
    // Linear grey 0.5, face on, under the default light: a face turned to the light reflects near 0.8
    // of it (sRGB 170); written without the encoding for the screen the same light would read 100 to
    // 120.
    const Rgb grey = centreOf(Render(pbr_fixtures::GreySquare()));
    EXPECT_GE(grey.r, 150) << grey;
    EXPECT_LE(grey.r, 190) << grey;
    EXPECT_NEAR(grey.g, grey.r, 3) << grey;
    EXPECT_NEAR(grey.b, grey.r, 3) << grey;

    // Orange of linear c = (0.9, 0.35, 0.05) lit as the grey is. By glTF's BRDF a rough dielectric face
    // on reflects k c of the light in each channel (its diffuse share, k the same for every colour) and
    // a little white s besides (its 4 % specular, which a roughness of 1 spreads wide: at most 6 % of
    // what the grey reflects, the environment's share included). The grey's linear value before the
    // tone curve is g = 0.5 k + s, so each channel of the orange lies between 2 g c (s = 0) and
    // 2 (g - s) c + s (s at its most), as the curve maps them; three levels more either way for the
    // bytes' rounding and the light's gradient across the 21 pixels measured.
    const auto expectOrange = [](Rgb orange, double g, const std::function<TLinearRgb(TLinearRgb)>& tone) {
        const auto lit = [&](double s) {
            const double k = 2 * (g - s);
            const auto& c = pbr_fixtures::OrangeColour;
            return tone({k * c[0] + s, k * c[1] + s, k * c[2] + s});
        };
        const TLinearRgb a = lit(0), b = lit(0.06 * g);
        const std::array<double, 3> from = {a.R, a.G, a.B}, to = {b.R, b.G, b.B};
        const std::array<int, 3> measured = {orange.r, orange.g, orange.b};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("channel " + std::to_string(i));
            EXPECT_GE(measured[i], Encoded(std::min(from[i], to[i])) - 3) << orange;
            EXPECT_LE(measured[i], Encoded(std::max(from[i], to[i])) + 3) << orange;
        }
    };
    {
        // Without a tone curve the picture is the light, encoded.
        SCOPED_TRACE("no tone mapping");
        const Rgb g = centreOf(Render(pbr_fixtures::GreySquare(), {"--tone-mapping=none"}));
        const Rgb orange = centreOf(Render(pbr_fixtures::OrangeSquare(), {"--tone-mapping=none"}));
        expectOrange(orange, Linear(g.r), [](TLinearRgb c) { return c; });
    }
    {
        // The default, Khronos PBR Neutral: the grey's light through the curve's inverse (a grey below
        // its compression loses 0.04), the orange's through the curve, which takes its offset from the
        // least channel, the orange's blue, not as for the grey.
        SCOPED_TRACE("PBR Neutral");
        const Rgb orange = centreOf(Render(pbr_fixtures::OrangeSquare()));
        expectOrange(orange, Linear(grey.r) + 0.04, Neutral);
    }
}

}  // namespace
}  // namespace kadrix::testing
