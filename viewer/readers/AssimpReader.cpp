#include "AssimpReader.h"

#include "AmfInstances.h"
#include "AssimpAnimation.h"
#include "ColourSpace.h"
#include "GltfEmissiveStrength.h"
#include "ImageDecoding.h"
#include "LoadError.h"
#include "ShadingConversion.h"
#include "UvTransform.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

class ProgressForwarder : public Assimp::ProgressHandler {
public:
    explicit ProgressForwarder(const TProgress& progress) : progress_(progress) {}
    bool Update(float percentage) override {
        if (progress_) progress_(percentage);
        return true;
    }

private:
    const TProgress& progress_;
};

// assimp's files, opened only where they are regular files: a name in a model (an OBJ's mtllib, a
// glTF's buffer) may be a FIFO or a device, whose open or read never ends.
class RegularFilesOnly : public Assimp::DefaultIOSystem {
public:
    bool Exists(const char* file) const override {
        struct stat status;
        return stat(file, &status) == 0 && S_ISREG(status.st_mode);
    }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (!Exists(file)) return nullptr;
        return DefaultIOSystem::Open(file, mode);
    }
};

std::uint8_t ColourByte(float channel) {
    if (!(channel > 0)) return 0;
    if (channel >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(channel * 255));
}

TWrap WrapOf(int mode) {
    switch (mode) {
    case aiTextureMapMode_Clamp:
    case aiTextureMapMode_Decal: return TWrap::Clamp;
    case aiTextureMapMode_Mirror: return TWrap::Mirror;
    default: return TWrap::Repeat;
    }
}

// The scene's embedded images as the reader hands them on, each copied once however many materials
// use it.
class EmbeddedImages {
public:
    EmbeddedImages(const aiScene& scene, TReadScene& read) : scene_(scene), read_(read) {}
    // The number of the image that a material names by reference, or -1 where the scene has none by
    // that reference ("*N", or the name of an image it holds).
    int NumberOf(const char* reference) {
        const aiTexture* texture = scene_.GetEmbeddedTexture(reference);
        if (texture == nullptr || texture->pcData == nullptr || texture->mWidth == 0) return -1;
        // Pixels beyond what the viewer takes (a damaged file's claim) are not copied.
        if (texture->mHeight > 0 && (texture->mWidth > MaxImageSide || texture->mHeight > MaxImageSide ||
                                     std::uint64_t{texture->mWidth} * texture->mHeight > MaxImagePixels))
            return -1;
        if (const auto known = numbers_.find(texture); known != numbers_.end()) return known->second;
        TEmbeddedImage image;
        image.Name = texture->mFilename.C_Str();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture->pcData);
        if (texture->mHeight == 0) {
            image.Bytes.assign(bytes, bytes + texture->mWidth);  // an image file's bytes
        } else {
            // Texels of blue, green, red and alpha, rows from the top.
            TImage& pixels = image.Pixels;
            pixels.Width = texture->mWidth;
            pixels.Height = texture->mHeight;
            pixels.Channels = 4;
            pixels.Pixels.resize(std::size_t{pixels.Width} * pixels.Height * 4);
            for (std::size_t y = 0; y < pixels.Height; ++y)
                for (std::size_t x = 0; x < pixels.Width; ++x) {
                    const aiTexel& texel = texture->pcData[(pixels.Height - 1 - y) * pixels.Width + x];
                    std::uint8_t* out = &pixels.Pixels[4 * (y * pixels.Width + x)];
                    out[0] = texel.r;
                    out[1] = texel.g;
                    out[2] = texel.b;
                    out[3] = texel.a;
                    pixels.Translucent = pixels.Translucent || texel.a < 255;
                }
        }
        const int number = static_cast<int>(read_.Images.size());
        read_.Images.push_back(std::move(image));
        numbers_.emplace(texture, number);
        return number;
    }

private:
    const aiScene& scene_;
    TReadScene& read_;
    std::map<const aiTexture*, int> numbers_;
};

// The image a material's base colour is taken from (glTF's base colour, else the diffuse one), or
// none.
std::optional<aiTextureType> BaseColourImage(const aiMaterial& material) {
    aiString texture;
    for (const aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE})
        if (material.GetTexture(type, 0, &texture) == AI_SUCCESS) return type;
    return std::nullopt;
}

// How a projection puts an image onto the model, as a line says it.
const char* ProjectionName(int mapping) {
    switch (mapping) {
    case aiTextureMapping_SPHERE: return "onto a sphere";
    case aiTextureMapping_CYLINDER: return "onto a cylinder";
    case aiTextureMapping_PLANE: return "onto a plane";
    case aiTextureMapping_BOX: return "onto a box";
    default: return "in a way of its own";
    }
}

