// F12's picture of the window: the file its name pattern makes, and the picture written there.
#pragma once

#include <functional>
#include <string>

class TViewerForm;

// The file name the pattern makes for the model's file: "%f" stands for the model's file name without
// its folder and extension ("kadrix-view" where there is none), "%n" for the lowest number from 1 at
// which exists() is false for the whole name, "%%" for a "%"; any other "%" stays as it is.
std::string ScreenshotName(const std::string& pattern, const std::string& modelPath,
                           const std::function<bool(const std::string&)>& exists);

// Draws the form's view at the window's size as the window shows it (off screen, the edges smoothed
// where antialiasing is on, as the window's are) and writes it as a PNG file where the pattern says,
// through WriteOutputFile. Returns the one line to say on stderr: where it went, or why it failed.
std::string SaveScreenshot(TViewerForm& form, const std::string& pattern, bool antialiasing);
