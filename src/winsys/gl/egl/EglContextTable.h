// The OpenGL contexts of an EGL display behind the handles a backend gives out: numbers of its own,
// so that EGL's contexts are never handed to a program.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <EGL/egl.h>

#include <cstdint>
#include <unordered_map>

namespace winsys::egl {

class ContextTable {
public:
    explicit ContextTable(EGLDisplay display) : display_(display) {}
    // Destroys those left; none may be current any more.
    ~ContextTable();
    ContextTable(const ContextTable&) = delete;
    ContextTable& operator=(const ContextTable&) = delete;

    // A compatibility context for config, or null (said on stderr) where EGL refuses.
    HGLRC Create(EGLConfig config);
    // EGL_NO_CONTEXT for a handle not in the table.
    EGLContext Find(HGLRC context) const;
    // False for a handle not in the table; the caller releases it first where it is current.
    bool Destroy(HGLRC context);

private:
    EGLDisplay display_;
    std::unordered_map<HGLRC, EGLContext> contexts_;
    std::uintptr_t next_ = 1;
};

}  // namespace winsys::egl