// Where a material's base colour image is projected onto the model (a sphere, a cylinder or a plane,
// as LightWave's files have them) rather than placed by texture coordinates, assimp's step makes the
// coordinates of the projection; whether any material asks for it. A box or another projection it
// cannot make (it would give every vertex the coordinates 0, 0) is marked as another one, which the
// step passes over and MaterialOf leaves out with a line.
bool MarkProjections(const aiScene& scene) {
    bool generate = false;
    // assimp's step refuses a scene of shared vertices, which one reader or another hands over.
    const bool canGenerate = (scene.mFlags & AI_SCENE_FLAGS_NON_VERBOSE_FORMAT) == 0;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        aiMaterial* material = scene.mMaterials[m];
        if (material == nullptr) continue;
        const std::optional<aiTextureType> type = BaseColourImage(*material);
        int mapping = aiTextureMapping_UV;
        if (!type || material->Get(AI_MATKEY_MAPPING(*type, 0), mapping) != AI_SUCCESS ||
            mapping == aiTextureMapping_UV)
            continue;
        const bool made = canGenerate && (mapping == aiTextureMapping_SPHERE || mapping == aiTextureMapping_CYLINDER ||
                                          mapping == aiTextureMapping_PLANE);
        generate = generate || made;
        if (!made && mapping != aiTextureMapping_OTHER) {
            // Kept where the line says it: the projection it was, in a key of the viewer's own.
            material->AddProperty(&mapping, 1, "$kadrix.mapping", *type, 0);
            const int other = aiTextureMapping_OTHER;
            material->AddProperty(&other, 1, AI_MATKEY_MAPPING(*type, 0));
        }
    }
    return generate;
}

// A texture's name for a line about it.
std::string TextureName(const aiString& texture) {
    return texture.length > 0 && texture.C_Str()[0] != '*' ? texture.C_Str() : "embedded";
}

// The texture coordinates' set and transform of a material's image of that type.
unsigned TexCoordSetOf(const aiMaterial& m, aiTextureType type) {
    int set = 0;
    if (m.Get(AI_MATKEY_UVWSRC(type, 0), set) == AI_SUCCESS && set > 0 && set < AI_MAX_NUMBER_OF_TEXTURECOORDS)
        return static_cast<unsigned>(set);
    return 0;
}

TUvMap TexCoordMapOf(const aiMaterial& m, aiTextureType type, bool gltf) {
    aiUVTransform transform;
    if (m.Get(AI_MATKEY_UVTRANSFORM(type, 0), transform) != AI_SUCCESS) return {};
    const std::array<double, 2> translation{transform.mTranslation.x, transform.mTranslation.y};
    const std::array<double, 2> scaling{transform.mScaling.x, transform.mScaling.y};
    TUvMap map = gltf ? FromAssimpGltf(translation, scaling, transform.mRotation)
                      : FromAssimp(translation, scaling, transform.mRotation);
    for (double value : map.M)
        if (!std::isfinite(value)) return {};
    return map;
}

