// The cost of one frame of the demo's scene and of one left-drag mouse move (message to swapped
// frame), in an 870x500 window on the display.
#include "DemoScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One shown demo form for all the benchmarks, with its own spin stopped so that only the measured
// work draws.
BenchForm& Form() {
    static std::unique_ptr<BenchForm> form = [] {
        winsys::Connect();
        auto f = std::make_unique<BenchForm>();
        f->InertiaTimer->SetEnabled(false);
        f->Show();
        RunLoopFor(200);
        return f;
    }();
    return *form;
}

void BM_RenderFrame(benchmark::State& state) {
    BenchForm& form = Form();
    for (auto _ : state) form.RenderFrame();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LeftDragMove(benchmark::State& state) {
    BenchForm& form = Form();
    form.Send(winsys::WM_LBUTTONDOWN, winsys::MK_LBUTTON, winsys::MakePointLParam(400, 250));
    int step = 0;
    for (auto _ : state) {
        const int x = 300 + (step++ % 200);
        form.Send(winsys::WM_MOUSEMOVE, winsys::MK_LBUTTON, winsys::MakePointLParam(x, 250));
    }
    form.Send(winsys::WM_LBUTTONUP, 0, winsys::MakePointLParam(400, 250));
    form.InertiaTimer->SetEnabled(false);
}
BENCHMARK(BM_LeftDragMove)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
