// The images a model's materials take their colours and maps from: those it holds and the files it
// names beside it, each decoded once however many parts use it. An image that cannot be shown is left out
// with a line that names it, and its parts keep their own colour.
#pragma once

#include "ReadMesh.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest image file that is read.
constexpr std::uint64_t MaxImageFileBytes = std::uint64_t{256} << 20;

struct TModelImages {
    std::vector<TImage> Images;
    std::vector<std::string> Warnings;  // each, as "image NAME is cut short; drawn without it"
};

// Decodes the images that the scene's triangle meshes with texture coordinates name (TexturePath,
// EmbeddedTexture or the scene's own images for the base colour, MapSources or the scene's own
// images for the maps), read from files relative to the model at modelPath, and numbers the meshes'
// Texturing.Image and Shading.Maps by the images returned (-1 where none is shown). A bump map is
// shown only where its pixels are normals; separate roughness and metalness images become one
// metallic-roughness image. The scene's images and the meshes' embedded bytes are freed; the
// scene's warnings come first among those returned.
TModelImages LoadModelImages(TReadScene& scene, const std::string& modelPath);

// The files where an image the model names as name may be, best first: the name as it is (relative
// to the model's folder, its backslashes as slashes, a "file://" or Blender's "//" taken off), then
// its last part beside the model.
std::vector<std::string> ImageFileCandidates(const std::string& name, const std::string& modelFolder);
