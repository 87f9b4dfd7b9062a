// The environment's maps from radiance images made here: the cube's directions as OpenGL's, the
// equirectangular image's as the header says; a constant environment constant through every level
// and its diffuse light; a single bright direction's diffuse light peaking there, of the height the
// harmonics' bands give; the energy of each level kept, a small bright light included; the lobes
// widening with roughness; the BRDF table against an integration of its own and known values.
#include "EnvironmentMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
using TVec = std::array<float, 3>;

// The direction of the middle of texel (u, v) of an equirectangular image, as EnvironmentMaps.h
// defines its columns and rows.
TVec EquirectDirection(double u, double v, int width, int height) {
    const double phi = (u / width - 0.5) * 2 * Pi, theta = v / height * Pi;
    return {static_cast<float>(std::sin(theta) * std::sin(phi)), static_cast<float>(std::cos(theta)),
            static_cast<float>(-std::sin(theta) * std::cos(phi))};
}

// An image of every texel's radiance as a function of its direction.
template <class Radiance>
TRadianceImage ImageOf(int width, int height, const Radiance& radiance) {
    TRadianceImage image;
    image.Width = width;
    image.Height = height;
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            const TVec c = radiance(EquirectDirection(u + 0.5, v + 0.5, width, height), u, v);
            image.Pixels.insert(image.Pixels.end(), c.begin(), c.end());
        }
    return image;
}

// The mean radiance of a cube level over the sphere, each texel weighted by its solid angle.
TVec MeanRadiance(const TCubeLevel& level) {
    double sum[3] = {}, weight = 0;
    const int n = level.Size;
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column) {
                const double sc = 2 * (column + 0.5) / n - 1, tc = 2 * (row + 0.5) / n - 1;
                const double w = 1 / std::pow(1 + sc * sc + tc * tc, 1.5);
                for (int c = 0; c < 3; ++c) sum[c] += w * level.Faces[face][(row * n + column) * 3 + c];
                weight += w;
            }
    return {static_cast<float>(sum[0] / weight), static_cast<float>(sum[1] / weight),
            static_cast<float>(sum[2] / weight)};
}

float Dot(const TVec& a, const TVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The diffuse light of the harmonics as EnvironmentMaps.h writes it out for the renderer's shader.
TVec ShaderDiffuse(const std::array<float, 27>& c, const TVec& n) {
    const float x = n[0], y = n[1], z = n[2];
    const float basis[9] = {0.282095f,
                            0.488603f * y,
                            0.488603f * z,
                            0.488603f * x,
                            1.092548f * x * y,
                            1.092548f * y * z,
                            0.315392f * (3 * z * z - 1),
                            1.092548f * x * z,
                            0.546274f * (x * x - y * y)};
    TVec out{};
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 3; ++k) out[k] += c[3 * i + k] * basis[i];
    const TVec library = DiffuseLight(c, n);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(library[k], out[k], 1e-5f * (1 + std::fabs(out[k])));
    return out;
}

TEST(EnvironmentMapsTest, CubeFacesAreOpenGLs) {
    // The first texel of each face (its row 0 = t near 0, column 0 = s near 0) points to the corner
    // of the signs OpenGL's table of cube faces gives.
    const TVec corners[6] = {{1, 1, 1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, -1}};
    const TVec centres[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const TVec corner = CubeTexelDirection(face, 64, 0, 0);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], corners[face][c] / std::sqrt(3.0f), 0.02f);
        // Between the middle four texels of a face of even size: its axis.
        const TVec a = CubeTexelDirection(face, 2, 0, 0), b = CubeTexelDirection(face, 2, 1, 1);
        const TVec middle{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(middle[c] / std::sqrt(Dot(middle, middle)), centres[face][c], 1e-5f);
    }
}

TEST(EnvironmentMapsTest, TheRadianceCubeHoldsEachDirectionsRadiance) {
    // Radiance that tells directions apart: every component of the direction, made positive.
    const auto radiance = [](const TVec& d, int, int) { return TVec{d[0] + 1, d[1] + 1, d[2] + 1}; };
    const TPrefilteredEnvironment environment = Prefilter(ImageOf(256, 128, radiance), 32, 1);
    ASSERT_EQ(environment.Specular.size(), 1u);
    const TCubeLevel& level = environment.Specular[0];
    ASSERT_EQ(level.Size, 32);
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < 32; row += 5)
            for (int column = 0; column < 32; column += 5) {
                const TVec d = CubeTexelDirection(face, 32, column, row);
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(level.Faces[face][(row * 32 + column) * 3 + c], d[c] + 1, 0.02f)
                        << face << " " << row << " " << column;
            }
    // Straight ahead is the middle column, up the top row.
    const TRadianceImage ahead = ImageOf(64, 32, [](const TVec&, int u, int) {
        return u == 31 || u == 32 ? TVec{1, 1, 1} : TVec{0, 0, 0};
    });
    const TCubeLevel cube = Prefilter(ahead, 16, 1).Specular[0];
    EXPECT_GT(cube.Faces[5][(8 * 16 + 8) * 3], 0.5f);  // -z
    EXPECT_EQ(cube.Faces[4][(8 * 16 + 8) * 3], 0.0f);  // +z
}

