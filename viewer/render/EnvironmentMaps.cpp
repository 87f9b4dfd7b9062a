// The environment's maps: the studio drawn in code, the cube of its radiance and its mip chain, the
// GGX prefiltering of each roughness by filtered importance sampling (Colbert & Krivanek: each sample
// reads the chain at the level of its own solid angle, so that a small bright light is spread over
// the lobe rather than hit or missed), the diffuse light's spherical harmonics (Ramamoorthi &
// Hanrahan), and the split sum's BRDF table (Karis), with Smith's height-correlated visibility.
#include "EnvironmentMaps.h"

#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float Pi = 3.14159265358979323846f;

using TVec = std::array<float, 3>;

TVec Normalised(TVec v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
        for (float& c : v) c /= length;
    return v;
}

float Dot(const TVec& a, const TVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TVec Cross(const TVec& a, const TVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The direction of a point (u, v) of an equirectangular image of width x height (u, v in texels).
TVec EquirectDirection(float u, float v, int width, int height) {
    const float phi = (u / width - 0.5f) * 2 * Pi, theta = v / height * Pi;
    const float s = std::sin(theta);
    return {s * std::sin(phi), std::cos(theta), -s * std::cos(phi)};
}

// The radiance of an equirectangular image in a direction, bilinear, wrapping about +y.
TVec SampleEquirect(const TRadianceImage& image, const TVec& d) {
    const float u = image.Width * (0.5f + std::atan2(d[0], -d[2]) / (2 * Pi)) - 0.5f;
    const float v = image.Height * std::acos(std::clamp(d[1], -1.0f, 1.0f)) / Pi - 0.5f;
    const float fu = std::floor(u), fv = std::floor(v);
    const float au = u - fu, av = v - fv;
    const int w = image.Width, h = image.Height;
    const auto wrap = [w](int x) { return ((x % w) + w) % w; };
    const int x0 = wrap(static_cast<int>(fu)), x1 = wrap(static_cast<int>(fu) + 1);
    const int y0 = std::clamp(static_cast<int>(fv), 0, h - 1), y1 = std::clamp(static_cast<int>(fv) + 1, 0, h - 1);
    const float* p = image.Pixels.data();
    TVec out{};
    for (int c = 0; c < 3; ++c) {
        const float top = p[(std::size_t{static_cast<std::size_t>(y0)} * w + x0) * 3 + c] * (1 - au) +
                          p[(std::size_t{static_cast<std::size_t>(y0)} * w + x1) * 3 + c] * au;
        const float bottom = p[(std::size_t{static_cast<std::size_t>(y1)} * w + x0) * 3 + c] * (1 - au) +
                             p[(std::size_t{static_cast<std::size_t>(y1)} * w + x1) * 3 + c] * au;
        out[c] = top * (1 - av) + bottom * av;
    }
    return out;
}

// The face of a cube a direction points into, and where in it (s, t from 0 to 1), as OpenGL picks them.
void CubeFaceCoordinates(const TVec& d, int& face, float& s, float& t) {
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = d[0] > 0 ? 0 : 1;
        ma = ax;
        sc = d[0] > 0 ? -d[2] : d[2];
        tc = -d[1];
    } else if (ay >= az) {
        face = d[1] > 0 ? 2 : 3;
        ma = ay;
        sc = d[0];
        tc = d[1] > 0 ? d[2] : -d[2];
    } else {
        face = d[2] > 0 ? 4 : 5;
        ma = az;
        sc = d[2] > 0 ? d[0] : -d[0];
        tc = -d[1];
    }
    ma = std::max(ma, 1e-30f);
    s = 0.5f * (sc / ma + 1);
    t = 0.5f * (tc / ma + 1);
}

// The direction of face coordinates (sc, tc from -1 to 1), not normalised.
TVec CubeFacePoint(int face, float sc, float tc) {
    switch (face) {
    case 0: return {1, -tc, -sc};
    case 1: return {-1, -tc, sc};
    case 2: return {sc, 1, tc};
    case 3: return {sc, -1, -tc};
    case 4: return {sc, -tc, 1};
    default: return {-sc, -tc, -1};
    }
}

// The texel (column x, row y) of a face, or, where that is past the face's edge, the texel of the
// face beyond that holds the same direction: filtering across the edges as a seamless cube map does,
// so that the coarse levels show no seams.
const float* Texel(const TCubeLevel& level, int face, int x, int y) {
    const int n = level.Size;
    if (x < 0 || y < 0 || x >= n || y >= n) {
        const TVec d = CubeFacePoint(face, 2 * (x + 0.5f) / n - 1, 2 * (y + 0.5f) / n - 1);
        float s, t;
        CubeFaceCoordinates(d, face, s, t);
        x = std::clamp(static_cast<int>(s * n), 0, n - 1);
        y = std::clamp(static_cast<int>(t * n), 0, n - 1);
    }
    return &level.Faces[face][(std::size_t{static_cast<std::size_t>(y)} * n + x) * 3];
}

// A cube level's radiance at a face's point, bilinear.
TVec SampleFace(const TCubeLevel& level, int face, float s, float t) {
    const int n = level.Size;
    const float x = s * n - 0.5f, y = t * n - 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    const float ax = x - fx, ay = y - fy;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float* p00 = Texel(level, face, x0, y0);
    const float* p10 = Texel(level, face, x0 + 1, y0);
    const float* p01 = Texel(level, face, x0, y0 + 1);
    const float* p11 = Texel(level, face, x0 + 1, y0 + 1);
    TVec out{};
    for (int c = 0; c < 3; ++c) {
        const float top = p00[c] + (p10[c] - p00[c]) * ax, bottom = p01[c] + (p11[c] - p01[c]) * ax;
        out[c] = top + (bottom - top) * ay;
    }
    return out;
}

// A mip chain's radiance in a direction at a level of detail (0 the finest), trilinear.
template <class Level>
TVec SampleChain(const std::vector<Level>& chain, const TVec& d, float lod) {
    int face;
    float s, t;
    CubeFaceCoordinates(d, face, s, t);
    lod = std::clamp(lod, 0.0f, static_cast<float>(chain.size() - 1));
    const int fine = static_cast<int>(lod), coarse = std::min(fine + 1, static_cast<int>(chain.size()) - 1);
    const float a = lod - fine;
    const TVec f = SampleFace(chain[fine], face, s, t);
    if (a == 0 || coarse == fine) return f;
    const TVec g = SampleFace(chain[coarse], face, s, t);
    return {f[0] + (g[0] - f[0]) * a, f[1] + (g[1] - f[1]) * a, f[2] + (g[2] - f[2]) * a};
}

// A cube level with a border of one texel about each face, taken from the faces beyond: bilinear
// reads anywhere on a face then need no test of its edges (the prefiltering's many reads).
struct TBorderedLevel {
    int Size = 0;
    std::array<std::vector<float>, 6> Faces;  // (Size + 2) x (Size + 2) texels each
};

TBorderedLevel Bordered(const TCubeLevel& level) {
    TBorderedLevel bordered;
    const int n = level.Size, m = n + 2;
    bordered.Size = n;
    for (int face = 0; face < 6; ++face) {
        bordered.Faces[face].resize(std::size_t{3} * m * m);
        for (int y = -1; y <= n; ++y)
            for (int x = -1; x <= n; ++x) {
                const float* p = Texel(level, face, x, y);
                std::copy(p, p + 3, &bordered.Faces[face][((y + 1) * m + x + 1) * 3]);
            }
    }
    return bordered;
}

TVec SampleFace(const TBorderedLevel& level, int face, float s, float t) {
    const int n = level.Size, m = n + 2;
    // From -0.5 to n - 0.5 on the face, so the texel below is of -1 to n - 1: 0 to n of the border's.
    const float x = s * n + 0.5f, y = t * n + 0.5f;
    const int x0 = std::clamp(static_cast<int>(x), 0, n), y0 = std::clamp(static_cast<int>(y), 0, n);
    const float ax = x - x0, ay = y - y0;
    const float* p00 = &level.Faces[face][(y0 * m + x0) * 3];
    const float* p01 = p00 + m * 3;
    TVec out;
    for (int c = 0; c < 3; ++c) {
        const float top = p00[c] + (p00[c + 3] - p00[c]) * ax, bottom = p01[c] + (p01[c + 3] - p01[c]) * ax;
        out[c] = top + (bottom - top) * ay;
    }
    return out;
}

// Calls work(face, row) for every row of the six faces, on the machine's processors.
template <class Work>
void ForEachFaceRow(int size, const Work& work) {
    const std::size_t rows = std::size_t{6} * size;
    ParallelFor(rows, std::min<std::size_t>(rows, 4 * PieceCount(rows, 1)),
                [&](std::size_t, std::size_t first, std::size_t end) {
                    for (std::size_t r = first; r < end; ++r)
                        work(static_cast<int>(r / size), static_cast<int>(r % size));
                });
}

TCubeLevel EmptyLevel(int size) {
    TCubeLevel level;
    level.Size = size;
    for (auto& face : level.Faces) face.assign(std::size_t{3} * size * size, 0.0f);
    return level;
}

// The equirectangular radiance resampled into a cube of size texels, each texel the mean of a few
// samples over it so that an image finer than the cube is averaged rather than picked from.
TCubeLevel CubeOfEquirect(const TRadianceImage& radiance, int size) {
    TCubeLevel level = EmptyLevel(size);
    // A face's texel spans about Width / (4 size) of the image's columns at the horizon: one bilinear
    // sample where that is a column or less, else as many a side as it spans (up to 8).
    const int samples = std::clamp(static_cast<int>(std::ceil(radiance.Width / (4.0 * size))), 1, 8);
    ForEachFaceRow(size, [&](int face, int row) {
        for (int column = 0; column < size; ++column) {
            TVec sum{};
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const float sc = 2 * (column + (i + 0.5f) / samples) / size - 1;
                    const float tc = 2 * (row + (j + 0.5f) / samples) / size - 1;
                    const TVec c = SampleEquirect(radiance, Normalised(CubeFacePoint(face, sc, tc)));
                    for (int k = 0; k < 3; ++k) sum[k] += c[k];
                }
            float* out = &level.Faces[face][(std::size_t{static_cast<std::size_t>(row)} * size + column) * 3];
            for (int k = 0; k < 3; ++k) out[k] = sum[k] / (samples * samples);
        }
    });
    return level;
}

