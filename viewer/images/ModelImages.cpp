#include "ModelImages.h"

#include "ImageDecoding.h"
#include "LoadError.h"
#include "MappedFile.h"
#include "ParallelFor.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// More images left out than this are counted in one line.
constexpr std::size_t MaxImageWarnings = 10;
// A folder of more entries than this is not searched for a name in other letter cases.
constexpr std::size_t MaxFolderEntries = 100000;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// The name of the entry of folder that is name in other letter cases (as models made on Windows name
// "TEST.PNG" for test.png), or none.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> found;
    std::size_t entries = 0;
    while (const dirent* entry = readdir(dir)) {
        if (++entries > MaxFolderEntries) break;
        if (SameIgnoringCase(name, entry->d_name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// A place where the image a model names may be: a folder and the names below it, each of which may
// be found in other letter cases; the first of them all, the name as the model gives it, in its last
// part alone.
struct Candidate {
    std::string Folder;
    std::vector<std::string> Below;
    bool Named;  // the name as the model gives it, not its file name looked for elsewhere
    std::string Path() const { return Below.empty() ? Folder : Joined(Folder, Joined(Below)); }
    static std::string Joined(const std::string& folder, const std::string& below) {
        return folder == "/" ? "/" + below : folder + "/" + below;
    }
    static std::string Joined(const std::vector<std::string>& parts) {
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
        return joined;
    }
};

// The folder the image files of a model are often kept in beside it.
const char* const TexturesFolder = "textures";

std::vector<Candidate> Candidates(const std::string& name, const std::string& modelFolder) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.starts_with("file://")) path.erase(0, 7);
    if (path.starts_with("//")) path.erase(0, 2);  // Blender's "relative to the .blend file"
    while (path.starts_with("./")) path.erase(0, 2);
    std::vector<Candidate> candidates;
    if (path.empty()) return candidates;
    const std::string named = path.starts_with("/") ? path : modelFolder + "/" + path;
    candidates.push_back({FolderOf(named), {LastPart(named)}, true});
    // Elsewhere, the file's own name alone (a name of another machine's folders, as "D:\\models\\a.jpg"),
    // and only in the model's folder: never a name that leads out of it.
    const std::string file = LastPart(path);
    if (file.empty() || file == "." || file == "..") return candidates;
    for (const Candidate& elsewhere :
         {Candidate{modelFolder, {file}, false}, Candidate{modelFolder, {TexturesFolder, file}, false}})
        if (elsewhere.Path() != named) candidates.push_back(elsewhere);
    return candidates;
}

// The file of the image the model names, where there is one: its path, and where it is not the one
// named, its path in the model's folder.
struct FoundImage {
    std::string Path;
    std::string Instead;
};

std::optional<FoundImage> FindImageFile(const std::string& name, const std::string& modelFolder) {
    const std::vector<Candidate> candidates = Candidates(name, modelFolder);
    const auto found = [](const Candidate& candidate, const std::vector<std::string>& below) {
        const Candidate at{candidate.Folder, below, candidate.Named};
        return FoundImage{at.Path(), candidate.Named ? "" : Candidate::Joined(below)};
    };
    for (const Candidate& candidate : candidates)
        if (Exists(candidate.Path())) return found(candidate, candidate.Below);
    // In other letter cases, each part of the way below the folder.
    for (const Candidate& candidate : candidates) {
        std::vector<std::string> below;
        for (const std::string& part : candidate.Below) {
            const std::string folder = Candidate{candidate.Folder, below, false}.Path();
            if (Exists(Candidate::Joined(folder, part))) {
                below.push_back(part);
            } else if (const auto entry = FindIgnoringCase(folder, part)) {
                below.push_back(*entry);
            } else {
                break;
            }
        }
        if (below.size() == candidate.Below.size()) return found(candidate, below);
    }
    return std::nullopt;
}

// The bytes of the image file at path, or throws TImageError.
std::vector<std::uint8_t> ReadImageFile(const std::string& path) {
    try {
        const TMappedFile file(path);
        if (file.Size() > MaxImageFileBytes)
            throw TImageError("is too large: over " + std::to_string(MaxImageFileBytes >> 20) + " MB");
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.Data());
        return {bytes, bytes + file.Size()};
    } catch (const TLoadError& error) {
        const std::string why = error.what();
        throw TImageError(why.starts_with("is ") ? why : "cannot be read: " + why);
    }
}

