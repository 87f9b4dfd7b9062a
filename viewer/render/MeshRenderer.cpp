/*
 * Takes a model's parts into OpenGL and draws them, with a surface shader where the context can
 * run one and with fixed-function light otherwise. Upload comes first: it builds the programs,
 * then takes the images, then the parts, the model's own before their light copies in parts_. Pose
 * moves the parts that have a motion. DrawParts walks the own parts, opaque then translucent, and
 * may put a light copy in a part's place; DrawPart issues the calls and ShadePart sets program and
 * uniforms, relying on the per-frame fields DrawParts resets. The context must be current and its
 * matrices set.
 */
#include "MeshRenderer.h"

#include "AnimationPose.h"
#include "ColourSpace.h"
#include "DrawBudget.h"
#include "GLCapabilities.h"
#include "OffscreenTarget.h"
#include "ParallelFor.h"
#include "PointSizing.h"
#include "Skinning.h"
#include "SurfaceShader.h"
#include "TriangleArea.h"

#include "kadrix/forms/Application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

constexpr GLenum ArrayBuffer = 0x8892;         // GL_ARRAY_BUFFER
constexpr GLenum ElementArrayBuffer = 0x8893;  // GL_ELEMENT_ARRAY_BUFFER
constexpr GLenum StaticDraw = 0x88E4;          // GL_STATIC_DRAW
constexpr GLenum StreamDraw = 0x88E0;          // GL_STREAM_DRAW: a skin's vertices, written every frame

constexpr GLenum PointSprite = 0x8861;  // GL_POINT_SPRITE: gl_PointCoord in a compatibility context
constexpr GLenum Texture0 = 0x84C0;     // GL_TEXTURE0

// The light, calibrated on the studio: a face-on dielectric of 0.5 grey and the default roughness
// comes out near 170 of 255 in the picture, and the default grey (0.604) about as bright as the
// fixed-function light shows it.
constexpr float HeadlightIrradiance = 1.8f;
// Given to the surface program and to the background alike, so that the surroundings seen and the
// light they cast keep their proportion.
constexpr float EnvironmentScale = 0.25f;

// The surface program's bits of a part's maps (SurfaceShader.cpp's `maps`).
constexpr int BaseColourBit = 1, MetallicRoughnessBit = 2, NormalBit = 4, OcclusionBit = 8, EmissiveBit = 16,
              TangentsBit = 32;

template <class T>
std::size_t Bytes(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

GLenum ModeOf(TPrimitive primitive) {
    switch (primitive) {
    case TPrimitive::Points: return GL_POINTS;
    case TPrimitive::Lines: return GL_LINES;
    case TPrimitive::Triangles: break;
    }
    return GL_TRIANGLES;
}

}  // namespace

TMeshRenderer::~TMeshRenderer() { Release(); }

// All or nothing: the six functions are looked up into a local and taken over only when each was
// found. With one missing buffers_ stays empty, and the parts are kept as arrays in memory.
void TMeshRenderer::LoadBufferFunctions() {
    // The drawing loops run up to ownParts_, and parts_ has just been emptied; the count stays 0
    // until the model's own parts are in.
    ownParts_ = 0;
    // The 1.5 names where the version has them, else the extension's own.
    const char* suffix = HasGLVersion(1, 5) ? "" : HasGLExtension("GL_ARB_vertex_buffer_object") ? "ARB" : nullptr;
    buffers_ = {};
    if (suffix == nullptr) return;
    BufferFunctions found;
    if (FindGLFunction(found.GenBuffers, "glGenBuffers", suffix) &&
        FindGLFunction(found.DeleteBuffers, "glDeleteBuffers", suffix) &&
        FindGLFunction(found.BindBuffer, "glBindBuffer", suffix) &&
        FindGLFunction(found.BufferData, "glBufferData", suffix) &&
        FindGLFunction(found.BufferSubData, "glBufferSubData", suffix) &&
        FindGLFunction(found.GetBufferSubData, "glGetBufferSubData", suffix))
        buffers_ = found;
}

// Deletes the buffers through the functions they were made with, so it must run while those are
// still in buffers_ and their context is current. Upload therefore calls it before it looks the
// functions up again.
void TMeshRenderer::Release() {
    textures_.Release();
    if (UsesBufferObjects())
        for (const Part& part : parts_) {
            const GLuint names[2] = {part.Vertices, part.Indices};
            buffers_.DeleteBuffers(2, names);
        }
    parts_.clear();
    moving_.clear();
}

