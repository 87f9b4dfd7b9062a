/*
 * Makes the list of files to step through and keeps the position in it. The constructor picks one
 * of three sources: the names as given, a folder's models, or the models around a single file. The
 * last two go through ModelFilesIn, and both the listing and the file searched for are spelled by
 * Joined, so that they can be compared as plain strings. The list is never left empty, which
 * Current and Step rely on.
 */
#include "ModelFiles.h"

#include "LoadError.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::vector<std::string> ModelFilesIn(const std::string& folder, const std::function<bool(const std::string&)>& isModel) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.' || !isModel(name)) continue;
            struct stat status;
            // stat follows symbolic links, so a link to a regular file is listed, while a dangling
            // one is left out.
            if (stat(Joined(folder, name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) names.push_back(name);
        }
        closedir(listing);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strverscmp(a.c_str(), b.c_str()) < 0; });
    for (std::string& name : names) name = Joined(folder, name);
    return names;
}

TModelFiles::TModelFiles(const std::vector<std::string>& names, const std::function<bool(const std::string&)>& isModel) {
    if (names.size() != 1) {
        files_ = names;
    } else if (IsFolder(names[0])) {
        files_ = ModelFilesIn(names[0], isModel);
        if (files_.empty()) throw TLoadError("holds no model file");
    } else {
        // The folder's models, with the file itself among them whatever its name.
        files_ = ModelFilesIn(FolderOf(names[0]), isModel);
        // Without a slash rfind gives npos, and npos + 1 is 0, so the whole name is taken.
        // "./a.stl" becomes "a.stl", as the listing has it.
        const std::string wanted = Joined(FolderOf(names[0]), names[0].substr(names[0].rfind('/') + 1));
        const auto found = std::find(files_.begin(), files_.end(), wanted);
        if (found == files_.end()) {
            // Not listed, as with a dot name, one isModel rejects or a missing file: it stands
            // alone, with nothing to step to.
            files_ = {names[0]};
        } else {
            at_ = static_cast<std::size_t>(found - files_.begin());
            *found = names[0];  // as it was given
        }
    }
    if (files_.empty()) files_ = {""};
}

void TModelFiles::Step(int by) {
    const auto count = static_cast<long long>(files_.size());
    // % keeps the sign of a negative number, hence the second round: from 0 of 5 files, a step of
    // -1 gives -1, then 4.
    at_ = static_cast<std::size_t>(((static_cast<long long>(at_) + by) % count + count) % count);
}
