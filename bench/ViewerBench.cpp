// kadrix-view beside f3d on the same model files, in turn, in one Xvfb and at the same window size
// (870x500): the time from the launch until the window shows the model, the peak resident memory of
// all the viewer's processes, the CPU time per frame while a left drag turns the view, and the frames
// per second of kadrix-view --spin on the large meshes.
//   kadrix_viewer_bench [runs] [--only TEXT] [--no-spin]   (default 5 runs; the models whose label holds TEXT)
//   kadrix_viewer_bench --models DIR                        (writes the models into DIR and stops)
// The models: PLY/Wuson.ply and glTF2/BoxTextured-glTF of assimp's test models, and a bumpy torus it
// writes itself: 1, 5 and 10 million triangles as binary PLY, a million as a binary STL soup with zero
// normals, as OBJ and as binary glTF, and 2.5 million points as a PLY point cloud.
#include "Capture.h"
#include "ChildProcess.h"
#include "Input.h"
#include "Median.h"
#include "ProcessorTime.h"
#include "TorusModels.h"
#include "XProbe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kadrix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Viewer {
    std::string Name;
    std::vector<std::string> Arguments;  // before the file
    std::string Program;
    bool FoundByTitle;  // f3d's window names no process: it is found by its title
    std::string Title;
};

// Kilobytes the process and the children it has now hold: their resident private and file-backed
// memory, and the memory files (memfd) they keep open, once each, whether mapped or not, as a
// model handed over between processes lives in one (shared memory mapped is counted there alone).
long TreeKilobytes(pid_t pid) {
    long total = 0;
    std::set<ino_t> memoryFiles;
    std::vector<pid_t> pending{pid};
    while (!pending.empty()) {
        const pid_t next = pending.back();
        pending.pop_back();
        const std::string proc = "/proc/" + std::to_string(next);
        std::ifstream status(proc + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("RssAnon:", 0) == 0 || line.rfind("RssFile:", 0) == 0) total += std::atol(line.c_str() + 8);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            struct stat file;
            if (target.rfind("/memfd:", 0) == 0 && stat(entry.path().c_str(), &file) == 0 &&
                memoryFiles.insert(file.st_ino).second)
                total += static_cast<long>(file.st_blocks / 2);
        }
        std::ifstream children(proc + "/task/" + std::to_string(next) + "/children");
        for (pid_t child; children >> child;) pending.push_back(child);
    }
    return total;
}

// Whether the middle of the window differs from its corner: the model is on screen.
bool ShowsModel(const XProbe& probe, WindowId window) {
    const Rect client = probe.ClientGeometry(window);
    const Image picture = CaptureWindow(probe, window);
    if (picture.Width() < 10 || picture.Height() < 10) return false;
    const Rgb background = picture.Pixel(2, 2);
    int count = 0;
    for (int y = client.height / 4; y < client.height * 3 / 4; y += 4)
        for (int x = client.width / 4; x < client.width * 3 / 4; x += 4) {
            const Rgb c = picture.Pixel(x, y);
            count += std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 30;
        }
    return count > 50;
}

struct Run {
    double LaunchMs = 0;
    double PeakMb = 0;
    double CpuMsPerFrame = 0;
};

// One launch: until the model shows, then (with frames > 0) that many drag steps, 100 ms apart.
Run Launch(const XProbe& probe, const Viewer& viewer, const std::string& file, int frames) {
    std::vector<std::string> arguments = viewer.Arguments;
    arguments.push_back(file);
    const auto start = Clock::now();
    ChildProcess child(viewer.Program, arguments);
    std::optional<WindowId> window;
    long peak = 0;
    for (;;) {
        if (Clock::now() - start > 60s) throw std::runtime_error(viewer.Name + " showed no model within a minute");
        peak = std::max(peak, TreeKilobytes(child.Pid()));
        try {
            if (!window)
                window = viewer.FoundByTitle ? probe.FindWindow({.pid = std::nullopt, .title = viewer.Title})
                                             : probe.FindWindow({.pid = child.Pid(), .title = std::nullopt});
            if (window && ShowsModel(probe, *window)) break;
        } catch (const std::runtime_error&) {
            // not viewable yet
        }
        std::this_thread::sleep_for(1ms);
    }
    Run run;
    run.LaunchMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (int i = 0; i < 30; ++i) {  // the rest of the start-up's memory
        peak = std::max(peak, TreeKilobytes(child.Pid()));
        std::this_thread::sleep_for(10ms);
    }
    if (frames > 0) {
        Input input(probe);
        // What the process uses doing nothing, to take off what the frames use.
        const double idleStart = ProcessorSeconds(child.Pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * frames));
        const double idle = ProcessorSeconds(child.Pid()) - idleStart;
        input.MovePointer(*window, {200, 250});
        input.PressButton(1);
        const double before = ProcessorSeconds(child.Pid());
        for (int i = 1; i <= frames; ++i) {
            input.MovePointer(*window, {200 + 12 * i, 250});
            std::this_thread::sleep_for(100ms);
        }
        run.CpuMsPerFrame = (ProcessorSeconds(child.Pid()) - before - idle) * 1000 / frames;
        input.ReleaseButton(1);
        peak = std::max(peak, TreeKilobytes(child.Pid()));
    }
    child.Kill(SIGTERM);
    child.WaitForExit(10s);
    run.PeakMb = static_cast<double>(peak) / 1024;
    return run;
}

