/*
 * Reads the strings glGetString gives for the context current on this thread; a null string, or a
 * version that does not parse, counts as not having the thing asked for.
 */
#include "GLCapabilities.h"

#include "kadrix/winsys/WindowSystem.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

bool HasGLVersion(int major, int minor) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int haveMajor = 0, haveMinor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

bool HasGLExtension(const char* name) {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
        // One name can be the start or the inside of a longer one (GL_EXT_texture in
        // GL_EXT_texture3D), so a hit counts between spaces or the string's ends.
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

void* GLFunctionAddress(const char* name) { return winsys::CurrentOrConnect().wglGetProcAddress(name); }
