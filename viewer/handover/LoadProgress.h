// The progress of a long read on the terminal: from half a second on, one line that keeps being
// rewritten ("kadrix-view: reading FILE: 45%"), cleared at the end.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class TLoadProgress {
public:
    // Written to out (stderr, by default); with enabled false (no terminal there), it shows nothing.
    TLoadProgress(const std::string& path, bool enabled, std::FILE* out = stderr);
    // done: the share read so far, 0 to 1, or below 0 while that is not known.
    void Update(float done);
    // Clears the line, if one was shown.
    void Finish();

private:
    std::string path_;  // as it can be printed
    bool enabled_;
    std::FILE* out_;
    bool shown_ = false;
    int lastPercent_ = -2;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