std::array<float, 3> Linear(const aiColor4D& c, bool encoded) {
    std::array<float, 3> rgb{std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
    if (encoded)
        for (float& channel : rgb) channel = SrgbToLinear(channel);
    return rgb;
}

float UnitFactor(const aiMaterial& m, const char* key, unsigned type, unsigned index, float otherwise) {
    float value = otherwise;
    if (m.Get(key, type, index, value) != AI_SUCCESS || !std::isfinite(value)) return otherwise;
    return std::clamp(value, 0.0f, 1.0f);
}

// A material as the reader takes it, with the texture coordinates its base colour's image is drawn by.
struct MaterialUse {
    TMaterial Material;
    unsigned TexCoordSet = 0;
    TUvMap TexCoordMap;
};

// Where one of a material's images beyond its base colour's is: an image of the scene's, or a file;
// whether there is one. An image drawn by other texture coordinates than the base colour's, or
// projected onto the model, is left out with a line.
bool UsableMap(const aiMaterial& m, aiTextureType type, const MaterialUse& use, bool gltf, aiString& texture,
               std::vector<std::string>& warnings) {
    if (m.GetTexture(type, 0, &texture) != AI_SUCCESS || texture.length == 0) return false;
    const std::string name = TextureName(texture);
    int mapping = aiTextureMapping_UV;
    if (m.Get(AI_MATKEY_MAPPING(type, 0), mapping) == AI_SUCCESS && mapping != aiTextureMapping_UV) {
        warnings.push_back("image " + name + " is projected " + ProjectionName(mapping) +
                           ", which kadrix-view does not draw; drawn without it");
        return false;
    }
    const unsigned set = TexCoordSetOf(m, type);
    if (set != use.TexCoordSet) {
        warnings.push_back("image " + name + " is drawn by texture coordinates of its own (set " + std::to_string(set) +
                           "), which kadrix-view does not draw; drawn without it");
        return false;
    }
    if (TexCoordMapOf(m, type, gltf).M != use.TexCoordMap.M) {
        warnings.push_back("image " + name +
                           " is drawn by a transform of the texture coordinates of its own, which kadrix-view does not "
                           "draw; drawn without it");
        return false;
    }
    return true;
}

bool TakeMap(const aiMaterial& m, aiTextureType type, TMap map, MaterialUse& use, bool gltf, EmbeddedImages& embedded,
             std::vector<std::string>& warnings) {
    aiString texture;
    if (!UsableMap(m, type, use, gltf, texture, warnings)) return false;
    TMaterial& material = use.Material;
    const std::size_t at = static_cast<std::size_t>(map);
    material.Shading.Maps[at] = embedded.NumberOf(texture.C_Str());
    if (material.Shading.Maps[at] >= 0) return true;
    if (texture.C_Str()[0] == '*') return false;  // an image the scene does not hold
    material.MapSources[at].Path = texture.C_Str();
    return true;
}

// The physically based terms of a glTF 2.0 material: its factors and maps, as they are (linear),
// or those of a specular-glossiness material converted.
void GltfShading(const aiMaterial& m, MaterialUse& use, float emissiveStrength, EmbeddedImages& embedded,
                 std::vector<std::string>& warnings) {
    TMaterial& material = use.Material;
    TSurfaceShading& shading = material.Shading;
    aiColor4D colour;
    float glossiness = 0;
    if (m.Get(AI_MATKEY_GLOSSINESS_FACTOR, glossiness) == AI_SUCCESS) {
        // assimp gives the diffuse and specular colours of the extension as a classic material's.
        aiColor4D diffuse(1, 1, 1, 1), specular(1, 1, 1, 1);
        aiGetMaterialColor(&m, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
        aiGetMaterialColor(&m, AI_MATKEY_COLOR_SPECULAR, &specular);
        const TMetallicRoughness converted =
            FromSpecularGlossiness(Linear(diffuse, false), Linear(specular, false), glossiness);
        std::copy(converted.BaseColour.begin(), converted.BaseColour.end(), material.Colour.begin());
        shading.Metallic = converted.Metallic;
        shading.Roughness = converted.Roughness;
        aiString texture;
        if (m.GetTexture(aiTextureType_SPECULAR, 0, &texture) == AI_SUCCESS)
            warnings.push_back("image " + TextureName(texture) +
                               " holds specular colours and glossiness, which kadrix-view does not draw; drawn "
                               "without it");
    } else {
        if (aiGetMaterialColor(&m, AI_MATKEY_BASE_COLOR, &colour) == AI_SUCCESS) {
            const std::array<float, 3> rgb = Linear(colour, false);
            std::copy(rgb.begin(), rgb.end(), material.Colour.begin());
        }
        shading.Metallic = UnitFactor(m, AI_MATKEY_METALLIC_FACTOR, 1);
        shading.Roughness = UnitFactor(m, AI_MATKEY_ROUGHNESS_FACTOR, 1);
        // assimp 5's glTF reader puts the metallic-roughness image under the unknown type.
        TakeMap(m, aiTextureType_UNKNOWN, TMap::MetallicRoughness, use, true, embedded, warnings);
    }
    if (TakeMap(m, aiTextureType_NORMALS, TMap::Normal, use, true, embedded, warnings)) {
        float scale = 1;
        if (m.Get(AI_MATKEY_GLTF_TEXTURE_SCALE(aiTextureType_NORMALS, 0), scale) == AI_SUCCESS && std::isfinite(scale))
            shading.NormalScale = scale;
    }
    // And the occlusion image under the light map's.
    if (TakeMap(m, aiTextureType_LIGHTMAP, TMap::Occlusion, use, true, embedded, warnings))
        shading.OcclusionStrength = UnitFactor(m, AI_MATKEY_GLTF_TEXTURE_STRENGTH(aiTextureType_LIGHTMAP, 0), 1);
    TakeMap(m, aiTextureType_EMISSIVE, TMap::Emissive, use, true, embedded, warnings);
    // KHR_materials_emissive_strength, where assimp gives it (from 5.3), else as the file's JSON has it.
    float strength = emissiveStrength;
    if (m.Get(AI_MATKEY_EMISSIVE_INTENSITY, strength) != AI_SUCCESS || !std::isfinite(strength) || strength < 0)
        strength = emissiveStrength;
    if (aiGetMaterialColor(&m, AI_MATKEY_COLOR_EMISSIVE, &colour) == AI_SUCCESS) {
        const std::array<float, 3> rgb = Linear(colour, false);
        for (int i = 0; i < 3; ++i) shading.Emissive[i] = rgb[i] * strength;
    }
    // A glTF material says whether its back faces show: they do not unless it says so.
    int twoSided = 0;
    shading.DoubleSided = m.Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS && twoSided != 0;
}

// The physically based terms of another format's material: its diffuse colour as the screen shows
// it, taken to linear light; a roughness of its highlight, or of the factors it gives; its normal
// image (a bump map only where its pixels turn out to be normals) and its emitted colour.
void ClassicShading(const aiMaterial& m, MaterialUse& use, bool fbx, EmbeddedImages& embedded,
                    std::vector<std::string>& warnings) {
    TMaterial& material = use.Material;
    TSurfaceShading& shading = material.Shading;
    aiColor4D colour;
    if (aiGetMaterialColor(&m, AI_MATKEY_COLOR_DIFFUSE, &colour) == AI_SUCCESS ||
        aiGetMaterialColor(&m, AI_MATKEY_BASE_COLOR, &colour) == AI_SUCCESS) {
        const std::array<float, 3> rgb = Linear(colour, true);
        std::copy(rgb.begin(), rgb.end(), material.Colour.begin());
    }
    shading.Metallic = UnitFactor(m, AI_MATKEY_METALLIC_FACTOR, 0);
    // assimp 5.2's FBX reader makes a roughness factor up of the shininess (of a scale of its own, or
    // below 0), which the highlight's here replaces; the physical materials of 3ds Max that FBX
    // files keep give their own terms.
    std::optional<float> roughness;
    float value = 0;
    if (!fbx && m.Get(AI_MATKEY_ROUGHNESS_FACTOR, value) == AI_SUCCESS && std::isfinite(value)) roughness = value;
    if (fbx && m.Get("$raw.3dsMax|main|roughness", 0, 0, value) == AI_SUCCESS && std::isfinite(value))
        roughness = value;
    if (fbx && m.Get("$raw.3dsMax|main|glossiness", 0, 0, value) == AI_SUCCESS && std::isfinite(value))
        roughness = 1 - value;
    if (fbx && m.Get("$raw.3dsMax|main|metalness", 0, 0, value) == AI_SUCCESS && std::isfinite(value))
        shading.Metallic = std::clamp(value, 0.0f, 1.0f);
    if (roughness) {
        shading.Roughness = std::clamp(*roughness, 0.0f, 1.0f);
    } else {
        // A highlight of a colour and an exponent; one of no colour (or of no strength) is none.
        aiColor4D specular(0, 0, 0, 1);
        float shininess = 0, strength = 1;
        const bool coloured = aiGetMaterialColor(&m, AI_MATKEY_COLOR_SPECULAR, &specular) == AI_SUCCESS &&
                              std::max({specular.r, specular.g, specular.b}) > 0;
        if (m.Get(AI_MATKEY_SHININESS_STRENGTH, strength) != AI_SUCCESS) strength = 1;
        shading.Roughness =
            coloured && strength > 0 && m.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS && shininess > 0
                ? RoughnessOfShininess(shininess)
                : MatteRoughness;
    }
    // Roughness and metalness in images of their own (OBJ's map_Pr and map_Pm), as files.
    TImageSource& separate = material.MapSources[static_cast<std::size_t>(TMap::MetallicRoughness)];
    aiString texture;
    for (const aiTextureType type : {aiTextureType_DIFFUSE_ROUGHNESS, aiTextureType_METALNESS})
        if (UsableMap(m, type, use, false, texture, warnings) && texture.C_Str()[0] != '*') {
            separate.Separate = true;
            (type == aiTextureType_METALNESS ? separate.MetalnessPath : separate.Path) = texture.C_Str();
        }
    // FBX's physical materials (3ds Max's) give their normal and emitted images under the types of
    // assimp's physically based materials.
    if (!TakeMap(m, aiTextureType_NORMALS, TMap::Normal, use, false, embedded, warnings) &&
        !TakeMap(m, aiTextureType_NORMAL_CAMERA, TMap::Normal, use, false, embedded, warnings) &&
        TakeMap(m, aiTextureType_HEIGHT, TMap::Normal, use, false, embedded, warnings))
        material.MapSources[static_cast<std::size_t>(TMap::Normal)].Bump = true;
    TakeMap(m, aiTextureType_AMBIENT_OCCLUSION, TMap::Occlusion, use, false, embedded, warnings);
    const bool emissiveImage = TakeMap(m, aiTextureType_EMISSIVE, TMap::Emissive, use, false, embedded, warnings) ||
                               TakeMap(m, aiTextureType_EMISSION_COLOR, TMap::Emissive, use, false, embedded, warnings);
    std::array<float, 3> emissive{0, 0, 0};
    if (aiGetMaterialColor(&m, AI_MATKEY_COLOR_EMISSIVE, &colour) == AI_SUCCESS) emissive = Linear(colour, true);
    // An emitted image of a material of no emitted colour shows as it is: the formats before glTF
    // take the image in place of the colour.
    if (emissiveImage && std::max({emissive[0], emissive[1], emissive[2]}) == 0) emissive = {1, 1, 1};
    float strength = 1;
    if (m.Get(AI_MATKEY_EMISSIVE_INTENSITY, strength) != AI_SUCCESS || !std::isfinite(strength) || strength < 0)
        strength = 1;
    for (int i = 0; i < 3; ++i) shading.Emissive[i] = emissive[i] * strength;
    shading.DoubleSided = true;
}

// What the reader knows of the file beside its materials.
struct FileFacts {
    bool Fbx = false;
    std::vector<float> EmissiveStrengths;  // of a glTF file's materials that say them, or none
};

MaterialUse MaterialOf(const aiScene& scene, unsigned index, const FileFacts& facts, EmbeddedImages& embedded,
                       std::vector<std::string>& warnings) {
    MaterialUse use;
    TMaterial& material = use.Material;
    if (index >= scene.mNumMaterials) return use;
    const aiMaterial* m = scene.mMaterials[index];
    // The material assimp makes up for meshes whose file gives them none (of a grey that differs by
    // format): the viewer's one neutral material instead, as the own readers have it.
    aiString name;
    if (m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && std::string(name.C_Str()) == AI_DEFAULT_MATERIAL_NAME) return use;
    // glTF's materials say what their alpha means; those of the other formats are blended by their
    // opacity. An opacity of 0 is taken for a reader's or an exporter's slip (several COLLADA files
    // read so): a part that shows nothing cannot have been meant.
    aiString alphaMode;
    const bool gltf = m->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS;
    // The base colour's image and the texture coordinates it is drawn by, which the other images
    // share.
    aiString texture;
    aiTextureType type = aiTextureType_BASE_COLOR;
    bool textured = m->GetTexture(type, 0, &texture) == AI_SUCCESS;
    if (!textured) {
        type = aiTextureType_DIFFUSE;
        textured = m->GetTexture(type, 0, &texture) == AI_SUCCESS;
    }
    // A projection that has not become texture coordinates: the part in its own colour.
    int mapping = aiTextureMapping_UV;
    if (textured && m->Get(AI_MATKEY_MAPPING(type, 0), mapping) == AI_SUCCESS && mapping != aiTextureMapping_UV) {
        int was = mapping;
        m->Get("$kadrix.mapping", type, 0, was);
        warnings.push_back("image " + TextureName(texture) + " is projected " + ProjectionName(was) +
                           ", which kadrix-view does not draw; drawn without it");
        textured = false;
    } else if (textured) {
        use.TexCoordSet = TexCoordSetOf(*m, type);
        use.TexCoordMap = TexCoordMapOf(*m, type, gltf);
    }
    if (gltf)
        GltfShading(*m, use, index < facts.EmissiveStrengths.size() ? facts.EmissiveStrengths[index] : 1, embedded,
                    warnings);
    else
        ClassicShading(*m, use, facts.Fbx, embedded, warnings);
    float opacity = 1;
    if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity > 0 && opacity < 1) material.Colour[3] = opacity;
    if (gltf) {
        const std::string mode = alphaMode.C_Str();
        material.Texturing.Alpha = mode == "BLEND"  ? TAlphaMode::Blend
                                   : mode == "MASK" ? TAlphaMode::Mask
                                                    : TAlphaMode::Opaque;
        float cutoff = 0.5f;
        if (m->Get(AI_MATKEY_GLTF_ALPHACUTOFF, cutoff) == AI_SUCCESS && cutoff >= 0 && cutoff <= 1)
            material.Texturing.AlphaCutoff = cutoff;
        if (material.Texturing.Alpha != TAlphaMode::Blend) material.Colour[3] = 1;
    }
    if (!textured) return use;
    material.Texturing.Image = embedded.NumberOf(texture.C_Str());
    if (material.Texturing.Image < 0 && texture.length > 0 && texture.C_Str()[0] != '*')
        material.TexturePath = texture.C_Str();
    int mode = aiTextureMapMode_Wrap;
    if (m->Get(AI_MATKEY_MAPPINGMODE_U(type, 0), mode) == AI_SUCCESS) material.Texturing.WrapU = WrapOf(mode);
    mode = aiTextureMapMode_Wrap;
    if (m->Get(AI_MATKEY_MAPPINGMODE_V(type, 0), mode) == AI_SUCCESS) material.Texturing.WrapV = WrapOf(mode);
    int magnification = 0;
    if (m->Get(AI_MATKEY_GLTF_MAPPINGFILTER_MAG(type, 0), magnification) == AI_SUCCESS)
        material.Texturing.Pixelated = magnification == 9728;  // NEAREST
    return use;
}

// A mesh where a node of the scene puts it: the node's transform and those of the nodes above it.
struct TInstance {
    const aiMesh* Mesh;
    const aiNode* Node;
    double Transform[3][4];  // a point's coordinates in the scene: Transform x (x, y, z, 1)
    double Normals[3][3];    // a normal's direction in the scene: the inverse transpose, up to a scale
    bool Mirrors = false;    // the transform's determinant is negative
};

TInstance InstanceOf(const aiMesh& mesh, const aiNode& node, const aiMatrix4x4& m) {
    TInstance instance{&mesh, &node, {}, {}, false};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) instance.Transform[row][column] = m[row][column];
    // The cofactors of the linear part are its inverse transpose times its determinant; a mirroring
    // transform's negative determinant would turn the normals inside out.
    const auto& t = instance.Transform;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            instance.Normals[row][column] = t[r1][c1] * t[r2][c2] - t[r1][c2] * t[r2][c1];
        }
    const double determinant =
        t[0][0] * instance.Normals[0][0] + t[0][1] * instance.Normals[0][1] + t[0][2] * instance.Normals[0][2];
    instance.Mirrors = determinant < 0;
    if (instance.Mirrors)
        for (auto& row : instance.Normals)
            for (double& value : row) value = -value;
    return instance;
}

