/*
 * Turns a name pattern into a file name and saves the window's picture under it. The name is
 * settled before anything is drawn, so that success and failure alike can name the file.
 * Exceptions from drawing, encoding or writing end here and become the returned line.
 */
#include "Screenshot.h"

#include "OutputFile.h"
#include "PngEncoder.h"
#include "ViewerForm.h"

#include <filesystem>
#include <new>
#include <stdexcept>

namespace {

// Where anything is in the way: a file, a folder, a link that leads nowhere.
bool Exists(const std::string& path) {
    // A lookup that fails for another reason than a missing path counts as in the way, and the
    // numbering moves on.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

std::string Expanded(const std::string& pattern, const std::string& stem, const std::string& number) {
    std::string name;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Both characters are consumed together, so "%%n" gives "%n" and not a number; a "%" at
        // the very end stays.
        if (pattern[i] == '%' && (next == 'f' || next == 'n' || next == '%')) {
            name += next == 'f' ? stem : next == 'n' ? number : "%";
            ++i;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

}  // namespace

std::string ScreenshotName(const std::string& pattern, const std::string& modelPath,
                           const std::function<bool(const std::string&)>& exists) {
    std::string stem = std::filesystem::path(modelPath).stem().string();
    if (stem.empty()) stem = "kadrix-view";
    // Two numbers that give the same name mean the pattern has no number to vary, and exists is
    // then not asked.
    if (Expanded(pattern, stem, "1") == Expanded(pattern, stem, "2")) return Expanded(pattern, stem, "");
    for (unsigned long number = 1;; ++number) {
        const std::string name = Expanded(pattern, stem, std::to_string(number));
        // For gear.stl, "%f_%n.png" gives gear_1.png, or gear_2.png where the first is taken. The
        // search stops at 1,000,000, whose name is returned either way.
        if (!exists(name) || number == 1'000'000) return name;
    }
}

std::string SaveScreenshot(TViewerForm& form, const std::string& pattern, bool antialiasing) {
    const std::string name = ScreenshotName(pattern, form.ModelPath(), Exists);
    const int width = form.ClientWidth(), height = form.ClientHeight();
    try {
        const std::vector<std::uint8_t> pixels = form.RenderPicture(width, height, false, antialiasing);
        // The picture was drawn off screen, with a frame presented meanwhile: the window's shown again.
        form.Redraw();
        WriteOutputFile(name, EncodePng(width, height, 3, pixels));
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base, to give a plainer reason than what() would.
        form.Redraw();
        return "kadrix-view: " + OutputName(name) + ": not enough memory for the window's picture";
    } catch (const std::exception& error) {
        form.Redraw();
        return "kadrix-view: " + OutputName(name) + ": " + error.what();
    }
    return "kadrix-view: the window's picture (" + std::to_string(width) + "x" + std::to_string(height) + ") is in " +
           OutputName(name);
}
