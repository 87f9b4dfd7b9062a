/*
 * Rewrites one terminal line as a read advances, holding back until the delay has passed and
 * skipping updates that would show the same percentage.
 */
#include "LoadProgress.h"

#include "PrintableText.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr auto Delay = std::chrono::milliseconds(500);

}  // namespace

TLoadProgress::TLoadProgress(const std::string& path, bool enabled, std::FILE* out)
    : path_(PrintableText(path)), enabled_(enabled && out != nullptr), out_(out) {}

void TLoadProgress::Update(float done) {
    if (!enabled_ || std::chrono::steady_clock::now() - start_ < Delay) return;
    // Rounded and capped: 0.456 shows 46%, 1.2 shows 100%. Unknown progress becomes -1, which
    // differs from the initial -2 and so is printed once.
    const int percent = done < 0 ? -1 : static_cast<int>(std::lround(std::fmin(done, 1.0f) * 100));
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    shown_ = true;
    if (percent < 0)
        std::fprintf(out_, "\rkadrix-view: reading %s ...", path_.c_str());
    else
        std::fprintf(out_, "\rkadrix-view: reading %s: %d%%", path_.c_str(), percent);
    std::fflush(out_);
}

void TLoadProgress::Finish() {
    if (!shown_) return;
    // Back to the line's start, and erase it.
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_ = false;
}