// The next level of a mip chain, half the size: each texel the mean of the radiance of the texels
// below it weighted by their solid angles (a face's corner texels are a fifth of its middle ones'),
// so that a light keeps its energy at every level wherever on a face it is.
TCubeLevel HalfLevel(const TCubeLevel& fine) {
    const int n = fine.Size, m = std::max(1, n / 2);
    TCubeLevel level = EmptyLevel(m);
    // A texel's solid angle, to within a constant factor: 1 / (1 + sc^2 + tc^2)^(3/2).
    std::vector<float> along(n);
    for (int i = 0; i < n; ++i) {
        const float c = 2 * (i + 0.5f) / n - 1;
        along[i] = c * c;
    }
    for (int face = 0; face < 6; ++face) {
        const float* p = fine.Faces[face].data();
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x) {
                double sum[3] = {}, total = 0;
                for (int fy = y * n / m; fy < (y + 1) * n / m; ++fy)
                    for (int fx = x * n / m; fx < (x + 1) * n / m; ++fx) {
                        const float w = 1 / std::pow(1 + along[fx] + along[fy], 1.5f);
                        for (int c = 0; c < 3; ++c) sum[c] += w * p[(fy * n + fx) * 3 + c];
                        total += w;
                    }
                for (int c = 0; c < 3; ++c) level.Faces[face][(y * m + x) * 3 + c] = static_cast<float>(sum[c] / total);
            }
    }
    return level;
}

