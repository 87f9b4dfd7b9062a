// A model as the viewer draws it: parts of one primitive and one colour each, their vertices moved
// and scaled so that the model's bounding sphere is the unit sphere about the origin: of every pose
// its animations take, where it has any (a moving part's vertices at rest may lie beyond it).
#pragma once

#include "Animation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class TPrimitive { Points, Lines, Triangles };

inline std::size_t IndicesPerPrimitive(TPrimitive primitive) {
    return primitive == TPrimitive::Triangles ? 3 : primitive == TPrimitive::Lines ? 2 : 1;
}

// Whether a part's triangles close a surface, and which side of it their front faces (counter-clockwise
// corners) are on.
enum class TSurface { Open, ClosedOutward, ClosedInward };

// An image's pixels as OpenGL takes them: red, green, blue (and alpha) bytes, rows from the bottom.
struct TImage {
    std::uint32_t Width = 0, Height = 0;
    std::uint32_t Channels = 4;  // 3 or 4
    bool Translucent = false;    // some pixel's alpha is below 255
    std::vector<std::uint8_t> Pixels;
};

// What a texture shows beyond its image's edges.
enum class TWrap : std::uint8_t { Repeat, Clamp, Mirror };

// What the alpha of a part's colour and image means: coverage to blend by, nothing (the part is
// opaque), or a mask that shows the part where it reaches the cutoff.
enum class TAlphaMode : std::uint8_t { Blend, Opaque, Mask };

// How a part's surface takes its colours from one of the model's images (multiplied by its own), and
// what its alpha means.
struct TTexturing {
    int Image = -1;  // of the model's images, or -1 for none
    TWrap WrapU = TWrap::Repeat, WrapV = TWrap::Repeat;
    bool Pixelated = false;  // magnified texel by texel rather than smoothly
    TAlphaMode Alpha = TAlphaMode::Blend;
    float AlphaCutoff = 0.5f;  // for a mask
};

// The images of a physically based surface beyond its base colour's, as glTF 2.0's metallic-roughness
// materials have them (other formats' maps are taken onto them): metalness in blue and roughness in
// green; the normal in tangent space; the ambient occlusion in red; the emitted colour. The base
// colour's and the emitted colour's images hold sRGB colours, the others linear data.
enum class TMap : std::uint8_t { MetallicRoughness, Normal, Occlusion, Emissive };
inline constexpr std::size_t MapCount = 4;

// How a part's surface meets light, in glTF's physically based terms (linear values). The defaults
// are those of a surface of a format without materials: a neutral dielectric, half rough.
struct TSurfaceShading {
    float Metallic = 0;
    float Roughness = 0.5f;
    std::array<float, 3> Emissive{0, 0, 0};  // the emitted colour, its strength multiplied in (may exceed 1)
    float NormalScale = 1;                   // of the normal image's x and y
    float OcclusionStrength = 1;
    // Whether the back faces are drawn and lit as the front ones (glTF's doubleSided); a surface of
    // a format that does not say is both, as open surfaces show their inner side.
    bool DoubleSided = true;
    // Each map's image of the model's images (indexed by TMap), or -1 for none; drawn by the same
    // texture coordinates, wrap and magnification as the base colour's image (TTexturing).
    std::array<int, MapCount> Maps{-1, -1, -1, -1};
};

// Where a reader found one of a material's images: a file as the model names it, or the file's
// bytes where the model holds them (the viewer's own steps decode it into the model's images).
struct TImageSource {
    std::string Path;
    std::vector<std::uint8_t> Embedded;
    // A bump map (as OBJ's map_Bump), which exporters use for normal images and height images alike:
    // taken for the normal image only where its pixels are normals.
    bool Bump = false;
    // For the metallic-roughness image of a format that keeps the two in images of their own (OBJ's
    // map_Pr and map_Pm): Separate, with the roughness image's file in Path (or none) and the
    // metalness image's here (or none); the image is made of the first channel of each, in green and
    // blue, full where one is missing (the factors then say all).
    bool Separate = false;
    std::string MetalnessPath;
    bool Empty() const { return Path.empty() && Embedded.empty() && MetalnessPath.empty(); }
};