// What a material takes an image for, as far as decoding it goes: as it is, a bump map that may
// hold normals or heights, or the roughness and metalness images of a metallic-roughness one.
enum class ImageUse { Plain, Bump, Separate };

// One image to decode: a file the model names, bytes it holds, or pixels it holds; or two files
// made into one.
struct Source {
    std::string Name;  // for the warning
    std::string Path;  // or empty where there is no such file
    const std::vector<std::uint8_t>* Bytes = nullptr;
    TImage* Pixels = nullptr;
    bool Shared = false;  // pixels of the model's that another source takes too
    ImageUse Use = ImageUse::Plain;
    // Of a separate metallic-roughness image: the names and files of its roughness (Path) and
    // metalness images (either may be empty).
    std::string RoughnessName, MetalnessName, MetalnessPath;
    std::optional<TImage> Decoded;
    std::string Why;  // where it cannot be shown
    // The file found in the model's folder by the name's last part, where the one named is not there
    // (below the folder), or empty.
    std::string Instead;
};

// A fraction of an image's pixels, spread over it, whose colours are unit vectors pointing out of
// the surface (the blue of a normal image, its red and green about the middle), and not grey: a
// bump map's image is taken for normals where most are.
bool HoldsNormals(const TImage& image) {
    const std::size_t pixels = std::size_t{image.Width} * image.Height;
    if (pixels == 0 || image.Channels < 3) return false;
    const std::size_t step = std::max<std::size_t>(1, pixels / 4096);
    std::size_t sampled = 0, normals = 0;
    for (std::size_t p = 0; p < pixels; p += step) {
        const std::uint8_t* c = &image.Pixels[p * image.Channels];
        ++sampled;
        const double x = c[0] / 127.5 - 1, y = c[1] / 127.5 - 1, z = c[2] / 127.5 - 1;
        const int spread = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        normals += std::abs(std::sqrt(x * x + y * y + z * z) - 1) < 0.2 && z > 0.3 && spread > 16;
    }
    return normals * 10 >= sampled * 8;
}

TImage DecodeFile(const std::string& path) {
    if (path.empty()) throw TImageError("does not exist");
    const std::vector<std::uint8_t> bytes = ReadImageFile(path);
    return DecodeImage(bytes.data(), bytes.size());
}

// The metallic-roughness image of a roughness image and a metalness one: the first channel of each
// in green and blue, the metalness sampled at the roughness image's pixels; full where one is missing.
TImage SeparateMetallicRoughness(Source& source) {
    std::optional<TImage> roughness, metalness;
    const auto decode = [&](const std::string& path, const std::string& name, std::optional<TImage>& image) {
        if (name.empty()) return;
        try {
            image = DecodeFile(path);
        } catch (const TImageError& error) {
            throw TImageError(name == source.Name ? error.what() : std::string("(") + name + ") " + error.what());
        }
    };
    decode(source.Path, source.RoughnessName, roughness);
    decode(source.MetalnessPath, source.MetalnessName, metalness);
    const TImage& size = roughness ? *roughness : *metalness;
    TImage out;
    out.Width = size.Width;
    out.Height = size.Height;
    out.Channels = 3;
    out.Pixels.assign(std::size_t{out.Width} * out.Height * 3, 255);
    for (std::size_t y = 0; y < out.Height; ++y)
        for (std::size_t x = 0; x < out.Width; ++x) {
            std::uint8_t* pixel = &out.Pixels[3 * (y * out.Width + x)];
            if (roughness) pixel[1] = roughness->Pixels[roughness->Channels * (y * out.Width + x)];
            if (metalness) {
                const std::size_t mx = x * metalness->Width / out.Width, my = y * metalness->Height / out.Height;
                pixel[2] = metalness->Pixels[metalness->Channels * (my * metalness->Width + mx)];
            }
        }
    return out;
}

void Decode(Source& source) {
    if (source.Use == ImageUse::Separate) {
        source.Decoded = SeparateMetallicRoughness(source);
        return;
    }
    if (source.Pixels != nullptr) {
        const TImage& pixels = *source.Pixels;
        if (pixels.Width == 0 || pixels.Height == 0 ||
            pixels.Pixels.size() != std::size_t{pixels.Width} * pixels.Height * pixels.Channels)
            throw TImageError("has no pixels");
        // Pixels taken for two uses (as a bump map and as a colour) are copied.
        source.Decoded = source.Shared ? pixels : std::move(*source.Pixels);
    } else if (source.Bytes != nullptr) {
        source.Decoded = DecodeImage(source.Bytes->data(), source.Bytes->size());
    } else {
        source.Decoded = DecodeFile(source.Path);
    }
    if (source.Use == ImageUse::Bump && !HoldsNormals(*source.Decoded)) {
        source.Decoded.reset();
        throw TImageError("is a map of heights, which kadrix-view does not draw");
    }
}

