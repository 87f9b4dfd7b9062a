// Draws a model with the current OpenGL context: from buffer objects where the context has them
// (OpenGL 1.5, or the ARB extension), else from vertex arrays; one draw call per part, or per batch of
// a large part. The faces of a closed surface that the view turns away are left out where they are
// all hidden. While the view moves, large parts may be drawn from their light copies instead (see
// LightMesh.h), and large point clouds by every so many of their points; so is a frame at rest (a
// picture's, or a window's) that would take beyond its budget drawn whole (DrawBudget.h). Textured
// parts take their image's colours times their lit colour; translucent parts (of an opacity below 1,
// or an image with alpha) are drawn after the opaque ones, blended, without writing depth. Parts that
// an animation moves are drawn where Pose put them: a part that moves as one under its transform, a
// skin from vertices moved here (into a buffer that is written every frame).
//
// Where the context compiles GLSL 1.30, the surfaces, lines and points are drawn by the shader
// program of SurfaceShader.h, lit per pixel (physically based: a headlight and the environment's
// light, then tone mapped and encoded for the screen); else, or where the program does not build
// (said once on stderr), by the fixed-function light at the vertices. Plain draws (edges, caps) are
// the fixed-function path's either way.
#pragma once

#include "EnvironmentLight.h"
#include "FaceCulling.h"
#include "Model.h"
#include "ModelTextures.h"
#include "ShaderProgram.h"
#include "ShadingOptions.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMeshRenderer {
public:
    TMeshRenderer() = default;
    // Frees the buffers; the context they were made in must be current.
    ~TMeshRenderer();
    TMeshRenderer(const TMeshRenderer&) = delete;
    TMeshRenderer& operator=(const TMeshRenderer&) = delete;

    // Takes the model's parts (its own, or the handed-over ones it maps), in place of any before;
    // with buffer objects, the vertices then live in them alone and the model's memory is given back
    // part by part as they are taken.
    void Upload(TModel& model);
    // Draws every part: triangles lit, points and lines in their colours unlit; with light, the
    // light copies where there are any; plain, in their colours alone, without images or blending
    // (for lines drawn over the surfaces). Leaves the lighting, the arrays, the buffer bindings,
    // texturing, blending, face culling and multisampling as it found them (lighting on, the others
    // off).
    void Draw(bool light = false, bool plain = false) const;
    // Draws the triangles of the closed surfaces alone, as Draw(light, true) would, every face of them:
    // for a section's caps (SectionDrawing.h).
    void DrawClosedSurfaces(bool light) const;
    bool HasClosedSurfaces() const;
    // Whether a section cuts the model: then every face is drawn, none left out as hidden, since the
    // cut opens closed surfaces to the eye.
    bool Cut = false;
    // Whether Draw(true) draws less than Draw(false).
    bool HasLightCopies() const;
    // Puts the parts that move where the model's nodes are, as PoseNodes gives them: each as its
    // joints say. Until then they are at rest.
    void Pose(const std::vector<TAffine>& globals);

    // A part is drawn in draws of at most this many primitives, each handed on (glFlush) before the
    // next: a software renderer keeps the triangles it was handed in memory, binned to the window's
    // tiles, until it rasterises them (Mesa's llvmpipe, drawing a million triangles at once, holds
    // 46 MB more than in batches).
    static constexpr std::size_t BatchPrimitives = 65536;
    // The size of points in pixels, 0 for one by how densely they cover the window (PointSizing.h),
    // and the width of a model's lines.
    float PointSize = 0;
    float LineWidth = 2;
    // While the view moves, a cloud of more points than this shows about this many of them.
    static constexpr std::size_t LightPoints = 300000;
    bool UsesBufferObjects() const { return buffers_.GenBuffers != nullptr; }
    // Whether a frame that would take beyond its budget drawn whole is drawn from the light copies
    // (by default); without, every frame of Draw(false) is of the whole model, however long it takes.
    bool Bounded = true;
    // Told once a model, in a line's words (without the program's name), that a frame is drawn from
    // the light copies for its budget; without it, the line goes to stderr as "kadrix-view: TEXT".
    std::function<void(const std::string& text)> OnBudget;
    // How the shader path shades: the environment's light, its background, the exposure and the tone
    // mapping (the fixed-function path takes none of it). The environment's file is not read here:
    // SetEnvironment gives it prefiltered.
    TShadingOptions Shading;
    // The headlight's strength (1: as calibrated with the environment) and its direction toward the
    // light, in eye space (unit length).
    float Headlight = 1;
    std::array<float, 3> HeadlightDirection{-0.2683f, 0.3578f, 0.8944f};
    // The eye's directions turned into the environment's frame (a rotation, column by column), as
    // this frame's view has it: set before Draw.
    std::array<float, 9> EyeToEnvironment{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The prefiltered environment in place of the studio's (null: the studio).
    void SetEnvironment(std::shared_ptr<const TPrefilteredEnvironment> environment) {
        environment_.SetEnvironment(std::move(environment));
    }
    // Whether the shader path draws (known once Upload has run in the context).
    bool Shaded() const { return program_.Name() != 0; }
    // Fills the viewport with the environment behind the model, where the shader path draws and the
    // options ask for it; the projection's matrix as OpenGL holds it.
    void DrawBackground();
    // Whether the last Draw(false) was drawn from the light copies for its budget.
    bool DrewLightForBudget() const { return overBudget_; }

    // A part of the model's own (numbered as they came, from 0 to OwnParts(); light copies not) as a
    // pick goes by it: its primitive, its positions at rest (a skin's before its pose), its indices
    // and what moves it. Arrays the renderer holds in memory are pointed to in place; those that live
    // in buffer objects alone are null, for ReadBack.
    struct TPartGeometry {
        TPrimitive Primitive = TPrimitive::Triangles;
        const float* Positions = nullptr;
        std::size_t Vertices = 0;
        const std::uint32_t* Indices = nullptr;
        std::size_t IndexCount = 0;           // 0 for points drawn in turn
        const TPartMotion* Motion = nullptr;  // or none, for a part that stays where it is
        bool Closed = false;                  // triangles that close a surface (a section caps their cut)
    };
    std::size_t OwnParts() const { return ownParts_; }
    TPartGeometry PartGeometry(std::size_t part) const;
    // Reads the part's positions, its indices, or both (those not null) out of its buffer objects into
    // the arrays; the context they were made in must be current. A skin's buffer holds it posed.
    void ReadBack(std::size_t part, std::vector<float>* positions, std::vector<std::uint32_t>* indices) const;

private:
    struct Part {
        TPrimitive Primitive;
        TSurface Surface;
        GLsizei IndexCount;  // 0 for points drawn in turn
        GLsizei Drawn;       // indices, or vertices in turn
        std::size_t VertexCount;
        GLfloat Colour[4];
        bool HasNormals, HasColours;
        bool Textured;      // drawn with its image, by its texture coordinates
        bool HasTexCoords;  // for its image or its maps (the shader path's)
        bool HasTangents;
        GLfloat LinearColour[4];
        bool NeutralColour;  // the grey of a format without materials
        TSurfaceShading Shading;
        int Maps = 0;  // the surface program's bits of the maps it has (SurfaceShader.cpp)
        bool Translucent;
        TTexturing Texturing;
        // With buffer objects, the byte offsets of the normals, colours and texture coordinates in
        // the vertex buffer.
        std::size_t NormalsAt = 0, ColoursAt = 0, TexCoordsAt = 0, TangentsAt = 0;
        GLuint Vertices = 0, Indices = 0;
        TMeshArrays Arrays;  // without buffer objects, the data itself
        double Area = 0;     // of its triangles together, in the unit sphere
        int Light = -1;      // the part that stands in for this one while the view moves
        int Moving = -1;     // of moving_, for a part that moves
    };
    // What moves a part, and where it is now: under a transform (column by column, as OpenGL takes
    // it), or a skin's vertices, moved from their rest.
    struct MovingPart {
        TPartMotion Motion;
        std::size_t Part;
        std::array<GLfloat, 16> Transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::array<double, 16> TransformInDoubles{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double RestRadius = 0;  // of the sphere about the origin that holds its vertices at rest
        std::vector<float> RestPositions, RestNormals;  // a skin's
        std::vector<float> Positions, Normals;          // a skin's, moved (with buffer objects)
    };
    struct BufferFunctions {
        void (*GenBuffers)(GLsizei, GLuint*) = nullptr;
        void (*DeleteBuffers)(GLsizei, const GLuint*) = nullptr;
        void (*BindBuffer)(GLenum, GLuint) = nullptr;
        void (*BufferData)(GLenum, std::ptrdiff_t, const void*, GLenum) = nullptr;
        void (*BufferSubData)(GLenum, std::ptrdiff_t, std::ptrdiff_t, const void*) = nullptr;
        void (*GetBufferSubData)(GLenum, std::ptrdiff_t, std::ptrdiff_t, void*) = nullptr;
    };

    void LoadBufferFunctions();
    void Release();
    // Copies the part in; where the storage can, its pages are given back as they are copied.
    void UploadPart(const TPartView& source, TModelStorage& storage);
    void DrawPart(const Part& part, TCull cull, std::size_t every, bool plain) const;
    // Builds the programs, where the context can, once for it; says once why not where it cannot.
    void BuildPrograms(bool textured);
    // The frame's uniforms of the program, its environment bound; and the part's.
    // Uses the part's program (the frame's uniforms set at its first part) and sets the part's own.
    void ShadePart(const Part& part) const;
    void DrawParts(bool light, bool plain, bool closedOnly) const;
    // Whether the frame, a picture's or a window's, would take beyond the budget drawn whole (see
    // DrawBudget.h), where there are light copies to draw instead; says so once a model.
    bool OverBudget(const std::array<double, 16>& modelview, const std::array<double, 16>& projection,
                    float pointSize) const;
    // The size points are drawn at in this frame.
    float FramePointSize(const std::array<double, 16>& modelview, const std::array<double, 16>& projection) const;

    // The uniforms' locations of a surface program.
    struct TUniforms {
        GLint Primitive = -1, RoundPoints = -1, OwnColours = -1, VertexColours = -1, BaseColour = -1, Metallic = -1,
              Roughness = -1, Emissive = -1, NormalScale = -1, OcclusionStrength = -1, AlphaMode = -1, AlphaCutoff = -1,
              Maps = -1, HeadlightDirection = -1, Headlight = -1, EnvironmentLight = -1, EnvironmentScale = -1,
              EyeToEnvironment = -1, SpecularLevels = -1, DiffuseHarmonics = -1, Exposure = -1, ToneMapping = -1;
        void Find(const TShaderProgram& program);
    };

    BufferFunctions buffers_;
    TShaderFunctions shaders_;
    bool shadersTried_ = false;   // whether this context was asked for its programs
    bool texturedTried_ = false;  // and for the textured one
    TShaderProgram program_, texturedProgram_;
    TUniforms uniforms_, texturedUniforms_;
    mutable TEnvironmentLight environment_;
    mutable bool environmentReady_ = false;
    // The program in use in this Draw, and those whose frame uniforms are set.
    mutable const TShaderProgram* using_ = nullptr;
    mutable bool frameSet_[2] = {false, false};
    mutable float framePointSize_ = 1;
    void (*blendFuncSeparate_)(GLenum, GLenum, GLenum, GLenum) = nullptr;
    bool separateSpecular_ = false;   // whether the highlight can be added after the image (OpenGL 1.2)
    bool multisampleSwitch_ = false;  // whether GL_MULTISAMPLE can be turned off and on
    TModelTextures textures_;
    std::vector<Part> parts_;  // the model's own, then the light copies
    std::size_t ownParts_ = 0;
    std::vector<MovingPart> moving_;
    std::vector<TAffine> joints_;        // a part's, as Pose works
    mutable bool toldOfBudget_ = false;  // that a frame is drawn from the light copies
    mutable bool overBudget_ = false;    // the last Draw(false) was
};
