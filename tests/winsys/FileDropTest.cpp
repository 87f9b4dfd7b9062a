// What a drop hands over, without a server: the local files of a text/uri-list, from a table, and the
// drops' messages with the paths they name while they are handled.
#include "DroppedFiles.h"
#include "UriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace winsys::core {
namespace {

using Paths = std::vector<std::string>;
using namespace std::string_literals;  // a list with a NUL inside

TEST(FileDropTest, AUriListGivesItsLocalFilesPercentDecodedAndNothingElse) {
    struct Case {
        std::string List;
        Paths Expected;
    };
    // clang-format off
    const Case cases[] = {
        {"file:///home/ala/cube.ply\r\n", {"/home/ala/cube.ply"}},
        {"file:///a.ply\r\nfile:///b.ply\r\n", {"/a.ply", "/b.ply"}},                  // in their order
        {"file:///a.ply\nfile:///b.ply", {"/a.ply", "/b.ply"}},                        // LF alone, no last end
        {"# a comment\r\nfile:///a.ply\r\n\r\n", {"/a.ply"}},
        {"file:///mod%C4%99le/z%20spacj%C4%85.obj\r\n", {"/mod\u0119le/z spacj\u0105.obj"}},
        {"file:///100%25.stl\r\n", {"/100%.stl"}},
        {"FILE:///upper.ply\r\n", {"/upper.ply"}},                                     // the scheme in any case
        {"file://localhost/l.ply\r\nfile://LocalHost/m.ply\r\n", {"/l.ply", "/m.ply"}},
        {"file://kadrix-host/own.ply\r\nfile://KADRIX-HOST/own2.ply\r\n", {"/own.ply", "/own2.ply"}},
        {"file:/short.ply\r\n", {"/short.ply"}},                                       // no authority at all
        {"file://elsewhere/remote.ply\r\nfile:///here.ply\r\n", {"/here.ply"}},         // another machine's
        {"http://example.com/a.ply\r\nsmb://server/b.ply\r\ntrash:///c.ply\r\n", {}},
        {"file:relative.ply\r\nfile://\r\nfile://localhost\r\nfile:\r\n", {}},
        {"file:///a%2.ply\r\nfile:///b%zz.ply\r\nfile:///c%\r\n", {}},                 // malformed escapes
        {"file:///nul%00.ply\r\n", {}},                                                // no NUL in a path
        {"file:///q.ply?x=1\r\nfile:///f.ply#part\r\n", {}},                           // a query, a fragment
        {"/plain/path.ply\r\n", {}},                                                   // not a URI
        {"", {}},
        // A raw NUL is no URI's: the path would end at it where the file is opened, and what follows it
        // would name the file. The whole list is refused; a NUL (or more) ending it is a terminator.
        {"file:///tmp/a_cube.ply\0file:///dev/zero\r\n"s, {}},
        {"file:///a.ply\r\nfile:///b\0.ply\r\nfile:///c.ply\r\n"s, {}},
        {"file:///a.ply\r\n\0\r\nfile:///c.ply\r\n"s, {}},
        {"\0file:///a.ply\r\n"s, {}},
        {"file:///a.ply\r\nfile:///b.ply\0"s, {"/a.ply", "/b.ply"}},
        {"file:///a.ply\r\n\0\0"s, {"/a.ply"}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(LocalPathsOfUriList(c.List, "kadrix-host"), c.Expected) << c.List;
    EXPECT_EQ(LocalPathsOfUriList("file://kadrix-host/x.ply\r\n", ""), Paths{}) << "no name: only localhost";
    EXPECT_FALSE(LocalHostName().empty());
}

TEST(FileDropTest, EachDropIsOneMessageWhosePathsAreThereWhileItIsHandled) {
    DroppedFiles drops;
    const auto window = [](std::uintptr_t n) { return reinterpret_cast<HWND>(n); };
    drops.Add(window(1), {"/a.ply", "/b.ply"}, 10, 20);
    drops.Add(window(2), {"/c.ply"}, -5, 7);
    drops.Add(window(3), {"/gone.ply"}, 0, 0);
    drops.Forget(window(3));
    EXPECT_TRUE(drops.Waiting());
    std::vector<std::pair<HWND, Paths>> seen;
    std::vector<WPARAM> numbers;
    drops.Deliver([&](HWND to, const Message& message) {
        EXPECT_EQ(message.Msg, WM_DROPFILES);
        numbers.push_back(message.WParam);
        seen.emplace_back(to, drops.Query(message.WParam));
        if (to == window(2)) {
            EXPECT_EQ(LowWord(static_cast<std::uint32_t>(message.LParam)), 0xFFFBu)
                << "-5, as a mouse message packs it";
            EXPECT_EQ(HighWord(static_cast<std::uint32_t>(message.LParam)), 7u);
        }
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<HWND, Paths>{window(1), {"/a.ply", "/b.ply"}}));
    EXPECT_EQ(seen[1], (std::pair<HWND, Paths>{window(2), {"/c.ply"}}));
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_NE(numbers[0], 0u);
    EXPECT_TRUE(drops.Query(numbers[0]).empty()) << "handled, the paths are gone";
    EXPECT_FALSE(drops.Waiting());
}

}  // namespace
}  // namespace winsys::core
