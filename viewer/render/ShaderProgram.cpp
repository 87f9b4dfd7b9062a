/*
 * Looks up the shader functions of the current context, checks that it compiles GLSL 1.30, and
 * builds programs from pairs of shader texts. A TShaderFunctions has to be loaded first, since the
 * compiling, linking and deleting go through its pointers. LinkShaders does the work and hands
 * back a bare program name, which its caller owns; TShaderProgram wraps it and deletes the program
 * itself. Failures come back as 0 or false with one line of explanation, and the GL objects made
 * on the way are deleted first.
 */
#include "ShaderProgram.h"

#include "GLCapabilities.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr GLenum FragmentShader = 0x8B30;          // GL_FRAGMENT_SHADER
constexpr GLenum VertexShader = 0x8B31;            // GL_VERTEX_SHADER
constexpr GLenum CompileStatus = 0x8B81;           // GL_COMPILE_STATUS
constexpr GLenum LinkStatus = 0x8B82;              // GL_LINK_STATUS
constexpr GLenum InfoLogLength = 0x8B84;           // GL_INFO_LOG_LENGTH
constexpr GLenum ShadingLanguageVersion = 0x8B8C;  // GL_SHADING_LANGUAGE_VERSION

// The first line of a log that says something.
std::string FirstLine(const std::vector<char>& log) {
    // Reads up to the first NUL, so the log must hold one; FirstLineOfLog sees to that with a
    // spare zero at the end.
    std::string text(log.data());
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "no reason given";
    const std::size_t end = text.find_first_of("\r\n", start);
    // A log of a single line has no line break after start, and then the rest of the text is
    // taken.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The first line of a shader's or a program's log that says something.
std::string FirstLineOfLog(void (*get)(GLuint, GLenum, GLint*), void (*getLog)(GLuint, GLsizei, GLsizei*, char*),
                           GLuint object) {
    // Stays 0 if the query writes nothing, which ends as "no reason given".
    GLint length = 0;
    get(object, InfoLogLength, &length);
    // GL's length counts the closing NUL and is 0 where there is no log. With the floor of 1 and
    // the byte added, the buffer has at least two zeros, so data() is a valid empty string even if
    // getLog writes nothing.
    std::vector<char> log(static_cast<std::size_t>(std::max<GLint>(length, 1)) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return FirstLine(log);
}

}  // namespace

bool TShaderFunctions::Load() {
    // Filled apart and copied whole, so that a lookup failing halfway clears the table instead of
    // leaving it partly filled. Loaded() relies on this: it tests UseProgram alone to answer for
    // the whole set.
    TShaderFunctions found;
    const bool all =
        FindGLFunction(found.CreateShader, "glCreateShader", "") &&
        FindGLFunction(found.ShaderSource, "glShaderSource", "") &&
        FindGLFunction(found.CompileShader, "glCompileShader", "") &&
        FindGLFunction(found.GetShaderiv, "glGetShaderiv", "") &&
        FindGLFunction(found.GetShaderInfoLog, "glGetShaderInfoLog", "") &&
        FindGLFunction(found.DeleteShader, "glDeleteShader", "") &&
        FindGLFunction(found.CreateProgram, "glCreateProgram", "") &&
        FindGLFunction(found.AttachShader, "glAttachShader", "") &&
        FindGLFunction(found.BindAttribLocation, "glBindAttribLocation", "") &&
        FindGLFunction(found.LinkProgram, "glLinkProgram", "") &&
        FindGLFunction(found.GetProgramiv, "glGetProgramiv", "") &&
        FindGLFunction(found.GetProgramInfoLog, "glGetProgramInfoLog", "") &&
        FindGLFunction(found.DeleteProgram, "glDeleteProgram", "") &&
        FindGLFunction(found.GetUniformLocation, "glGetUniformLocation", "") &&
        FindGLFunction(found.Uniform1i, "glUniform1i", "") && FindGLFunction(found.Uniform1f, "glUniform1f", "") &&
        FindGLFunction(found.Uniform2f, "glUniform2f", "") && FindGLFunction(found.Uniform2iv, "glUniform2iv", "") &&
        FindGLFunction(found.Uniform4f, "glUniform4f", "") && FindGLFunction(found.Uniform3fv, "glUniform3fv", "") &&
        FindGLFunction(found.Uniform4fv, "glUniform4fv", "") &&
        FindGLFunction(found.UniformMatrix3fv, "glUniformMatrix3fv", "") &&
        FindGLFunction(found.UniformMatrix4fv, "glUniformMatrix4fv", "") &&
        FindGLFunction(found.VertexAttribPointer, "glVertexAttribPointer", "") &&
        FindGLFunction(found.EnableVertexAttribArray, "glEnableVertexAttribArray", "") &&
        FindGLFunction(found.DisableVertexAttribArray, "glDisableVertexAttribArray", "") &&
        FindGLFunction(found.VertexAttrib4f, "glVertexAttrib4f", "") &&
        FindGLFunction(found.ActiveTexture, "glActiveTexture", "") &&
        FindGLFunction(found.UseProgram, "glUseProgram", "");
    *this = all ? found : TShaderFunctions{};
    return all;
}

bool HasGlsl130(std::string& why) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string gl = version != nullptr ? version : "none";
    // Tested before the shading language is asked for, as contexts older than 2.0 do not know that
    // query. The message keeps the version up to its first space; with no space, find gives npos
    // and substr keeps it all.
    if (!HasGLVersion(3, 0)) {
        why = "the context's OpenGL " + gl.substr(0, gl.find(' ')) + " has no GLSL 1.30";
        return false;
    }
    // A context of 3.0 or later compiles 1.30; the shading language's string says so all the same.
    const auto* glsl = reinterpret_cast<const char*>(glGetString(ShadingLanguageVersion));
    int major = 0, minor = 0;
    // Compared as one number: "1.30" reads as 1 and 30, giving 130, and "4.60" gives 460. A string
    // that does not start with two numbers is refused too.
    if (glsl == nullptr || std::sscanf(glsl, "%d.%d", &major, &minor) != 2 || major * 100 + minor < 130) {
        why = std::string("the context's shading language is ") + (glsl != nullptr ? glsl : "none") + ", not GLSL 1.30";
        return false;
    }
    return true;
}