float RadicalInverse(std::uint32_t bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

// The half vector of sample i of count, importance sampled for GGX of alpha (alpha = roughness^2),
// about +z: its cosine to +z and its angle about it.
void GgxHalfVector(std::uint32_t i, std::uint32_t count, float alpha, float& cosTheta, float& phi) {
    const float u1 = (i + 0.5f) / count, u2 = RadicalInverse(i);
    phi = 2 * Pi * u1;
    const float a2 = alpha * alpha;
    cosTheta = std::sqrt((1 - u2) / (1 + (a2 - 1) * u2));
}

float GgxDistribution(float nDotH, float alpha) {
    const float a2 = alpha * alpha, d = nDotH * nDotH * (a2 - 1) + 1;
    return a2 / (Pi * d * d);
}

// Smith's Lambda of GGX for a direction of cosine c to the normal.
float SmithLambda(float c, float alpha) {
    const float c2 = std::max(c * c, 1e-12f);
    return 0.5f * (std::sqrt(1 + alpha * alpha * (1 - c2) / c2) - 1);
}

// Half vectors sampled from GGX's normals visible from v (Heitz 2018), each of a point of the unit
// disc: far fewer samples are wasted below the horizon at grazing views than when sampling D n.h.
class TVisibleNormals {
public:
    TVisibleNormals(const TVec& v, float alpha) : alpha_(alpha) {
        // The view in the frame where the distribution is the hemisphere's, and a frame about it.
        vh_ = Normalised({alpha * v[0], alpha * v[1], v[2]});
        const float length = std::sqrt(vh_[0] * vh_[0] + vh_[1] * vh_[1]);
        t1_ = length > 0 ? TVec{-vh_[1] / length, vh_[0] / length, 0} : TVec{1, 0, 0};
        t2_ = Cross(vh_, t1_);
        s_ = 0.5f * (1 + vh_[2]);
    }

    TVec operator()(float p1, float q2) const {
        // The disc's lower half squeezed onto the part of the hemisphere that v sees.
        const float p2 = (1 - s_) * std::sqrt(std::max(0.0f, 1 - p1 * p1)) + s_ * q2;
        const float p3 = std::sqrt(std::max(0.0f, 1 - p1 * p1 - p2 * p2));
        const TVec nh{p1 * t1_[0] + p2 * t2_[0] + p3 * vh_[0], p1 * t1_[1] + p2 * t2_[1] + p3 * vh_[1],
                      p1 * t1_[2] + p2 * t2_[2] + p3 * vh_[2]};
        return Normalised({alpha_ * nh[0], alpha_ * nh[1], std::max(0.0f, nh[2])});
    }

private:
    float alpha_, s_;
    TVec vh_, t1_, t2_;
};

// A sample of a prefiltering lobe about +z: the light's direction, its weight (n.l) and the level of
// the mip chain whose texels are of its solid angle.
struct TLobeSample {
    TVec L;
    float Weight, Lod;
};

// The samples of the GGX lobe of roughness about the normal, with view = normal (the split sum's
// assumption), for a chain whose finest level is of baseSize texels a side.
std::vector<TLobeSample> LobeSamples(float roughness, int count, int baseSize) {
    const float alpha = roughness * roughness;
    const float texelSolidAngle = 4 * Pi / (6.0f * baseSize * baseSize);
    std::vector<TLobeSample> samples;
    for (int i = 0; i < count; ++i) {
        float cosTheta, phi;
        GgxHalfVector(i, count, alpha, cosTheta, phi);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const TVec h{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        // l = reflect(-v, h) with v = n = +z.
        const TVec l{2 * cosTheta * h[0], 2 * cosTheta * h[1], 2 * cosTheta * h[2] - 1};
        if (l[2] <= 0) continue;
        // The density of l: D(h) n.h / (4 v.h), and n.h = v.h here.
        const float pdf = GgxDistribution(cosTheta, alpha) / 4;
        const float sampleSolidAngle = 1 / (count * std::max(pdf, 1e-30f));
        const float lod = alpha == 0 ? 0 : 0.5f * std::log2(sampleSolidAngle / texelSolidAngle) + 1;
        samples.push_back({l, l[2], std::max(lod, 0.0f)});
    }
    return samples;
}

// How many samples a lobe takes. Each reads the mip chain at the level of its own solid angle, so that
// few samples blur a little more rather than show the lights as several copies; but the samples of
// a wide lobe's tails are of large solid angles, and too few of them widen the lobe (at 64 a lobe's
// radiance at a fifth of its peak was 40% above GGX's, at 128 to 256 as here within 10%). The
// narrow lobes of low roughness, most of the texels at the larger levels, need no more than 32.
int LobeSampleCount(float roughness) { return roughness < 0.3f ? 32 : roughness < 0.7f ? 128 : 256; }

// A level of the radiance prefiltered for a lobe: each texel the weighted mean of the lobe's samples
// about its direction.
TCubeLevel PrefilteredLevel(const std::vector<TBorderedLevel>& chain, int size,
                            const std::vector<TLobeSample>& samples) {
    TCubeLevel level = EmptyLevel(size);
    float totalWeight = 0;
    for (const TLobeSample& sample : samples) totalWeight += sample.Weight;
    ForEachFaceRow(size, [&](int face, int row) {
        for (int column = 0; column < size; ++column) {
            const TVec n = CubeTexelDirection(face, size, column, row);
            const TVec up = std::fabs(n[1]) < 0.999f ? TVec{0, 1, 0} : TVec{1, 0, 0};
            const TVec tx = Normalised(Cross(up, n)), ty = Cross(n, tx);
            TVec sum{};
            for (const TLobeSample& sample : samples) {
                const TVec& l = sample.L;
                const TVec d{tx[0] * l[0] + ty[0] * l[1] + n[0] * l[2], tx[1] * l[0] + ty[1] * l[1] + n[1] * l[2],
                             tx[2] * l[0] + ty[2] * l[1] + n[2] * l[2]};
                const TVec c = SampleChain(chain, d, sample.Lod);
                for (int k = 0; k < 3; ++k) sum[k] += c[k] * sample.Weight;
            }
            float* out = &level.Faces[face][(std::size_t{static_cast<std::size_t>(row)} * size + column) * 3];
            for (int k = 0; k < 3; ++k) out[k] = totalWeight > 0 ? sum[k] / totalWeight : 0;
        }
    });
    return level;
}

// The real spherical harmonics of bands 0 to 2 in a direction, in Diffuse's order.
std::array<float, 9> ShBasis(const TVec& d) {
    const float x = d[0], y = d[1], z = d[2];
    return {0.282095f,
            0.488603f * y,
            0.488603f * z,
            0.488603f * x,
            1.092548f * x * y,
            1.092548f * y * z,
            0.315392f * (3 * z * z - 1),
            1.092548f * x * z,
            0.546274f * (x * x - y * y)};
}

// The diffuse light of the radiance: its projection on the harmonics, each band times the cosine
// lobe's (pi, 2 pi / 3, pi / 4) and divided by pi.
std::array<float, 27> DiffuseHarmonics(const TRadianceImage& radiance) {
    const int w = radiance.Width, h = radiance.Height;
    std::vector<float> sinPhi(w), cosPhi(w);
    for (int u = 0; u < w; ++u) {
        const float phi = ((u + 0.5f) / w - 0.5f) * 2 * Pi;
        sinPhi[u] = std::sin(phi);
        cosPhi[u] = std::cos(phi);
    }
    const std::size_t pieces = PieceCount(h, 8);
    std::vector<std::array<double, 27>> sums(pieces, std::array<double, 27>{});
    ParallelFor(h, pieces, [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::array<double, 27>& total = sums[piece];
        for (std::size_t v = first; v < end; ++v) {
            const float theta = (v + 0.5f) / h * Pi, s = std::sin(theta), y = std::cos(theta);
            // The solid angle of a texel of this row.
            const float weight = s * (2 * Pi / w) * (Pi / h);
            std::array<float, 27> row{};
            const float* p = &radiance.Pixels[v * w * 3];
            for (int u = 0; u < w; ++u) {
                const std::array<float, 9> basis = ShBasis({s * sinPhi[u], y, -s * cosPhi[u]});
                for (int i = 0; i < 9; ++i)
                    for (int c = 0; c < 3; ++c) row[3 * i + c] += basis[i] * p[u * 3 + c];
            }
            for (int i = 0; i < 27; ++i) total[i] += double{row[i]} * weight;
        }
    });
    std::array<float, 27> diffuse{};
    const float band[9] = {1, 2.0f / 3, 2.0f / 3, 2.0f / 3, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    for (int i = 0; i < 27; ++i) {
        double sum = 0;
        for (const auto& piece : sums) sum += piece[i];
        diffuse[i] = static_cast<float>(sum) * band[i / 3];
    }
    return diffuse;
}

// The studio's lights and surround ------------------------------------------------------------------

// A rectangular light seen from the model: its centre's direction, the half extents along two axes
// (tangents of the angles), the width of its soft edge, and its radiance.
struct TSoftbox {
    TVec Centre, AxisA, AxisB;
    float HalfA, HalfB, Edge, Radiance;
};

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float SoftboxRadiance(const TSoftbox& box, const TVec& d) {
    const float c = Dot(d, box.Centre);
    if (c <= 0.05f) return 0;
    // Where d meets the light's plane, one unit from the model.
    const float a = Dot(d, box.AxisA) / c, b = Dot(d, box.AxisB) / c;
    const float inA = 1 - SmoothStep(box.HalfA - box.Edge, box.HalfA + box.Edge, std::fabs(a));
    const float inB = 1 - SmoothStep(box.HalfB - box.Edge, box.HalfB + box.Edge, std::fabs(b));
    // A softbox's diffuser is brighter at its middle than at its rim.
    const float falloff =
        1 - 0.35f * std::min(1.0f, (a * a) / (box.HalfA * box.HalfA) * 0.5f + (b * b) / (box.HalfB * box.HalfB) * 0.5f);
    return box.Radiance * inA * inB * falloff;
}

TSoftbox Softbox(float azimuthDegrees, float elevationDegrees, float halfWidth, float halfHeight, float edge,
                 float radiance) {
    // Azimuth about +y from straight ahead of the model towards the viewer (+z), positive towards +x.
    const float az = azimuthDegrees * Pi / 180, el = elevationDegrees * Pi / 180;
    const TVec centre{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
    const TVec up = std::fabs(centre[1]) < 0.99f ? TVec{0, 1, 0} : TVec{0, 0, -1};
    const TVec a = Normalised(Cross(up, centre)), b = Cross(centre, a);
    return {centre, a, b, halfWidth, halfHeight, edge, radiance};
}

// The studio's radiance in a direction, before it is scaled to a mean of one.
float StudioRadiance(const TVec& d, const TSoftbox* boxes, int count) {
    const float y = d[1];
    // The surround: a grey cyclorama, lighter towards the top, darker below the horizon, and a dim floor.
    float surround;
    if (y >= 0)
        surround = 0.32f + 0.28f * std::pow(y, 0.7f);
    else
        surround = 0.08f + 0.24f * SmoothStep(-0.25f, 0.0f, y);
    float light = 0;
    for (int i = 0; i < count; ++i) light += SoftboxRadiance(boxes[i], d);
    return surround + light;
}

}  // namespace

std::array<float, 3> CubeTexelDirection(int face, int size, int column, int row) {
    return Normalised(CubeFacePoint(face, 2 * (column + 0.5f) / size - 1, 2 * (row + 0.5f) / size - 1));
}

std::array<float, 3> DiffuseLight(const std::array<float, 27>& diffuse, const std::array<float, 3>& n) {
    const std::array<float, 9> basis = ShBasis(n);
    std::array<float, 3> out{};
    for (int i = 0; i < 9; ++i)
        for (int c = 0; c < 3; ++c) out[c] += diffuse[3 * i + c] * basis[i];
    return out;
}

TRadianceImage StudioEnvironment() {
    const TSoftbox boxes[] = {
        // The key: a large softbox overhead, tilted a little towards the viewer.
        Softbox(0, 62, 0.55f, 0.32f, 0.08f, 9.0f),
        // Two tall strips at the sides, a little in front, the left brighter.
        Softbox(-75, 12, 0.12f, 0.85f, 0.04f, 6.0f),
        Softbox(80, 12, 0.10f, 0.85f, 0.04f, 3.5f),
    };
    TRadianceImage image;
    image.Width = 256;
    image.Height = 128;
    image.Pixels.assign(std::size_t{3} * image.Width * image.Height, 0.0f);
    // Each texel the mean of a few samples, so that the lights' edges are smooth at the image's size.
    constexpr int samples = 2;
    ParallelFor(image.Height, PieceCount(image.Height, 1), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t v = first; v < end; ++v)
            for (int u = 0; u < image.Width; ++u) {
                float sum = 0;
                for (int j = 0; j < samples; ++j)
                    for (int i = 0; i < samples; ++i)
                        sum += StudioRadiance(EquirectDirection(u + (i + 0.5f) / samples, v + (j + 0.5f) / samples,
                                                                image.Width, image.Height),
                                              boxes, std::size(boxes));
                float* p = &image.Pixels[(v * image.Width + u) * 3];
                p[0] = p[1] = p[2] = sum / (samples * samples);
            }
    });
    double total = 0, solidAngle = 0;
    for (int v = 0; v < image.Height; ++v) {
        const double weight = std::sin((v + 0.5) / image.Height * Pi);
        for (int u = 0; u < image.Width; ++u)
            total += image.Pixels[(std::size_t{static_cast<std::size_t>(v)} * image.Width + u) * 3] * weight;
        solidAngle += weight * image.Width;
    }
    // Scaled to a mean radiance of one over the sphere.
    const float scale = static_cast<float>(solidAngle / total);
    for (float& p : image.Pixels) p *= scale;
    return image;
}

TPrefilteredEnvironment Prefilter(const TRadianceImage& radiance, int baseSize, int levels) {
    TPrefilteredEnvironment environment;
    if (radiance.Width <= 0 || radiance.Height <= 0 ||
        radiance.Pixels.size() != std::size_t{3} * radiance.Width * radiance.Height || baseSize <= 0 || levels <= 0)
        return environment;
    // The radiance's cube and its mip chain down to one texel, for the samples of wide lobes to read.
    std::vector<TCubeLevel> chain;
    chain.push_back(CubeOfEquirect(radiance, baseSize));
    while (chain.back().Size > 1) chain.push_back(HalfLevel(chain.back()));
    std::vector<TBorderedLevel> bordered;
    for (const TCubeLevel& level : chain) bordered.push_back(Bordered(level));
    environment.Specular.push_back(chain.front());
    for (int i = 1; i < levels; ++i) {
        const float roughness = levels > 1 ? static_cast<float>(i) / (levels - 1) : 0.0f;
        const int size = std::max(1, baseSize >> i);
        environment.Specular.push_back(
            PrefilteredLevel(bordered, size, LobeSamples(roughness, LobeSampleCount(roughness), baseSize)));
    }
    environment.Diffuse = DiffuseHarmonics(radiance);
    return environment;
}

std::vector<float> BrdfTable(int size) {
    if (size <= 0) return {};
    std::vector<float> table(std::size_t{2} * size * size);
    // Against a million samples a texel, 128 are within 0.007 everywhere (the most at grazing views).
    constexpr int count = 128;
    // Hammersley's points mapped onto the unit disc, the same for every texel.
    std::vector<std::array<float, 2>> disc(count);
    for (int i = 0; i < count; ++i) {
        const float r = std::sqrt((i + 0.5f) / count), phi = 2 * Pi * RadicalInverse(i);
        disc[i] = {r * std::cos(phi), r * std::sin(phi)};
    }
    ParallelFor(size, PieceCount(size, 1), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t row = first; row < end; ++row) {
            const float roughness = (row + 0.5f) / size, alpha = roughness * roughness;
            for (int column = 0; column < size; ++column) {
                const float nDotV = (column + 0.5f) / size;
                const TVec v{std::sqrt(1 - nDotV * nDotV), 0, nDotV};
                const float lambdaV = SmithLambda(nDotV, alpha);
                const TVisibleNormals visibleNormal(v, alpha);
                double scale = 0, bias = 0;
                for (int i = 0; i < count; ++i) {
                    const TVec h = visibleNormal(disc[i][0], disc[i][1]);
                    const float vDotH = Dot(v, h);
                    const float nDotL = 2 * vDotH * h[2] - v[2];
                    if (nDotL <= 0 || vDotH <= 0) continue;
                    // f n.l / pdf with the pdf of l that of the visible normals over 4 v.h: all but
                    // Fresnel cancels to G2(l, v) / G1(v), height-correlated.
                    const float g = (1 + lambdaV) / (1 + lambdaV + SmithLambda(nDotL, alpha));
                    const float m = 1 - vDotH, m2 = m * m, fresnel = m2 * m2 * m;
                    scale += (1 - fresnel) * g;
                    bias += fresnel * g;
                }
                table[(row * size + column) * 2] = static_cast<float>(scale / count);
                table[(row * size + column) * 2 + 1] = static_cast<float>(bias / count);
            }
        }
    });
    return table;
}

std::array<float, 3> SpecularLight(const TPrefilteredEnvironment& environment, const std::array<float, 3>& direction,
                                   float roughness) {
    if (environment.Specular.empty()) return {};
    const int levels = static_cast<int>(environment.Specular.size());
    return SampleChain(environment.Specular, Normalised(direction), std::clamp(roughness, 0.0f, 1.0f) * (levels - 1));
}