// Every mesh as often as nodes put it into the scene, under their transforms.
std::vector<TInstance> CollectInstances(const aiScene& scene) {
    std::vector<TInstance> instances;
    if (scene.mRootNode == nullptr) return instances;
    // Walked without recursion: a damaged file's tree can be deep enough to end the stack.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene.mRootNode, scene.mRootNode->mTransformation}};
    std::size_t visited = 0;
    while (!pending.empty()) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        if (++visited > (std::size_t{1} << 24)) throw TLoadError("is damaged: its tree of nodes does not end");
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (node->mMeshes[i] < scene.mNumMeshes)
                instances.push_back(InstanceOf(*scene.mMeshes[node->mMeshes[i]], *node, transform));
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (const aiNode* child = node->mChildren[i])
                pending.emplace_back(child, transform * child->mTransformation);
    }
    return instances;
}

TPrimitive PrimitiveOf(const aiMesh& mesh) {
    if (mesh.mNumFaces == 0) return TPrimitive::Points;  // vertices without faces: a point cloud
    if (mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) return TPrimitive::Triangles;
    if (mesh.mPrimitiveTypes & aiPrimitiveType_LINE) return TPrimitive::Lines;
    return TPrimitive::Points;
}

// Whether every corner of every face has a vertex of its own, as assimp reads some formats: such a
// mesh is welded into shared vertices.
bool IsSoup(const aiMesh& mesh) {
    std::size_t corners = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) corners += mesh.mFaces[f].mNumIndices;
    return mesh.mNumFaces > 1 && mesh.mNumVertices >= corners;
}

