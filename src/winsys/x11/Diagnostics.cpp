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

}  // namespace

ReportSink SetReportSink(ReportSink sink) { return std::exchange(Sink(), std::move(sink)); }

namespace x11 {

void Report(const std::string& what) {
    if (const ReportSink& sink = Sink()) {
        sink(what);
        return;
    }
    // One write, so that lines of two processes sharing a terminal do not interleave.
    const std::string line = "kadrix: " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace x11
}  // namespace winsys
