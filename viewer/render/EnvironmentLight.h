// The environment's light on the OpenGL side: its prefiltered cube map (a float texture of every
// level, read seamlessly across faces), the diffuse light's spherical harmonics for the uniforms, and
// the split sum's BRDF table, made once, at the first frame that lights by them, of the prefiltered
// environment set (else the studio's, EnvironmentSource.h); and the environment drawn behind the model.
#pragma once

#include "EnvironmentMaps.h"
#include "ShaderProgram.h"

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

class TEnvironmentLight {
public:
    TEnvironmentLight() = default;
    // Frees the textures; the context they were made in must be current.
    ~TEnvironmentLight();
    TEnvironmentLight(const TEnvironmentLight&) = delete;
    TEnvironmentLight& operator=(const TEnvironmentLight&) = delete;

    // The environment the light is made of, in place of the studio (null: the studio); uploaded
    // again at the next frame that needs it.
    void SetEnvironment(std::shared_ptr<const TPrefilteredEnvironment> environment);
    // Makes the textures where they are not yet made; false where the context cannot take them.
    bool Prepare(const TShaderFunctions& gl);
    // Binds the cube map and the table to their units (SurfaceShader.h); Prepare first.
    void Bind(const TShaderFunctions& gl) const;
    void Unbind(const TShaderFunctions& gl) const;
    const std::array<float, 27>& Diffuse() const { return diffuse_; }
    int Levels() const { return levels_; }
    // Fills the viewport with the environment as the eye sees it through the projection (its
    // matrix, column by column), eyeToEnvironment turning the eye's directions into the environment's
    // (column by column), through the output's exposure and tone mapping. Prepare first.
    void DrawBackground(const TShaderFunctions& gl, const std::array<float, 9>& eyeToEnvironment,
                        const std::array<double, 16>& projection, float scale, float exposure, int toneMapping);
    void Release();

private:
    std::shared_ptr<const TPrefilteredEnvironment> given_;
    GLuint cube_ = 0, table_ = 0;
    bool failed_ = false;
    int levels_ = 1;
    std::array<float, 27> diffuse_{};
    TShaderProgram background_;
    bool backgroundFailed_ = false;
};