// What a part's surface is made of: a base colour (linear RGB; its alpha the opacity), and an image
// whose colours it takes by the vertices' texture coordinates; and its physically based terms with
// their images. A reader names the base colour's image by TexturePath or EmbeddedTexture, or
// (Texturing.Image) as one of the images it read, and the others by MapSources or (Shading.Maps) the
// same way; the viewer's own steps decode them into the model's images.
struct TMaterial {
    // 0.8 on the screen (sRGB), the grey of a format without materials.
    std::array<float, 4> Colour{0.604f, 0.604f, 0.604f, 1.0f};
    std::string TexturePath;                    // the base colour's image file, as the model names it, or empty
    std::vector<std::uint8_t> EmbeddedTexture;  // or the image file's bytes, where the model holds them
    TTexturing Texturing;
    TSurfaceShading Shading;
    std::array<TImageSource, MapCount> MapSources;  // indexed by TMap
};

// The arrays of a mesh, as a reader fills them and as a part of the model carries them once the
// viewer's steps are done with them.
struct TMeshArrays {
    TPrimitive Primitive = TPrimitive::Triangles;
    std::vector<float> Positions;  // x, y, z of each vertex (in the unit sphere, once a part)
    // x, y, z of each vertex: as a file stores them (or empty), and once a part one unit normal per
    // vertex for triangles (else empty)
    std::vector<float> Normals;
    // red, green, blue (sRGB-encoded, as a screen shows them) and alpha (linear) of each vertex, or empty
    std::vector<std::uint8_t> Colours;
    std::vector<float> TexCoords;  // u, v of each vertex, or empty
    // x, y, z of each vertex's tangent (the direction of growing u) and w, the sign of the bitangent
    // (normal x tangent times w is the direction of growing v), as a file stores them, for normal
    // images; or empty, when they are made per pixel as they are drawn
    std::vector<float> Tangents;
    // The value of each vertex of the file's property that the viewer colours by (--scalars), as the
    // file stores it; empty unless one was asked for
    std::vector<float> Scalars;
    // 1, 2 or 3 per primitive, into the vertices; empty for points, which are then the vertices in turn
    std::vector<std::uint32_t> Indices;
    TMaterial Material;  // its colour is drawn where there are no vertex colours
    // What moves it, where the model's animations do; its per-vertex arrays follow the vertices
    // through the steps (a light part follows the motion of its own part).
    TPartMotion Motion;

    std::size_t VertexCount() const { return Positions.size() / 3; }
    std::size_t IndicesPerPrimitive() const { return ::IndicesPerPrimitive(Primitive); }
    std::size_t PrimitiveCount() const {
        return Indices.empty() && Primitive == TPrimitive::Points ? VertexCount()
                                                                  : Indices.size() / IndicesPerPrimitive();
    }
};

struct TModelPart : TMeshArrays {
    TSurface Surface = TSurface::Open;
    // A light part stands in for the part of that index (of the model's, the light ones not counted)
    // while the view moves; -1 for a part of the model itself.
    int LightFor = -1;
};

// Gives a vector's memory back (assigning {} would only empty it).
template <class T>
void Free(std::vector<T>& values) {
    std::vector<T>().swap(values);
}

// A part's arrays wherever they live (a TModelPart's vectors, or a handed-over model's mapping).
struct TPartView {
    TPrimitive Primitive = TPrimitive::Triangles;
    TSurface Surface = TSurface::Open;
    int LightFor = -1;
    std::array<float, 4> Colour{};
    TTexturing Texturing;
    TSurfaceShading Shading;
    const float* Positions = nullptr;
    const float* Normals = nullptr;          // or none
    const std::uint8_t* Colours = nullptr;   // or none
    const float* TexCoords = nullptr;        // or none
    const float* Tangents = nullptr;         // or none
    const float* Scalars = nullptr;          // or none
    const std::uint32_t* Indices = nullptr;  // or none, for points drawn in turn
    const TPartMotion* Motion = nullptr;     // or none, for a part that stays where it is
    std::size_t Vertices = 0, IndexCount = 0;
};