// The images of the scene's meshes, each found once: the base colour's and each map's of each mesh,
// as a source's number (or none).
class TSources {
public:
    TSources(TReadScene& scene, const std::string& folder) : scene_(scene), folder_(folder) {}

    std::vector<Source> Sources;

    // An image of the scene's own, by its number.
    std::optional<std::size_t> Embedded(int number, ImageUse use) {
        if (number < 0 || static_cast<std::size_t>(number) >= scene_.Images.size()) return std::nullopt;
        const auto [at, added] = byEmbedded_.emplace(std::pair{number, use}, Sources.size());
        if (!added) return at->second;
        const auto [other, first] = firstOfEmbedded_.emplace(number, Sources.size());
        if (!first) Sources[other->second].Shared = true;
        TEmbeddedImage& image = scene_.Images[static_cast<std::size_t>(number)];
        Source source;
        source.Name = "embedded image " + (image.Name.empty() ? std::to_string(number + 1) : image.Name);
        source.Use = use;
        source.Shared = !first;
        if (image.Bytes.empty())
            source.Pixels = &image.Pixels;
        else
            source.Bytes = &image.Bytes;
        Sources.push_back(std::move(source));
        return at->second;
    }
    // The bytes of an image file that a material holds.
    std::size_t Bytes(const std::vector<std::uint8_t>& bytes, const std::string& name, ImageUse use) {
        Source source;
        source.Name = "embedded image" + (name.empty() ? "" : " " + name);
        source.Bytes = &bytes;
        source.Use = use;
        Sources.push_back(std::move(source));
        return Sources.size() - 1;
    }
    // A file the model names, known by the file found, so that names of one file in other spellings
    // read it once.
    std::size_t File(const std::string& name, ImageUse use) {
        const std::optional<FoundImage> found = FindImageFile(name, folder_);
        const std::string key = std::to_string(static_cast<int>(use)) + (found ? found->Path : "\n" + name);
        const auto [at, added] = byPath_.emplace(key, Sources.size());
        if (!added) return at->second;
        Source source;
        source.Name = name;
        source.Use = use;
        if (found) {
            source.Path = found->Path;
            source.Instead = found->Instead;  // said, whether it can be shown or not
        }
        Sources.push_back(std::move(source));
        return at->second;
    }
    // A metallic-roughness image made of a roughness image and a metalness one.
    std::size_t Separate(const TImageSource& image) {
        const std::optional<FoundImage> roughness =
            image.Path.empty() ? std::nullopt : FindImageFile(image.Path, folder_);
        const std::optional<FoundImage> metalness =
            image.MetalnessPath.empty() ? std::nullopt : FindImageFile(image.MetalnessPath, folder_);
        const std::string key = std::to_string(static_cast<int>(ImageUse::Separate)) +
                                (roughness ? roughness->Path : "\n" + image.Path) + '\0' +
                                (metalness ? metalness->Path : "\n" + image.MetalnessPath);
        const auto [at, added] = byPath_.emplace(key, Sources.size());
        if (!added) return at->second;
        Source source;
        source.Use = ImageUse::Separate;
        source.RoughnessName = image.Path;
        source.MetalnessName = image.MetalnessPath;
        source.Name = image.Path.empty()            ? image.MetalnessPath
                      : image.MetalnessPath.empty() ? image.Path
                                                    : image.Path + " and " + image.MetalnessPath;
        if (roughness) source.Path = roughness->Path;
        if (metalness) source.MetalnessPath = metalness->Path;
        Sources.push_back(std::move(source));
        return at->second;
    }

private:
    TReadScene& scene_;
    const std::string& folder_;
    std::map<std::string, std::size_t> byPath_;
    std::map<std::pair<int, ImageUse>, std::size_t> byEmbedded_;
    std::map<int, std::size_t> firstOfEmbedded_;
};

// Of a mesh's images: the base colour's, then each map's.
constexpr std::size_t Slots = 1 + MapCount;

