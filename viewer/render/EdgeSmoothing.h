// Edges smoothed after a frame is drawn, by the luminance of its pixels (fast approximate
// anti-aliasing): the frame's colours are copied into a texture and drawn back over it, each pixel on an
// edge blended with its neighbour across the edge by where the edge runs. It needs a single-sampled
// window: on Mesa's software renderer a multisampled one costs a small model's launch most of its time
// (shaders compiled for the samples) and 17 MB of samples, where this costs a texture of the frame's
// size and one small program.
#pragma once

#include "ShaderProgram.h"

#include <GL/gl.h>

class TEdgeSmoothing {
public:
    TEdgeSmoothing() = default;
    // Frees the program and the texture; the context they were made in must be current.
    ~TEdgeSmoothing();
    TEdgeSmoothing(const TEdgeSmoothing&) = delete;
    TEdgeSmoothing& operator=(const TEdgeSmoothing&) = delete;

    // Whether the context can (a shading language and textures of any size, OpenGL 2.0); its program is
    // made at the first Apply.
    static bool Available();
    // Smooths the edges of what has been drawn into the framebuffer being drawn into (the window's back
    // buffer, or an offscreen target), width x height pixels from its corner; alpha is blended as the
    // colours are (a picture's transparent background is black of no opacity, so that its edges' colours
    // carry their coverage, as samples' would).
    // Leaves the context's state as it found it. False (and nothing done) where it cannot.
    bool Apply(int width, int height);

private:
    bool Make();
    void Free();

    bool failed_ = false;  // the program could not be made: not tried again
    TShaderProgram program_;
    GLuint texture_ = 0;
    int width_ = 0, height_ = 0;  // the texture's
    int texelAt_ = -1;            // the uniform's location
};
