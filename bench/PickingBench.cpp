// A pick on a large model: the ray against every one of five million triangles (a bumpy torus held as
// the viewer holds a model's part, in the unit sphere with 32-bit indices), on all processors.
#include "RayHits.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Mesh {
    std::vector<float> Positions;
    std::vector<std::uint32_t> Indices;
};

// 2 * n * n triangles.
Mesh Torus(int n) {
    Mesh mesh;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double u = 2 * pi * i / n, v = 2 * pi * j / n;
            const double r = 0.3 + 0.01 * std::sin(17 * u) * std::sin(13 * v);
            mesh.Positions.push_back(static_cast<float>((0.65 + r * std::cos(v)) * std::cos(u)));
            mesh.Positions.push_back(static_cast<float>((0.65 + r * std::cos(v)) * std::sin(u)));
            mesh.Positions.push_back(static_cast<float>(r * std::sin(v)));
        }
    const auto at = [n](int i, int j) { return static_cast<std::uint32_t>((i % n) * n + (j % n)); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            mesh.Indices.insert(mesh.Indices.end(),
                                {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return mesh;
}

void BM_PickFiveMillionTriangles(benchmark::State& state) {
    static const Mesh mesh = Torus(1582);  // 5,005,448 triangles
    const std::size_t triangles = mesh.Indices.size() / 3;
    int k = 0;
    for (auto _ : state) {
        // From the eye at z = 4 down onto the torus, a different point each time.
        const double x = 0.65 + 0.2 * std::sin(0.37 * k), y = 0.2 * std::cos(0.53 * k);
        ++k;
        const TRay ray{{0, 0, 4}, {x, y, -4}};
        benchmark::DoNotOptimize(
            NearestTriangleHit(ray, mesh.Positions.data(), mesh.Positions.size() / 3, mesh.Indices.data(), triangles));
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_PickFiveMillionTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
