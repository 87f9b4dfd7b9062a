// kadrix-view beside f3d on the same model files, in turn, in one Xvfb and at the same window size
// (870x500): the time from the launch until the window shows the model, the peak resident memory,
// and the CPU time per frame while a left drag turns the view.
//   kadrix_viewer_bench [runs]   (default 7)
// The models: PLY/Wuson.ply of assimp's test models, and two torus meshes it writes itself as binary
// PLY files with normals, of 75,000 and of 1,000,000 triangles, the larger also as a binary glTF file.
#include "Capture.h"
#include "ChildProcess.h"
#include "Input.h"
#include "Median.h"
#include "XProbe.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kadrix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A bumpy torus of 2 * around * across triangles, with its normals.
void WriteTorus(const std::string& path, int around, int across) {
    std::ofstream out(path, std::ios::binary);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << around * across
        << "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
           "property float nz\nelement face "
        << 2 * around * across << "\nproperty list uchar int vertex_indices\nend_header\n";
    const double tau = 2 * std::numbers::pi;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const double u = tau * i / around, v = tau * j / across;
            const double r = 0.4 + 0.03 * std::sin(12 * u) * std::sin(8 * v);
            const float vertex[6] = {static_cast<float>((1 + r * std::cos(v)) * std::cos(u)),
                                     static_cast<float>((1 + r * std::cos(v)) * std::sin(u)),
                                     static_cast<float>(r * std::sin(v)),
                                     static_cast<float>(std::cos(v) * std::cos(u)),
                                     static_cast<float>(std::cos(v) * std::sin(u)),
                                     static_cast<float>(std::sin(v))};
            out.write(reinterpret_cast<const char*>(vertex), sizeof vertex);
        }
    const auto index = [&](int i, int j) { return static_cast<std::int32_t>((i % around) * across + j % across); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const std::int32_t faces[2][3] = {{index(i, j), index(i + 1, j), index(i + 1, j + 1)},
                                              {index(i, j), index(i + 1, j + 1), index(i, j + 1)}};
            for (const auto& face : faces) {
                const unsigned char three = 3;
                out.write(reinterpret_cast<const char*>(&three), 1);
                out.write(reinterpret_cast<const char*>(face), sizeof face);
            }
        }
}

// The same torus as a binary glTF 2.0 file: positions, normals and 32-bit indices in its one buffer.
void WriteTorusGlb(const std::string& path, int around, int across) {
    std::vector<float> positions, normals;
    std::vector<std::uint32_t> indices;
    const double tau = 2 * std::numbers::pi;
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            const double u = tau * i / around, v = tau * j / across;
            const double r = 0.4 + 0.03 * std::sin(12 * u) * std::sin(8 * v);
            const float p[3] = {static_cast<float>((1 + r * std::cos(v)) * std::cos(u)),
                                static_cast<float>((1 + r * std::cos(v)) * std::sin(u)), static_cast<float>(r * std::sin(v))};
            for (int k = 0; k < 3; ++k) {
                positions.push_back(p[k]);
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
            normals.insert(normals.end(), {static_cast<float>(std::cos(v) * std::cos(u)),
                                           static_cast<float>(std::cos(v) * std::sin(u)), static_cast<float>(std::sin(v))});
        }
    const auto index = [&](int i, int j) { return static_cast<std::uint32_t>((i % around) * across + j % across); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j)
            indices.insert(indices.end(), {index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j),
                                           index(i + 1, j + 1), index(i, j + 1)});
    const std::size_t vertexBytes = positions.size() * 4, indexBytes = indices.size() * 4;
    std::ostringstream json;
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],)"
         << R"("buffers":[{"byteLength":)" << 2 * vertexBytes + indexBytes << "}],"
         << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << vertexBytes << "},"
         << R"({"buffer":0,"byteOffset":)" << vertexBytes << R"(,"byteLength":)" << vertexBytes << "},"
         << R"({"buffer":0,"byteOffset":)" << 2 * vertexBytes << R"(,"byteLength":)" << indexBytes << "}],"
         << R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" << positions.size() / 3
         << R"(,"type":"VEC3","min":[)" << low[0] << "," << low[1] << "," << low[2] << "],\"max\":[" << high[0] << ","
         << high[1] << "," << high[2] << "]},"
         << R"({"bufferView":1,"componentType":5126,"count":)" << normals.size() / 3 << R"(,"type":"VEC3"},)"
         << R"({"bufferView":2,"componentType":5125,"count":)" << indices.size() << R"(,"type":"SCALAR"}]})";
    std::string text = json.str();
    text.append((4 - text.size() % 4) % 4, ' ');
    const std::uint32_t binary = static_cast<std::uint32_t>(2 * vertexBytes + indexBytes);
    const std::uint32_t header[5] = {0x46546C67, 2, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + binary),
                                     static_cast<std::uint32_t>(text.size()), 0x4E4F534A};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out << text;
    const std::uint32_t chunk[2] = {binary, 0x004E4942};
    out.write(reinterpret_cast<const char*>(chunk), sizeof chunk);
    out.write(reinterpret_cast<const char*>(positions.data()), static_cast<std::streamsize>(vertexBytes));
    out.write(reinterpret_cast<const char*>(normals.data()), static_cast<std::streamsize>(vertexBytes));
    out.write(reinterpret_cast<const char*>(indices.data()), static_cast<std::streamsize>(indexBytes));
}