// Whether every colour of a set of vertex colours is black of no opacity: assimp's AMF reader gives a
// mesh of a file without colours such a set, which says nothing of the part's colour (taken opaque,
// as the colours are, it would draw the part black). The part takes its material's colour instead.
// A set of colours of no opacity is kept: glTF's opaque parts, say, leave their alpha unused.
bool SaysNothing(const aiColor4D* colours, unsigned count) {
    for (unsigned v = 0; v < count; ++v) {
        const aiColor4D& c = colours[v];
        if (!(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0)) return false;
    }
    return true;
}

// Whether a material has a normal image, which the tangents are for.
bool HasNormalImage(const TMaterial& material) {
    const std::size_t normal = static_cast<std::size_t>(TMap::Normal);
    return material.Shading.Maps[normal] >= 0 || !material.MapSources[normal].Empty();
}

// The tangents the file stores, under the instance's transform, with the sign of the bitangent that
// assimp made of them (glTF's w) against the transformed normal and tangent.
void TakeTangents(const aiMesh& mesh, const TInstance& instance, TReadMesh& out) {
    const unsigned count = mesh.mNumVertices;
    const auto& t = instance.Transform;
    out.Tangents.resize(4 * std::size_t{count});
    for (unsigned v = 0; v < count; ++v) {
        const aiVector3D& a = mesh.mTangents[v];
        const aiVector3D& b = mesh.mBitangents[v];
        double tangent[3], bitangent[3];
        for (int i = 0; i < 3; ++i) {
            tangent[i] = t[i][0] * a.x + t[i][1] * a.y + t[i][2] * a.z;
            bitangent[i] = t[i][0] * b.x + t[i][1] * b.y + t[i][2] * b.z;
        }
        const float* n = &out.Normals[3 * std::size_t{v}];
        const double cross[3] = {n[1] * tangent[2] - n[2] * tangent[1], n[2] * tangent[0] - n[0] * tangent[2],
                                 n[0] * tangent[1] - n[1] * tangent[0]};
        const double along = cross[0] * bitangent[0] + cross[1] * bitangent[1] + cross[2] * bitangent[2];
        float* out4 = &out.Tangents[4 * std::size_t{v}];
        for (int i = 0; i < 3; ++i) out4[i] = static_cast<float>(tangent[i]);
        out4[3] = along < 0 ? -1.0f : 1.0f;
    }
}

