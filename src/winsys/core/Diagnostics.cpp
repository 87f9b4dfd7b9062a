#include "Diagnostics.h"

#include "kadrix/winsys/WindowSystem.h"

#include <cstdio>
#include <utility>

namespace winsys {

namespace {

ReportSink& Sink() {
    static ReportSink sink;
    return sink;
}

core::Reporter forwardTo = nullptr;

}  // namespace

ReportSink SetReportSink(ReportSink sink) { return std::exchange(Sink(), std::move(sink)); }

namespace core {

void ForwardReports(Reporter reporter) { forwardTo = reporter; }

void Report(const std::string& what) {
    if (forwardTo != nullptr) {
        forwardTo(what);
        return;
    }
    if (const ReportSink& sink = Sink()) {
        sink(what);
        return;
    }
    // One write, so that lines of two processes sharing a terminal do not interleave.
    const std::string line = "kadrix: " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace core
}  // namespace winsys