// Copies one part out of the storage and appends it to parts_. It relies on the programs and
// images being there already: Shaded() and textures_ decide which texture coordinates, maps and
// tangents are worth keeping.
void TMeshRenderer::UploadPart(const TPartView& source, TModelStorage& storage) {
    Part part{};
    part.Primitive = source.Primitive;
    part.Surface = source.Surface;
    part.IndexCount = static_cast<GLsizei>(source.IndexCount);
    // What a draw call counts: indices where there are any, else vertices. An IndexCount of 0 is
    // what later marks a part drawn without indices.
    part.Drawn = static_cast<GLsizei>(source.Indices ? source.IndexCount : source.Vertices);
    part.VertexCount = source.Vertices;
    // Fixed-function light mixes the colours as they are encoded for the screen.
    for (int i = 0; i < 3; ++i) part.Colour[i] = LinearToSrgb(source.Colour[i]);
    // Opacity is a proportion rather than a light, so it is not encoded.
    part.Colour[3] = source.Colour[3];
    part.HasNormals = source.Normals != nullptr;
    part.HasColours = source.Colours != nullptr;
    part.Area = TriangleArea(source);
    part.Texturing = source.Texturing;
    // Texture coordinates are taken where they draw an image.
    part.Textured = source.TexCoords != nullptr && textures_.Has(source.Texturing.Image) &&
                    source.Primitive == TPrimitive::Triangles;
    // The shader computes in linear light and so takes the colour as it came, beside the encoded
    // one for fixed-function light.
    for (int i = 0; i < 3; ++i) part.LinearColour[i] = source.Colour[i];
    part.LinearColour[3] = source.Colour[3];
    const TMaterial neutral;
    // Whether the colour is still the default material's, compared exactly and without the
    // opacity. ShadePart then lets vertex colours replace it rather than be darkened by it.
    part.NeutralColour = std::equal(neutral.Colour.begin(), neutral.Colour.begin() + 3, source.Colour.begin());
    part.Shading = source.Shading;
    if (Shaded() && source.TexCoords != nullptr && source.Primitive == TPrimitive::Triangles) {
        const auto map = [&](TMap m) { return source.Shading.Maps[static_cast<std::size_t>(m)]; };
        part.Maps = (part.Textured ? BaseColourBit : 0) |
                    (textures_.HasData(map(TMap::MetallicRoughness)) ? MetallicRoughnessBit : 0) |
                    (textures_.HasData(map(TMap::Normal)) ? NormalBit : 0) |
                    (textures_.HasData(map(TMap::Occlusion)) ? OcclusionBit : 0) |
                    (textures_.Has(map(TMap::Emissive)) ? EmissiveBit : 0);
        // Tangents serve the normal map alone, so without one they are not stored.
        if ((part.Maps & NormalBit) != 0 && source.Tangents != nullptr) part.Maps |= TangentsBit;
    }
    // Whether the coordinates are stored at all. On the fixed-function path Maps stays 0, so there
    // the base colour image alone decides.
    part.HasTexCoords = part.Textured || part.Maps != 0;
    part.HasTangents = (part.Maps & TangentsBit) != 0;
    // Such a part is drawn in the second pass, blended. A Blend material that is opaque in both
    // colour and image stays in the first, where it writes depth.
    part.Translucent = source.Texturing.Alpha == TAlphaMode::Blend &&
                       (source.Colour[3] < 1 || (part.Textured && textures_.Translucent(source.Texturing.Image)));
    // An array the part lacks has size 0, so it takes no room in the buffer and the copy below
    // does nothing for it.
    const std::size_t positions = 3 * sizeof(float) * source.Vertices;
    const std::size_t normals = part.HasNormals ? positions : 0;
    const std::size_t colours = part.HasColours ? 4 * source.Vertices : 0;
    const std::size_t texCoords = part.HasTexCoords ? 2 * sizeof(float) * source.Vertices : 0;
    const std::size_t tangents = part.HasTangents ? 4 * sizeof(float) * source.Vertices : 0;
    const std::size_t indices = sizeof(std::uint32_t) * source.IndexCount;
    // A part that moves (a light copy, made of none that moves, moves not of its own).
    const bool skin = source.Motion && source.LightFor < 0 && source.Motion->Skinned();
    if (source.Motion && source.LightFor < 0) {
        part.Moving = static_cast<int>(moving_.size());
        // Part and MovingPart refer to each other by number, since both vectors may move their
        // elements as they grow. This part's number is the present size of parts_, as it is
        // appended at the end.
        MovingPart& moving = moving_.emplace_back();
        moving.Motion = *source.Motion;
        moving.Part = parts_.size();
        if (skin) {
            // Each pose is computed from the rest, and the posed vertices overwrite those in the
            // buffer or arrays, so the rest is kept apart.
            moving.RestPositions.assign(source.Positions, source.Positions + 3 * source.Vertices);
            if (source.Normals) moving.RestNormals.assign(source.Normals, source.Normals + 3 * source.Vertices);
        }
        // The radius about the part's own origin that holds its vertices, which DrawParts needs to
        // place the part's sphere. Squares are compared and the root taken once: a farthest vertex
        // at (3, 4, 0) gives 25, then 5.
        double farthest = 0;
        for (std::size_t v = 0; v < source.Vertices; ++v) {
            const float* p = &source.Positions[3 * v];
            farthest = std::max(farthest, double{p[0]} * p[0] + double{p[1]} * p[1] + double{p[2]} * p[2]);
        }
        moving.RestRadius = std::sqrt(farthest);
    }
    if (UsesBufferObjects()) {
        // One buffer with the positions, then the normals, then the colours; one with the indices.
        // Each is copied in in pieces, so that the driver's own copy of a large array is not made
        // at once beside it.
        part.NormalsAt = positions;
        // The arrays lie end to end: 1000 vertices with normals and colours put the positions at
        // 0, the normals at 12000, the colours at 24000 and whatever follows at 28000.
        part.ColoursAt = positions + normals;
        part.TexCoordsAt = positions + normals + colours;
        part.TangentsAt = positions + normals + colours + texCoords;
        GLuint names[2];
        buffers_.GenBuffers(2, names);
        part.Vertices = names[0];
        part.Indices = names[1];
        // Pieces of 16 MiB: an array of 40 goes as 16, 16 and 8. A size of 0 never enters the
        // loop, so a null source is not touched.
        const auto copy = [&](GLenum target, std::size_t at, std::size_t size, const void* data) {
            constexpr std::size_t Piece = std::size_t{16} << 20;
            for (std::size_t done = 0; done < size; done += Piece) {
                const std::size_t now = std::min(Piece, size - done);
                const char* bytes = static_cast<const char*>(data) + done;
                buffers_.BufferSubData(target, static_cast<std::ptrdiff_t>(at + done), static_cast<std::ptrdiff_t>(now),
                                       bytes);
                // The piece is given up as soon as it is in the buffer. Whatever else reads the
                // source arrays (the area, the rest pose, the radius) must therefore do so above.
                storage.Release(bytes, now);
            }
        };
        buffers_.BindBuffer(ArrayBuffer, part.Vertices);
        // Null data only sets the buffer's size; the pieces are written into it afterwards.
        // BufferSubData cannot enlarge a buffer, so the sum must take in each array copied below.
        buffers_.BufferData(ArrayBuffer,
                            static_cast<std::ptrdiff_t>(positions + normals + colours + texCoords + tangents), nullptr,
                            skin ? StreamDraw : StaticDraw);
        copy(ArrayBuffer, 0, positions, source.Positions);
        copy(ArrayBuffer, part.NormalsAt, normals, source.Normals);
        copy(ArrayBuffer, part.ColoursAt, colours, source.Colours);
        copy(ArrayBuffer, part.TexCoordsAt, texCoords, source.TexCoords);
        copy(ArrayBuffer, part.TangentsAt, tangents, source.Tangents);
        buffers_.BindBuffer(ElementArrayBuffer, part.Indices);
        buffers_.BufferData(ElementArrayBuffer, static_cast<std::ptrdiff_t>(indices), nullptr, StaticDraw);
        copy(ElementArrayBuffer, 0, indices, source.Indices);
        // While a buffer is bound OpenGL takes array pointers as offsets into it, so a binding
        // left behind would misread the next code that draws from memory.
        buffers_.BindBuffer(ArrayBuffer, 0);
        buffers_.BindBuffer(ElementArrayBuffer, 0);
    } else {
        part.Arrays.Positions.assign(source.Positions, source.Positions + 3 * source.Vertices);
        if (source.Normals) part.Arrays.Normals.assign(source.Normals, source.Normals + 3 * source.Vertices);
        if (source.Colours) part.Arrays.Colours.assign(source.Colours, source.Colours + 4 * source.Vertices);
        if (part.HasTexCoords) part.Arrays.TexCoords.assign(source.TexCoords, source.TexCoords + 2 * source.Vertices);
        if (part.HasTangents) part.Arrays.Tangents.assign(source.Tangents, source.Tangents + 4 * source.Vertices);
        if (source.Indices) part.Arrays.Indices.assign(source.Indices, source.Indices + source.IndexCount);
    }
    // A light copy enters its own number in the part it stands for. That part must be in parts_
    // already, and LightFor equals its place there because the own parts are appended first and in
    // order.
    if (source.LightFor >= 0 && static_cast<std::size_t>(source.LightFor) < parts_.size())
        parts_[static_cast<std::size_t>(source.LightFor)].Light = static_cast<int>(parts_.size());
    parts_.push_back(std::move(part));
}