TShaderProgram::~TShaderProgram() { Release(); }

// May be called repeatedly: program_ is zeroed, so a second call, or the destructor after it,
// deletes nothing. The deletion goes through gl_, so the function table has to outlive the
// program.
void TShaderProgram::Release() {
    if (program_ != 0 && gl_ != nullptr) gl_->DeleteProgram(program_);
    program_ = 0;
}

GLuint LinkShaders(const TShaderFunctions& gl, const std::string& header, const char* vertex, const char* fragment,
                   std::initializer_list<TShaderAttribute> attributes, std::string& why) {
    const auto compile = [&](GLenum kind, const char* text) -> GLuint {
        const GLuint shader = gl.CreateShader(kind);
        // GL joins the two strings with nothing between them. The header comes first because
        // #version must precede all other code, and its last line needs its own line break or the
        // text would run on from it.
        const char* texts[2] = {header.c_str(), text};
        gl.ShaderSource(shader, 2, texts, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, CompileStatus, &ok);
        if (ok) return shader;
        // The log belongs to the shader, so it is read before the shader is deleted.
        why = std::string(kind == VertexShader ? "the vertex" : "the fragment") +
              " shader does not compile: " + FirstLineOfLog(gl.GetShaderiv, gl.GetShaderInfoLog, shader);
        gl.DeleteShader(shader);
        return 0;
    };
    const GLuint vertexShader = compile(VertexShader, vertex);
    if (vertexShader == 0) return 0;
    const GLuint fragmentShader = compile(FragmentShader, fragment);
    if (fragmentShader == 0) {
        // The vertex shader has compiled by now but is attached to no program, so it is deleted
        // here or it would leak.
        gl.DeleteShader(vertexShader);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    // Bound locations take effect at the next link, so this has to come before LinkProgram.
    for (const TShaderAttribute& attribute : attributes)
        gl.BindAttribLocation(program, attribute.Location, attribute.Name);
    gl.LinkProgram(program);
    // Flagged for deletion: they go with the program.
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader);
    GLint ok = 0;
    gl.GetProgramiv(program, LinkStatus, &ok);
    if (ok) return program;
    // As with a shader, the log is read before its program is deleted. On success why is left as
    // it was.
    why = "the shaders do not link: " + FirstLineOfLog(gl.GetProgramiv, gl.GetProgramInfoLog, program);
    gl.DeleteProgram(program);
    return 0;
}

bool TShaderProgram::Build(const TShaderFunctions& gl, const std::string& header, const char* vertex,
                           const char* fragment, std::initializer_list<TAttribute> attributes, std::string& why) {
    // The old program goes first, through the table it was built with, before gl_ changes. A
    // failed build therefore leaves the object empty, not holding its earlier program.
    Release();
    gl_ = &gl;
    program_ = LinkShaders(gl, header, vertex, fragment, attributes, why);
    return program_ != 0;
}

// -1 is also GL's answer for a name the linked program does not use, and the glUniform functions
// ignore that location, so callers can set such a uniform without testing for it. Locations belong
// to one link and must be asked for again after Build.
GLint TShaderProgram::Uniform(const char* name) const {
    return program_ != 0 ? gl_->GetUniformLocation(program_, name) : -1;
}
