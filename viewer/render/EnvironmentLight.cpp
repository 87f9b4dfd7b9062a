/*
 * Turns a prefiltered environment into two textures, a cube map of its levels and a BRDF table,
 * and draws the environment behind the model. The textures are made lazily: SetEnvironment only
 * stores the environment and drops what was built, and the next Prepare uploads it. Bind needs a
 * Prepare that returned true, and Unbind undoes it; DrawBackground does all three itself. A
 * failure is remembered until Release, so that it is reported once and not at every frame.
 */
#include "EnvironmentLight.h"

#include "EnvironmentSource.h"
#include "SurfaceShader.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr GLenum TextureCubeMap = 0x8513;          // GL_TEXTURE_CUBE_MAP
constexpr GLenum CubeMapPositiveX = 0x8515;        // GL_TEXTURE_CUBE_MAP_POSITIVE_X
constexpr GLenum TextureCubeMapSeamless = 0x884F;  // GL_TEXTURE_CUBE_MAP_SEAMLESS (3.2, ARB_seamless_cube_map)
constexpr GLenum TextureMaxLevel = 0x813D;         // GL_TEXTURE_MAX_LEVEL
constexpr GLint ClampToEdge = 0x812F;              // GL_CLAMP_TO_EDGE
constexpr GLenum TextureWrapR = 0x8072;            // GL_TEXTURE_WRAP_R
constexpr GLint Rgb16F = 0x881B;                   // GL_RGB16F
constexpr GLint Rg16F = 0x822F;                    // GL_RG16F
constexpr GLenum Rg = 0x8227;                      // GL_RG
constexpr GLenum Texture0 = 0x84C0;                // GL_TEXTURE0

// The table's side in texels. Each texel takes two floats, so the upload reads 32 * 32 * 2 = 2048
// of them.
constexpr int TableSize = 32;

}  // namespace

TEnvironmentLight::~TEnvironmentLight() { Release(); }

// Needs the context the textures were made in to be current, as do the destructor and
// SetEnvironment, which call it. Clearing the names and the failure marks is what lets the next
// Prepare try again.
void TEnvironmentLight::Release() {
    if (cube_ != 0) glDeleteTextures(1, &cube_);
    if (table_ != 0) glDeleteTextures(1, &table_);
    cube_ = table_ = 0;
    failed_ = false;
    background_.Release();
    backgroundFailed_ = false;
}

// A null environment chooses the studio's light, which Prepare makes for itself.
void TEnvironmentLight::SetEnvironment(std::shared_ptr<const TPrefilteredEnvironment> environment) {
    given_ = std::move(environment);
    Release();
}