// Replaces whatever was uploaded before and uses the model up: its storage is released piece by
// piece and then dropped, so the geometry cannot be uploaded from it twice. A model without
// storage leaves the renderer empty, with the programs still built.
void TMeshRenderer::Upload(TModel& model) {
    Release();
    toldOfBudget_ = overBudget_ = false;
    LoadBufferFunctions();
    blendFuncSeparate_ = nullptr;
    // Optional: where it stays null, DrawParts blends with glBlendFunc.
    if (HasGLVersion(1, 4)) FindGLFunction(blendFuncSeparate_, "glBlendFuncSeparate", "");
    separateSpecular_ = HasGLVersion(1, 2);
    multisampleSwitch_ = HasGLVersion(1, 3) || HasGLExtension("GL_ARB_multisample");
    // The images first: whether a part is translucent depends on its image.
    if (model.Storage) {
        TModelStorage& storage = *model.Storage;
        // What each image is to the parts that take it: the shader path samples colours as sRGB.
        bool textured = false;
        // One set of bits an image, as the same image may serve one part as a colour and another
        // as data. An image no textured triangles take keeps 0.
        std::vector<unsigned char> roles(storage.Images().size(), 0);
        const auto take = [&](int image, unsigned char role) {
            // An index below 0 or past the images names none and is passed over.
            if (image >= 0 && static_cast<std::size_t>(image) < roles.size()) roles[image] |= role, textured = true;
        };
        for (const TPartView& part : storage.Parts()) {
            if (part.TexCoords == nullptr || part.Primitive != TPrimitive::Triangles) continue;
            take(part.Texturing.Image, TModelTextures::Colours);
            take(part.Shading.Maps[static_cast<std::size_t>(TMap::Emissive)], TModelTextures::Colours);
            take(part.Shading.Maps[static_cast<std::size_t>(TMap::MetallicRoughness)], TModelTextures::Data);
            take(part.Shading.Maps[static_cast<std::size_t>(TMap::Normal)], TModelTextures::Data);
            take(part.Shading.Maps[static_cast<std::size_t>(TMap::Occlusion)], TModelTextures::Data);
        }
        // Before the images and the parts, because Shaded() has its answer from here: it decides
        // whether the images get their roles and which maps the parts keep.
        BuildPrograms(textured);
        textures_.Upload(
            storage.Images(), [&](std::size_t image) { storage.ReleaseImage(image); }, Shaded() ? &roles : nullptr);
        // The model's own parts come before the light copies, whose numbers count those alone.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t p = 0; p < storage.Parts().size(); ++p) {
                if ((storage.Parts()[p].LightFor >= 0) != (pass == 1)) continue;
                UploadPart(storage.Parts()[p], storage);
                // The part has been copied whole by now, so its source can go before the next is
                // taken, which keeps the two copies from standing side by side for the entire
                // model.
                storage.Release(p);
            }
            // The boundary in parts_: own parts below it, light copies from it on. The loops over
            // the model stop here, so a copy is reached through its part's Light alone.
            if (pass == 0) ownParts_ = parts_.size();
        }
    } else
        BuildPrograms(false);
    model.Storage.reset();
}

// Locations belong to one linked program, so the plain and the textured program each have a
// TUniforms, filled once after a successful build.
void TMeshRenderer::TUniforms::Find(const TShaderProgram& program) {
    Primitive = program.Uniform("primitive");
    RoundPoints = program.Uniform("roundPoints");
    OwnColours = program.Uniform("ownColours");
    VertexColours = program.Uniform("vertexColours");
    BaseColour = program.Uniform("baseColour");
    Metallic = program.Uniform("metallic");
    Roughness = program.Uniform("roughness");
    Emissive = program.Uniform("emissive");
    NormalScale = program.Uniform("normalScale");
    OcclusionStrength = program.Uniform("occlusionStrength");
    AlphaMode = program.Uniform("alphaMode");
    AlphaCutoff = program.Uniform("alphaCutoff");
    Maps = program.Uniform("maps");
    HeadlightDirection = program.Uniform("headlightDirection");
    Headlight = program.Uniform("headlight");
    EnvironmentLight = program.Uniform("environmentLight");
    EnvironmentScale = program.Uniform("environmentScale");
    EyeToEnvironment = program.Uniform("eyeToEnvironment");
    SpecularLevels = program.Uniform("specularLevels");
    DiffuseHarmonics = program.Uniform("diffuseHarmonics");
    Exposure = program.Uniform("exposure");
    ToneMapping = program.Uniform("toneMapping");
}