// Frames per second of kadrix-view --spin on the model: Mesa's heads-up display counts the frames
// presented and writes their rate into a file each half second.
double SpinFramesPerSecond(const XProbe& probe, const std::string& file, const std::string& scratch) {
    const std::string dump = scratch + "/hud";
    std::filesystem::remove_all(dump);
    std::filesystem::create_directories(dump);
    ChildProcess child(KADRIX_VIEW_PATH, {"--size=870x500", "--spin", file},
                       {{"GALLIUM_HUD", "fps"}, {"GALLIUM_HUD_DUMP_DIR", dump}, {"GALLIUM_HUD_PERIOD", "0.5"}});
    probe.WaitForWindow({.pid = child.Pid(), .title = std::nullopt});
    std::this_thread::sleep_for(8s);  // the load, the light mesh, then steady turning
    child.Kill(SIGTERM);
    child.WaitForExit(10s);
    std::vector<double> rates;
    std::ifstream in(dump + "/fps");
    for (double rate; in >> rate;) rates.push_back(rate);
    // The last few seconds' values: the steady turning.
    if (rates.size() > 8) rates.erase(rates.begin(), rates.end() - 8);
    return rates.empty() ? 0 : Median(rates);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string only, modelsTo;
    bool spin = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--models" && i + 1 < argc)
            modelsTo = argv[++i];
        else if (argument == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (argument == "--no-spin")
            spin = false;
        else
            runs = std::atoi(argv[i]);
    }
    char pattern[] = "/tmp/kadrix-viewer-bench-XXXXXX";
    const std::string scratch = modelsTo.empty() ? mkdtemp(pattern) : modelsTo;
    struct Model {
        std::string Label, File;
        void (*Write)(const std::string&, int, int);
        int Around, Across;
        bool Spin;  // whether --spin's frame rate is measured on it
    };
    const Model models[] = {
        {"Wuson.ply, 3,732 triangles", "/usr/share/assimp/models/PLY/Wuson.ply", nullptr, 0, 0, false},
        {"BoxTextured.gltf, 12 triangles", "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf", nullptr,
         0, 0, false},
        {"torus 1M, binary PLY", scratch + "/torus-1m.ply", bench::WriteTorusPly, 1000, 500, true},
        {"torus 5M, binary PLY", scratch + "/torus-5m.ply", bench::WriteTorusPly, 2500, 1000, true},
        {"torus 10M, binary PLY", scratch + "/torus-10m.ply", bench::WriteTorusPly, 2500, 2000, true},
        {"torus 1M, STL soup", scratch + "/torus-1m.stl", bench::WriteTorusStl, 1000, 500, false},
        {"torus 1M, OBJ", scratch + "/torus-1m.obj", bench::WriteTorusObj, 1000, 500, false},
        {"torus 1M, glTF (.glb)", scratch + "/torus-1m.glb", bench::WriteTorusGlb, 1000, 500, false},
        {"cloud 2.5M points, PLY", scratch + "/cloud-2.5m.ply", bench::WriteTorusCloud, 2500, 1000, false},
    };
    for (const Model& model : models)
        if (model.Write != nullptr && (only.empty() || model.Label.find(only) != std::string::npos) &&
            !std::filesystem::exists(model.File))
            model.Write(model.File, model.Around, model.Across);
    if (!modelsTo.empty()) return 0;
    const Viewer ours{"kadrix-view", {"--size=870x500"}, KADRIX_VIEW_PATH, false, ""};
    const Viewer f3d{"f3d", {"--resolution=870,500"}, "/usr/bin/f3d", true, "F3D - A fast and minimalist 3D viewer"};
    XProbe probe;
    std::printf("kadrix-view beside f3d, %d launches each in turn per model, 870x500, medians\n", runs);
    std::printf("%-26s %-12s %10s %10s %14s %10s\n", "model", "viewer", "launch ms", "peak MB", "CPU ms/frame",
                "spin fps");
    for (const Model& model : models) {
        if (!only.empty() && model.Label.find(only) == std::string::npos) continue;
        Launch(probe, ours, model.File, 0);  // warm-up: the files and libraries into the page cache
        Launch(probe, f3d, model.File, 0);
        std::vector<double> launch[2], peak[2], launchRatio, peakRatio;
        for (int run = 0; run < runs; ++run) {
            const Run a = Launch(probe, ours, model.File, 0);
            const Run b = Launch(probe, f3d, model.File, 0);
            launch[0].push_back(a.LaunchMs);
            launch[1].push_back(b.LaunchMs);
            peak[0].push_back(a.PeakMb);
            peak[1].push_back(b.PeakMb);
            launchRatio.push_back(a.LaunchMs / b.LaunchMs);
            peakRatio.push_back(a.PeakMb / b.PeakMb);
        }
        const double cpu[2] = {Launch(probe, ours, model.File, 30).CpuMsPerFrame,
                               Launch(probe, f3d, model.File, 30).CpuMsPerFrame};
        const double fps = spin && model.Spin ? SpinFramesPerSecond(probe, model.File, scratch) : 0;
        for (int v = 0; v < 2; ++v) {
            std::printf("%-26s %-12s %10.0f %10.0f %14.1f", model.Label.c_str(), v == 0 ? "kadrix-view" : "f3d",
                        Median(launch[v]), Median(peak[v]), cpu[v]);
            if (v == 0 && fps > 0)
                std::printf(" %10.1f\n", fps);
            else
                std::printf("\n");
        }
        std::printf("%-26s %-12s %10.2f %10.2f %14.2f\n", "", "ratio", Median(launchRatio), Median(peakRatio),
                    cpu[0] / cpu[1]);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
