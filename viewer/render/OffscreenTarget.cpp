/*
 * Makes a framebuffer object in the current context, directs drawing into it and reads the result
 * back. The constructor finds the functions, settles the sample count and tries a multisampled
 * pair of framebuffers first, then a plain one. With several samples, drawing goes to one
 * framebuffer and ReadPixels averages it into the other before reading; with one, the same
 * framebuffer serves both. Free undoes whatever was made, after a failed try as well as at the
 * end, and a static pointer tells other code which target is being drawn into.
 */
#include "OffscreenTarget.h"

#include "GLCapabilities.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The same values in OpenGL 3.0, ARB_framebuffer_object and EXT_framebuffer_object.
constexpr GLenum Framebuffer = 0x8D40;
// Framebuffer binds for reading and drawing at once; these two bind one side each, which a copy
// between framebuffers needs.
constexpr GLenum ReadFramebuffer = 0x8CA8;
constexpr GLenum DrawFramebuffer = 0x8CA9;
constexpr GLenum Renderbuffer = 0x8D41;
constexpr GLenum ColourAttachment0 = 0x8CE0;
constexpr GLenum DepthAttachment = 0x8D00;
constexpr GLenum FramebufferComplete = 0x8CD5;
constexpr GLenum MaxRenderbufferSize = 0x84E8;
constexpr GLenum MaxSamples = 0x8D57;
constexpr GLenum Rgba8 = 0x8058;
constexpr GLenum DepthComponent24 = 0x81A6;
constexpr GLenum Depth24Stencil8 = 0x88F0;  // OpenGL 3.0, ARB_framebuffer_object, EXT_packed_depth_stencil
constexpr GLenum StencilAttachment = 0x8D20;

}  // namespace

TOffscreenTarget::TOffscreenTarget(int width, int height, int samples) : width_(width), height_(height) {
    // The ARB extension's functions carry the core names, without a suffix; only the EXT one's
    // have their own.
    const bool core = HasGLVersion(3, 0) || HasGLExtension("GL_ARB_framebuffer_object");
    const char* suffix = core ? "" : HasGLExtension("GL_EXT_framebuffer_object") ? "EXT" : nullptr;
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
    if (!complete) throw std::runtime_error("the OpenGL library lacks the framebuffer object functions");
    // Depth and a stencil in one buffer, for a section's caps, where the context has them.
    stencil_ = core || HasGLExtension("GL_EXT_packed_depth_stencil");
    GLint limit = 0;
    glGetIntegerv(MaxRenderbufferSize, &limit);
    if (width > limit || height > limit)
        throw std::runtime_error("the picture may be at most " + std::to_string(limit) + " pixels wide and high here");

    // Stays 0 where multisampling is not asked for or not there, and the clamp below then gives 1.
    // Asked for 8 where the context has 4, it gives 4; asked for 0, it gives 1.
    GLint most = 0;
    if (core && samples > 1 &&
        FindGLFunction(gl_.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample", "") &&
        FindGLFunction(gl_.BlitFramebuffer, "glBlitFramebuffer", ""))
        glGetIntegerv(MaxSamples, &most);
    samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(most)));
    // A multisampled target that cannot be made (short of memory) falls back to a plain one.
    if (samples_ > 1 &&
        !(MakeFramebuffer(resolved_, resolvedBuffers_, 0) && MakeFramebuffer(framebuffer_, renderbuffers_, samples_))) {
        // Either of the two may have failed, the second perhaps never begun. Free clears the names
        // of both, so the plain try starts afresh.
        Free();
        samples_ = 1;
    }
    // A constructor that throws gets no destructor call, so what was made has to be freed here.
    if (samples_ == 1 && !MakeFramebuffer(framebuffer_, renderbuffers_, 0)) {
        Free();
        throw std::runtime_error("the OpenGL context cannot draw a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " picture off screen (out of memory?)");
    }
    gl_.BindFramebuffer(Framebuffer, framebuffer_);
    // Set last, once nothing can throw any more, so that it does not point to a target that was
    // never finished.
    drawing_ = this;
}

// Leaves the new framebuffer bound, and on failure leaves its names in the arguments for Free. The
// multisample function may be null, but samples above 0 come only from a constructor that found
// it.
bool TOffscreenTarget::MakeFramebuffer(GLuint& framebuffer, GLuint (&renderbuffers)[2], int samples) {
    gl_.GenFramebuffers(1, &framebuffer);
    gl_.BindFramebuffer(Framebuffer, framebuffer);
    gl_.GenRenderbuffers(2, renderbuffers);
    const GLenum formats[2] = {Rgba8, stencil_ ? Depth24Stencil8 : DepthComponent24};
    const GLenum attachments[2] = {ColourAttachment0, DepthAttachment};
    for (int i = 0; i < 2; ++i) {
        gl_.BindRenderbuffer(Renderbuffer, renderbuffers[i]);
        if (samples > 0)
            gl_.RenderbufferStorageMultisample(Renderbuffer, samples, formats[i], width_, height_);
        else
            gl_.RenderbufferStorage(Renderbuffer, formats[i], width_, height_);
        gl_.FramebufferRenderbuffer(Framebuffer, attachments[i], Renderbuffer, renderbuffers[i]);
    }
    // The packed format holds depth and stencil together, so the same renderbuffer is attached a
    // second time.
    if (stencil_) gl_.FramebufferRenderbuffer(Framebuffer, StencilAttachment, Renderbuffer, renderbuffers[1]);
    gl_.BindRenderbuffer(Renderbuffer, 0);
    return gl_.CheckFramebufferStatus(Framebuffer) == FramebufferComplete;
}

TOffscreenTarget::~TOffscreenTarget() {
    // Another target made since may have taken the pointer over; it is then left alone.
    if (drawing_ == this) drawing_ = nullptr;
    Free();
}

void TOffscreenTarget::Free() {
    // Nothing was made, or it is freed already.
    if (framebuffer_ == 0 && resolved_ == 0) return;
    gl_.BindFramebuffer(Framebuffer, 0);
    for (GLuint* framebuffer : {&framebuffer_, &resolved_})
        if (*framebuffer != 0) gl_.DeleteFramebuffers(1, framebuffer);
    // OpenGL passes over names of 0, so the pair that a plain target never made can be handed in
    // too.
    gl_.DeleteRenderbuffers(2, renderbuffers_);
    gl_.DeleteRenderbuffers(2, resolvedBuffers_);
    framebuffer_ = resolved_ = 0;
    renderbuffers_[0] = renderbuffers_[1] = resolvedBuffers_[0] = resolvedBuffers_[1] = 0;
}

std::vector<std::uint8_t> TOffscreenTarget::ReadPixels(int channels) const {
    // glReadPixels cannot read a multisampled framebuffer. The copy averages the samples, and
    // needs both rectangles of the same size to do so.
    if (samples_ > 1) {
        gl_.BindFramebuffer(ReadFramebuffer, framebuffer_);
        gl_.BindFramebuffer(DrawFramebuffer, resolved_);
        gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.BindFramebuffer(Framebuffer, resolved_);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * channels);
    // Rows are packed in the vector. At the default alignment of 4, a row of 5 RGB pixels would
    // take 16 bytes in place of 15, and the last rows would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Drawing goes on in the target after a read, so a further frame can follow.
    gl_.BindFramebuffer(Framebuffer, framebuffer_);
    return pixels;
}