// Builds the plain program at the first call and the textured one at the first model that needs
// it. Each is tried once, the flag being set before the attempt, so a failure is not repeated with
// the next model.
void TMeshRenderer::BuildPrograms(bool textured) {
    // A fallback said once a run, however many models and contexts.
    static bool told = false;
    // Both programs go even where only the textured one failed: the model is then lit by fixed
    // function throughout, not partly by one light and partly by the other.
    const auto fallBack = [&](const std::string& why) {
        if (!told) std::fputs(("kadrix-view: " + why + ": drawn with fixed-function light\n").c_str(), stderr);
        told = true;
        program_.Release();
        texturedProgram_.Release();
    };
    if (!shadersTried_) {
        shadersTried_ = true;
        std::string why;
        if (!HasGlsl130(why)) return fallBack(why);
        if (!shaders_.Load()) return fallBack("the context has no shader functions");
        if (!program_.Build(shaders_, "#version 130\n", SurfaceVertexShader, SurfaceFragmentShader,
                            {{TangentAttribute, "tangent"}}, why))
            return fallBack(why);
        uniforms_.Find(program_);
    }
    if (!textured || texturedTried_ || !Shaded()) return;
    // Only for a model with images: on a software renderer each program takes its time to compile.
    texturedTried_ = true;
    std::string why;
    if (!texturedProgram_.Build(shaders_, "#version 130\n#define TEXTURED 1\n", SurfaceVertexShader,
                                SurfaceFragmentShader, {{TangentAttribute, "tangent"}}, why))
        return fallBack(why);
    texturedUniforms_.Find(texturedProgram_);
    // glUniform writes into the program in use, so it is made current first. A sampler holds a
    // texture unit's number, not a texture, and the program keeps it, so setting these once is
    // enough.
    shaders_.UseProgram(texturedProgram_.Name());
    shaders_.Uniform1i(texturedProgram_.Uniform("baseColourMap"), BaseColourUnit);
    shaders_.Uniform1i(texturedProgram_.Uniform("metallicRoughnessMap"), MetallicRoughnessUnit);
    shaders_.Uniform1i(texturedProgram_.Uniform("normalMap"), NormalUnit);
    shaders_.Uniform1i(texturedProgram_.Uniform("occlusionMap"), OcclusionUnit);
    shaders_.Uniform1i(texturedProgram_.Uniform("emissiveMap"), EmissiveUnit);
    shaders_.UseProgram(0);
}

// Puts the moving parts where the globals have them; parts without a motion are not touched. A
// rigid part gets a matrix that DrawParts applies, a skinned one has its vertices computed anew.
// The joints_ array is shared, filled again for each part.
void TMeshRenderer::Pose(const std::vector<TAffine>& globals) {
    for (MovingPart& moving : moving_) {
        PoseJoints(moving.Motion, globals, joints_);
        Part& part = parts_[moving.Part];
        if (!moving.Motion.Skinned()) {
            // Column by column.
            const TAffine& m = joints_.at(0);
            // TAffine holds three rows of four, OpenGL's matrix four columns of four: the x
            // translation goes from m[3] to element 12. The bottom row is not written here and
            // stays as it was set up.
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 3; ++row) moving.TransformInDoubles[4 * column + row] = m[4 * row + column];
            // The floats are for glMultMatrixf, the doubles for the arithmetic in DrawParts.
            for (int i = 0; i < 16; ++i) moving.Transform[i] = static_cast<GLfloat>(moving.TransformInDoubles[i]);
            continue;
        }
        const std::size_t vertices = moving.RestPositions.size() / 3;
        const bool normals = part.HasNormals && !moving.RestNormals.empty();
        // With buffer objects the posed vertices go through arrays of the moving part and on into
        // the buffer; without them they go straight into the arrays that DrawPart reads.
        std::vector<float>& positionsTo = UsesBufferObjects() ? moving.Positions : part.Arrays.Positions;
        std::vector<float>& normalsTo = UsesBufferObjects() ? moving.Normals : part.Arrays.Normals;
        positionsTo.resize(3 * vertices);
        if (normals) normalsTo.resize(3 * vertices);
        PoseVertices(moving.Motion, joints_, vertices, moving.RestPositions.data(),
                     normals ? moving.RestNormals.data() : nullptr, positionsTo.data(),
                     normals ? normalsTo.data() : nullptr);
        if (!UsesBufferObjects()) continue;
        buffers_.BindBuffer(ArrayBuffer, part.Vertices);
        // Overwrites the start of the buffer, where the positions lie. The normals follow at their
        // own offset, and the arrays behind them stay as uploaded.
        buffers_.BufferSubData(ArrayBuffer, 0, static_cast<std::ptrdiff_t>(Bytes(positionsTo)), positionsTo.data());
        if (normals)
            buffers_.BufferSubData(ArrayBuffer, static_cast<std::ptrdiff_t>(part.NormalsAt),
                                   static_cast<std::ptrdiff_t>(Bytes(normalsTo)), normalsTo.data());
        buffers_.BindBuffer(ArrayBuffer, 0);
    }
}

// Describes a part without copying it: the pointers lead into this renderer's memory and last
// until the next upload or release. Where the data lies in a buffer object alone, the pointer is
// not set and ReadBack fetches it instead. An unknown number throws, through at().
TMeshRenderer::TPartGeometry TMeshRenderer::PartGeometry(std::size_t p) const {
    const Part& part = parts_.at(p);
    const MovingPart* moving = part.Moving >= 0 ? &moving_[static_cast<std::size_t>(part.Moving)] : nullptr;
    TPartGeometry geometry;
    geometry.Primitive = part.Primitive;
    geometry.Vertices = part.VertexCount;
    geometry.IndexCount = static_cast<std::size_t>(part.IndexCount);
    geometry.Motion = moving ? &moving->Motion : nullptr;
    geometry.Closed = part.Primitive == TPrimitive::Triangles && part.Surface != TSurface::Open;
    // A skin's arrays (or buffer) hold it posed; its rest is kept here in memory either way.
    if (moving && moving->Motion.Skinned())
        geometry.Positions = moving->RestPositions.data();
    else if (!UsesBufferObjects())
        geometry.Positions = part.Arrays.Positions.data();
    if (!UsesBufferObjects() && !part.Arrays.Indices.empty()) geometry.Indices = part.Arrays.Indices.data();
    return geometry;
}