TEST(EnvironmentMapsTest, AConstantEnvironmentStaysConstant) {
    const TVec colour{0.5f, 1.0f, 2.0f};
    const TPrefilteredEnvironment environment =
        Prefilter(ImageOf(64, 32, [&](const TVec&, int, int) { return colour; }), 16, 5);
    ASSERT_EQ(environment.Specular.size(), 5u);
    for (std::size_t level = 0; level < environment.Specular.size(); ++level) {
        SCOPED_TRACE(level);
        const TCubeLevel& cube = environment.Specular[level];
        EXPECT_EQ(cube.Size, std::max(1, 16 >> level));
        for (const auto& face : cube.Faces) {
            ASSERT_EQ(face.size(), std::size_t{3} * cube.Size * cube.Size);
            for (std::size_t i = 0; i < face.size(); ++i) ASSERT_NEAR(face[i], colour[i % 3], 1e-4f);
        }
    }
    // A white surface under it, whichever way it faces, gives back that radiance; the harmonics of
    // bands 1 and 2 are empty.
    for (const TVec& n : {TVec{0, 1, 0}, TVec{0, -1, 0}, TVec{1, 0, 0}, TVec{0, 0, -1}, TVec{0.6f, 0, 0.8f}}) {
        const TVec light = DiffuseLight(environment.Diffuse, n);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(light[c], colour[c], 1e-3f * colour[c]);
    }
    for (int i = 3; i < 27; ++i) EXPECT_NEAR(environment.Diffuse[i], 0, 1e-3f * colour[i % 3]) << i;
}

TEST(EnvironmentMapsTest, ABrightDirectionsDiffuseLightPeaksThere) {
    // One texel of 1000 in a dark image, the rest zero, at each of a few places.
    const int w = 128, h = 64;
    const struct { int U, V; } places[] = {{64, 32}, {10, 20}, {100, 50}, {40, 3}};
    for (const auto& place : places) {
        SCOPED_TRACE(std::to_string(place.U) + ", " + std::to_string(place.V));
        const TRadianceImage image = ImageOf(w, h, [&](const TVec&, int u, int v) {
            return u == place.U && v == place.V ? TVec{1000, 500, 250} : TVec{0, 0, 0};
        });
        const TVec light = EquirectDirection(place.U + 0.5, place.V + 0.5, w, h);
        const double solidAngle = std::sin((place.V + 0.5) / h * Pi) * (2 * Pi / w) * (Pi / h);
        const std::array<float, 27> diffuse = Prefilter(image, 4, 1).Diffuse;
        // Of order 2, the cosine lobe's bands (1, 2/3, 1/4 of pi each, over pi) times each band's
        // 2l + 1 over 4 pi give at the light's own direction (1 + 2 + 1.25) / (4 pi) of its radiance
        // times its solid angle, and opposite it (1 - 2 + 1.25) / (4 pi).
        const TVec peak = ShaderDiffuse(diffuse, light);
        const TVec opposite = ShaderDiffuse(diffuse, {-light[0], -light[1], -light[2]});
        EXPECT_NEAR(peak[0], 4.25 / (4 * Pi) * 1000 * solidAngle, 0.01 * peak[0]);
        EXPECT_NEAR(peak[2], peak[0] / 4, 1e-3 * peak[0]);
        EXPECT_NEAR(opposite[0], 0.25 / (4 * Pi) * 1000 * solidAngle, 0.01 * peak[0]);
        // And nowhere else higher.
        for (int i = 0; i < 200; ++i) {
            const TVec d = EquirectDirection((i * 37) % w + 0.5, (i * 11) % h + 0.5, w, h);
            if (Dot(d, light) < 0.999f) {
                EXPECT_LT(ShaderDiffuse(diffuse, d)[0], peak[0]);
            }
        }
    }
}

