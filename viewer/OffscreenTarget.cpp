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
    const char* suffix = HasGLVersion(3, 0) || HasGLExtension("GL_ARB_framebuffer_object") ? ""
                         : HasGLExtension("GL_EXT_framebuffer_object")                     ? "EXT"
                                                                                           : nullptr;
    if (suffix == nullptr) throw std::runtime_error("the OpenGL context has no framebuffer objects to draw off screen");
    const auto find = [&](const char* name) { return GLFunctionAddress((std::string(name) + suffix).c_str()); };
    gl_.GenFramebuffers = reinterpret_cast<decltype(gl_.GenFramebuffers)>(find("glGenFramebuffers"));
    gl_.DeleteFramebuffers = reinterpret_cast<decltype(gl_.DeleteFramebuffers)>(find("glDeleteFramebuffers"));
    gl_.BindFramebuffer = reinterpret_cast<decltype(gl_.BindFramebuffer)>(find("glBindFramebuffer"));
    gl_.GenRenderbuffers = reinterpret_cast<decltype(gl_.GenRenderbuffers)>(find("glGenRenderbuffers"));
    gl_.DeleteRenderbuffers = reinterpret_cast<decltype(gl_.DeleteRenderbuffers)>(find("glDeleteRenderbuffers"));
    gl_.BindRenderbuffer = reinterpret_cast<decltype(gl_.BindRenderbuffer)>(find("glBindRenderbuffer"));
    gl_.RenderbufferStorage = reinterpret_cast<decltype(gl_.RenderbufferStorage)>(find("glRenderbufferStorage"));
    gl_.FramebufferRenderbuffer =
        reinterpret_cast<decltype(gl_.FramebufferRenderbuffer)>(find("glFramebufferRenderbuffer"));
    gl_.CheckFramebufferStatus =
        reinterpret_cast<decltype(gl_.CheckFramebufferStatus)>(find("glCheckFramebufferStatus"));
    if (!gl_.GenFramebuffers || !gl_.DeleteFramebuffers || !gl_.BindFramebuffer || !gl_.GenRenderbuffers ||
        !gl_.DeleteRenderbuffers || !gl_.BindRenderbuffer || !gl_.RenderbufferStorage ||
        !gl_.FramebufferRenderbuffer || !gl_.CheckFramebufferStatus)
        throw std::runtime_error("the OpenGL library lacks the framebuffer object functions");
    GLint limit = 0;
    glGetIntegerv(MaxRenderbufferSize, &limit);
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
        Free();
        throw std::runtime_error("the OpenGL context cannot draw a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " picture off screen (out of memory?)");
    }
}

TOffscreenTarget::~TOffscreenTarget() { Free(); }

void TOffscreenTarget::Free() {
    if (framebuffer_ == 0) return;
    gl_.BindFramebuffer(Framebuffer, 0);
    gl_.DeleteRenderbuffers(2, renderbuffers_);
    gl_.DeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
}

std::vector<std::uint8_t> TOffscreenTarget::ReadPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