TReadMesh ConvertMesh(const MaterialUse& material, const TInstance& instance, bool linearColours) {
    const aiMesh& mesh = *instance.Mesh;
    TReadMesh out;
    out.Primitive = PrimitiveOf(mesh);
    out.Material = material.Material;
    const unsigned count = mesh.mNumVertices;
    const auto& t = instance.Transform;
    out.Positions.resize(3 * std::size_t{count});
    for (unsigned v = 0; v < count; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        for (int i = 0; i < 3; ++i)
            out.Positions[3 * v + i] = static_cast<float>(t[i][0] * p.x + t[i][1] * p.y + t[i][2] * p.z + t[i][3]);
    }
    if (out.Primitive == TPrimitive::Triangles && mesh.mNormals != nullptr) {
        out.Normals.resize(3 * std::size_t{count});
        const auto& m = instance.Normals;
        for (unsigned v = 0; v < count; ++v) {
            const aiVector3D& n = mesh.mNormals[v];
            for (int i = 0; i < 3; ++i)
                out.Normals[3 * v + i] = static_cast<float>(m[i][0] * n.x + m[i][1] * n.y + m[i][2] * n.z);
        }
    }
    if (mesh.mColors[0] != nullptr && !SaysNothing(mesh.mColors[0], count)) {
        out.Colours.resize(4 * std::size_t{count});
        for (unsigned v = 0; v < count; ++v) {
            const aiColor4D& c = mesh.mColors[0][v];
            std::uint8_t* colour = &out.Colours[4 * v];
            // glTF's are linear; the other formats' as the screen shows them.
            colour[0] = ColourByte(linearColours ? LinearToSrgb(c.r) : c.r);
            colour[1] = ColourByte(linearColours ? LinearToSrgb(c.g) : c.g);
            colour[2] = ColourByte(linearColours ? LinearToSrgb(c.b) : c.b);
            colour[3] = 255;
        }
    }
    // Tangents only for a normal image: the renderer makes them per pixel where the file has none.
    if (!out.Normals.empty() && mesh.mTangents != nullptr && mesh.mBitangents != nullptr &&
        HasNormalImage(out.Material))
        TakeTangents(mesh, instance, out);
    // The set the base colour's image is drawn by, or the first where the mesh has not that one.
    const aiVector3D* texCoords = mesh.mTextureCoords[material.TexCoordSet] != nullptr
                                      ? mesh.mTextureCoords[material.TexCoordSet]
                                      : mesh.mTextureCoords[0];
    if (texCoords != nullptr) {
        out.TexCoords.resize(2 * std::size_t{count});
        for (unsigned v = 0; v < count; ++v) {
            out.TexCoords[2 * v] = texCoords[v].x;
            out.TexCoords[2 * v + 1] = texCoords[v].y;
        }
        if (!material.TexCoordMap.IsIdentity()) material.TexCoordMap.Apply(out.TexCoords.data(), count);
    }
    const std::size_t per = IndicesPerPrimitive(out.Primitive);
    if (mesh.mNumFaces == 0) {
        for (unsigned v = 0; v < count; ++v) out.Indices.push_back(v);
    } else {
        out.Indices.reserve(per * mesh.mNumFaces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != per) continue;  // another primitive than the mesh's, which assimp split off
            out.Indices.insert(out.Indices.end(), face.mIndices, face.mIndices + per);
            // A mirroring transform turns the faces' winding too (as glTF says of its nodes): turned
            // back, the front faces stay those the file's normals point out of.
            if (instance.Mirrors && per == 3)
                std::swap(out.Indices[out.Indices.size() - 1], out.Indices[out.Indices.size() - 2]);
        }
    }
    out.Soup = out.Primitive == TPrimitive::Triangles && IsSoup(mesh);
    return out;
}

