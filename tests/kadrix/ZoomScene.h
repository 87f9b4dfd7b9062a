// What the zoom tests draw and send: a wall facing the camera, and the wheel's notches.
#pragma once

#include "kadrix/winsys/Messages.h"

#include <GL/gl.h>

#include <cstdint>

// A wall at the origin's depth, 12 units wide, covering the view from the camera's distance of 10.
inline void DrawWall() {
    glBegin(GL_QUADS);
    glVertex3f(-6, -6, 0);
    glVertex3f(6, -6, 0);
    glVertex3f(6, 6, 0);
    glVertex3f(-6, 6, 0);
    glEnd();
}

// The WParam of a wheel message of that delta.
inline winsys::WPARAM Notch(int delta) {
    return static_cast<winsys::WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
}
