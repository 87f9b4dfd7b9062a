// What the viewer is told to do: the options of its command line once read, the readers of their
// values, and the window system they choose.
#pragma once

#include "ColourMap.h"
#include "Display.h"
#include "Framing.h"
#include "SectionPlane.h"
#include "ScalarColouring.h"
#include "ShadingOptions.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TViewerOptions {
    std::vector<std::string> Files;  // as given: model files, or a folder
    std::string File;                // the first of them
    std::string Output;              // a PNG file to write one frame into, instead of showing a window
    int Width = 870;                 // the client area, or the picture's size
    int Height = 500;
    bool SizeGiven = false;  // by --size; else a window is 870x500 at 96 dpi, scaled to the screen's
    bool Spin = false;
    bool Fullscreen = false;                 // the window fills the screen from the start
    std::string View;                        // a saved view (the V key's line) to start from, instead of the framed one
    bool TickInertia = false;                // the spin by timer ticks instead of by the clock
    bool CentreZoom = false;                 // the wheel zooms about the centre instead of the point under the cursor
    bool ReduceMotion = false;               // moves (R) instant
    bool NotchScroll = false;                // the classic wheel steps instead of smooth scrolling and pinch
    bool NoLightMesh = false;                // a large model drawn whole while the view moves too
    bool InvertWheel = false;                // the wheel turned away zooms out, as the view form has it, instead of in
    std::optional<TUpAxis> Up;               // the side of the model that is up on the screen (else the file's)
    std::optional<std::int32_t> Background;  // the colour behind the model (red in the low byte)
    bool Transparent = false;                // a picture whose background is transparent
    bool Antialiasing = true;                // the edges smoothed by multisampling, the window's and a picture's
    TDisplay Display;                        // wireframe, points, edges, grid, axes, the points' size
    bool Orthographic = false;               // a parallel projection instead of the perspective
    std::string ScreenshotName = "%f_%n.png";  // where F12 writes the window's picture
    TScalarSource Scalars;                     // what the vertices are coloured by (--scalars), none by default
    TColourMap ColourMap = TColourMap::Viridis;
    std::optional<int> Animation;  // the model's animation to show, numbered from 0; the first by default
    double Time = 0;               // where in it, in seconds: the frame of a picture, and where a window starts
    std::string Backend;           // the window system --backend named; "" where it named none
    // The plane --section cuts the model with, in the file's frame.
    std::optional<TSectionPlane> Section;
    bool Info = false;            // the files' figures as JSON on stdout, instead of a window or a picture
    bool InfoPanel = false;       // the window starts with its information panel shown (the I key)
    std::string Units = "units";  // what the figures' units are called (--units): named, not converted
    // The environment's light and file, its background, the tone mapping, the exposure and the effects
    // (--ambient-occlusion, --contact-shadow).
    TShadingOptions Shading;
};

// Chooses the window system: the one --backend named, else the one the environment variable
// KADRIX_BACKEND names (winsys::RequestedBackend), else Wayland where a compositor answers, else X11. A
// picture (--output) is drawn without any display server where neither answers. Returns "" when done,
// else the line saying what is wrong (an unknown name, or the offscreen one for a window).
std::string ChooseBackend(const TViewerOptions& options);

// A time in seconds: a finite number from 0 (as 1.5 or 2e-3); nothing for anything else.
std::optional<double> ParseSeconds(const std::string& text);
// A tone mapping by its name: neutral, aces or none; nothing for anything else.
std::optional<TToneMapping> ParseToneMapping(const std::string& name);
// An exposure in stops: a finite number from -20 to 20; nothing for anything else.
std::optional<double> ParseExposure(const std::string& text);
// A number of pixels from 1 to 16384, in decimal digits alone; nothing for anything else.
std::optional<int> ParseSide(std::string_view text);
// "WxH" with both from 1 to 16384; nothing for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);
// A colour as "R,G,B" (each 0 to 1) or "#rrggbb", as red in the low byte, green, blue; nothing for
// anything else.
std::optional<std::int32_t> ParseColour(const std::string& text);
