// OpenGL's and GLU's version strings as C text.
#pragma once

#include <GL/gl.h>

// The text a glGetString or gluGetString call returned, "" where it returned null (no current
// context, or an unknown name).
inline const char* GLText(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : ""; }
