// The model files the viewer steps through: several given, a folder, or the folder of one.
#include "LoadError.h"
#include "ModelFiles.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kadrix::testing::ScratchDirectory;

TEST(ModelFilesTest, SeveralFilesAFolderOrTheFolderOfOne) {
    const ScratchDirectory scratch;
    const std::string& folder = scratch.Path();
    for (const char* name : {"b.ply", "a10.obj", "a2.stl", "notes.txt", ".hidden.ply", "C.PLY"})
        std::ofstream(folder + "/" + name) << "x";
    std::filesystem::create_directory(folder + "/sub.obj");
    const auto isModel = [](const std::string& name) {
        const std::string lower = [&] {
            std::string l = name;
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return l;
        }();
        for (const char* extension : {".ply", ".obj", ".stl"})
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0) return true;
        return false;
    };
    const std::vector<std::string> inOrder{folder + "/C.PLY", folder + "/a2.stl", folder + "/a10.obj", folder + "/b.ply"};

    TModelFiles all({folder}, isModel);  // a folder: its models in name order, digits by their value
    EXPECT_EQ(all.Files(), inOrder);
    EXPECT_EQ(all.Index(), 0u);
    all.Step(-1);
    EXPECT_EQ(all.Current(), folder + "/b.ply") << "back from the first is the last";
    all.Step(2);
    EXPECT_EQ(all.Current(), folder + "/a2.stl");
    all.Step(-9);
    EXPECT_EQ(all.Current(), folder + "/C.PLY") << "round as often as it takes";

    TModelFiles one({folder + "/a10.obj"}, isModel);  // one file: its folder's, starting at it
    EXPECT_EQ(one.Files(), inOrder);
    EXPECT_EQ(one.Current(), folder + "/a10.obj");
    TModelFiles odd({folder + "/notes.txt"}, isModel);  // not a model by its name: alone
    EXPECT_EQ(odd.Files(), std::vector<std::string>{folder + "/notes.txt"});
    TModelFiles given({folder + "/b.ply", "/nowhere.obj"}, isModel);  // several: as given
    EXPECT_EQ(given.Files(), (std::vector<std::string>{folder + "/b.ply", "/nowhere.obj"}));

    std::filesystem::create_directory(folder + "/empty");
    EXPECT_THROW(TModelFiles({folder + "/empty"}, isModel), TLoadError);
}

}  // namespace