struct Viewer {
    std::string Name;
    std::vector<std::string> Arguments;  // before the file
    std::string Program;
    bool FoundByTitle;  // f3d's window names no process: it is found by its title
    std::string Title;
};

// Kilobytes resident in the process and the children it has now.
long TreeKilobytes(pid_t pid) {
    long total = 0;
    std::vector<pid_t> pending{pid};
    while (!pending.empty()) {
        const pid_t next = pending.back();
        pending.pop_back();
        std::ifstream status("/proc/" + std::to_string(next) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) total += std::atol(line.c_str() + 6);
        std::ifstream children("/proc/" + std::to_string(next) + "/task/" + std::to_string(next) + "/children");
        for (pid_t child; children >> child;) pending.push_back(child);
    }
    return total;
}

// CPU seconds the process has used, all its threads.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
        const double idleStart = CpuSeconds(child.Pid());
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * frames));
        const double idle = CpuSeconds(child.Pid()) - idleStart;
        input.MovePointer(*window, {200, 250});
        input.PressButton(1);
        const double before = CpuSeconds(child.Pid());
        for (int i = 1; i <= frames; ++i) {
            input.MovePointer(*window, {200 + 12 * i, 250});
            std::this_thread::sleep_for(100ms);
        }
        run.CpuMsPerFrame = (CpuSeconds(child.Pid()) - before - idle) * 1000 / frames;
        input.ReleaseButton(1);
        peak = std::max(peak, TreeKilobytes(child.Pid()));
    }
    child.Kill(SIGTERM);
    child.WaitForExit(10s);
    run.PeakMb = static_cast<double>(std::max(peak, child.PeakKilobytes())) / 1024;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    char pattern[] = "/tmp/kadrix-viewer-bench-XXXXXX";
    const std::string scratch = mkdtemp(pattern);
    const struct {
        std::string Label, File;
    } models[] = {
        {"Wuson.ply, 3,732 triangles", "/usr/share/assimp/models/PLY/Wuson.ply"},
        {"torus, 75,000 triangles", scratch + "/torus-75k.ply"},
        {"torus, 1,000,000 triangles", scratch + "/torus-1m.ply"},
        {"the same as glTF (.glb)", scratch + "/torus-1m.glb"},
    };
    WriteTorus(models[1].File, 250, 150);
    WriteTorus(models[2].File, 1000, 500);
    WriteTorusGlb(models[3].File, 1000, 500);
    const Viewer ours{"kadrix-view", {"--size=870x500"}, KADRIX_VIEW_PATH, false, ""};
    const Viewer f3d{"f3d", {"--resolution=870,500"}, "/usr/bin/f3d", true, "F3D - A fast and minimalist 3D viewer"};
    XProbe probe;
    std::printf("kadrix-view beside f3d, %d launches each in turn per model, 870x500, medians\n", runs);
    std::printf("%-28s %-12s %10s %10s %14s\n", "model", "viewer", "launch ms", "peak MB", "CPU ms/frame");
    for (const auto& model : models) {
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
        for (int v = 0; v < 2; ++v)
            std::printf("%-28s %-12s %10.0f %10.0f %14.1f\n", model.Label.c_str(), v == 0 ? "kadrix-view" : "f3d",
                        Median(launch[v]), Median(peak[v]), cpu[v]);
        std::printf("%-28s %-12s %10.2f %10.2f %14.2f\n", "", "ratio", Median(launchRatio), Median(peakRatio),
                    cpu[0] / cpu[1]);
    }
    std::filesystem::remove_all(scratch);
    return 0;
}
