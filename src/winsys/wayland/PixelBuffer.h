// A buffer of pixels in shared memory for a surface the client draws itself (a message box's, a window
// that has no OpenGL surface yet), freed with it; Busy while the compositor reads it.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace winsys::wayland {

struct PixelBuffer {
    wl_buffer* Buffer = nullptr;
    std::uint32_t* Pixels = nullptr;
    std::size_t Bytes = 0;
    int Width = 0;
    int Height = 0;
    bool Busy = false;

    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    // Of width x height pixels of XRGB8888, all black; false where the memory cannot be had.
    bool Make(wl_shm* shm, int width, int height);
};

}  // namespace winsys::wayland
