/*
 * Turns a model's images into OpenGL textures and binds them for drawing. Upload asks the context
 * what it can take, makes up to two textures an image and files them in lists that run in step, so
 * that an image's number finds its entries in all of them. Bind and BindData look a name up there
 * and hand it to BindName, which sets the wrapping and magnification, with the modes that Upload
 * chose. All of it needs the same context current.
 */
#include "ModelTextures.h"

#include "GLCapabilities.h"
#include "MipLevels.h"

#include <GL/glu.h>

namespace {

constexpr GLint ClampToEdge = 0x812F;     // GL_CLAMP_TO_EDGE
constexpr GLint MirroredRepeat = 0x8370;  // GL_MIRRORED_REPEAT
constexpr GLint Srgb8 = 0x8C41;           // GL_SRGB8 (2.1)
constexpr GLint Srgb8Alpha8 = 0x8C43;     // GL_SRGB8_ALPHA8 (2.1)

// Taking 1 away flips the lowest set bit and those below it, so only a single set bit leaves
// nothing: 8 & 7 is 0, but 6 & 5 is 4. Zero is ruled out first.
bool IsPowerOfTwo(std::uint32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

TModelTextures::~TModelTextures() { Release(); }

// Leaves the lists empty, so that calling it again, as the destructor may after Upload, deletes
// nothing twice.
void TModelTextures::Release() {
    for (GLuint name : names_)
        if (name != 0) glDeleteTextures(1, &name);
    for (GLuint name : data_)
        if (name != 0) glDeleteTextures(1, &name);
    names_.clear();
    data_.clear();
    translucent_.clear();
}

void TModelTextures::Upload(const std::vector<TImageView>& images, const std::function<void(std::size_t)>& done,
                            const std::vector<unsigned char>* roles) {
    Release();
    if (images.empty()) return;
    // With linear filtering, GL_CLAMP mixes the border's colour in at the image's edge, so it
    // serves only where the other is not there.
    clamp_ = HasGLVersion(1, 2) ? ClampToEdge : GL_CLAMP;
    mirrored_ = HasGLVersion(1, 4) || HasGLExtension("GL_ARB_texture_mirrored_repeat") ? MirroredRepeat : GL_REPEAT;
    const bool anySize = HasGLVersion(2, 0) || HasGLExtension("GL_ARB_texture_non_power_of_two");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The rows of an RGB image are packed, not aligned to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Errors left by earlier calls are cleared, since make takes any error it finds for its own
    // failure.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A texture of the image in that internal format, or 0 where the context cannot take it.
    const auto make = [&](const TImageView& image, bool srgb) -> GLuint {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLenum format = image.Channels == 4 ? GL_RGBA : GL_RGB;
        const GLint internal = srgb                  ? (image.Channels == 4 ? Srgb8Alpha8 : Srgb8)
                               : image.Channels == 4 ? GL_RGBA8
                                                     : GL_RGB8;
        // An image that is too large, or of a size the context does not take, skips the levels
        // made here and goes straight to GLU, which rescales it.
        const bool fits = image.Width <= static_cast<std::uint32_t>(largest) &&
                          image.Height <= static_cast<std::uint32_t>(largest) &&
                          (anySize || (IsPowerOfTwo(image.Width) && IsPowerOfTwo(image.Height)));
        bool made = false;
        if (fits) {
            // Each level made here (MipLevels.h).
            glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(image.Width),
                         static_cast<GLsizei>(image.Height), 0, format, GL_UNSIGNED_BYTE, image.Pixels);
            // Only the size is needed of level 0, whose pixels stay the image's. The loop goes
            // down to 1x1 (8x2 gives 4x1, 2x1, 1x1), because a mipmapped filter needs the whole
            // chain.
            TMipLevel level{image.Width, image.Height, {}};
            const std::uint8_t* pixels = image.Pixels;
            for (GLint number = 1; level.Width > 1 || level.Height > 1; ++number) {
                // From the second round on, pixels points into level itself. That holds because
                // the new level is complete before it replaces the old one; the pointer must then
                // be taken anew.
                level = HalvedLevel(pixels, level.Width, level.Height, image.Channels, srgb);
                glTexImage2D(GL_TEXTURE_2D, number, internal, static_cast<GLsizei>(level.Width),
                             static_cast<GLsizei>(level.Height), 0, format, GL_UNSIGNED_BYTE, level.Pixels.data());
                pixels = level.Pixels.data();
            }
            // One check does for all the levels, as OpenGL keeps an error until it is asked for.
            made = glGetError() == GL_NO_ERROR;
        }
        if (!made) {
            // What the first try left must not count against the second.
            while (glGetError() != GL_NO_ERROR) {
            }
            made = gluBuild2DMipmaps(GL_TEXTURE_2D, internal, static_cast<GLint>(image.Width),
                                     static_cast<GLint>(image.Height), format, GL_UNSIGNED_BYTE, image.Pixels) == 0 &&
                   glGetError() == GL_NO_ERROR;
        }
        if (!made) {
            glDeleteTextures(1, &name);
            name = 0;
        }
        return name;
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        const TImageView& image = images[i];
        // An image beyond the end of roles has no role, and so gets no texture.
        const unsigned role = roles == nullptr ? 0 : i < roles->size() ? (*roles)[i] : 0;
        GLuint name = 0, data = 0;
        if (image.Pixels != nullptr) {
            // Without roles there is one texture, of the bytes as they are. With both bits set,
            // the same pixels are uploaded twice, once as sRGB and once linear.
            if (roles == nullptr || (role & Colours) != 0) name = make(image, roles != nullptr);
            if ((role & Data) != 0) data = make(image, false);
        }
        // Pushed even when 0: a skipped entry would shift the numbers of all the images after it.
        names_.push_back(name);
        data_.push_back(data);
        translucent_.push_back(image.Translucent);
        if (done) done(i);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void TModelTextures::Bind(const TTexturing& texturing) const {
    BindName(Has(texturing.Image) ? names_[static_cast<std::size_t>(texturing.Image)] : 0, texturing);
}

void TModelTextures::BindData(int image, const TTexturing& texturing) const {
    // The image's own data texture comes first, then that of its colours, then 0, which leaves no
    // image bound.
    const bool own = image >= 0 && static_cast<std::size_t>(image) < data_.size() && data_[image] != 0;
    BindName(own          ? data_[static_cast<std::size_t>(image)]
             : Has(image) ? names_[static_cast<std::size_t>(image)]
                          : 0,
             texturing);
}

// Wrapping and filters belong to the texture, not to the part that uses it. Parts may share an
// image and differ in these, so they are set at each bind.
void TModelTextures::BindName(GLuint name, const TTexturing& texturing) const {
    glBindTexture(GL_TEXTURE_2D, name);
    const auto wrap = [&](TWrap w) { return w == TWrap::Clamp ? clamp_ : w == TWrap::Mirror ? mirrored_ : GL_REPEAT; };
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(texturing.WrapU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(texturing.WrapV));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texturing.Pixelated ? GL_NEAREST : GL_LINEAR);
}