TEST(EnvironmentMapsTest, EachLevelKeepsTheEnergy) {
    const struct {
        const char* Name;
        TRadianceImage Image;
    } cases[] = {
        {"studio", StudioEnvironment()},
        // A sun: 2 x 2 texels of 20000 over a dim sky, five tenths of the energy in a thousandth of the
        // sphere. Point samples of the finest level would hit it or miss it by turns.
        {"sun", ImageOf(256, 128,
                        [](const TVec&, int u, int v) {
                            return u / 2 == 40 && v / 2 == 20 ? TVec{20000, 20000, 20000} : TVec{0.5f, 0.6f, 1.0f};
                        })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPrefilteredEnvironment environment = Prefilter(c.Image, 64, 6);
        const TVec mean = MeanRadiance(environment.Specular[0]);
        for (std::size_t level = 1; level < environment.Specular.size(); ++level) {
            const TVec levelMean = MeanRadiance(environment.Specular[level]);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(levelMean[channel], mean[channel], 0.03 * mean[channel]) << level;
        }
    }
}

TEST(EnvironmentMapsTest, TheStudioIsNeutralAndOfAMeanOfOne) {
    const TRadianceImage studio = StudioEnvironment();
    ASSERT_EQ(studio.Width, 2 * studio.Height);
    double sum = 0, weight = 0, above = 0, below = 0;
    for (int v = 0; v < studio.Height; ++v)
        for (int u = 0; u < studio.Width; ++u) {
            const float* p = &studio.Pixels[(v * studio.Width + u) * 3];
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            const double w = std::sin((v + 0.5) / studio.Height * Pi);
            sum += w * p[0];
            weight += w;
            (v < studio.Height / 2 ? above : below) += w * p[0];
        }
    EXPECT_NEAR(sum / weight, 1.0, 0.01);
    EXPECT_GT(above, 3 * below);
    // The light on a white surface facing the viewer (+z), lit from the front, is neither dark nor
    // far from that facing up.
    const TPrefilteredEnvironment environment = Prefilter(studio, 16, 2);
    const float front = DiffuseLight(environment.Diffuse, {0, 0, 1})[0];
    const float up = DiffuseLight(environment.Diffuse, {0, 1, 0})[0];
    const float back = DiffuseLight(environment.Diffuse, {0, 0, -1})[0];
    EXPECT_GT(front, 0.8f);
    EXPECT_GT(front, back);
    EXPECT_LT(up / front, 2.0f);
}

TEST(EnvironmentMapsTest, LobesWidenWithRoughness) {
    // A bright disc of light straight ahead: the prefiltered radiance at its middle falls with
    // roughness, towards what it is 40 degrees off it.
    const TVec ahead{0, 0, -1};
    const TRadianceImage image = ImageOf(256, 128, [&](const TVec& d, int, int) {
        return Dot(d, ahead) > std::cos(0.1f) ? TVec{100, 100, 100} : TVec{0.1f, 0.1f, 0.1f};
    });
    const TPrefilteredEnvironment environment = Prefilter(image, 64, 6);
    const TVec off{std::sin(0.7f), 0, -std::cos(0.7f)};
    float lastMiddle = 1e30f, lastRatio = 1e30f;
    for (int level = 0; level < 6; ++level) {
        const float roughness = level / 5.0f;
        const float middle = SpecularLight(environment, ahead, roughness)[0];
        const float aside = SpecularLight(environment, off, roughness)[0];
        EXPECT_LT(middle, lastMiddle) << level;
        // The light spread ever wider: the middle ever less above what lies 40 degrees off it.
        EXPECT_LT(middle / aside, lastRatio) << level;
        lastMiddle = middle;
        lastRatio = middle / aside;
    }
    EXPECT_NEAR(SpecularLight(environment, ahead, 0)[0], 100, 1);
}

TEST(EnvironmentMapsTest, LobesAreGgxsOfAlphaRoughnessSquared) {
    // A small light straight ahead (1.5 degrees across): with n = v, the prefiltered radiance of a
    // texel at angle theta from it goes as D(n.h) n.l, h half-way between the texel's direction and
    // the light, n.h = cos(theta / 2), n.l = cos(theta); every texel of each level within the lobe
    // is that times one factor.
    const TVec light{0, 0, -1};
    const TRadianceImage image = ImageOf(512, 256, [&](const TVec& d, int, int) {
        return Dot(d, light) > std::cos(0.013f) ? TVec{1000, 1000, 1000} : TVec{0, 0, 0};
    });
    const TPrefilteredEnvironment environment = Prefilter(image, 128, 6);
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE(level);
        const double roughness = level / 5.0, alpha = roughness * roughness;
        const auto lobe = [&](double cosTheta) {
            const double nDotH = std::sqrt((1 + cosTheta) / 2), a2 = alpha * alpha;
            return a2 / (Pi * std::pow(nDotH * nDotH * (a2 - 1) + 1, 2)) * cosTheta;
        };
        const TCubeLevel& cube = environment.Specular[level];
        double lowest = 1e300, highest = 0;
        for (int face = 0; face < 6; ++face)
            for (int row = 0; row < cube.Size; ++row)
                for (int column = 0; column < cube.Size; ++column) {
                    const double c = Dot(CubeTexelDirection(face, cube.Size, column, row), light);
                    // Within the lobe: where it is at least a fifth of its peak.
                    if (c <= 0 || lobe(c) < 0.2 * lobe(1)) continue;
                    const double ratio = cube.Faces[face][(row * cube.Size + column) * 3] / lobe(c);
                    lowest = std::min(lowest, ratio);
                    highest = std::max(highest, ratio);
                }
        ASSERT_GT(lowest, 0);
        // (At 4096 samples a lobe 1.03, the light's own width; too few samples widen the lobe, and
        // alpha = roughness makes it 1.5 to 3.)
        EXPECT_LT(highest / lowest, 1.2);
    }
}