// A cube_ other than 0 marks the work as done, so calling this at every frame costs only a test.
bool TEnvironmentLight::Prepare(const TShaderFunctions& gl) {
    if (cube_ != 0) return true;
    if (failed_) return false;
    // Held only for this call: once the levels are uploaded and the harmonics copied, the studio's
    // floats are not needed.
    std::optional<TPrefilteredEnvironment> studio;
    if (!given_) {
        std::string why;
        studio = EnvironmentFor("", why);
        if (!studio || studio->Specular.empty()) {
            std::fputs(
                ("kadrix-view: the studio's light cannot be made (" + why + "): drawn with the headlight alone\n")
                    .c_str(),
                stderr);
            failed_ = true;
            return false;
        }
    }
    const TPrefilteredEnvironment& environment = given_ ? *given_ : *studio;
    const std::vector<float> table = BrdfTable(TableSize);
    // glGetError gives one recorded error at a time. Those left by earlier drawing are emptied out
    // here, or the check at the end would take them for this upload's failure.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.ActiveTexture(Texture0 + SpecularUnit);
    glGenTextures(1, &cube_);
    glBindTexture(TextureCubeMap, cube_);
    for (std::size_t level = 0; level < environment.Specular.size(); ++level) {
        const TCubeLevel& cube = environment.Specular[level];
        // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so
        // Faces has to be in that order too.
        for (int face = 0; face < 6; ++face)
            glTexImage2D(CubeMapPositiveX + face, static_cast<GLint>(level), Rgb16F, cube.Size, cube.Size, 0, GL_RGB,
                         GL_FLOAT, cube.Faces[static_cast<std::size_t>(face)].data());
    }
    levels_ = static_cast<int>(environment.Specular.size());
    // The levels may stop before 1 x 1, and without this limit the cube map would then be
    // incomplete. With six levels, for example, the last one is 5.
    glTexParameteri(TextureCubeMap, TextureMaxLevel, levels_ - 1);
    glTexParameteri(TextureCubeMap, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(TextureCubeMap, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(TextureCubeMap, GL_TEXTURE_WRAP_S, ClampToEdge);
    glTexParameteri(TextureCubeMap, GL_TEXTURE_WRAP_T, ClampToEdge);
    glTexParameteri(TextureCubeMap, TextureWrapR, ClampToEdge);
    glBindTexture(TextureCubeMap, 0);
    // The faces' edges filtered across them, not each face's alone (a seam shows at each rough level's
    // edges otherwise).
    glEnable(TextureCubeMapSeamless);
    gl.ActiveTexture(Texture0 + BrdfUnit);
    glGenTextures(1, &table_);
    glBindTexture(GL_TEXTURE_2D, table_);
    glTexImage2D(GL_TEXTURE_2D, 0, Rg16F, TableSize, TableSize, 0, Rg, GL_FLOAT, table.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ClampToEdge);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(Texture0);
    diffuse_ = environment.Diffuse;
    // One check covers both textures and the seamless filtering, since a context that does not
    // know that setting records an error as well. Both textures go together, so cube_ alone can
    // tell whether the light is ready.
    if (glGetError() != GL_NO_ERROR) {
        std::fputs("kadrix-view: the context cannot take the environment's light: drawn with the headlight alone\n",
                   stderr);
        glDeleteTextures(1, &cube_);
        glDeleteTextures(1, &table_);
        cube_ = table_ = 0;
        failed_ = true;
        return false;
    }
    return true;
}

// The shader's samplers have to be set to the same two units. Unit 0 is made active again for code
// that binds textures without choosing a unit.
void TEnvironmentLight::Bind(const TShaderFunctions& gl) const {
    gl.ActiveTexture(Texture0 + SpecularUnit);
    glBindTexture(TextureCubeMap, cube_);
    gl.ActiveTexture(Texture0 + BrdfUnit);
    glBindTexture(GL_TEXTURE_2D, table_);
    gl.ActiveTexture(Texture0);
}

void TEnvironmentLight::Unbind(const TShaderFunctions& gl) const {
    gl.ActiveTexture(Texture0 + SpecularUnit);
    glBindTexture(TextureCubeMap, 0);
    gl.ActiveTexture(Texture0 + BrdfUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(Texture0);
}

// Paints over the colours already in the viewport and leaves the depth buffer alone, so the model
// is to be drawn after it. Where the light or the program cannot be made, it draws nothing; a
// failed background program does not stop the light itself from being used.
void TEnvironmentLight::DrawBackground(const TShaderFunctions& gl, const std::array<float, 9>& eyeToEnvironment,
                                       const std::array<double, 16>& projection, float scale, float exposure,
                                       int toneMapping) {
    if (!Prepare(gl) || backgroundFailed_) return;
    if (background_.Name() == 0) {
        std::string why;
        if (!background_.Build(gl, "#version 130\n", BackgroundVertexShader, BackgroundFragmentShader, {}, why)) {
            std::fputs(("kadrix-view: the environment cannot be shown behind the model: " + why + "\n").c_str(),
                       stderr);
            backgroundFailed_ = true;
            return;
        }
    }
    // The eye's direction through each corner of the viewport: of a perspective, through its
    // frustum; of a parallel projection, as a perspective of 45 degrees would see it.
    const bool parallel = projection[15] == 1;
    // The half-width and half-height of the view at distance 1 before the eye. A projection[0] of
    // 2 gives sx = 0.5. A parallel projection has no such angle, so its half-width is taken as 1
    // and its height follows the view's shape: twice as wide as high, projection[0] /
    // projection[5] is 0.5.
    const double sx = parallel ? 1 : 1 / projection[0],
                 sy = parallel ? projection[0] / projection[5] : 1 / projection[5];
    // The shift of a frustum that is off centre, 0 for a symmetric one. With projection[0] = 2 and
    // projection[8] = 0.5, ox is 0.25 and the view runs from -0.25 to 0.75.
    const double ox = parallel ? 0 : projection[8] / projection[0], oy = parallel ? 0 : projection[9] / projection[5];
    // The program has to be current before the uniforms are set, since glUniform writes to the
    // program in use.
    gl.UseProgram(background_.Name());
    gl.Uniform1i(background_.Uniform("specularMap"), SpecularUnit);
    gl.Uniform1f(background_.Uniform("environmentScale"), scale);
    gl.Uniform1f(background_.Uniform("exposure"), exposure);
    gl.Uniform1i(background_.Uniform("toneMapping"), toneMapping);
    Bind(gl);
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        // The corners lie on the plane z = -1 and are not normalised: positions on a plane
        // interpolate exactly across the rectangle, where unit vectors would bend the directions
        // between the corners.
        const double eye[3] = {corner[0] * sx + ox, corner[1] * sy + oy, -1};
        float d[3];
        for (int row = 0; row < 3; ++row)
            d[row] = static_cast<float>(eyeToEnvironment[row] * eye[0] + eyeToEnvironment[3 + row] * eye[1] +
                                        eyeToEnvironment[6 + row] * eye[2]);
        // The direction goes before the vertex, because glVertex takes the texture coordinate
        // current at that moment. The matrix is stored by columns, so d[0] uses its elements 0, 3
        // and 6.
        glTexCoord3fv(d);
        glVertex2i(corner[0], corner[1]);
    }
    glEnd();
    // Depth writes are left on and no program is current afterwards, whatever was set before; only
    // the depth test is put back as it was found.
    glDepthMask(GL_TRUE);
    if (depth) glEnable(GL_DEPTH_TEST);
    Unbind(gl);
    gl.UseProgram(0);
}