// Refuses a scene with a face without vertices, or one that refers to a vertex its mesh does not have.
void CheckFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices == 0 || face.mIndices == nullptr)
                throw TLoadError("is damaged: a face has no vertices");
            for (unsigned i = 0; i < face.mNumIndices; ++i)
                if (face.mIndices[i] >= mesh.mNumVertices)
                    throw TLoadError("a face refers to vertex " + std::to_string(face.mIndices[i] + 1) +
                                     " of a mesh of " + std::to_string(mesh.mNumVertices) + " vertices");
        }
    }
}

// Polygons of more corners than this become fans here: assimp's triangulation of a polygon takes a
// time that grows with the square of its corners.
constexpr unsigned FanFrom = 64;

// Each polygon of many corners of each mesh as a fan of triangles about its first corner; and a point
// face for each vertex of a mesh without faces (a point cloud), as assimp's post-processing drops
// meshes without faces.
void PrepareFaces(aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        aiMesh& mesh = *scene.mMeshes[m];
        if (mesh.mNumFaces == 0 && mesh.mNumVertices > 0) {
            mesh.mFaces = new aiFace[mesh.mNumVertices];
            mesh.mNumFaces = mesh.mNumVertices;
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                mesh.mFaces[v].mNumIndices = 1;
                mesh.mFaces[v].mIndices = new unsigned[1]{v};
            }
            mesh.mPrimitiveTypes = aiPrimitiveType_POINT;
            continue;
        }
        std::size_t faces = 0;
        bool large = false;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            large = large || corners > FanFrom;
            faces += corners > FanFrom ? corners - 2 : 1;
        }
        if (!large) continue;
        if (faces > 0xFFFFFFFFu) throw TLoadError("is too large: a mesh has more than 4 billion faces");
        aiFace* fanned = new aiFace[faces];
        std::size_t at = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices <= FanFrom) {
                std::swap(fanned[at++], face);
                continue;
            }
            for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
                fanned[at].mNumIndices = 3;
                fanned[at++].mIndices = new unsigned[3]{face.mIndices[0], face.mIndices[k], face.mIndices[k + 1]};
            }
        }
        delete[] mesh.mFaces;
        mesh.mFaces = fanned;
        mesh.mNumFaces = static_cast<unsigned>(faces);
        mesh.mPrimitiveTypes = (mesh.mPrimitiveTypes & ~aiPrimitiveType_POLYGON) | aiPrimitiveType_TRIANGLE;
    }
}

// The side the file says is up: FBX records it (assimp keeps its "UpAxis"), Blender's files are made
// with +z up and assimp leaves them so; nothing for the others (assimp turns COLLADA's up to +y, and
// glTF's is +y).
void UpAxisOf(const aiScene& scene, TReadScene& read) {
    if (scene.mMetaData == nullptr) return;
    int axis = -1, sign = 1;
    aiString format;
    if (scene.mMetaData->Get("UpAxis", axis) && axis >= 0 && axis <= 2) {
        if (!scene.mMetaData->Get("UpAxisSign", sign) || (sign != 1 && sign != -1)) sign = 1;
        read.UpAxis = axis;
        read.UpSign = sign;
    } else if (scene.mMetaData->Get("SourceAsset_Format", format) &&
               std::string(format.C_Str()).rfind("Blender 3D Importer", 0) == 0) {
        read.UpAxis = 2;
        read.UpSign = 1;
    }
}

