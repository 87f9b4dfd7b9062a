// The message box's picture, drawn by the client itself into a buffer of pixels: the icon, the text in
// a font fontconfig finds, rendered by FreeType (so that Polish letters show whatever the locale), and
// the button, in the layout and colours the box has on every backend.
#pragma once

#include "MessageBoxLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace winsys::wayland {

enum class BoxIcon { Absent, Information, Error };

class BoxPainter {
public:
    // A font of 10 points at dpi; where fontconfig or FreeType find none, said on stderr, the box shows
    // all but its text.
    explicit BoxPainter(int dpi);
    ~BoxPainter();
    BoxPainter(const BoxPainter&) = delete;
    BoxPainter& operator=(const BoxPainter&) = delete;

    core::BoxTextMetrics Measure(const std::vector<std::string>& lines, const std::string& label);
    // Into width x height pixels of 0xAARRGGBB, a row every stride pixels.
    void Paint(std::uint32_t* pixels, int width, int height, int stride, const core::BoxLayout& layout,
               const std::vector<std::string>& lines, const std::string& label, BoxIcon icon, bool pressed);

private:
    struct Canvas;
    int TextWidth(const std::string& utf8);
    void DrawText(Canvas& canvas, int x, int lineTop, const std::string& utf8, std::uint32_t colour);

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int ascent_ = 0;
    int lineHeight_ = 0;
};

}  // namespace winsys::wayland
