// The environment's light at a launch: the studio made and prefiltered (paid at every launch with
// it), the BRDF table (at every launch), a 2048 x 1024 radiance image prefiltered (paid once a file,
// then read from the cache) and that cache read back.
#include "EnvironmentCache.h"
#include "EnvironmentSource.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// A sky of smooth gradients, a bright sun and a band of structure below the horizon.
TRadianceImage Sky(int width, int height) {
    TRadianceImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(std::size_t{3} * width * height);
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) {
            float* p = &image.Pixels[(std::size_t{static_cast<std::size_t>(v)} * width + u) * 3];
            const float up = 1 - 2.0f * v / height;
            const bool sun = std::abs(u - width / 3) < width / 512 + 1 && std::abs(v - height / 4) < height / 256 + 1;
            const float ground = up < 0 ? 0.2f + 0.1f * std::sin(u * 0.3f) * std::sin(v * 0.2f) : 0;
            p[0] = sun ? 50000 : up > 0 ? 0.4f + 0.6f * up : ground;
            p[1] = sun ? 48000 : up > 0 ? 0.6f + 0.6f * up : ground;
            p[2] = sun ? 45000 : up > 0 ? 1.0f + 0.8f * up : ground;
        }
    return image;
}

void Studio(benchmark::State& state) {
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(EnvironmentFor("", why));
}
BENCHMARK(Studio)->Unit(benchmark::kMillisecond)->UseRealTime();

void Table(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BrdfTable(static_cast<int>(state.range(0))));
}
BENCHMARK(Table)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargeFile(benchmark::State& state) {
    const TRadianceImage sky = Sky(2048, 1024);
    for (auto _ : state) benchmark::DoNotOptimize(Prefilter(sky, FileBaseSize, EnvironmentLevels));
}
BENCHMARK(LargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void FromTheCache(benchmark::State& state) {
    char folder[] = "/tmp/kadrix-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const TEnvironmentKey key{"/sky.hdr", 1, 2, FileBaseSize, EnvironmentLevels};
    const std::string file = EnvironmentCacheFile(folder, key);
    WriteCachedEnvironment(file, key, Prefilter(Sky(1024, 512), FileBaseSize, EnvironmentLevels));
    for (auto _ : state) benchmark::DoNotOptimize(ReadCachedEnvironment(file, key));
    std::filesystem::remove_all(folder);
}
BENCHMARK(FromTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
