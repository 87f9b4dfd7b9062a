// A model's images as textures of the current OpenGL context, mipmapped: by the driver where the
// context can (OpenGL 1.4's GL_GENERATE_MIPMAP), else by GLU, which also scales an image to the
// powers of two and the largest size that an older context takes.
#pragma once

#include "Model.h"

#include <GL/gl.h>

#include <functional>
#include <vector>

class TModelTextures {
public:
    TModelTextures() = default;
    // Frees the textures; the context they were made in must be current.
    ~TModelTextures();
    TModelTextures(const TModelTextures&) = delete;
    TModelTextures& operator=(const TModelTextures&) = delete;

    // A texture of each image, in place of any before; done(i) is called once image i is copied in.
    // An image the context cannot take is left without a texture.
    void Upload(const std::vector<TImageView>& images, const std::function<void(std::size_t)>& done = {});
    void Release();
    // Whether image has a texture, and whether some of its pixels are translucent.
    bool Has(int image) const { return image >= 0 && static_cast<std::size_t>(image) < names_.size() && names_[image]; }
    bool Translucent(int image) const { return Has(image) && translucent_[static_cast<std::size_t>(image)]; }
    // Binds the texturing's image, read beyond its edges and magnified as the texturing says.
    void Bind(const TTexturing& texturing) const;

private:
    std::vector<GLuint> names_;
    std::vector<bool> translucent_;
    GLint clamp_ = 0x2900;     // GL_CLAMP; GL_CLAMP_TO_EDGE where the context has it
    GLint mirrored_ = 0x2901;  // GL_REPEAT; GL_MIRRORED_REPEAT where the context has it
};