// The source of a mesh's image in a slot, or none.
std::optional<std::size_t> SourceOf(TSources& sources, TMaterial& material, std::size_t slot) {
    if (slot == 0) {
        const int embedded = material.Texturing.Image;
        material.Texturing.Image = -1;
        if (const auto known = sources.Embedded(embedded, ImageUse::Plain)) return known;
        if (!material.EmbeddedTexture.empty())
            return sources.Bytes(material.EmbeddedTexture, material.TexturePath, ImageUse::Plain);
        if (!material.TexturePath.empty()) return sources.File(material.TexturePath, ImageUse::Plain);
        return std::nullopt;
    }
    const std::size_t map = slot - 1;
    const int embedded = material.Shading.Maps[map];
    material.Shading.Maps[map] = -1;
    const TImageSource& image = material.MapSources[map];
    if (image.Separate && map == static_cast<std::size_t>(TMap::MetallicRoughness)) {
        if (image.Path.empty() && image.MetalnessPath.empty()) return std::nullopt;
        return sources.Separate(image);
    }
    const ImageUse use = image.Bump ? ImageUse::Bump : ImageUse::Plain;
    if (const auto known = sources.Embedded(embedded, use)) return known;
    if (!image.Embedded.empty()) return sources.Bytes(image.Embedded, image.Path, use);
    if (!image.Path.empty()) return sources.File(image.Path, use);
    return std::nullopt;
}

}  // namespace

std::vector<std::string> ImageFileCandidates(const std::string& name, const std::string& modelFolder) {
    std::vector<std::string> paths;
    for (const Candidate& candidate : Candidates(name, modelFolder)) paths.push_back(candidate.Path());
    return paths;
}

TModelImages LoadModelImages(TReadScene& scene, const std::string& modelPath) {
    const std::string folder = FolderOf(modelPath);
    TSources found(scene, folder);
    // Each mesh's sources in its slots: found, or added.
    std::vector<std::array<std::optional<std::size_t>, Slots>> sourceOf(scene.Meshes.size());
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TReadMesh& mesh = scene.Meshes[m];
        if (mesh.Primitive == TPrimitive::Triangles && !mesh.TexCoords.empty()) {
            for (std::size_t slot = 0; slot < Slots; ++slot) sourceOf[m][slot] = SourceOf(found, mesh.Material, slot);
        } else {
            // Nothing to draw an image by: none is read for it.
            mesh.Material.Texturing.Image = -1;
            mesh.Material.Shading.Maps.fill(-1);
        }
    }
    std::vector<Source>& sources = found.Sources;
    // Each image on a processor of its own, as far as they go.
    ParallelFor(sources.size(), PieceCount(sources.size(), 1), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t s = first; s < end; ++s) {
            Source& source = sources[s];
            try {
                Decode(source);
            } catch (const TImageError& error) {
                source.Why = error.what();
            } catch (const std::bad_alloc&) {
                source.Why = "needs more memory than is left";
            }
        }
    });
    TModelImages out;
    // What the reader had to say about the images first.
    out.Warnings = std::move(scene.Warnings);
    Free(scene.Warnings);
    std::vector<int> numbers(sources.size(), -1);
    std::size_t leftOut = 0, foundElsewhere = 0;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        Source& source = sources[s];
        if (source.Decoded) {
            numbers[s] = static_cast<int>(out.Images.size());
            out.Images.push_back(std::move(*source.Decoded));
            if (!source.Instead.empty() && ++foundElsewhere <= MaxImageWarnings)
                out.Warnings.push_back("image " + source.Name + " does not exist; drawn with " + source.Instead +
                                       " from the model's folder");
        } else if (++leftOut <= MaxImageWarnings) {
            const std::string instead = source.Instead.empty() ? "" : " (" + source.Instead + " in the model's folder)";
            out.Warnings.push_back("image " + source.Name + instead + " " + source.Why + "; drawn without it");
        }
    }
    if (foundElsewhere > MaxImageWarnings)
        out.Warnings.push_back("and " + std::to_string(foundElsewhere - MaxImageWarnings) +
                               " more images are drawn from files of their names in the model's folder");
    if (leftOut > MaxImageWarnings)
        out.Warnings.push_back("and " + std::to_string(leftOut - MaxImageWarnings) + " more images are left out");
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TMaterial& material = scene.Meshes[m].Material;
        if (sourceOf[m][0]) material.Texturing.Image = numbers[*sourceOf[m][0]];
        for (std::size_t map = 0; map < MapCount; ++map) {
            if (sourceOf[m][1 + map]) material.Shading.Maps[map] = numbers[*sourceOf[m][1 + map]];
            Free(material.MapSources[map].Embedded);
        }
        Free(material.EmbeddedTexture);
    }
    Free(scene.Images);
    return out;
}
