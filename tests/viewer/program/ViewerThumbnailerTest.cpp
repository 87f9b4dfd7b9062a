// kadrix-view as a file manager's thumbnailer: the command of its .thumbnailer file, run as a file
// manager runs it, makes a transparent square picture of the asked size, for the types the desktop
// entry offers the viewer for.
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kadrix::testing {
namespace {

// The desktop entry and thumbnailer as the build writes them.
const std::string Packaging = std::string(KADRIX_PACKAGING_DIR) + "/";

// The value of key in a desktop-entry-style file, "" if it has none.
std::string ValueOf(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The arguments of the thumbnailer's command (after the program's name) for the field codes' values:
// the size, the input and the output, as the freedesktop thumbnail specification has them.
std::vector<std::string> CommandArguments(const std::string& thumbnailer, const std::string& size,
                                          const std::string& input, const std::string& output) {
    std::istringstream words(ValueOf(thumbnailer, "Exec"));
    std::vector<std::string> arguments;
    std::string program;
    words >> program;
    EXPECT_EQ(program, "kadrix-view");
    for (std::string word; words >> word;) {
        for (const auto& [code, value] :
             {std::pair<std::string, std::string>{"%s", size}, {"%i", input}, {"%o", output}})
            if (const std::size_t at = word.find(code); at != std::string::npos) word.replace(at, 2, value);
        arguments.push_back(word);
    }
    return arguments;
}

TEST(ViewerThumbnailerTest, ItsCommandMakesATransparentSquareOfTheAskedSize) {
    const std::string thumbnailer = Packaging + "kadrix-view.thumbnailer";
    EXPECT_EQ(ValueOf(thumbnailer, "MimeType"), ValueOf(Packaging + "kadrix-view.desktop", "MimeType"));
    EXPECT_EQ(ValueOf(thumbnailer, "TryExec"), "kadrix-view");

    const ScratchDirectory scratch;
    const std::string png = scratch / "thumbnail.png";
    // The program is the built one.
    const ViewerResult result = RunViewer(CommandArguments(thumbnailer, "128", Models + "/PLY/Wuson.ply", png));
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    const Image picture = ReadPng(png);
    EXPECT_EQ(picture.Width(), 128);
    EXPECT_EQ(picture.Height(), 128);
    ASSERT_TRUE(PngHasAlpha(png));
    const std::vector<std::uint8_t> alpha = ReadPngAlpha(png);
    EXPECT_EQ(alpha.front(), 0);
    EXPECT_EQ(alpha.back(), 0);
    EXPECT_GT(std::count(alpha.begin(), alpha.end(), 255), 128 * 128 / 20) << "the model is in it";

    // A file it cannot show makes no thumbnail, and says so with a failing status.
    const std::string broken = scratch / "broken.obj";
    std::ofstream(broken) << std::string(100, '\x7f');
    EXPECT_EQ(RunViewer({"--thumbnail=64", "--output", scratch / "none.png", broken}).Status, ExitStatus::Exited(1));
    EXPECT_FALSE(std::filesystem::exists(scratch / "none.png"));
    EXPECT_EQ(RunViewer({"--thumbnail=64", broken}).Status, ExitStatus::Exited(2)) << "a thumbnail needs an output";
}

TEST(ViewerThumbnailerTest, ARelativeNameThatBeginsWithADashIsAFileNotAnOption) {
    // A file manager may pass a name relative to the folder it runs the command in.
    const ScratchDirectory scratch;
    std::filesystem::copy_file(Models + "/PLY/Wuson.ply", scratch / "-x.ply");
    std::vector<std::string> arguments = {"-c", "cd \"$0\" && exec \"$@\"", scratch.Path(), ViewerBinary()};
    for (const std::string& argument :
         CommandArguments(Packaging + "kadrix-view.thumbnailer", "64", "-x.ply", "-x.png"))
        arguments.push_back(argument);
    const ViewerResult result = RunViewer(arguments, "/bin/sh");
    ASSERT_EQ(result.Status, ExitStatus::Exited(0)) << result.Stderr;
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(ReadPng(scratch / "-x.png").Width(), 64);
}

}  // namespace
}  // namespace kadrix::testing