// The view of a mesh's arrays: an open surface, no light copy.
inline TPartView ViewOf(const TMeshArrays& mesh) {
    TPartView view;
    view.Primitive = mesh.Primitive;
    view.Colour = mesh.Material.Colour;
    view.Texturing = mesh.Material.Texturing;
    view.Shading = mesh.Material.Shading;
    view.Positions = mesh.Positions.data();
    view.Normals = mesh.Normals.empty() ? nullptr : mesh.Normals.data();
    view.Colours = mesh.Colours.empty() ? nullptr : mesh.Colours.data();
    view.TexCoords = mesh.TexCoords.empty() ? nullptr : mesh.TexCoords.data();
    view.Tangents = mesh.Tangents.empty() ? nullptr : mesh.Tangents.data();
    view.Scalars = mesh.Scalars.empty() ? nullptr : mesh.Scalars.data();
    view.Indices = mesh.Indices.empty() ? nullptr : mesh.Indices.data();
    view.Motion = mesh.Motion.Moves() ? &mesh.Motion : nullptr;
    view.Vertices = mesh.VertexCount();
    view.IndexCount = mesh.Indices.size();
    return view;
}

inline TPartView ViewOf(const TModelPart& part) {
    TPartView view = ViewOf(static_cast<const TMeshArrays&>(part));
    view.Surface = part.Surface;
    view.LightFor = part.LightFor;
    return view;
}

// An image's pixels wherever they live.
struct TImageView {
    std::uint32_t Width = 0, Height = 0, Channels = 4;
    bool Translucent = false;
    const std::uint8_t* Pixels = nullptr;
};

inline TImageView ViewOf(const TImage& image) {
    return {image.Width, image.Height, image.Channels, image.Translucent, image.Pixels.data()};
}

// A model's parts and images wherever their arrays live, for the renderer and the checks to read in
// place; each can be given back once it has been copied out.
class TModelStorage {
public:
    virtual ~TModelStorage() = default;
    virtual const std::vector<TPartView>& Parts() const = 0;
    virtual const std::vector<TImageView>& Images() const = 0;
    // Gives the memory of an image's pixels back: its view is gone.
    virtual void ReleaseImage(std::size_t image) = 0;
    // Gives the memory of a part's arrays and motion back: its view is gone.
    virtual void Release(std::size_t part) = 0;
    // The same for the whole pages within size bytes at data, which lie in a part's arrays, where the
    // storage can give back a piece of an array.
    virtual void Release(const void* data, std::size_t size) = 0;
};

// A model's counts and framing, with its parts and images in a storage of their own.
struct TModel {
    // The parts and images (that the parts' texturing names), wherever their arrays are held: in
    // vectors (TInMemoryModel), or as the reader's process handed them over, mapped.
    std::shared_ptr<TModelStorage> Storage;
    // What the viewer is to say about the model it shows (an image left out), a line each.
    std::vector<std::string> Warnings;
    // The nodes and clips that move its parts' joints, or none for a model without animations.
    std::shared_ptr<const TModelAnimation> Animation;
    std::size_t Vertices = 0;  // drawn vertices of all parts
    std::size_t Triangles = 0;
    std::size_t Lines = 0;
    std::size_t Points = 0;
    // The bounding sphere of the model's bulk in the file's own units, before the model was moved into
    // the unit sphere: of every vertex, unless a few lie so far out that the rest would shrink to a dot
    // (then of those between the first and last two hundredth of each axis).
    std::array<double, 3> Centre{};
    double Radius = 1;
    // The bounding box of that bulk once the model is in the unit sphere, and of every vertex (larger
    // where some lie far out).
    std::array<float, 3> BoxLow{}, BoxHigh{};
    std::array<float, 3> WholeLow{}, WholeHigh{};
    // The side the file says is up (as its format or its own data records it): axis 0, 1 or 2 with
    // its sign; -1 where it says nothing.
    int UpAxis = -1;
    int UpSign = 1;
    // Vertices left out because a coordinate was not finite, with what used them.
    std::size_t SkippedVertices = 0;
    // Triangles without area left out of the parts (counted in Triangles, as the file has them, but not
    // drawn).
    std::size_t FlatTriangles = 0;
};

// How many animations the model has.
inline std::size_t ClipsOf(const TModel& model) { return model.Animation ? model.Animation->Clips.size() : 0; }
