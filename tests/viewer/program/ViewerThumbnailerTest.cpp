// kadrix-view as a file manager's thumbnailer: the command of its .thumbnailer file, run as a file
// manager runs it, makes a transparent square picture of the asked size, for the types the desktop
// entry offers the viewer for.
#include "PngFile.h"
#include "ViewerRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

TEST(ViewerThumbnailerTest, ItsCommandMakesATransparentSquareOfTheAskedSize) {
    const std::string thumbnailer = Packaging + "kadrix-view.thumbnailer";
    EXPECT_EQ(ValueOf(thumbnailer, "MimeType"), ValueOf(Packaging + "kadrix-view.desktop", "MimeType"));
    EXPECT_EQ(ValueOf(thumbnailer, "TryExec"), "kadrix-view");

    const ScratchDirectory scratch;
    const std::string png = scratch / "thumbnail.png";
    // The field codes as the freedesktop thumbnail specification has them; the program is the built one.
    std::istringstream words(ValueOf(thumbnailer, "Exec"));
    std::vector<std::string> arguments;
    std::string program;
    words >> program;
    ASSERT_EQ(program, "kadrix-view");
    for (std::string word; words >> word;) {
        for (const auto& [code, value] : {std::pair<std::string, std::string>{"%s", "128"}, {"%i", Models + "/PLY/Wuson.ply"},
                                          {"%o", png}})
            if (const std::size_t at = word.find(code); at != std::string::npos) word.replace(at, 2, value);
        arguments.push_back(word);
    }
    const ViewerResult result = RunViewer(arguments);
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

}  // namespace
}  // namespace kadrix::testing
