#include "ModelImages.h"

#include "ImageDecoding.h"
#include "LoadError.h"
#include "MappedFile.h"
#include "ParallelFor.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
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

// One image to decode: a file the model names, bytes it holds, or pixels it holds.
struct Source {
    std::string Name;  // for the warning
    std::string Path;  // or empty where there is no such file
    const std::vector<std::uint8_t>* Bytes = nullptr;
    TImage* Pixels = nullptr;
    std::optional<TImage> Decoded;
    std::string Why;  // where it cannot be shown
    // The file found in the model's folder by the name's last part, where the one named is not there
    // (below the folder), or empty.
    std::string Instead;
};

}  // namespace

std::vector<std::string> ImageFileCandidates(const std::string& name, const std::string& modelFolder) {
    std::vector<std::string> paths;
    for (const Candidate& candidate : Candidates(name, modelFolder)) paths.push_back(candidate.Path());
    return paths;
}

TModelImages LoadModelImages(TReadScene& scene, const std::string& modelPath) {
    const std::string folder = FolderOf(modelPath);
    std::vector<Source> sources;
    std::map<std::string, std::size_t> byPath;
    std::vector<std::optional<std::size_t>> byEmbedded(scene.Images.size());
    // Each mesh's source: found, or added.
    std::vector<std::optional<std::size_t>> sourceOf(scene.Meshes.size());
    for (std::size_t m = 0; m < scene.Meshes.size(); ++m) {
        TReadMesh& mesh = scene.Meshes[m];
        TMaterial& material = mesh.Material;
        const int embedded = material.Texturing.Image;
        material.Texturing.Image = -1;
        if (mesh.Primitive != TPrimitive::Triangles || mesh.TexCoords.empty()) continue;
        if (embedded >= 0 && static_cast<std::size_t>(embedded) < scene.Images.size()) {
            auto& known = byEmbedded[static_cast<std::size_t>(embedded)];
            if (!known) {
                TEmbeddedImage& image = scene.Images[static_cast<std::size_t>(embedded)];
                Source source;
                source.Name = "embedded image " + (image.Name.empty() ? std::to_string(embedded + 1) : image.Name);
                if (image.Bytes.empty())
                    source.Pixels = &image.Pixels;
                else
                    source.Bytes = &image.Bytes;
                known = sources.size();
                sources.push_back(std::move(source));
            }
            sourceOf[m] = known;
        } else if (!material.EmbeddedTexture.empty()) {
            Source source;
            source.Name = "embedded image" + (material.TexturePath.empty() ? "" : " " + material.TexturePath);
            source.Bytes = &material.EmbeddedTexture;
            sourceOf[m] = sources.size();
            sources.push_back(std::move(source));
        } else if (!material.TexturePath.empty()) {
            // Known by the file found, so that names of one file in other spellings read it once.
            const std::optional<FoundImage> found = FindImageFile(material.TexturePath, folder);
            const auto [at, added] = byPath.emplace(found ? found->Path : "\n" + material.TexturePath, sources.size());
            if (added) {
                Source source;
                source.Name = material.TexturePath;
                if (found) {
                    source.Path = found->Path;
                    source.Instead = found->Instead;  // said, whether it can be shown or not
                }
                sources.push_back(std::move(source));
            }
            sourceOf[m] = at->second;
        }
    }
    // Each image on a processor of its own, as far as they go.
    ParallelFor(sources.size(), PieceCount(sources.size(), 1), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t s = first; s < end; ++s) {
            Source& source = sources[s];
            try {
                if (source.Pixels != nullptr) {
                    const TImage& pixels = *source.Pixels;
                    if (pixels.Width == 0 || pixels.Height == 0 ||
                        pixels.Pixels.size() != std::size_t{pixels.Width} * pixels.Height * pixels.Channels)
                        throw TImageError("has no pixels");
                    source.Decoded = std::move(*source.Pixels);
                } else if (source.Bytes != nullptr) {
                    source.Decoded = DecodeImage(source.Bytes->data(), source.Bytes->size());
                } else {
                    if (source.Path.empty()) throw TImageError("does not exist");
                    const std::vector<std::uint8_t> bytes = ReadImageFile(source.Path);
                    source.Decoded = DecodeImage(bytes.data(), bytes.size());
                }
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
        if (sourceOf[m]) material.Texturing.Image = numbers[*sourceOf[m]];
        Free(material.EmbeddedTexture);
    }
    Free(scene.Images);
    return out;
}
