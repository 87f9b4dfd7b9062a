// What the current OpenGL context offers beyond 1.1, and the addresses of its functions.
#pragma once

#include <string>

// Whether the context's version is at least major.minor.
bool HasGLVersion(int major, int minor);
// Whether the context names the extension (a whole name, as "GL_ARB_vertex_buffer_object").
bool HasGLExtension(const char* name);
// The function's address for the current context, through the window system; null if there is none.
void* GLFunctionAddress(const char* name);

// Looks the function name + suffix (as "glGenBuffers" + "ARB") up into its slot; false where the
// context has none.
template <class Function>
bool FindGLFunction(Function& slot, const char* name, const char* suffix) {
    slot = reinterpret_cast<Function>(GLFunctionAddress((std::string(name) + suffix).c_str()));
    return slot != nullptr;
}