// Either vector may be null when it is not wanted. Without buffer objects nothing is written, as
// PartGeometry then has the arrays themselves. For a skinned part the positions come back as last
// posed, not at rest.
void TMeshRenderer::ReadBack(std::size_t p, std::vector<float>* positions, std::vector<std::uint32_t>* indices) const {
    const Part& part = parts_.at(p);
    if (!UsesBufferObjects()) return;
    if (positions != nullptr) {
        positions->resize(3 * part.VertexCount);
        buffers_.BindBuffer(ArrayBuffer, part.Vertices);
        buffers_.GetBufferSubData(ArrayBuffer, 0, static_cast<std::ptrdiff_t>(Bytes(*positions)), positions->data());
        buffers_.BindBuffer(ArrayBuffer, 0);
    }
    if (indices == nullptr) return;
    indices->resize(static_cast<std::size_t>(part.IndexCount));
    buffers_.BindBuffer(ElementArrayBuffer, part.Indices);
    buffers_.GetBufferSubData(ElementArrayBuffer, 0, static_cast<std::ptrdiff_t>(Bytes(*indices)), indices->data());
    buffers_.BindBuffer(ElementArrayBuffer, 0);
}

// There are two kinds of lighter drawing: a copy that came with the model, or, for a part without
// indices and of more than LightPoints vertices, the part itself with some of its vertices
// skipped.
bool TMeshRenderer::HasLightCopies() const {
    for (std::size_t p = 0; p < ownParts_; ++p)
        if (parts_[p].Light >= 0 ||
            (parts_[p].IndexCount == 0 && static_cast<std::size_t>(parts_[p].Drawn) > LightPoints))
            return true;
    return false;
}

