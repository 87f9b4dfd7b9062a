// The viewer program run by a test, and the pictures its tests share.
#pragma once

#include "ChildProcess.h"
#include "Image.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kadrix::testing {

const std::string Models = KADRIX_TEST_MODELS;
inline std::string ViewerBinary() { return KADRIX_VIEW_PATH; }

// The background the viewer clears to.
constexpr Rgb Background{42, 46, 56};
inline bool IsModel(Rgb c) {
    return std::abs(c.r - Background.r) + std::abs(c.g - Background.g) + std::abs(c.b - Background.b) > 24;
}

struct ViewerResult {
    std::optional<ExitStatus> Status;
    std::string Stdout, Stderr;
};

// Runs the viewer to its end (at most a minute).
inline ViewerResult RunViewer(const std::vector<std::string>& arguments, const std::string& program = ViewerBinary(),
                              const ChildProcess::Environment& environment = {}) {
    ChildProcess viewer(program, arguments, environment);
    ViewerResult result;
    result.Status = viewer.WaitForExit(std::chrono::seconds(60));
    result.Stdout = viewer.Stdout();
    result.Stderr = viewer.Stderr();
    return result;
}

}  // namespace kadrix::testing
