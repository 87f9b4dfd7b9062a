// What the current OpenGL context offers beyond 1.1, and the addresses of its functions.
#pragma once

// Whether the context's version is at least major.minor.
bool HasGLVersion(int major, int minor);
// Whether the context names the extension (a whole name, as "GL_ARB_vertex_buffer_object").
bool HasGLExtension(const char* name);
// The function's address for the current context, through the window system; null if there is none.
template <class Function>
Function GLFunction(const char* name);
void* GLFunctionAddress(const char* name);

template <class Function>
Function GLFunction(const char* name) {
    return reinterpret_cast<Function>(GLFunctionAddress(name));
}
