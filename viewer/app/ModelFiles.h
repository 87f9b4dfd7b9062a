// The model files the viewer steps through, as image viewers do.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TModelFiles {
public:
    // From the command line's names: several are stepped through as given; a folder stands for its
    // model files; one file for the model files of its folder, starting at it. isModel tells a model
    // file by its name. Throws TLoadError (naming the folder) for a folder with no model files.
    TModelFiles(const std::vector<std::string>& names, const std::function<bool(const std::string&)>& isModel);

    const std::string& Current() const { return files_[at_]; }
    std::size_t Index() const { return at_; }
    std::size_t Count() const { return files_.size(); }
    const std::vector<std::string>& Files() const { return files_; }
    // By that many files, forward or back, round from the last to the first.
    void Step(int by);

private:
    std::vector<std::string> files_;
    std::size_t at_ = 0;
};

// The regular files in folder (not those whose names begin with a dot) that pass isModel, as
// folder/name, in name order (digits by their value, "2" before "10"); none where it cannot be read.
std::vector<std::string> ModelFilesIn(const std::string& folder, const std::function<bool(const std::string&)>& isModel);
