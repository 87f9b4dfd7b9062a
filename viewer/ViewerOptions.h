// The viewer's command line, GNU style (getopt_long).
#pragma once

#include <optional>
#include <string>

struct TViewerOptions {
    std::string File;
    std::string Output;  // a PNG file to write one frame into, instead of showing a window
    int Width = 870;     // the client area, or the picture's size
    int Height = 500;
    bool SizeGiven = false;  // by --size; else a window is 870x500 at 96 dpi, scaled to the screen's
    bool Spin = false;
    std::string View;          // a saved view (the V key's line) to start from, instead of the framed one
    bool TickInertia = false;  // the spin by timer ticks instead of by the clock
    bool CentreZoom = false;   // the wheel zooms about the centre instead of the point under the cursor
    bool ReduceMotion = false; // moves (R) instant
    bool NotchScroll = false;  // the classic wheel steps instead of smooth scrolling and pinch
    bool NoLightMesh = false;  // a large model drawn whole while the view moves too
};

struct TCommandLine {
    std::optional<TViewerOptions> Options;  // set when the viewer is to start
    int ExitStatus = 0;                     // else the status to end with at once
    std::string Out;                        // for stdout: the help or the version
    std::string Error;                      // for stderr: one line saying what is wrong, or the usage
};

// Reads argv: --help and --version answer (status 0); a bad option, a missing or extra FILE or a
// malformed size say so (status 2).
TCommandLine ParseCommandLine(int argc, char** argv);

// "WxH" with both from 1 to 16384; nothing for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);
