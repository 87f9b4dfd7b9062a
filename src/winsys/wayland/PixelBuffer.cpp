/*
 * Makes a wl_buffer over memory shared with the compositor, and frees both; the release event
 * clears the flag that the drawing code sets when it attaches the buffer.
 */
#include "PixelBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace winsys::wayland {

namespace {

void Released(void* data, wl_buffer*) { static_cast<PixelBuffer*>(data)->Busy = false; }
constexpr wl_buffer_listener Listener{Released};

}  // namespace

bool PixelBuffer::Make(wl_shm* shm, int width, int height) {
    // Four bytes a pixel with no padding: 300 x 100 gives a stride of 1200 and 120000 bytes. The
    // file grows from nothing, so it reads as zeros, which is black.
    const int stride = width * 4;
    Bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("kadrix-pixels", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(Bytes)) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    void* memory = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    Pixels = static_cast<std::uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(Bytes));
    Buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and our mapping outlasts the descriptor, so
    // neither handle is needed further.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(Buffer, &Listener, this);
    Width = width;
    Height = height;
    return true;
}

PixelBuffer::~PixelBuffer() {
    if (Buffer != nullptr) wl_buffer_destroy(Buffer);
    if (Pixels != nullptr) munmap(Pixels, Bytes);
}

}  // namespace winsys::wayland