// The split sum's second factor by a quadrature of its own over the hemisphere of l (a midpoint
// rule in cos theta and phi), from the BRDF's definition: D, Smith's height-correlated G2 over
// 4 n.l n.v, and Schlick's weights 1 - (1 - v.h)^5 and (1 - v.h)^5.
std::array<double, 2> Quadrature(double nDotV, double alpha) {
    const double vx = std::sqrt(1 - nDotV * nDotV), vz = nDotV, a2 = alpha * alpha;
    const auto lambda = [&](double c) { return 0.5 * (std::sqrt(1 + a2 * (1 - c * c) / (c * c)) - 1); };
    const int steps = 800;
    double scale = 0, bias = 0;
    for (int i = 0; i < steps; ++i) {
        const double lz = (i + 0.5) / steps, ls = std::sqrt(1 - lz * lz);
        for (int j = 0; j < steps; ++j) {
            const double phi = (j + 0.5) / steps * 2 * Pi;
            const double lx = ls * std::cos(phi), ly = ls * std::sin(phi);
            double hx = lx + vx, hy = ly, hz = lz + vz;
            const double length = std::sqrt(hx * hx + hy * hy + hz * hz);
            hx /= length, hy /= length, hz /= length;
            const double d = a2 / (Pi * std::pow(hz * hz * (a2 - 1) + 1, 2));
            const double g = 1 / (1 + lambda(nDotV) + lambda(lz));
            const double vDotH = vx * hx + vz * hz;
            const double f = d * g / (4 * lz * nDotV) * lz * (1.0 / steps) * (2 * Pi / steps);
            const double fresnel = std::pow(1 - vDotH, 5);
            scale += (1 - fresnel) * f;
            bias += fresnel * f;
        }
    }
    return {scale, bias};
}

TEST(EnvironmentMapsTest, BrdfTableAgainstItsIntegral) {
    // The integration itself against the closed form at n.v = 1, alpha = 1: D = 1 / pi, G2 / (4 n.l)
    // = 1 / (2 (1 + n.l)), so the whole is 1 - ln 2.
    const std::array<double, 2> closed = Quadrature(1 - 1e-9, 1);
    ASSERT_NEAR(closed[0] + closed[1], 1 - std::log(2.0), 2e-3);

    const int size = 32;
    const std::vector<float> table = BrdfTable(size);
    ASSERT_EQ(table.size(), std::size_t{2} * size * size);
    const struct {
        int Column, Row;
    } texels[] = {{31, 31}, {0, 31}, {16, 16}, {4, 24}, {28, 8}, {8, 8}, {31, 20}, {1, 12}};
    for (const auto& t : texels) {
        SCOPED_TRACE(std::to_string(t.Column) + ", " + std::to_string(t.Row));
        const double nDotV = (t.Column + 0.5) / size, roughness = (t.Row + 0.5) / size;
        const std::array<double, 2> expected = Quadrature(nDotV, roughness * roughness);
        EXPECT_NEAR(table[(t.Row * size + t.Column) * 2], expected[0], 0.01);
        EXPECT_NEAR(table[(t.Row * size + t.Column) * 2 + 1], expected[1], 0.01);
    }
    // A smooth surface reflects all there is at every angle: scale and bias sum to one, the bias
    // being Schlick's weight of the view's own angle.
    for (int column = 0; column < size; ++column) {
        const double nDotV = (column + 0.5) / size;
        EXPECT_NEAR(table[column * 2] + table[column * 2 + 1], 1, 0.01) << column;
        EXPECT_NEAR(table[column * 2 + 1], std::pow(1 - nDotV, 5), 0.01) << column;
    }
    // At n.v = 1 and roughness 1, height-correlated Smith leaves about 1 - ln 2 (the last texel is of
    // alpha 0.97).
    EXPECT_NEAR(table[(31 * size + 31) * 2] + table[(31 * size + 31) * 2 + 1], 1 - std::log(2.0), 0.02);
}

}  // namespace