// What assimp says, shortened to its first line, or in plainer words where it ran out of memory.
std::string ImportFailure(const char* error) {
    std::string said = error != nullptr ? error : "";
    if (said.find("bad_alloc") != std::string::npos) return "not enough memory to read it";
    if (said.find("No suitable reader") != std::string::npos) return "unknown file format";
    said = said.substr(0, said.find('\n'));
    return said.empty() ? "cannot be read" : "cannot be read: " + said;
}

}  // namespace

TReadScene ReadWithAssimp(const std::string& path, const TProgress& progress, bool leaveSceneToExit, bool withMaterials,
                          const std::optional<std::string>& text, std::string_view bytes) {
    auto owned = std::make_unique<Assimp::Importer>();
    Assimp::Importer& importer = *owned;
    // Released on the way out, by a return or an exception alike.
    struct Leaver {
        std::unique_ptr<Assimp::Importer>& Importer;
        bool Leave;
        ~Leaver() {
            if (Leave) static_cast<void>(Importer.release());
        }
    } leaver{owned, leaveSceneToExit};
    importer.SetProgressHandler(new ProgressForwarder(progress));  // the importer owns it
    importer.SetIOHandler(new RegularFilesOnly);                   // and this
    // Points and lines are drawn as they are: none of them is dropped.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, 0);
    const aiScene* scene = nullptr;
    std::vector<std::string> warnings;
    try {
        // The faces are checked before any post-processing step reads them: those steps trust their
        // indices. (assimp's own validation would also refuse point clouds, whose meshes have no faces.)
        if (text) {
            // By the name's extension, as ReadFile would choose; the files the text names are looked
            // for where the program runs, as assimp has no folder for a file read from memory.
            const std::size_t dot = path.rfind('.');
            const std::string hint = dot == std::string::npos ? "" : path.substr(dot + 1);
            scene = importer.ReadFileFromMemory(text->data(), text->size(), 0, hint.c_str());
        } else {
            scene = importer.ReadFile(path, 0);
        }
        if (scene != nullptr) {
            CheckFaces(*scene);
            // Before any step changes the meshes: their faces are compared with the file's.
            if (const std::optional<TAmfLayout> amf = ScanAmf(bytes))
                MendAmfScene(const_cast<aiScene&>(*scene), *amf, warnings);
            // The scene is the importer's, and post-processing changes it in place anyway.
            PrepareFaces(const_cast<aiScene&>(*scene));
            // The nodes' transforms are applied, normals made and soups welded while the meshes are
            // taken over, each in one pass: assimp's steps for them copy every mesh or search for
            // neighbours in a time that grows faster than the mesh.
            // Texture coordinates for the images projected onto the model (MarkProjections).
            const bool projections = withMaterials && MarkProjections(*scene);
            scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_SortByPType |
                                                 (projections ? unsigned{aiProcess_GenUVCoords} : 0u));
        }
    } catch (const std::bad_alloc&) {
        throw TLoadError("not enough memory to read it");
    }
    if (scene == nullptr) {
        // A name's extension that no reader takes, where a reader that guessed at the contents then
        // failed: the format is unknown, whatever that reader says (a VRML file is not a bad BLEND).
        const std::size_t dot = path.rfind('.');
        const bool extension =
            dot != std::string::npos && path.find('/', dot) == std::string::npos && dot + 1 < path.size();
        if (extension && !importer.IsExtensionSupported(path.substr(dot)))
            throw TLoadError("unknown file format (the installed assimp reads no " + path.substr(dot) + " files)");
        throw TLoadError(ImportFailure(importer.GetErrorString()));
    }
    TReadScene read;
    read.Warnings = std::move(warnings);
    UpAxisOf(*scene, read);
    EmbeddedImages embedded(*scene, read);
    std::vector<MaterialUse> materials;
    // A glTF file's materials say what their alpha means; its vertex colours are linear.
    bool gltf = false;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        aiString alphaMode;
        gltf = gltf || scene->mMaterials[m]->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS;
    }
    FileFacts facts;
    aiString format;
    facts.Fbx = scene->mMetaData != nullptr && scene->mMetaData->Get("SourceAsset_Format", format) &&
                std::string(format.C_Str()).starts_with("Autodesk FBX");
    if (withMaterials && gltf) facts.EmissiveStrengths = GltfEmissiveStrengths(text ? std::string_view(*text) : bytes);
    // Formats without materials get the viewer's neutral one, not the grey assimp's reader makes up.
    if (withMaterials)
        for (unsigned m = 0; m < scene->mNumMaterials; ++m)
            materials.push_back(MaterialOf(*scene, m, facts, embedded, read.Warnings));
    const MaterialUse none;
    std::vector<TMeshPlacement> placements;
    for (const TInstance& instance : CollectInstances(*scene)) {
        const unsigned m = instance.Mesh->mMaterialIndex;
        read.Meshes.push_back(ConvertMesh(m < materials.size() ? materials[m] : none, instance, gltf));
        placements.push_back({instance.Mesh, instance.Node});
    }
    ReadAnimations(*scene, placements, read);
    return read;
}
