// A GLSL program of the current OpenGL context: its functions (OpenGL 2.0's, looked up through the
// window system), its compilation and link, and the locations of its uniforms.
#pragma once

#include <GL/gl.h>

#include <initializer_list>
#include <string>

// OpenGL 2.0's shader and vertex-attribute functions, and 1.3's glActiveTexture.
struct TShaderFunctions {
    GLuint (*CreateShader)(GLenum) = nullptr;
    void (*ShaderSource)(GLuint, GLsizei, const char* const*, const GLint*) = nullptr;
    void (*CompileShader)(GLuint) = nullptr;
    void (*GetShaderiv)(GLuint, GLenum, GLint*) = nullptr;
    void (*GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, char*) = nullptr;
    void (*DeleteShader)(GLuint) = nullptr;
    GLuint (*CreateProgram)() = nullptr;
    void (*AttachShader)(GLuint, GLuint) = nullptr;
    void (*BindAttribLocation)(GLuint, GLuint, const char*) = nullptr;
    void (*LinkProgram)(GLuint) = nullptr;
    void (*GetProgramiv)(GLuint, GLenum, GLint*) = nullptr;
    void (*GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, char*) = nullptr;
    void (*DeleteProgram)(GLuint) = nullptr;
    void (*UseProgram)(GLuint) = nullptr;
    GLint (*GetUniformLocation)(GLuint, const char*) = nullptr;
    void (*Uniform1i)(GLint, GLint) = nullptr;
    void (*Uniform1f)(GLint, GLfloat) = nullptr;
    void (*Uniform2f)(GLint, GLfloat, GLfloat) = nullptr;
    void (*Uniform2iv)(GLint, GLsizei, const GLint*) = nullptr;
    void (*Uniform4f)(GLint, GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*Uniform3fv)(GLint, GLsizei, const GLfloat*) = nullptr;
    void (*Uniform4fv)(GLint, GLsizei, const GLfloat*) = nullptr;
    void (*UniformMatrix3fv)(GLint, GLsizei, GLboolean, const GLfloat*) = nullptr;
    void (*UniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*) = nullptr;
    void (*VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) = nullptr;
    void (*EnableVertexAttribArray)(GLuint) = nullptr;
    void (*DisableVertexAttribArray)(GLuint) = nullptr;
    void (*VertexAttrib4f)(GLuint, GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
    void (*ActiveTexture)(GLenum) = nullptr;

    // Looks them all up; false (and none kept) where the context lacks one.
    bool Load();
    bool Loaded() const { return UseProgram != nullptr; }
};

// Whether the current context compiles GLSL 1.30 (OpenGL 3.0's), by its version string; where not,
// why, in a few words.
bool HasGlsl130(std::string& why);

// A vertex attribute's location, bound before a program's link.
struct TShaderAttribute {
    GLuint Location;
    const char* Name;
};

// The program linked of a vertex and a fragment shader's texts, each preceded by the same lines
// (#version and #defines; or none, where the texts hold them), its attributes bound to their
// locations; 0, with the compiler's or the linker's first line of complaint in why, where it cannot.
GLuint LinkShaders(const TShaderFunctions& gl, const std::string& header, const char* vertex, const char* fragment,
                   std::initializer_list<TShaderAttribute> attributes, std::string& why);

// A program of LinkShaders, deleted with the object.
class TShaderProgram {
public:
    TShaderProgram() = default;
    ~TShaderProgram();
    TShaderProgram(const TShaderProgram&) = delete;
    TShaderProgram& operator=(const TShaderProgram&) = delete;

    using TAttribute = TShaderAttribute;
    // Compiles and links; false, with the compiler's or the linker's first line of complaint in why,
    // where it cannot. The context must be current until Release.
    bool Build(const TShaderFunctions& gl, const std::string& header, const char* vertex, const char* fragment,
               std::initializer_list<TAttribute> attributes, std::string& why);
    void Release();
    GLuint Name() const { return program_; }
    GLint Uniform(const char* name) const;

private:
    const TShaderFunctions* gl_ = nullptr;
    GLuint program_ = 0;
};
