// kadrix-view on every model file of Debian's assimp-testmodels, each folder a case: each file either
// shows something (a pixel of the picture not background) or ends with status 1 and one line naming
// it; none crashes, hangs or ends with an empty picture as a success.
#include "Formats.h"
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

namespace kadrix::testing {
namespace {

std::vector<std::string> Folders() {
    std::vector<std::string> folders;
    if (std::filesystem::is_directory(Models))
        for (const auto& entry : std::filesystem::directory_iterator(Models))
            if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// What went wrong with one file, or "".
std::string Verdict(const std::string& file, const std::string& png) {
    const ViewerResult result =
        RunViewer({"--size=320x240", "--no-background", "--no-antialiasing", "-o", png, file});
    if (!result.Status) return "did not end within a minute";
    if (*result.Status == ExitStatus::Exited(0)) {
        const std::vector<std::uint8_t> alpha = ReadPngAlpha(png);
        if (std::none_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a > 0; }))
            return "ended with status 0 and an empty picture";
        return "";
    }
    std::string said = result.Stderr;
#if defined(__SANITIZE_ADDRESS__)
    // A reader that crashes writes the address sanitizer's report first; the viewer's line is the last.
    if (const std::size_t last = said.rfind('\n', said.size() - 2); last != std::string::npos) said.erase(0, last + 1);
#endif
    if (*result.Status != ExitStatus::Exited(1)) return "ended with " + result.Status->ToString() + ": " + said;
    if (std::count(said.begin(), said.end(), '\n') != 1 || said.rfind("kadrix-view: " + file + ": ", 0) != 0)
        return "was refused without one line naming it: " + said;
    return "";
}

class ViewerCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ViewerCorpusTest, EachFileShowsSomethingOrIsRefusedInOneLine) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Models + "/" + GetParam()))
        if (entry.is_regular_file() && IsReadableName(entry.path().filename().string())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const ScratchDirectory scratch;
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> faults;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back([&, worker] {
            const std::string png = scratch / ("picture" + std::to_string(worker) + ".png");
            for (std::size_t i; (i = next++) < files.size();) {
                std::filesystem::remove(png);
                if (const std::string fault = Verdict(files[i], png); !fault.empty()) {
                    const std::lock_guard<std::mutex> guard(lock);
                    faults.push_back(files[i] + ": " + fault);
                }
            }
        });
    for (std::thread& worker : workers) worker.join();
    std::sort(faults.begin(), faults.end());
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Folders, ViewerCorpusTest, ::testing::ValuesIn(Folders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace kadrix::testing
