// OpenGL state that tests read back from the current context.
#pragma once

#include <GL/gl.h>

#include <array>

// The viewport: x, y, width, height.
inline std::array<GLint, 4> Viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}