// Draws one part and puts the OpenGL state back afterwards, counting on lighting being on and
// culling, blending of images and client arrays being off when it is called. With plain set,
// neither the shader nor the images are used. An every above 1 thins a part without indices; it
// must be at least 1, as it divides the count.
void TMeshRenderer::DrawPart(const Part& part, TCull cull, std::size_t every, bool plain) const {
    const bool buffered = UsesBufferObjects();
    // Offsets into the bound buffer, or the arrays' own addresses.
    const auto at = [&](std::size_t offset, const void* data) {
        return buffered ? reinterpret_cast<const void*>(offset) : data;
    };
    if (buffered) {
        buffers_.BindBuffer(ArrayBuffer, part.Vertices);
        buffers_.BindBuffer(ElementArrayBuffer, part.Indices);
    }
    // Every so many points drawn in turn: the arrays read with as many times their step.
    const GLsizei step = static_cast<GLsizei>(every);
    glEnableClientState(GL_VERTEX_ARRAY);
    // A position is 12 bytes, so an every of 4 steps 48 bytes and reads vertices 0, 4, 8 and so
    // on. A stride of 0 tells OpenGL the positions are packed.
    glVertexPointer(3, GL_FLOAT, every > 1 ? step * 12 : 0, at(0, part.Arrays.Positions.data()));
    if (part.HasNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, at(part.NormalsAt, part.Arrays.Normals.data()));
    }
    const bool shaded = Shaded() && !plain;
    if (part.HasColours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, every > 1 ? step * 4 : 0, at(part.ColoursAt, part.Arrays.Colours.data()));
    } else if (shaded) {
        glColor4f(1, 1, 1, 1);  // the part's colour is the program's uniform
    } else {
        glColor4fv(part.Colour);
    }
    // The shader path takes its images through ShadePart; the block after this one does the same
    // work for fixed function, and the two exclude each other.
    if (shaded) {
        ShadePart(part);
        if (part.HasTexCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, at(part.TexCoordsAt, part.Arrays.TexCoords.data()));
        }
        if (part.HasTangents) {
            shaders_.EnableVertexAttribArray(TangentAttribute);
            shaders_.VertexAttribPointer(TangentAttribute, 4, GL_FLOAT, GL_FALSE, 0,
                                         at(part.TangentsAt, part.Arrays.Tangents.data()));
        }
        if (part.Primitive == TPrimitive::Points) glEnable(PointSprite);
    }
    const bool textured = part.Textured && !plain && !shaded;
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, at(part.TexCoordsAt, part.Arrays.TexCoords.data()));
        glEnable(GL_TEXTURE_2D);
        textures_.Bind(part.Texturing);
        // The highlight added after the image, so that a dark image still shines.
        if (separateSpecular_) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        // The alpha test does the cutting out here: with a cutoff of 0.5, a fragment of alpha 0.4
        // is dropped and one of 0.5 stays. In the shader path the program gets the mode and the
        // cutoff instead.
        if (part.Texturing.Alpha == TAlphaMode::Mask) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GEQUAL, part.Texturing.AlphaCutoff);
        }
    }
    // In the shader path the program decides about light itself, so the lighting switch is left
    // alone there.
    const bool lit = part.Primitive == TPrimitive::Triangles || shaded;
    if (!lit) glDisable(GL_LIGHTING);  // points and lines have no normals to light them by
    if (part.Primitive == TPrimitive::Lines) glLineWidth(LineWidth);
    if (cull != TCull::None) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == TCull::Back ? GL_BACK : GL_FRONT);
    }
    // A whole number of primitives, so that no triangle or line is split between two draw calls.
    const GLsizei batch = static_cast<GLsizei>(BatchPrimitives * IndicesPerPrimitive(part.Primitive));
    // Thinned, the count is rounded down, so the last step stays within the array: 10 points with
    // an every of 4 give 2, vertices 0 and 4.
    const GLsizei drawn = part.IndexCount == 0 ? part.Drawn / step : part.Drawn;
    for (GLsizei first = 0; first < drawn; first += batch) {
        if (first > 0) glFlush();
        const GLsizei count = std::min(batch, drawn - first);
        if (part.IndexCount == 0) {
            glDrawArrays(ModeOf(part.Primitive), first, count);
            continue;
        }
        // The offset into a buffer is in bytes, the step in the array in elements: first = 300 is
        // byte 1200 in either case.
        const void* indices = buffered ? reinterpret_cast<const void*>(first * sizeof(std::uint32_t))
                                       : part.Arrays.Indices.data() + first;
        glDrawElements(ModeOf(part.Primitive), count, GL_UNSIGNED_INT, indices);
    }
    if (cull != TCull::None) {
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
    }
    if (!lit) glEnable(GL_LIGHTING);
    if (part.Primitive == TPrimitive::Lines) glLineWidth(1);
    if (textured) {
        glDisable(GL_ALPHA_TEST);
        if (separateSpecular_) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (shaded) {
        if (part.Primitive == TPrimitive::Points) glDisable(PointSprite);
        if (part.HasTangents) shaders_.DisableVertexAttribArray(TangentAttribute);
        if (part.HasTexCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        // Each unit's texture is unbound, whether this part used it or not, and unit 0 is made
        // active again, since the fixed-function path binds its image on the active unit. The loop
        // needs the units from BaseColourUnit to EmissiveUnit to be consecutive.
        if (part.Maps != 0) {
            for (int unit = BaseColourUnit; unit <= EmissiveUnit; ++unit) {
                shaders_.ActiveTexture(Texture0 + unit);
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            shaders_.ActiveTexture(Texture0);
        }
    }
    // Disabling an array that was not enabled has no effect, so the parts without colours or
    // normals need no test.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (buffered) {
        buffers_.BindBuffer(ArrayBuffer, 0);
        buffers_.BindBuffer(ElementArrayBuffer, 0);
    }
}

// Chooses the program, gives it the frame's values the first time it is used in a frame, then the
// part's. The order matters: glUniform writes into the program in use, so UseProgram comes before
// both.
void TMeshRenderer::ShadePart(const Part& part) const {
    // A part without texture coordinates takes the plain program, even in a model that has images.
    const bool textured = part.HasTexCoords && texturedProgram_.Name() != 0;
    const TShaderProgram& program = textured ? texturedProgram_ : program_;
    const TUniforms& u = textured ? texturedUniforms_ : uniforms_;
    // Parts that follow one another with the same program do not switch. DrawParts clears using_
    // at the frame's end, together with the program itself.
    if (using_ != &program) {
        shaders_.UseProgram(program.Name());
        using_ = &program;
    }
    // One flag a program, as uniforms are not shared between programs: a frame that uses both
    // sends these values twice, once to each.
    bool& set = frameSet_[textured ? 1 : 0];
    if (!set) {
        // What the frame's parts share.
        set = true;
        shaders_.Uniform3fv(u.HeadlightDirection, 1, HeadlightDirection.data());
        shaders_.Uniform1f(u.Headlight, HeadlightIrradiance * Headlight);
        shaders_.Uniform1i(u.EnvironmentLight, environmentReady_ ? 1 : 0);
        shaders_.Uniform1f(u.EnvironmentScale, EnvironmentScale);
        // Exposure is in stops: 1 doubles the light, -1 halves it, 0 leaves it.
        shaders_.Uniform1f(u.Exposure, std::exp2(Shading.Exposure));
        shaders_.Uniform1i(u.ToneMapping, static_cast<int>(Shading.ToneMapping));
        // Below 3 pixels across a point stays square.
        shaders_.Uniform1i(u.RoundPoints, framePointSize_ >= 3 ? 1 : 0);
        shaders_.Uniform1i(program.Uniform("specularMap"), SpecularUnit);
        shaders_.Uniform1i(program.Uniform("brdfTable"), BrdfUnit);
        if (environmentReady_) {
            shaders_.UniformMatrix3fv(u.EyeToEnvironment, 1, GL_FALSE, EyeToEnvironment.data());
            shaders_.Uniform1f(u.SpecularLevels, static_cast<float>(environment_.Levels()));
            // Nine vectors of three: the 27 floats of the harmonics, r, g and b of a coefficient
            // together.
            shaders_.Uniform3fv(u.DiffuseHarmonics, 9, environment_.Diffuse().data());
        }
    }
    // The shader's own numbering, 0 for triangles, 1 for lines and 2 for points; the test below
    // for something other than triangles builds on the 0.
    const int primitive = part.Primitive == TPrimitive::Triangles ? 0 : part.Primitive == TPrimitive::Lines ? 1 : 2;
    shaders_.Uniform1i(u.Primitive, primitive);
    // Points and lines of colours of their own (a scan's, a map of values') show them unlit, as the
    // fixed-function path does; those of the part's one colour are lit.
    shaders_.Uniform1i(u.OwnColours, primitive != 0 && part.HasColours ? 1 : 0);
    shaders_.Uniform1i(u.VertexColours, part.HasColours ? 1 : 0);
    // Vertex colours multiply a material's colour, as glTF has them; they stand in for the neutral grey
    // of a format without materials (a scan's colours are its own), whose opacity stays.
    const GLfloat white[4] = {1, 1, 1, part.LinearColour[3]};
    shaders_.Uniform4fv(u.BaseColour, 1, part.HasColours && part.NeutralColour ? white : part.LinearColour);
    shaders_.Uniform1f(u.Metallic, part.Shading.Metallic);
    shaders_.Uniform1f(u.Roughness, part.Shading.Roughness);
    shaders_.Uniform3fv(u.Emissive, 1, part.Shading.Emissive.data());
    shaders_.Uniform1f(u.NormalScale, part.Shading.NormalScale);
    shaders_.Uniform1f(u.OcclusionStrength, part.Shading.OcclusionStrength);
    const TAlphaMode mode = part.Texturing.Alpha;
    // Numbers for the shader again: 0 blends, 1 is opaque and 2 cuts out at AlphaCutoff.
    shaders_.Uniform1i(u.AlphaMode, mode == TAlphaMode::Blend ? 0 : mode == TAlphaMode::Opaque ? 1 : 2);
    shaders_.Uniform1f(u.AlphaCutoff, part.Texturing.AlphaCutoff);
    if (!textured) return;
    shaders_.Uniform1i(u.Maps, part.Maps);
    // Binds a map only where its bit is set in Maps, so an image that is absent or unusable leaves
    // its unit alone. The maps share the wrapping and filtering of the base colour's texturing, as
    // a part has one set of these.
    const auto bind = [&](int unit, int bit, int image, bool data) {
        if ((part.Maps & bit) == 0) return;
        shaders_.ActiveTexture(Texture0 + unit);
        if (data)
            textures_.BindData(image, part.Texturing);
        else
            textures_.Bind(TTexturing{image, part.Texturing.WrapU, part.Texturing.WrapV, part.Texturing.Pixelated,
                                      part.Texturing.Alpha, part.Texturing.AlphaCutoff});
    };
    const auto map = [&](TMap m) { return part.Shading.Maps[static_cast<std::size_t>(m)]; };
    bind(BaseColourUnit, BaseColourBit, part.Texturing.Image, false);
    bind(MetallicRoughnessUnit, MetallicRoughnessBit, map(TMap::MetallicRoughness), true);
    bind(NormalUnit, NormalBit, map(TMap::Normal), true);
    bind(OcclusionUnit, OcclusionBit, map(TMap::Occlusion), true);
    bind(EmissiveUnit, EmissiveBit, map(TMap::Emissive), false);
    // Later code binds textures without naming a unit, so unit 0 is left active.
    shaders_.ActiveTexture(Texture0);
}

// Takes the projection from OpenGL's state, so the view must be set up before the call. Scale,
// exposure and tone mapping are those ShadePart gives the surfaces, so the two match in one
// picture.
void TMeshRenderer::DrawBackground() {
    if (!Shaded() || !Shading.EnvironmentBackground) return;
    std::array<double, 16> projection;
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    environment_.DrawBackground(shaders_, EyeToEnvironment, projection, EnvironmentScale, std::exp2(Shading.Exposure),
                                static_cast<int>(Shading.ToneMapping));
}

// A size the user of this class has set is taken as it is. Otherwise the size follows from how
// many points share how many pixels of the screen.
float TMeshRenderer::FramePointSize(const std::array<double, 16>& modelview,
                                    const std::array<double, 16>& projection) const {
    if (PointSize > 0) return PointSize;
    // The points of the frame: those of clouds, and with polygons drawn as points every vertex. A
    // cloud drawn by every so many of its points while the view moves keeps the size of the whole.
    GLint polygonModes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    const bool allPoints = polygonModes[0] == GL_POINT;
    double points = 0;
    for (std::size_t p = 0; p < ownParts_; ++p)
        if (allPoints || parts_[p].Primitive == TPrimitive::Points)
            points += static_cast<double>(parts_[p].VertexCount);
    // The model's area on the screen: its sphere's, as far as the window reaches.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // How many pixels one unit of the model takes. The model lies in the unit sphere, so this is
    // also its radius on the screen.
    const double reach = PixelsAUnit(modelview, projection, viewport[3]);
    // The smaller of the sphere's disc and the window: in 800 x 600 (480000 pixels) a reach of 300
    // gives about 282743, while a reach of 500 would give 785398 and is held to 480000. The factor
    // double{1} makes the product a double before it can overflow an int.
    const double pixels = std::min(M_PI * reach * reach, double{1} * viewport[2] * viewport[3]);
    // A picture's pixels are its own; a window's are as many more as its screen has.
    const double scale = TOffscreenTarget::Drawing() != nullptr || forms::Screen == nullptr
                             ? 1.0
                             : forms::Screen->PixelsPerInch() / 96.0;
    return PointSizeFor(points, pixels, scale);
}

// Estimates what drawing the model whole would cost and says whether that is too much for one
// picture. Without a bound, or with nothing lighter to draw instead, the answer is no and nothing
// is estimated.
bool TMeshRenderer::OverBudget(const std::array<double, 16>& modelview, const std::array<double, 16>& projection,
                               float pointSize) const {
    if (!Bounded || !HasLightCopies()) return false;
    // A picture's pixels, or the window's client area's.
    const TOffscreenTarget* target = TOffscreenTarget::Drawing();
    GLint viewport[4] = {0, 0, 1, 1};
    if (target == nullptr) glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = target != nullptr ? target->Width() : viewport[2];
    const int height = target != nullptr ? target->Height() : viewport[3];
    const double pixels = double{1} * width * height;
    // Each triangle's pixels as if it faced the eye at the model's centre (so at most), and none
    // beyond the picture's.
    const double reach = PixelsAUnit(modelview, projection, height);
    TDrawCost cost;
    for (std::size_t p = 0; p < ownParts_; ++p) {
        const Part& part = parts_[p];
        // An indexed part of 30 million indices is 10 million triangles. A part without indices
        // counts one primitive a vertex, as a cloud of points has.
        const double primitives =
            part.IndexCount == 0 ? part.Drawn : part.IndexCount / IndicesPerPrimitive(part.Primitive);
        cost.Primitives += primitives;
        // Area is in the model's units, so it takes reach squared to become pixels. A point covers
        // the square of its size (1000 points of 3 pixels make 9000), and a line is reckoned one
        // unit long.
        const double covered = part.Primitive == TPrimitive::Triangles ? part.Area * reach * reach
                               : part.Primitive == TPrimitive::Points  ? primitives * pointSize * pointSize
                                                                       : primitives * LineWidth * reach;
        cost.Fragments += std::min(covered, primitives * pixels);
    }
    if (WithinPictureBudget(cost, pixels)) return false;
    // Told once a model: Upload clears the flag. The answer itself is worked out again at each
    // call, since it depends on the view.
    if (!toldOfBudget_) {
        const std::string text =
            std::string(target != nullptr ? "the picture shows" : "the window shows, at rest,") +
            " the model's light copy: whole, its " + std::to_string(static_cast<long long>(cost.Primitives)) +
            " primitives, covering each pixel about " +
            std::to_string(static_cast<long long>(std::ceil(cost.Fragments / pixels))) + " times, would take about " +
            std::to_string(static_cast<long long>(std::ceil(EstimatedSeconds(cost, pixels)))) + " s to draw";
        if (OnBudget)
            OnBudget(text);
        else
            std::fputs(("kadrix-view: " + text + "\n").c_str(), stderr);
        toldOfBudget_ = true;
    }
    return true;
}

void TMeshRenderer::Draw(bool light, bool plain) const { DrawParts(light, plain, false); }

// Plain, so that neither shader nor images take part, and with both sides of each surface, as
// culling is off for it.
void TMeshRenderer::DrawClosedSurfaces(bool light) const { DrawParts(light, true, true); }

bool TMeshRenderer::HasClosedSurfaces() const {
    for (std::size_t p = 0; p < ownParts_; ++p)
        if (parts_[p].Primitive == TPrimitive::Triangles && parts_[p].Surface != TSurface::Open) return true;
    return false;
}

// Draws a frame from the matrices OpenGL holds at the call. It settles the point size, whether
// light copies stand in and what the environment gives, then makes the two passes and restores the
// state it changed.
void TMeshRenderer::DrawParts(bool light, bool plain, bool closedOnly) const {
    std::array<double, 16> modelview, projection;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    const float pointSize = FramePointSize(modelview, projection);
    // Asked only when the whole model is wanted. A light drawing leaves the last answer in
    // overBudget_ as it was.
    if (!light) overBudget_ = OverBudget(modelview, projection, pointSize);
    light = light || overBudget_;
    glPointSize(pointSize);
    const bool shaded = Shaded() && !plain;
    if (shaded) {
        framePointSize_ = pointSize;
        // Exposure, headlight or view may differ from the last frame, so both programs must be
        // given the frame's values again.
        frameSet_[0] = frameSet_[1] = false;
        // The environment's maps are made at the first frame that lights by them.
        environmentReady_ = Shading.EnvironmentLight && environment_.Prepare(shaders_);
        // Bound once for the frame's parts, on units of their own that DrawPart does not clear,
        // and unbound after the last of them.
        if (environmentReady_) environment_.Bind(shaders_);
    }
    // Light copies, which stand only while the view moves, and points are drawn single-sampled: on
    // Mesa's software renderer, multisampling took twice the CPU of a drag's frames of a 10M-triangle
    // model's light copy, and for points about a hundred bytes more a point (a picture of 2.5 million
    // points: 396 MB and 1.1 s, against 176 MB and 0.75 s without); a square point gains little from
    // smoothed edges.
    const bool multisampled = multisampleSwitch_ && glIsEnabled(GL_MULTISAMPLE);
    // Switched off only where it was found on, so the restoring at the end does not turn on what
    // the caller had off.
    if (multisampled && light) glDisable(GL_MULTISAMPLE);
    // The opaque parts, then the translucent ones over them.
    for (int pass = 0; pass < 2; ++pass) {
        const bool translucent = pass == 1;
        if (translucent && closedOnly) break;  // drawn with the opaque ones, plain
        if (translucent) {
            glEnable(GL_BLEND);
            // The alpha kept as coverage, for a picture with a transparent background.
            if (blendFuncSeparate_)
                blendFuncSeparate_(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Translucent parts are still tested against the depth of the opaque ones but write
            // none, so one of them does not hide another that is drawn after it.
            glDepthMask(GL_FALSE);
        }
        for (std::size_t p = 0; p < ownParts_; ++p) {
            const Part& own = parts_[p];
            // Each part falls in exactly one pass. Drawn plain, translucent ones count as opaque
            // and go in the first.
            if ((own.Translucent && !plain) != translucent) continue;
            const MovingPart* moving = own.Moving >= 0 ? &moving_[static_cast<std::size_t>(own.Moving)] : nullptr;
            // A moving part's light copy, were there one, would not follow it.
            const Part& part = light && own.Light >= 0 && !moving ? parts_[static_cast<std::size_t>(own.Light)] : own;
            if (closedOnly && (part.Primitive != TPrimitive::Triangles || part.Surface == TSurface::Open)) continue;
            // The count divided by LightPoints, rounded up, so that at most LightPoints are drawn:
            // one vertex over the limit already gives 2. A part with no vertices gives 0, which
            // the calls below raise to 1.
            const std::size_t every = light && part.IndexCount == 0
                                          ? (static_cast<std::size_t>(part.Drawn) + LightPoints - 1) / LightPoints
                                          : 1;
            const bool transformed = moving && !moving->Motion.Skinned();
            // Which faces can be left out is asked of the sphere that holds the part (a moving one's,
            // where its transform puts it).
            std::array<double, 16> placed = modelview;
            if (transformed) {
                glPushMatrix();
                glMultMatrixf(moving->Transform.data());
                // Its transform may scale it: its normals are made unit again.
                glEnable(GL_NORMALIZE);
                // The product of modelview and the part's transform, column by column and in
                // doubles, matching what glMultMatrixf has just done to OpenGL's own matrix.
                for (int column = 0; column < 4; ++column)
                    for (int row = 0; row < 4; ++row) {
                        double sum = 0;
                        for (int k = 0; k < 4; ++k)
                            sum += modelview[4 * k + row] * moving->TransformInDoubles[4 * column + k];
                        // FacesToCull assumes a unit sphere about the origin. Scaling the three
                        // axes by the rest radius makes that sphere the part's own: a radius of 5
                        // under a transform that doubles gives columns of length 10. The fourth
                        // column is the position and is not scaled.
                        placed[4 * column + row] = column < 3 ? sum * moving->RestRadius : sum;
                    }
            }
            // A cut opens closed surfaces and lets their inside be seen, so nothing is left out
            // then.
            TCull cull = Cut || closedOnly ? TCull::None : FacesToCull(part.Surface, placed, projection);
            // A surface of one side (glTF's doubleSided false) shows its front faces alone: its back
            // faces are left out wherever the eye is (the front ones are those of the view's own
            // turn: a mirroring view turns them over).
            const bool oneSided = shaded && part.Primitive == TPrimitive::Triangles && !part.Shading.DoubleSided;
            if (oneSided) {
                // The determinant's sign tells a mirroring view, and the scaling by the rest
                // radius, never negative, does not reverse it. This choice replaces the one above,
                // also where the model is cut.
                const double det = placed[0] * (placed[5] * placed[10] - placed[9] * placed[6]) -
                                   placed[4] * (placed[1] * placed[10] - placed[9] * placed[2]) +
                                   placed[8] * (placed[1] * placed[6] - placed[5] * placed[2]);
                cull = det < 0 ? TCull::Front : TCull::Back;
            }
            // In a light drawing multisampling is off for the whole frame already; here it is
            // switched off for the points alone.
            const bool switchOff = multisampled && !light && part.Primitive == TPrimitive::Points;
            if (switchOff) glDisable(GL_MULTISAMPLE);
            // Of a closed translucent surface, the far side first, then the near one over it.
            if (translucent && cull != TCull::None && !oneSided)
                DrawPart(part, cull == TCull::Back ? TCull::Front : TCull::Back, std::max<std::size_t>(every, 1),
                         plain);
            // With cull at Back, the call above left out the front faces and drew the far side;
            // this one draws the near side. An open translucent surface has cull at None and is
            // drawn once, both sides together.
            DrawPart(part, cull, std::max<std::size_t>(every, 1), plain);
            if (switchOff) glEnable(GL_MULTISAMPLE);
            if (transformed) {
                // Undone before the next part, which starts again from the view's own matrix.
                glDisable(GL_NORMALIZE);
                glPopMatrix();
            }
        }
        if (translucent) {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }
    if (multisampled && light) glEnable(GL_MULTISAMPLE);
    glPointSize(1);
    // Program 0 hands drawing back to fixed function. using_ must be cleared with it, or the next
    // frame's first part would take its program for current and not switch to it.
    if (shaded) {
        if (environmentReady_) environment_.Unbind(shaders_);
        shaders_.UseProgram(0);
        using_ = nullptr;
    }
}
