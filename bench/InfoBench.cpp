// kadrix-view --info beside --output on the same model files: the time from the launch to the end of
// each (the figures as JSON; a 870x500 picture of the framed view), and how long the figures take
// for each second the picture takes. --info is to take at most half of --output's time on a large
// mesh, so that it runs over a folder of them.
//   kadrix_info_bench [runs] [--only TEXT]   (default 7 runs; the models whose label holds TEXT)
#include "ChildProcess.h"
#include "Median.h"
#include "TorusModels.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kadrix::testing;
using Clock = std::chrono::steady_clock;

// Milliseconds from the viewer's launch with arguments to its end, which must be a success.
double RunMs(const std::vector<std::string>& arguments) {
    const auto start = Clock::now();
    ChildProcess child(KADRIX_VIEW_PATH, arguments);
    const std::optional<ExitStatus> status = child.WaitForExit(std::chrono::minutes(2));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!status || *status != ExitStatus::Exited(0)) throw std::runtime_error("kadrix-view failed: " + child.Stderr());
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--only" && i + 1 < argc)
            only = argv[++i];
        else
            runs = std::atoi(argv[i]);
    }
    char pattern[] = "/tmp/kadrix-info-bench-XXXXXX";
    const std::string scratch = mkdtemp(pattern);
    struct Model {
        std::string Label, File;
        void (*Write)(const std::string&, int, int);
        int Around, Across;
    };
    const Model models[] = {
        {"torus 1M, binary PLY", scratch + "/torus-1m.ply", bench::WriteTorusPly, 1000, 500},
        {"torus 5M, binary PLY", scratch + "/torus-5m.ply", bench::WriteTorusPly, 2500, 1000},
        {"torus 1M, STL soup", scratch + "/torus-1m.stl", bench::WriteTorusStl, 1000, 500},
        {"torus 1M, OBJ", scratch + "/torus-1m.obj", bench::WriteTorusObj, 1000, 500},
        {"torus 1M, glTF (.glb)", scratch + "/torus-1m.glb", bench::WriteTorusGlb, 1000, 500},
        {"cloud 2.5M points, PLY", scratch + "/cloud-2.5m.ply", bench::WriteTorusCloud, 2500, 1000},
    };
    const std::string png = scratch + "/picture.png";
    std::printf("kadrix-view --info beside --output (870x500), %d runs each in turn per model, medians\n", runs);
    std::printf("%-26s %10s %12s %8s\n", "model", "info ms", "output ms", "ratio");
    for (const Model& model : models) {
        if (!only.empty() && model.Label.find(only) == std::string::npos) continue;
        model.Write(model.File, model.Around, model.Across);
        RunMs({"--info", model.File});  // warm-up: the file and the libraries into the page cache
        RunMs({"--size=870x500", "--output", png, model.File});
        std::vector<double> info, output, ratio;
        for (int run = 0; run < runs; ++run) {
            info.push_back(RunMs({"--info", model.File}));
            output.push_back(RunMs({"--size=870x500", "--output", png, model.File}));
            ratio.push_back(info.back() / output.back());
        }
        std::printf("%-26s %10.0f %12.0f %8.2f\n", model.Label.c_str(), Median(info), Median(output), Median(ratio));
        std::fflush(stdout);
        std::filesystem::remove(model.File);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
