// A model's images as textures of the current OpenGL context, mipmapped: by levels made here
// (MipLevels.h) where the context takes the image's size, else by GLU, which also scales an image to
// the powers of two and the largest size that an older context takes. For the shader renderer, an image
// of colours (a base colour's, an emitted colour's) is an sRGB texture, which the sampling decodes,
// and one of data (metalness and roughness, normals, occlusion) a linear one; an image in both roles
// has a texture of each.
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
    // With roles (TRole bits by image, as the parts use them), the textures of the shader renderer;
    // without, those of the fixed-function light (each image's bytes as they are, one texture).
    enum TRole : unsigned char { Colours = 1, Data = 2 };
    void Upload(const std::vector<TImageView>& images, const std::function<void(std::size_t)>& done = {},
                const std::vector<unsigned char>* roles = nullptr);
    void Release();
    // Whether image has a texture, and whether some of its pixels are translucent.
    bool Has(int image) const { return image >= 0 && static_cast<std::size_t>(image) < names_.size() && names_[image]; }
    bool Translucent(int image) const { return Has(image) && translucent_[static_cast<std::size_t>(image)]; }
    // Binds the texturing's image, read beyond its edges and magnified as the texturing says.
    void Bind(const TTexturing& texturing) const;
    // Whether image has a texture of its data, and binds it as Bind does (the colours' texture where
    // the image has no other).
    bool HasData(int image) const {
        return Has(image) || (image >= 0 && static_cast<std::size_t>(image) < data_.size() && data_[image]);
    }
    void BindData(int image, const TTexturing& texturing) const;

private:
    void BindName(GLuint name, const TTexturing& texturing) const;

    std::vector<GLuint> names_;  // of the colours (or, without roles, of each image)
    std::vector<GLuint> data_;   // of the data, where the image is also of colours, or only of data
    std::vector<bool> translucent_;
    GLint clamp_ = 0x2900;     // GL_CLAMP; GL_CLAMP_TO_EDGE where the context has it
    GLint mirrored_ = 0x2901;  // GL_REPEAT; GL_MIRRORED_REPEAT where the context has it
};
