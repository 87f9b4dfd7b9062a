/*
 * Sets up a framebuffer object with a colour and a depth renderbuffer, and reads the drawn picture
 * back from it. The constructor looks up the functions, checks the size, and leaves the
 * framebuffer bound, so that drawing after it lands there. ReadPixels reads whatever framebuffer
 * is bound, so it belongs before another is bound. The context must still be current when the
 * target is destroyed, as freeing calls OpenGL too.
 */
#include "OffscreenTarget.h"

#include "GLCapabilities.h"

#include <stdexcept>
#include <string>

namespace {

// The same values in OpenGL 3.0, ARB_framebuffer_object and EXT_framebuffer_object.
constexpr GLenum Framebuffer = 0x8D40;
constexpr GLenum Renderbuffer = 0x8D41;
constexpr GLenum ColourAttachment0 = 0x8CE0;
constexpr GLenum DepthAttachment = 0x8D00;
constexpr GLenum FramebufferComplete = 0x8CD5;
constexpr GLenum MaxRenderbufferSize = 0x84E8;
constexpr GLenum Rgba8 = 0x8058;
constexpr GLenum DepthComponent24 = 0x81A6;

}  // namespace

TOffscreenTarget::TOffscreenTarget(int width, int height) : width_(width), height_(height) {
    // OpenGL 3.0 and the ARB extension use the plain names, such as glGenFramebuffers; the EXT
    // extension has glGenFramebuffersEXT. One suffix serves all the functions, so the two sets are
    // never mixed.
    const char* suffix = HasGLVersion(3, 0) || HasGLExtension("GL_ARB_framebuffer_object") ? ""
                         : HasGLExtension("GL_EXT_framebuffer_object")                     ? "EXT"
                                                                                           : nullptr;
    if (suffix == nullptr) throw std::runtime_error("the OpenGL context has no framebuffer objects to draw off screen");
    const bool complete = FindGLFunction(gl_.GenFramebuffers, "glGenFramebuffers", suffix) &&
                          FindGLFunction(gl_.DeleteFramebuffers, "glDeleteFramebuffers", suffix) &&
                          FindGLFunction(gl_.BindFramebuffer, "glBindFramebuffer", suffix) &&
                          FindGLFunction(gl_.GenRenderbuffers, "glGenRenderbuffers", suffix) &&
                          FindGLFunction(gl_.DeleteRenderbuffers, "glDeleteRenderbuffers", suffix) &&
                          FindGLFunction(gl_.BindRenderbuffer, "glBindRenderbuffer", suffix) &&
                          FindGLFunction(gl_.RenderbufferStorage, "glRenderbufferStorage", suffix) &&
                          FindGLFunction(gl_.FramebufferRenderbuffer, "glFramebufferRenderbuffer", suffix) &&
                          FindGLFunction(gl_.CheckFramebufferStatus, "glCheckFramebufferStatus", suffix);
    if (!complete)
        throw std::runtime_error("the OpenGL library lacks the framebuffer object functions");
    GLint limit = 0;
    glGetIntegerv(MaxRenderbufferSize, &limit);
    // The limit itself is allowed: with 16384, a width of 16384 passes and 16385 throws. Nothing
    // has been created yet, so there is nothing to free.
    if (width > limit || height > limit)
        throw std::runtime_error("the picture may be at most " + std::to_string(limit) + " pixels wide and high here");

    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(Framebuffer, framebuffer_);
    gl_.GenRenderbuffers(2, renderbuffers_);
    gl_.BindRenderbuffer(Renderbuffer, renderbuffers_[0]);
    gl_.RenderbufferStorage(Renderbuffer, Rgba8, width, height);
    gl_.FramebufferRenderbuffer(Framebuffer, ColourAttachment0, Renderbuffer, renderbuffers_[0]);
    gl_.BindRenderbuffer(Renderbuffer, renderbuffers_[1]);
    gl_.RenderbufferStorage(Renderbuffer, DepthComponent24, width, height);
    gl_.FramebufferRenderbuffer(Framebuffer, DepthAttachment, Renderbuffer, renderbuffers_[1]);
    gl_.BindRenderbuffer(Renderbuffer, 0);
    if (gl_.CheckFramebufferStatus(Framebuffer) != FramebufferComplete) {
        // The destructor does not run for an object whose constructor throws, so the buffers are
        // freed here.
        Free();
        throw std::runtime_error("the OpenGL context cannot draw a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " picture off screen (out of memory?)");
    }
}

TOffscreenTarget::~TOffscreenTarget() { Free(); }

// A framebuffer_ of 0 means that nothing is held, which makes a second call harmless. Binding 0
// sends drawing back to the window.
void TOffscreenTarget::Free() {
    if (framebuffer_ == 0) return;
    gl_.BindFramebuffer(Framebuffer, 0);
    gl_.DeleteRenderbuffers(2, renderbuffers_);
    gl_.DeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
}

std::vector<std::uint8_t> TOffscreenTarget::ReadPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    // Rows are padded to 4 bytes by default, but the vector has no room for that: at width 5 a row
    // is 15 bytes, and padding would make it 16. The setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
