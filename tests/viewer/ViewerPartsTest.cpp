// The viewer's parts that need no display: its command line, its caption, the framing, the model's
// hand-over between processes, the reading of real model files, and which faces a view can leave out.
#include "AffineMatrix.h"
#include "AnimatedGltf.h"
#include "AnimationPose.h"
#include "Caption.h"
#include "CommandLine.h"
#include "Display.h"
#include "ClosedSurface.h"
#include "FaceCulling.h"
#include "Framing.h"
#include "ModelFiles.h"
#include "ModelCopy.h"
#include "ModelLoader.h"
#include "PrintableText.h"
#include "Skinning.h"
#include "StrayGridObj.h"
#include "TextEncoding.h"
#include "ViewerOptions.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The root of the sample models, fixed when the tests are built. Paths are joined to it with a
// slash of their own, as in Models + "/PLY/cube.ply".
const std::string Models = KADRIX_TEST_MODELS;

// Builds the argv a main function would get: the program's name first, a null pointer last, and an
// argc that counts the name but not the null. The pointers lead into this function's own copy of
// the strings, which dies on return, so whatever the TCommandLine keeps must be a copy.
TCommandLine Parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "kadrix-view");
    // Taken only after the insertion above: inserting may move the strings, and a short string
    // holds its characters inside itself, so earlier pointers would dangle.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// A file of the test's own in a fresh directory, removed with it.
class ScratchFile {
public:
    // mkdtemp replaces the X's in place with a name not yet taken and creates the directory, so
    // the pattern has to be a writable array rather than a literal. The name is kept as given,
    // extension included.
    ScratchFile(const std::string& name, const std::string& content) {
        char pattern[] = "/tmp/kadrix-view-test-XXXXXX";
        directory_ = mkdtemp(pattern);
        path_ = directory_ + "/" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole content can be read by path once the constructor returns. Binary mode keeps the
        // bytes as they are.
        std::ofstream(path_, std::ios::binary) << content;
    }
    // The file goes first, because rmdir removes an empty directory only. Anything else put beside
    // the file would keep the directory in place.
    ~ScratchFile() {
        unlink(path_.c_str());
        rmdir(directory_.c_str());
    }
    const std::string& Path() const { return path_; }

private:
    std::string directory_, path_;
};

// The memory file fd holding model alone, from its start: false where it cannot be written.
bool Rewrite(int fd, const TModelCopy& model) {
    // Truncating does not move the file offset. Without the seek, the new model would start at the
    // old offset behind a run of zero bytes. Each step runs only if the one before it succeeded,
    // and the offset is left after the model's last byte.
    return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 && WriteModel(fd, model);
}

}  // namespace

// A table of command lines, each parsed afresh. Status 0 does not mean that the viewer starts:
// --help and --version end with 0 and no options, so a caller has to look at Options before it
// uses them, and at ExitStatus otherwise.
TEST(ViewerOptionsTest, OptionsAndTheirMistakes) {
    const struct {
        std::vector<std::string> Arguments;
        int Status;
        bool Starts;
        std::string ErrorStart;
    } cases[] = {
        {{"model.obj"}, 0, true, ""},
        {{"--spin", "-s", "320x200", "--output=a.png", "model.obj"}, 0, true, ""},
        {{"model.obj", "--spin"}, 0, true, ""},  // options after FILE, as GNU programs take them
        {{"--help"}, 0, false, ""},
        {{"--version"}, 0, false, ""},
        {{}, 2, false, "Usage: kadrix-view [OPTION]... FILE...\n"},
        {{"a.obj", "b.obj"}, 0, true, ""},  // stepped through with Right and Left
        {{"-o", "a.png", "a.obj", "b.obj"}, 2, false, "kadrix-view: a picture is of one FILE only, but 'b.obj' follows it"},
        {{"--frob", "a.obj"}, 2, false, "kadrix-view: unknown option '--frob'"},
        {{"-x", "a.obj"}, 2, false, "kadrix-view: unknown option '-x'"},
        {{"a.obj", "--output"}, 2, false, "kadrix-view: option '--output' needs a value"},
        {{"--size=0x10", "a.obj"}, 2, false, "kadrix-view: the size must be WIDTHxHEIGHT"},
        {{"--view=view r=2 phi=0 theta=0 pan=0,0 speed=0,0", "--tick-inertia", "--reduce-motion", "--centre-zoom",
          "--notch-scroll", "--no-light-mesh", "a.obj"},
         0,
         true,
         ""},
        {{"--view=r=2", "a.obj"}, 2, false, "kadrix-view: not a view of the V key: 'r=2'"},
        {{"--backend=x11", "a.obj"}, 0, true, ""},
        {{"--backend=mir", "a.obj"}, 2, false, "kadrix-view: unknown backend 'mir' (wayland, x11, offscreen or auto)"},
    };
    for (const auto& c : cases) {
        const TCommandLine parsed = Parse(c.Arguments);
        SCOPED_TRACE(c.Arguments.empty() ? "(none)" : c.Arguments[0]);
        EXPECT_EQ(parsed.Options.has_value(), c.Starts);
        EXPECT_EQ(parsed.ExitStatus, c.Status);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with ErrorStart. The table can thus leave out a message's tail;
        // an empty ErrorStart matches whatever text there is.
        EXPECT_EQ(parsed.Error.rfind(c.ErrorStart, 0), 0u) << parsed.Error;
        // The usage text is the one expectation that ends in a newline, and it may run over
        // several lines, so it is left out here. The other messages must hold exactly one newline,
        // their last character or not.
        if (!c.ErrorStart.empty() && c.ErrorStart.back() != '\n') {
            EXPECT_EQ(std::count(parsed.Error.begin(), parsed.Error.end(), '\n'), 1) << "one line";
        }
    }
    // Taken out of the temporary result as an object of its own; a reference would dangle after
    // this statement. The same arguments stand in the table above as a case that starts, so
    // Options is expected to hold a value.
    const TViewerOptions options = *Parse({"--spin", "-s", "320x200", "--output=a.png", "model.obj"}).Options;
    EXPECT_EQ(options.File, "model.obj");
    EXPECT_EQ(options.Output, "a.png");
    EXPECT_EQ(options.Width, 320);
    EXPECT_EQ(options.Height, 200);
    EXPECT_TRUE(options.Spin);
    EXPECT_EQ(Parse({"--version"}).Out, "kadrix-view 2.0.0\n");
    const std::string help = Parse({"--help"}).Out;
    EXPECT_EQ(help.rfind("Usage: kadrix-view [OPTION]... FILE...\n", 0), 0u);
    // Wrapped to one width, as a terminal of 100 columns shows it.
    std::istringstream lines(help);
    // getline drops the newline, so the limit applies to the text of the line alone, counted in
    // bytes.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

// A switch given a value is named as the table names it, however it was shortened.
TEST(ViewerOptionsTest, ASwitchGivenAValue) {
    // These errors are compared whole, newline included. '--sp' is enough to find the switch, yet
    // the message must name it '--spin': it is built from the table's name and not from what was
    // typed.
    const struct {
        std::string Argument, Error;
    } cases[] = {
        {"--spin=3", "kadrix-view: option '--spin' takes no value (see kadrix-view --help)\n"},
        {"--no-antialiasing=1", "kadrix-view: option '--no-antialiasing' takes no value (see kadrix-view --help)\n"},
        {"--sp=1", "kadrix-view: option '--spin' takes no value (see kadrix-view --help)\n"},
        {"--help=1", "kadrix-view: option '--help' takes no value (see kadrix-view --help)\n"},
    };
    for (const auto& c : cases) {
        const TCommandLine parsed = Parse({c.Argument, "a.obj"});
        EXPECT_FALSE(parsed.Options.has_value()) << c.Argument;
        EXPECT_EQ(parsed.ExitStatus, 2) << c.Argument;
        EXPECT_EQ(parsed.Error, c.Error);
    }
}

// Animation is optional so that "none asked for" stays apart from 0, the first clip; a time that
// is not given is 0. Both numbers must be used up to their last character, so "1.5" is no
// animation and "1s" no time. "inf" and "nan" are words that strtod reads as numbers, and they
// need a refusal of their own, as does an animation too large for an int.
TEST(ViewerOptionsTest, AnAnimationAndATimeInIt) {
    const struct {
        std::vector<std::string> Arguments;
        std::optional<int> Animation;
        double Time;
        std::string Error;  // how the one line starts, for status 2
    } cases[] = {
        {{"a.gltf"}, std::nullopt, 0, ""},
        {{"--animation=2", "--time=1.5", "a.gltf"}, 2, 1.5, ""},
        {{"--animation", "0", "--time", "0", "a.gltf"}, 0, 0, ""},
        {{"--time=2e-3", "a.gltf"}, std::nullopt, 0.002, ""},
        {{"--animation=x", "a.gltf"}, std::nullopt, 0, "kadrix-view: an animation is a number from 0 (the first), not 'x'"},
        {{"--animation=-1", "a.gltf"}, std::nullopt, 0, "kadrix-view: an animation is a number from 0 (the first), not '-1'"},
        {{"--animation=1.5", "a.gltf"}, std::nullopt, 0, "kadrix-view: an animation is a number from 0"},
        {{"--animation=", "a.gltf"}, std::nullopt, 0, "kadrix-view: an animation is a number from 0"},
        {{"--animation=99999999999", "a.gltf"}, std::nullopt, 0, "kadrix-view: an animation is a number from 0"},
        {{"--time=-1", "a.gltf"}, std::nullopt, 0, "kadrix-view: a time is a number of seconds from 0, not '-1'"},
        {{"--time=soon", "a.gltf"}, std::nullopt, 0, "kadrix-view: a time is a number of seconds from 0"},
        {{"--time=inf", "a.gltf"}, std::nullopt, 0, "kadrix-view: a time is a number of seconds from 0"},
        {{"--time=nan", "a.gltf"}, std::nullopt, 0, "kadrix-view: a time is a number of seconds from 0"},
        {{"--time=1s", "a.gltf"}, std::nullopt, 0, "kadrix-view: a time is a number of seconds from 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TCommandLine parsed = Parse(c.Arguments);
        // A refused line has no options to look at, so the loop goes on to the next case here; the
        // Animation and Time written in such a row are not compared.
        if (!c.Error.empty()) {
            EXPECT_FALSE(parsed.Options.has_value());
            EXPECT_EQ(parsed.ExitStatus, 2);
            EXPECT_EQ(parsed.Error.rfind(c.Error, 0), 0u) << parsed.Error;
            EXPECT_EQ(std::count(parsed.Error.begin(), parsed.Error.end(), '\n'), 1) << "one line";
            continue;
        }
        // An assertion that ends the test, since the next lines read through Options.
        ASSERT_TRUE(parsed.Options.has_value()) << parsed.Error;
        EXPECT_EQ(parsed.Options->Animation, c.Animation);
        EXPECT_EQ(parsed.Options->Time, c.Time);
    }
}

// The environment variable counts only where no --backend is given: with --backend=x11 even the
// value "bogus" goes unnoticed. A refusal says which of the two the name came from by adding "in
// KADRIX_BACKEND".
TEST(ViewerOptionsTest, TheBackendComesFromTheOptionElseTheEnvironment) {
    const struct {
        std::vector<std::string> Arguments;
        const char* Environment;
        std::string Refusal;
    } cases[] = {
        {{"a.obj"}, nullptr, ""},
        {{"a.obj"}, "", ""},
        {{"a.obj"}, "wayland", ""},
        {{"--backend=x11", "a.obj"}, "bogus", ""},  // the option wins
        {{"a.obj"},
         "bogus",
         "kadrix-view: unknown backend 'bogus' in KADRIX_BACKEND (wayland, x11, offscreen or auto)\n"},
        {{"--output=a.png", "a.obj"}, "offscreen", ""},
        {{"--backend=offscreen", "a.obj"},
         nullptr,
         "kadrix-view: the offscreen backend draws pictures only (with --output)\n"},
        {{"a.obj"},
         "offscreen",
         "kadrix-view: the offscreen backend in KADRIX_BACKEND draws pictures only (with --output)\n"},
    };
    for (const auto& c : cases) {
        // An unset variable and an empty one are separate cases, both expected to be accepted.
        // Each turn sets or clears the variable anew, so nothing is carried over from the case
        // before.
        if (c.Environment != nullptr) {
            setenv("KADRIX_BACKEND", c.Environment, 1);
        } else {
            unsetenv("KADRIX_BACKEND");
        }
        const TCommandLine parsed = Parse(c.Arguments);
        // Parsing succeeds in each of these cases, the refused ones too: whether the backend can
        // be used is decided in ChooseBackend, which returns the error's text, or an empty string
        // where there is none.
        ASSERT_TRUE(parsed.Options) << c.Arguments[0];
        EXPECT_EQ(ChooseBackend(*parsed.Options), c.Refusal) << c.Arguments[0];
    }
    // The variable and the chosen backend belong to the whole process, so both are put back for
    // the tests that run after this one.
    unsetenv("KADRIX_BACKEND");
    winsys::ChooseBackend(winsys::Backend::Automatic);
}

// Each side may be from 1 to 16384, both ends included. The text must be the two numbers and the x
// with nothing before, between or after, so a leading blank or a third number is refused.
// 99999999999 does not fit an int and must be refused rather than wrapped round to some other
// size.
TEST(ViewerOptionsTest, Sizes) {
    const struct {
        const char* Text;
        std::optional<std::pair<int, int>> Size;
    } cases[] = {
        {"870x500", std::pair{870, 500}},
        {"1x1", std::pair{1, 1}},
        {"16384x16384", std::pair{16384, 16384}},
        {"16385x10", std::nullopt},
        {"0x10", std::nullopt},
        {"-5x10", std::nullopt},
        {"10x", std::nullopt},
        {"x10", std::nullopt},
        {"10*10", std::nullopt},
        {"10x10x10", std::nullopt},
        {" 10x10", std::nullopt},
        {"99999999999x1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSize(c.Text), c.Size) << c.Text;
}

TEST(PrintableTextTest, WhatCouldDriveATerminalIsWrittenOut) {
    // Some literals are split because a hexadecimal escape takes in every hex digit that follows:
    // "\x9b6n" would read the 6 as part of the number. The text with a NUL inside needs its
    // length, 3 + 1 + 4 = 8, or it would end at the NUL.
    const struct {
        std::string Text, Printed;
    } cases[] = {
        {"model.obj", "model.obj"},
        {"łódź/żółw — модель.ply", "łódź/żółw — модель.ply"},  // letters of any language stay
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J\x1b]0;title\x07", "\\e[2J\\e]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"\xc2\x9b" "6n", "\\u009B6n"},           // the C1 CSI, as UTF-8
        {"\x9b" "6n", "\\x9B6n"},                  // the same, as a lone byte
        {"\xff\xfe", "\\xFF\\xFE"},              // not UTF-8
        {"\xe2\x82", "\\xE2\\x82"},              // cut short
        {"\xc0\xaf", "\\xC0\\xAF"},              // overlong
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},    // a surrogate
        {"back\\slash", "back\\\\slash"},
    };
    // The message added on failure is the printed form, so that the raw control bytes are not
    // streamed to the terminal from here.
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.Text), c.Printed) << c.Printed;
}

// The folder holds four models and three entries that must not be listed, each for a different
// reason: a name that is no model's, a hidden file with a model's extension, and a directory named
// like a model.
TEST(ModelFilesTest, SeveralFilesAFolderOrTheFolderOfOne) {
    char pattern[] = "/tmp/kadrix-model-files-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    for (const char* name : {"b.ply", "a10.obj", "a2.stl", "notes.txt", ".hidden.ply", "C.PLY"})
        std::ofstream(folder + "/" + name) << "x";
    std::filesystem::create_directory(folder + "/sub.obj");
    // Stands in for the viewer's own check of a file's name. The length must be above 4, so a bare
    // ".ply" is no model.
    const auto isModel = [](const std::string& name) {
        const std::string lower = [&] {
            std::string l = name;
            // tolower is undefined for negative values other than EOF, and a char above 127 may be
            // negative, hence the step through unsigned char.
            for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return l;
        }();
        for (const char* extension : {".ply", ".obj", ".stl"})
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0) return true;
        return false;
    };
    // Capitals sort before small letters here, so C.PLY comes first. Compared character by
    // character, a10 would come before a2; with the digits taken as numbers, 2 comes before 10.
    const std::vector<std::string> inOrder{folder + "/C.PLY", folder + "/a2.stl", folder + "/a10.obj", folder + "/b.ply"};

    TModelFiles all({folder}, isModel);  // a folder: its models in name order, digits by their value
    EXPECT_EQ(all.Files(), inOrder);
    EXPECT_EQ(all.Index(), 0u);
    // With four files, the steps below go from 0 by -1 to 3, from 3 by 2 to 5, which is 1, and
    // from 1 by -9 to -8, which is 0. The wrapping has to cope with negative sums and with steps
    // longer than the list.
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
    // The second path does not exist and is kept all the same: with several files the list is
    // neither sorted nor checked, and neither folder is searched for neighbours.
    TModelFiles given({folder + "/b.ply", "/nowhere.obj"}, isModel);  // several: as given
    EXPECT_EQ(given.Files(), (std::vector<std::string>{folder + "/b.ply", "/nowhere.obj"}));

    std::filesystem::create_directory(folder + "/empty");
    // A folder without models leaves nothing to step through, so the constructor must throw rather
    // than give an empty list, which would have no Current.
    EXPECT_THROW(TModelFiles({folder + "/empty"}, isModel), TLoadError);
    std::filesystem::remove_all(folder);
}

// A caption drops the file's folder and the counts that are zero, uses the singular for a count of
// one, and gives vertices, triangles, lines and points in that order.
TEST(CaptionTest, NamesTheFileAndCountsWithGroupedDigits) {
    const struct {
        std::size_t Count;
        const char* Text;
    } counts[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {100000, "100,000"}};
    // The groups are counted from the right, so the cases lie around the first comma (999 and
    // 1,000) and include zeros inside and at the end that must not be lost.
    for (const auto& c : counts) EXPECT_EQ(GroupedCount(c.Count), c.Text);
    TModel model;
    model.Vertices = 11152;
    model.Triangles = 3732;
    EXPECT_EQ(ModelCaption("/usr/share/Wuson.ply", model), "Wuson.ply \u2014 11,152 vertices, 3,732 triangles");
    // Starts from an empty model again; otherwise the 3,732 triangles of the first caption would
    // show in the second.
    model = TModel{};
    model.Vertices = 1;
    model.Points = 1;
    model.Lines = 2;
    EXPECT_EQ(ModelCaption("dot.ply", model), "dot.ply \u2014 1 vertex, 2 lines, 1 point");
}

TEST(FramingTest, TheSphereFillsTheTighterDirectionWithAMargin) {
    const struct {
        float Radius;
        int Width, Height;
    } cases[] = {{1, 870, 500}, {1, 500, 870}, {0.25f, 1000, 1000}, {3, 1, 2000}, {0, 870, 500}};
    for (const auto& c : cases) {
        // For radius 1 at 870 x 500 the tighter direction is the height: 500 / 870 / 3 = 0.1916.
        // The sphere's outline takes 0.95 of that, a tangent of 0.182, which puts the eye about
        // 5.585 away. At 500 x 870 the width is the tighter one: a tangent of 0.3167 and a
        // distance of about 3.31.
        const double distance = FramingDistance(c.Radius, c.Width, c.Height);
        const double radius = c.Radius > 0 ? c.Radius : 1;  // nothing to frame: the unit sphere
        // Asserted first, as the arcsine below is defined only while radius / distance is at most
        // 1.
        ASSERT_GT(distance, radius) << "the eye is outside the sphere";
        // The outline's half-angle against the view's, in the tighter direction (1/3 across).
        const double tighter = std::min(1.0, static_cast<double>(c.Height) / c.Width) / 3;
        // A line from the eye that touches the sphere makes an angle with the view's axis whose
        // sine is radius / distance. The tangent of that angle is what the projection scales, so
        // tangents are compared, not angles.
        EXPECT_NEAR(std::tan(std::asin(radius / distance)) / tighter, 0.95, 1e-6) << c.Width << "x" << c.Height;
    }
}

TEST(FramingTest, AFlatModelFacesTheEyeAndTheUpAxisTurnsToTheTop) {
    // A model is turned only where one side alone is thin against the others. A thickness of 0.2
    // against 2, a tenth, counts as thin and 0.6 against 2 does not. A line and a point have more
    // than one thin side, so no side is the face, and the angles stay 0.
    const struct {
        TBox Box;
        std::array<float, 2> Angles;
    } faces[] = {
        {{{-1, -1, -1}, {1, 1, 1}}, {0, 0}},           // no side is thin
        {{{-1, -1, 0}, {1, 1, 0}}, {0, 0}},            // flat, facing the eye already
        {{{-1, 0, -1}, {1, 0, 1}}, {0, 90}},           // a floor: seen from above, not edge on
        {{{0, -1, -1}, {0, 1, 1}}, {-90, 0}},          // a wall across x: seen from its side
        {{{-1, -0.1f, -1}, {1, 0.1f, 1}}, {0, 90}},    // thin enough
        {{{-1, -0.3f, -1}, {1, 0.3f, 1}}, {0, 0}},     // not
        {{{-1, 0, 0}, {1, 0, 0}}, {0, 0}},             // a line along x: every side but one is thin
        {{{0, 0, 0}, {0, 0, 0}}, {0, 0}},              // a point
    };
    for (const auto& f : faces) EXPECT_EQ(FaceOnAngles(f.Box), f.Angles);

    const struct {
        const char* Text;
        std::array<int, 3> Up;  // the unit vector the axis named is, which must become +y
    } axes[] = {{"+X", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+Y", {0, 1, 0}}, {"-Y", {0, -1, 0}},
                {"+Z", {0, 0, 1}}, {"-Z", {0, 0, -1}}};
    for (const auto& a : axes) {
        SCOPED_TRACE(a.Text);
        const auto up = ParseUpAxis(a.Text);
        ASSERT_TRUE(up.has_value());
        // The matrix is indexed by row and then column and multiplies a column vector. The axis
        // named must come out as (0, 1, 0), which is what the loop asks of each row.
        const TRotation r = UpRotation(*up);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(r[row][0] * a.Up[0] + r[row][1] * a.Up[1] + r[row][2] * a.Up[2], row == 1 ? 1 : 0);
        // The determinant, expanded along the first row. A matrix that sends the axis to +y could
        // also have -1 here; it would mirror the model, turning its faces' winding and any
        // lettering round.
        const int determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                                r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                                r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        EXPECT_EQ(determinant, 1) << "a turn, not a mirror";
    }
    // The sign is required, the letter may be small or capital, and nothing may follow it.
    for (const char* bad : {"", "Z", "+W", "++Z", "+Z ", "up"}) EXPECT_FALSE(ParseUpAxis(bad).has_value()) << bad;
    // Z up, as scanners and Blender have it: the model's front (-y) faces the eye, its top is up.
    const TBox tall = Rotated({{-1, -0.5f, -2}, {1, 0.5f, 2}}, UpRotation(*ParseUpAxis("+Z")));
    // The z range of -2 to 2 becomes the y range, and the y range the z range. A turn that negates
    // an axis swaps that side's ends, so Rotated has to sort them again or Low could end up above
    // High.
    EXPECT_EQ(tall.Low, (std::array<float, 3>{-1, -2, -0.5f}));
    EXPECT_EQ(tall.High, (std::array<float, 3>{1, 2, 0.5f}));
}

TEST(DisplayTest, GridSquaresHaveRoundSizes) {
    // The expected spacing is a tenth of the span rounded up to 1, 2 or 5 times a power of ten: 11
    // gives 1.1 and so 2, 30 gives 3 and so 5, 7e6 gives 7e5 and so 1e6. A span that is zero,
    // negative or infinite has no such step and gives 1.
    const struct {
        double Span, Spacing;
    } cases[] = {{2, 0.2}, {10, 1}, {11, 2}, {30, 5}, {0.003, 0.0005}, {7e6, 1e6}, {0, 1}, {-1, 1}, {HUGE_VAL, 1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(GridSpacing(c.Span), c.Spacing) << c.Span;
}

TEST(ViewerOptionsTest, Colours) {
    // The result has red in its lowest byte, the reverse of the order in the text: 2a, 2e, 38
    // becomes 0x382E2A.
    EXPECT_EQ(ParseColour("#2a2e38"), 0x382E2A);
    EXPECT_EQ(ParseColour("1,0,0"), 0x0000FF);
    // A half is 127.5 of 255 and rounds up to 128, 0x80.
    EXPECT_EQ(ParseColour("0,0.5,1"), 0xFF8000);
    // Besides wrong lengths and digits, numbers outside 0 to 1 are refused. NaN has to be caught
    // too, although it is neither below 0 nor above 1.
    for (const char* bad : {"", "#12345", "#12345g", "1,0", "1,0,0,0", "2,0,0", "-0.1,0,0", "nan,0,0", "a,b,c"})
        EXPECT_FALSE(ParseColour(bad).has_value()) << bad;
}

// Writes a model with two unlike parts into a memory file and reads it back. Each part fills
// arrays the other leaves empty, so an array read in the wrong place, or an empty one skipped on
// one side only, shows up. The same file is then damaged to see it refused.
TEST(ModelTransferTest, AModelComesBackWholeAndADamagedOneIsRefused) {
    TModelCopy model;
    model.Vertices = 4;
    model.Triangles = 1;
    model.Points = 1;
    model.Centre = {1, 2, 3};
    model.Radius = 4.5;
    model.BoxLow = {-1, -0.5f, 0};
    model.BoxHigh = {1, 0.5f, 0.25f};
    model.SkippedVertices = 2;
    TModelPart triangles;
    triangles.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    triangles.Normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    triangles.Indices = {0, 1, 2};
    triangles.Material.Colour = {0.5f, 0.25f, 1, 1};
    triangles.Material.TexturePath = "textures/wood.png";
    triangles.TexCoords = {0, 0, 1, 0, 0, 1};
    triangles.Surface = TSurface::ClosedInward;
    TModelPart points;
    points.Primitive = TPrimitive::Points;
    points.Positions = {0.5f, 0.5f, 0.5f};
    points.Colours = {1, 2, 3, 255};
    points.Indices = {0};
    model.Parts = {triangles, points};

    // An anonymous file in memory: it can be sought, truncated and read back like one on disk, has
    // no path to remove, and is gone once its last descriptor is closed.
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    // WriteModel leaves the offset after its last byte, so the offset is the model's size. It is
    // needed below to cut off exactly one byte.
    const off_t size = lseek(fd, 0, SEEK_CUR);
    lseek(fd, 0, SEEK_SET);
    const TModelCopy back = ReadModel(fd);
    EXPECT_EQ(back.Vertices, 4u);
    EXPECT_EQ(back.Triangles, 1u);
    EXPECT_EQ(back.Points, 1u);
    EXPECT_EQ(back.SkippedVertices, 2u);
    EXPECT_EQ(back.Centre, model.Centre);
    EXPECT_EQ(back.Radius, 4.5);
    EXPECT_EQ(back.BoxLow, model.BoxLow);
    EXPECT_EQ(back.BoxHigh, model.BoxHigh);
    ASSERT_EQ(back.Parts.size(), 2u);
    EXPECT_EQ(back.Parts[0].Positions, triangles.Positions);
    EXPECT_EQ(back.Parts[0].Normals, triangles.Normals);
    EXPECT_EQ(back.Parts[0].Indices, triangles.Indices);
    EXPECT_EQ(back.Parts[0].Material.Colour, triangles.Material.Colour);
    EXPECT_EQ(back.Parts[0].Material.TexturePath, "textures/wood.png");
    EXPECT_EQ(back.Parts[0].TexCoords, triangles.TexCoords);
    EXPECT_EQ(back.Parts[0].Surface, TSurface::ClosedInward);
    EXPECT_EQ(back.Parts[1].Primitive, TPrimitive::Points);
    EXPECT_EQ(back.Parts[1].Colours, points.Colours);

    // Cut short, or with an index beyond its part's vertices.
    ASSERT_EQ(ftruncate(fd, size - 1), 0);
    lseek(fd, 0, SEEK_SET);
    EXPECT_THROW(ReadModel(fd), TLoadError);
    // The part has three vertices, 0 to 2, so index 3 is the first that would lead beyond its
    // positions.
    model.Parts[0].Indices = {0, 1, 3};
    ASSERT_TRUE(Rewrite(fd, model));
    lseek(fd, 0, SEEK_SET);
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

TEST(ModelTransferTest, PointsInTurnAnEmbeddedImageAndALightPartComeBack) {
    TModelCopy model;
    TModelPart points;
    points.Primitive = TPrimitive::Points;
    // Six floats are two vertices. With no indices, PrimitiveCount has to come from the positions,
    // and gives 2 below.
    points.Positions = {0.25f, 0, 0, 0, 0.5f, 0};  // no indices: the vertices in turn
    points.Material.EmbeddedTexture = {0x89, 'P', 'N', 'G', 1, 2, 3};
    TModelPart light;
    light.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    light.Indices = {0, 1, 2};
    light.LightFor = 0;
    model.Parts = {points, light};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    // Read without seeking back, although writing has left the offset at the end: ReadModel is
    // expected to find the start by itself.
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 2u);
    EXPECT_EQ(back.Parts[0].Positions, points.Positions);
    EXPECT_TRUE(back.Parts[0].Indices.empty());
    EXPECT_EQ(back.Parts[0].PrimitiveCount(), 2u);
    EXPECT_EQ(back.Parts[0].Material.EmbeddedTexture, points.Material.EmbeddedTexture);
    EXPECT_EQ(back.Parts[1].LightFor, 0);
    // A light part must stand in for a part before it.
    model.Parts = {light, points};
    // The light part is now part 0 and names part 1. That part exists, so what is refused is the
    // order and not a number out of range.
    model.Parts[0].LightFor = 1;
    ASSERT_TRUE(Rewrite(fd, model));
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

TEST(ModelTransferTest, ImagesTheirTexturingAndTheWarningsComeBack) {
    TModelCopy model;
    TModelPart part;
    part.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    part.TexCoords = {0, 0, 1, 0, 0, 1};
    part.Indices = {0, 1, 2};
    // Values unlike each other: the two wraps differ, so swapping U and V on either side would be
    // noticed.
    part.Material.Texturing = {1, TWrap::Mirror, TWrap::Clamp, true, TAlphaMode::Mask, 0.25f};
    model.Parts = {part};
    // Pixels hold width x height x channels bytes: 1 x 1 x 3 = 3 for the first image and 2 x 1 x 4
    // = 8 for the second. Raising the first one's height to 2, as is done below, asks for 6 where
    // there are 3.
    model.Images = {{1, 1, 3, false, {1, 2, 3}}, {2, 1, 4, true, {1, 2, 3, 4, 5, 6, 7, 0}}};
    model.Warnings = {"image a.png does not exist; drawn without it", "image b.png is cut short; drawn without it"};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 1u);
    const TTexturing& t = back.Parts[0].Material.Texturing;
    EXPECT_EQ(t.Image, 1);
    EXPECT_EQ(t.WrapU, TWrap::Mirror);
    EXPECT_EQ(t.WrapV, TWrap::Clamp);
    EXPECT_TRUE(t.Pixelated);
    EXPECT_EQ(t.Alpha, TAlphaMode::Mask);
    EXPECT_EQ(t.AlphaCutoff, 0.25f);
    ASSERT_EQ(back.Images.size(), 2u);
    EXPECT_EQ(back.Images[1].Width, 2u);
    EXPECT_EQ(back.Images[1].Channels, 4u);
    EXPECT_TRUE(back.Images[1].Translucent);
    EXPECT_EQ(back.Images[1].Pixels, model.Images[1].Pixels);
    EXPECT_EQ(back.Warnings, model.Warnings);
    // A part's image must be one of the model's; an image's pixels must fill it.
    for (const auto& damage : {std::function<void(TModelCopy&)>([](TModelCopy& m) { m.Parts[0].Material.Texturing.Image = 2; }),
                               std::function<void(TModelCopy&)>([](TModelCopy& m) { m.Images[0].Height = 2; })}) {
        // Each damage is done to a fresh copy, so that the second case is not refused because of
        // the first.
        TModelCopy damaged = model;
        damage(damaged);
        ASSERT_TRUE(Rewrite(fd, damaged));
        EXPECT_THROW(ReadModel(fd), TLoadError);
    }
    close(fd);
}

TEST(ModelTransferTest, AnAnimatedModelComesBackWithItsNodesClipsAndMotions) {
    TModelCopy model;
    auto animation = std::make_shared<TModelAnimation>();
    // A parent of -1 marks a root. Other nodes name a parent that stands before them in the list,
    // so one pass from the front can work out where each node is.
    animation->Nodes = {{-1, IdentityAffine}, {0, FromParts({1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    TClip clip;
    clip.Name = "Walk";
    clip.Duration = 2.5;
    // One channel for node 1, with its keys as pairs of time and value: first translations, then
    // rotations, then scales. None of the three lists may be empty, so a property that does not
    // change still has one key.
    clip.Channels = {{1, {{0, {1, 0, 0}}, {2.5, {3, 0, 0}}}, {{0, {1, 0, 0, 0}}}, {{0, {1, 1, 1}}}}};
    // The second clip is left empty: no name and no channels must come back as just that.
    animation->Clips = {clip, TClip{}};
    model.Animation = animation;
    TModelPart rigid;  // a strip of two triangles that node 1 moves
    rigid.Positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    rigid.Indices = {0, 1, 2, 1, 3, 2};
    // One joint and no weights: the whole part follows node 1 rigidly. With a second joint there
    // must be weights to share the vertices out, which is one of the cases below.
    rigid.Motion.Joints = {{1, FromParts({-1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1})}};
    TModelPart skin = rigid;  // the same, skinned to both nodes
    skin.Motion.Joints = {{0, IdentityAffine}, {1, IdentityAffine}};
    // Four entries for each of the four vertices, here and in the weights. The entries number the
    // part's own Joints, not the model's nodes. The second vertex has joints 0 and 1 at a half
    // each; entries with weight 0 pull at nothing.
    skin.Motion.JointIndices = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    skin.Motion.Weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    TModelPart still = rigid;
    still.Motion = {};
    TModelPart light = still;
    // A light part stands in for part 0, which moves, but carries no motion itself.
    light.LightFor = 0;
    model.Parts = {rigid, skin, still, light};

    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteModel(fd, model));
    const TModelCopy back = ReadModel(fd);
    ASSERT_TRUE(back.Animation);
    ASSERT_EQ(back.Animation->Nodes.size(), 2u);
    EXPECT_EQ(back.Animation->Nodes[1].Parent, 0);
    EXPECT_EQ(back.Animation->Nodes[1].Rest, animation->Nodes[1].Rest);
    ASSERT_EQ(back.Animation->Clips.size(), 2u);
    EXPECT_EQ(back.Animation->Clips[0].Name, "Walk");
    EXPECT_EQ(back.Animation->Clips[0].Duration, 2.5);
    ASSERT_EQ(back.Animation->Clips[0].Channels.size(), 1u);
    EXPECT_EQ(back.Animation->Clips[0].Channels[0].Translations[1].Value, (TVector3{3, 0, 0}));
    EXPECT_TRUE(back.Animation->Clips[1].Channels.empty());
    ASSERT_EQ(back.Parts.size(), 4u);
    EXPECT_EQ(back.Parts[0].Motion.Joints[0].Bind, rigid.Motion.Joints[0].Bind);
    EXPECT_FALSE(back.Parts[0].Motion.Skinned());
    EXPECT_EQ(back.Parts[1].Motion.JointIndices, skin.Motion.JointIndices);
    EXPECT_EQ(back.Parts[1].Motion.Weights, skin.Motion.Weights);
    EXPECT_FALSE(back.Parts[2].Motion.Moves());
    // A model without animations has none.
    model.Animation.reset();
    // The motions go with the animation, as their joints name nodes that are no longer there.
    for (TModelPart& part : model.Parts) part.Motion = {};
    ASSERT_TRUE(Rewrite(fd, model));
    EXPECT_FALSE(ReadModel(fd).Animation);

    const double nan = std::nan("");
    // Each case breaks one rule of an otherwise valid model, so the refusal can be put down to
    // that rule. The damage gets the model and its animation separately, because the model reaches
    // its animation through a shared pointer.
    const struct {
        const char* Case;
        std::function<void(TModelCopy&, TModelAnimation&)> Damage;
    } cases[] = {
        {"a parent after its child", [](TModelCopy&, TModelAnimation& a) { a.Nodes[0].Parent = 1; }},
        {"a rest that is not finite", [&](TModelCopy&, TModelAnimation& a) { a.Nodes[1].Rest[3] = nan; }},
        {"a channel of no node", [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Node = 2; }},
        {"keys out of order", [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Translations[1].Time = -1; }},
        {"a key that is not finite",
         [&](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Rotations[0].Value[2] = nan; }},
        {"a channel without scales", [](TModelCopy&, TModelAnimation& a) { a.Clips[0].Channels[0].Scales.clear(); }},
        {"a duration below 0", [](TModelCopy&, TModelAnimation& a) { a.Clips[1].Duration = -1; }},
        {"a joint of no node", [](TModelCopy& m, TModelAnimation&) { m.Parts[0].Motion.Joints[0].Node = 5; }},
        {"two joints without weights", [](TModelCopy& m, TModelAnimation&) { m.Parts[0].Motion.Joints.push_back({}); }},
        {"weights for fewer vertices",
         [](TModelCopy& m, TModelAnimation&) {
             // Both arrays are cut to 12 entries, three vertices' worth. They still agree with
             // each other, and only the count of four vertices contradicts them.
             m.Parts[1].Motion.Weights.resize(12);
             m.Parts[1].Motion.JointIndices.resize(12);
         }},
        {"a vertex on a joint the part has not",
         [](TModelCopy& m, TModelAnimation&) { m.Parts[1].Motion.JointIndices[5] = 2; }},
        {"a weight beyond 1", [](TModelCopy& m, TModelAnimation&) { m.Parts[1].Motion.Weights[0] = 2; }},
        {"a light part that moves of its own",
         [](TModelCopy& m, TModelAnimation&) { m.Parts[3].Motion = m.Parts[0].Motion; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TModelCopy damaged = model;
        damaged.Parts = {rigid, skin, still, light};
        // A deep copy. Copying the model copies just the pointer to the animation, so a change
        // made through it would reach the original and spoil the later cases.
        auto changed = std::make_shared<TModelAnimation>(*animation);
        c.Damage(damaged, *changed);
        damaged.Animation = changed;
        ASSERT_TRUE(Rewrite(fd, damaged));
        EXPECT_THROW(ReadModel(fd), TLoadError);
    }
    // A count of clips beyond the bytes that follow.
    model.Animation = animation;
    model.Parts = {rigid};
    ASSERT_TRUE(Rewrite(fd, model));
    // The count is followed by the first clip's name, "Walk", as an array of 4.
    const off_t size = lseek(fd, 0, SEEK_END);
    // The file is read as raw bytes, with pread and later pwrite, which take a position of their
    // own and leave the file's offset alone.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), size);
    const std::uint64_t counts[2] = {2, 4};
    // Looks for the count of clips, 2, directly followed by the name's length, 4, and the name.
    // Searching for all 20 bytes together keeps a chance 2 or 4 elsewhere from matching; the place
    // found is that of the count.
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(counts), sizeof counts) + "Walk");
    ASSERT_NE(at, std::string::npos);
    // Far more clips than the file has bytes for. The reader has to hold a count against what
    // follows before it makes room for it, so that the failure is a TLoadError and not one of
    // memory.
    const std::uint64_t clips = 1ull << 40;
    ASSERT_EQ(pwrite(fd, &clips, sizeof clips, static_cast<off_t>(at)), static_cast<ssize_t>(sizeof clips));
    EXPECT_THROW(ReadModel(fd), TLoadError);
    close(fd);
}

TEST(ModelTransferTest, TheWriterTakesEachPartsArraysAndFreesThem) {
    TModelPart part;
    // 3 << 20 is 3,145,728 floats, or 1,048,576 vertices.
    part.Positions.assign(3 << 20, 0.5f);  // 12 MB: pages of their own
    part.Indices = {0, 1, 2};
    TImage image{1, 1, 3, false, {1, 2, 3}};
    const int fd = memfd_create("transfer-test", 0);
    ASSERT_GE(fd, 0);
    TModelWriter writer(fd);
    writer.Part(std::move(part));
    writer.Image(std::move(image));
    // Looking at the variables after moving from them is the point here: a capacity of 0 shows
    // that the writer took over the memory. Had it only read through the reference, the arrays
    // would still be held, and a large model would exist twice while it is written.
    EXPECT_EQ(part.Positions.capacity(), 0u);
    EXPECT_EQ(part.Indices.capacity(), 0u);
    EXPECT_EQ(image.Pixels.capacity(), 0u);
    // Finish comes after the parts and images. The totals handed over here are those of an empty
    // model, and the part written before is still expected back.
    ASSERT_TRUE(writer.Finish(TModel{}));
    const TModelCopy back = ReadModel(fd);
    ASSERT_EQ(back.Parts.size(), 1u);
    EXPECT_EQ(back.Parts[0].Positions, std::vector<float>(3 << 20, 0.5f));
    close(fd);
}

// The same file is loaded by two ways, into this process's memory and as a stream into a
// descriptor, and the results are compared field by field. Floats are compared exactly: both ways
// are held to the same numbers, not merely to close ones.
TEST(ModelLoaderTest, AModelInMemoryIsTheOneTheReaderHandsOver) {
    const ScratchFile strip("strip.gltf", animated_gltf::SkinnedStrip());
    // Chosen to differ in what they bring: mixed primitives, a binary STL, a textured model with
    // an image, and a skinned one with clips.
    const std::string files[] = {Models + "/OBJ/testmixed.obj", Models + "/STL/Spider_binary.stl",
                                 Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf", strip.Path()};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const TModelCopy inMemory = CopyOf(LoadModel(file));
        const int fd = memfd_create("loader-test", 0);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(StreamModel(file, fd, {}, false));
        const TModelCopy handed = ReadModel(fd);
        // Closed before the first assertion that could leave the loop, so no descriptor is left
        // open. What was read has to be independent of the file by now.
        close(fd);
        EXPECT_EQ(handed.Vertices, inMemory.Vertices);
        EXPECT_EQ(handed.Triangles, inMemory.Triangles);
        EXPECT_EQ(handed.Lines, inMemory.Lines);
        EXPECT_EQ(handed.Points, inMemory.Points);
        EXPECT_EQ(handed.Centre, inMemory.Centre);
        EXPECT_EQ(handed.WholeHigh, inMemory.WholeHigh);
        EXPECT_EQ(handed.Warnings, inMemory.Warnings);
        EXPECT_EQ(ClipsOf(handed), ClipsOf(inMemory));
        // Equal counts are asserted before the loop, which indexes both lists with the same
        // number.
        ASSERT_EQ(handed.Parts.size(), inMemory.Parts.size());
        for (std::size_t p = 0; p < handed.Parts.size(); ++p) {
            const TModelPart &a = handed.Parts[p], &b = inMemory.Parts[p];
            EXPECT_EQ(a.Primitive, b.Primitive);
            EXPECT_EQ(a.Surface, b.Surface);
            EXPECT_EQ(a.Positions, b.Positions);
            EXPECT_EQ(a.Normals, b.Normals);
            EXPECT_EQ(a.TexCoords, b.TexCoords);
            EXPECT_EQ(a.Indices, b.Indices);
            EXPECT_EQ(a.Material.Texturing.Image, b.Material.Texturing.Image);
            EXPECT_EQ(a.Motion.Weights, b.Motion.Weights);
        }
        ASSERT_EQ(handed.Images.size(), inMemory.Images.size());
        for (std::size_t i = 0; i < handed.Images.size(); ++i) EXPECT_EQ(handed.Images[i].Pixels, inMemory.Images[i].Pixels);
    }
}

TEST(ModelLoaderTest, AModelInMemoryGivesEachPartAndImageBack) {
    TModel model = LoadModel(Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf");
    ASSERT_TRUE(model.Storage);
    TModelStorage& storage = *model.Storage;
    ASSERT_EQ(storage.Parts().size(), 1u);
    ASSERT_EQ(storage.Images().size(), 1u);
    EXPECT_NE(storage.Parts()[0].Positions, nullptr);
    EXPECT_NE(storage.Images()[0].Pixels, nullptr);
    // Releasing frees what the entry points to but keeps the entry, so the numbers of other parts
    // and images do not shift. A released part must read as null arrays with 0 vertices.
    storage.Release(0);
    storage.ReleaseImage(0);
    EXPECT_EQ(storage.Parts()[0].Positions, nullptr);
    EXPECT_EQ(storage.Parts()[0].Vertices, 0u);
    EXPECT_EQ(storage.Images()[0].Pixels, nullptr);
    // A copy made after the release has to come out empty and not reach for the memory given back.
    EXPECT_EQ(CopyOf(model).Parts[0].Positions.size(), 0u);
}

TEST(TextEncodingTest, Utf16TextBecomesUtf8AndAnythingElseIsLeft) {
    // The lengths are spelled out because UTF-16 text is full of zero bytes, which would end a C
    // string. The mark at the start chooses the byte order and is not part of the result. The pair
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const struct {
        std::string Bytes;
        std::optional<std::string> Text;
    } cases[] = {
        {std::string("\xFF\xFEv\0 \0""1\0\n\0", 10), "v 1\n"},                     // little-endian
        {std::string("\xFE\xFF\0v\0 \0""1", 8), "v 1"},                             // big-endian
        {std::string("\xFF\xFE\x42\x01\xAC\x20", 6), "\u0142\u20AC"},              // ł and €
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600"},                 // a surrogate pair
        {std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\uFFFDa"},                       // half a pair
        {std::string("\xFF\xFE" "a\0b", 5), "a\uFFFD"},                                 // half a unit at the end
        {"ply\nformat ascii 1.0\n", std::nullopt},                                      // not UTF-16
        {"\xFF", std::nullopt},
    };
    // No value means that the text is not UTF-16 and is to be used as it stands, which is
    // different from an empty text. A lone FF is too short to be a mark.
    for (const auto& c : cases) EXPECT_EQ(Utf8FromUtf16(c.Bytes.data(), c.Bytes.size()), c.Text) << c.Bytes;
}

TEST(ModelLoaderTest, TextFilesInUtf16ReadAsTheirUtf8Twins) {
    const struct {
        const char* Utf16;
        const char* Utf8;
    } twins[] = {{"OBJ/box_UTF16BE.obj", "OBJ/box.obj"},
                 {"ASE/ThreeCubesGreen_UTF16LE.ASE", "ASE/ThreeCubesGreen.ASE"},
                 {"ASE/ThreeCubesGreen_UTF16BE.ASE", "ASE/ThreeCubesGreen.ASE"},
                 {"Collada/cube_UTF16LE.dae", "Collada/cube_UTF8BOM.dae"}};
    for (const auto& t : twins) {
        SCOPED_TRACE(t.Utf16);
        const TModel wide = LoadModel(Models + "/" + t.Utf16), narrow = LoadModel(Models + "/" + t.Utf8);
        EXPECT_EQ(wide.Vertices, narrow.Vertices);
        EXPECT_EQ(wide.Triangles, narrow.Triangles);
        // Two loads that both came out empty would agree as well, so something must have been
        // read.
        EXPECT_GT(wide.Triangles, 0u);
    }
}

TEST(ModelLoaderTest, AStrayVertexFarOutLeavesTheBulkFramedAndTheFileSaysWhatIsUp) {
    char pattern[] = "/tmp/kadrix-stray-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    kadrix::testing::WriteGridWithAStrayVertex(folder + "/stray.obj", "1000000 0 0");
    const TModel stray = LoadModel(folder + "/stray.obj");
    // The bulk is the grid: its box reaches the unit sphere; the whole box the stray vertex.
    EXPECT_NEAR(stray.BoxHigh[0] - stray.BoxLow[0], std::sqrt(2.0f), 0.05);
    // In framed units the grid's half diagonal, 0.7071 in the file, is 1. The stray vertex at x =
    // 1000000 is therefore some 1.4 million out, and the bound of 1000 is a loose one.
    EXPECT_GT(stray.WholeHigh[0], 1000.0f);
    // In the file's units: half the diagonal of a unit square, as if the stray vertex were not
    // there.
    EXPECT_NEAR(stray.Radius, std::sqrt(0.5), 0.05);
    std::filesystem::remove_all(folder);

    EXPECT_EQ(LoadModel(Models + "/BLEND/HUMAN.blend").UpAxis, 2) << "Blender's +z";
    EXPECT_EQ(LoadModel(Models + "/glTF2/BoxTextured-glTF/BoxTextured.gltf").UpAxis, -1);
    const TModel cube = LoadModel(Models + "/PLY/cube.ply");  // no stray vertex: the bulk is the whole
    // Exact equality: without a stray vertex both boxes are to be the same one, not two that were
    // worked out separately and come close.
    EXPECT_EQ(cube.BoxLow, cube.WholeLow);
    EXPECT_EQ(cube.BoxHigh, cube.WholeHigh);
}

TEST(ModelLoaderTest, RealFilesOfEachFormatWithTheirPrimitives) {
    // The counts are those after loading, not those in the files: triangulating, welding and
    // splitting change them. The binary cube's 6 quads become 12 triangles, and 4 corners for each
    // of 6 faces make 24 vertices. Though neighbouring faces then share no vertex, the cube must
    // still count as closed.
    const struct {
        const char* File;
        std::size_t Vertices, Triangles, Lines, Points;
        std::size_t ClosedParts;  // whose triangles close a surface, with their fronts outside
    } cases[] = {
        {"PLY/Wuson.ply", 11184, 3732, 0, 0, 0},          // ASCII PLY with normals: the vertices as they are
        {"PLY/cube_binary.ply", 24, 12, 0, 0, 1},         // binary PLY, quads triangulated, split at the edges
        {"PLY/points.ply", 4, 0, 0, 4, 0},                // a point cloud: vertices without faces
        {"OBJ/WusonOBJ.obj", 2117, 3732, 0, 0, 0},        // OBJ without normals: smooth ones made
        {"OBJ/testmixed.obj", 40, 12, 18, 24, 1},         // triangles, lines and points in one file
        {"STL/Spider_ascii.stl", 1423, 1368, 0, 0, 0},    // ASCII STL, welded, split at creases
        {"STL/Spider_binary.stl", 1423, 1368, 0, 0, 0},   // binary STL
        {"OFF/Wuson.off", 3691, 3732, 0, 0, 0},
        {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 84657, 121496, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TModelCopy model = CopyOf(LoadModel(Models + "/" + c.File));
        EXPECT_EQ(model.Vertices, c.Vertices);
        EXPECT_EQ(model.Triangles, c.Triangles);
        EXPECT_EQ(model.Lines, c.Lines);
        EXPECT_EQ(model.Points, c.Points);
        EXPECT_EQ(model.SkippedVertices, 0u);
        // Counts the parts found closed with their fronts outside; a part closed the other way
        // round would be missing from the number.
        EXPECT_EQ(std::count_if(model.Parts.begin(), model.Parts.end(),
                                [](const TModelPart& part) { return part.Surface == TSurface::ClosedOutward; }),
                  static_cast<std::ptrdiff_t>(c.ClosedParts));
        // Everything inside the unit sphere, something on it.
        float farthest = 0;
        for (const TModelPart& part : model.Parts) {
            for (std::size_t v = 0; v < part.VertexCount(); ++v) {
                const float* p = &part.Positions[3 * v];
                farthest = std::max(farthest, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
            }
            if (part.Primitive == TPrimitive::Triangles) {
                // Asserted before the first normal is read. That one normal is the sample for unit
                // length.
                ASSERT_EQ(part.Normals.size(), part.Positions.size());
                EXPECT_NEAR(std::hypot(part.Normals[0], part.Normals[1], part.Normals[2]), 1, 1e-5);
            }
        }
        // Checks both sides of the framing at once: a value above 1 would be a vertex outside the
        // sphere, and one below 1 a radius larger than the model needs.
        EXPECT_NEAR(farthest, 1, 1e-5);
    }
}

TEST(ModelLoaderTest, ColoursFromVerticesAndMaterials) {
    const TModelCopy vertexColoured = CopyOf(LoadModel(Models + "/OBJ/cube_with_vertexcolors.obj"));
    ASSERT_EQ(vertexColoured.Parts.size(), 1u);
    EXPECT_FALSE(vertexColoured.Parts[0].Colours.empty());
    // The spider's MTL file gives its parts their own diffuse colours.
    const TModelCopy spider = CopyOf(LoadModel(Models + "/OBJ/spider.obj"));
    // A set folds equal colours together, so more than one entry means that at least two parts
    // differ in colour.
    std::set<std::array<float, 4>> colours;
    for (const TModelPart& part : spider.Parts) colours.insert(part.Material.Colour);
    EXPECT_GT(colours.size(), 1u);
}

TEST(ModelLoaderTest, CoordinatesThatAreNotFiniteAreLeftOutWithWhatUsesThem) {
    // 1e999 is beyond a double and reads as infinity, so vertices 3 and 4 are not finite. The
    // first and third faces use them and go; the face 1 2 5 stays with its three vertices. OBJ
    // files count vertices from 1.
    const ScratchFile file("inf.obj", "v 0 0 0\nv 1 0 0\nv 1e999 1 0\nv 0 nan 1\nv 0 0 1\nf 1 2 3\nf 1 2 5\nf 1 4 5\n");
    const TModelCopy model = CopyOf(LoadModel(file.Path()));
    EXPECT_EQ(model.SkippedVertices, 2u);
    EXPECT_EQ(model.Triangles, 1u);
    EXPECT_EQ(model.Vertices, 3u);
    // A single infinite coordinate let into the box would have made the radius infinite or NaN,
    // and with it every framed position.
    EXPECT_TRUE(std::isfinite(model.Radius));
    // Only such vertices: nothing to show.
    const ScratchFile none("none.obj", "v 1e999 0 0\nv 0 1e999 0\nv 0 0 1e999\nf 1 2 3\n");
    EXPECT_THROW(LoadModel(none.Path()), TLoadError);
}

TEST(ModelLoaderTest, ScalesFarApartStillFrameTheSameShape) {
    // The same triangle a thousandth of a unit across beside the origin, and a million units across
    // five million units away from it.
    const struct { double Size, Offset; } cases[] = {{0.001, 0.002}, {1e6, 5e6}};
    for (const auto& c : cases) {
        // to_string writes six decimals, enough for 0.001 and 0.002; a size below a millionth
        // would be written as 0.
        const auto number = [](double value) { return std::to_string(value); };
        const std::string obj = "v " + number(c.Offset) + " 0 0\nv " + number(c.Offset + c.Size) + " 0 0\nv " +
                                number(c.Offset) + " " + number(c.Size) + " 0\nf 1 2 3\n";
        const ScratchFile file("t.obj", obj);
        const TModelCopy model = CopyOf(LoadModel(file.Path()));
        SCOPED_TRACE(c.Size);
        // The triangle's legs span a square of side Size, whose half diagonal is 0.7071 x Size.
        // Dividing by Size makes both cases comparable; in framed units the side is then 1 /
        // 0.7071 = 1.414, the next check.
        EXPECT_NEAR(model.Radius / c.Size, std::sqrt(0.5), 1e-3);
        EXPECT_NEAR(model.BoxHigh[0] - model.BoxLow[0], std::sqrt(2.0), 2e-3);
        // The tolerance grows with the triangle, a thousandth of its size, as floats five million
        // units out are far coarser than those near the origin.
        EXPECT_NEAR(model.Centre[0], c.Offset + c.Size / 2, c.Size * 1e-3);
    }
}

TEST(ModelLoaderTest, EachNodePutsItsMeshWhereItsTransformSays) {
    // One triangle facing +z, put twice: moved left, and moved right and turned a quarter about x.
    const std::vector<float> buffer = {0, 0, 0, 1, 0, 0, 0, 1, 0,   // positions
                                       0, 0, 1, 0, 0, 1, 0, 0, 1};  // normals
    const std::string gltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"mesh": 0, "translation": [-3, 0, 0]},
                  {"mesh": 0, "translation": [3, 0, 0], "rotation": [0.70710678, 0, 0, 0.70710678]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
        "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,)" +
                             animated_gltf::Base64(buffer) + R"("}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"}]})";
    const ScratchFile file("two.gltf", gltf);
    const TModelCopy model = CopyOf(LoadModel(file.Path()));
    ASSERT_EQ(model.Parts.size(), 2u);
    EXPECT_EQ(model.Triangles, 2u);
    // Together from x = -3 to 4, y = 0 to 1 and z = 0 to 1 (the turned one stands up).
    EXPECT_NEAR(model.Centre[0], 0.5, 1e-6);
    EXPECT_NEAR(model.Centre[1], 0.5, 1e-6);
    EXPECT_NEAR(model.Centre[2], 0.5, 1e-6);
    for (const TModelPart& part : model.Parts) {
        // Framed positions are (file - Centre) / Radius, so this takes the first vertex back to
        // the file's coordinates, where it lies at x = -3 or 3. Telling the parts apart this way
        // leaves their order open.
        const bool turned = part.Positions[0] * model.Radius + model.Centre[0] > 0;
        SCOPED_TRACE(turned ? "turned" : "moved");
        // Indexed by the flag: row 0 for the part that was only moved, row 1 for the turned one. A
        // quarter about x takes the normal (0, 0, 1) to (0, -1, 0); moving must not change a
        // normal.
        const float expected[2][3] = {{0, 0, 1}, {0, -1, 0}};
        for (std::size_t v = 0; v < 3; ++v)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(part.Normals[3 * v + i], expected[turned][i], 1e-6);
        // The turned triangle's corner (0, 1, 0) goes to (3, 0, 1).
        const float* corner = &part.Positions[6];
        const double x = corner[0] * model.Radius + model.Centre[0], z = corner[2] * model.Radius + model.Centre[2];
        EXPECT_NEAR(x, turned ? 3 : -3, 1e-5);
        EXPECT_NEAR(z, turned ? 1 : 0, 1e-5);
    }
}

TEST(ModelLoaderTest, AClipMovesANodeAndBendsASkinFramedForAllItsPoses) {
    // Where a vertex of a part is in the file's coordinates at time (seconds) of clip.
    const auto posed = [](const TModelCopy& model, std::size_t part, std::size_t clip, double time, std::size_t v) {
        std::vector<TAffine> globals, joints;
        // The order is fixed, as each step feeds the next: the clip and the time give each node's
        // place, those give the joints' matrices, and these move the vertices. The null pointers
        // stand for normals, which are not needed here.
        PoseNodes(*model.Animation, &model.Animation->Clips.at(clip), time, globals);
        const TModelPart& p = model.Parts.at(part);
        PoseJoints(p.Motion, globals, joints);
        std::vector<float> positions(p.Positions.size());
        PoseVertices(p.Motion, joints, p.VertexCount(), p.Positions.data(), nullptr, positions.data(), nullptr);
        std::array<double, 3> file;
        // Posing works on framed positions; this takes the result back to the file's units, so the
        // expectations can be read off the file.
        for (int i = 0; i < 3; ++i) file[i] = positions[3 * v + i] * model.Radius + model.Centre[i];
        return file;
    };
    const auto expectNear = [](const std::array<double, 3>& actual, const std::array<double, 3>& expected) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "coordinate " << i;
    };

    const ScratchFile box("box.gltf", animated_gltf::MovingBox());
    const TModelCopy moving = CopyOf(LoadModel(box.Path()));
    ASSERT_TRUE(moving.Animation);
    ASSERT_EQ(moving.Animation->Clips.size(), 1u);
    EXPECT_EQ(moving.Animation->Clips[0].Name, "Slide");
    EXPECT_DOUBLE_EQ(moving.Animation->Clips[0].Duration, 2);
    ASSERT_EQ(moving.Parts.size(), 1u);
    EXPECT_TRUE(moving.Parts[0].Motion.Moves());
    EXPECT_FALSE(moving.Parts[0].Motion.Skinned());
    // Framed from x = -0.5 (at rest, at 0 s) to 4.5 (at 2 s): the sphere of every pose.
    EXPECT_NEAR(moving.Centre[0], 2, 1e-5);
    // The farthest corner is (4.5, 0.5, 0.5) at 2 s: 2.5 from the centre in x and 0.5 in y and z,
    // so sqrt(6.75), about 2.598. While the box turns, its corners reach further in y, but they
    // are nearer to the centre then and do not widen the sphere.
    EXPECT_NEAR(moving.Radius, std::sqrt(2.5 * 2.5 + 0.5), 1e-4);
    // Corner (-0.5, -0.5, -0.5), 3 along x and turned a quarter about z at 1.5 s.
    const TModelPart& part = moving.Parts[0];
    // Found by position, because loading may reorder vertices or split a corner into several; any
    // of those will do. Were none found, index 0 would be used, and the check at 0 s would show it
    // unless that vertex is the corner.
    std::size_t corner = 0;
    for (std::size_t v = 0; v < part.VertexCount(); ++v)
        if (part.Positions[3 * v] * moving.Radius + moving.Centre[0] < -0.49 &&
            part.Positions[3 * v + 1] * moving.Radius + moving.Centre[1] < -0.49 &&
            part.Positions[3 * v + 2] * moving.Radius + moving.Centre[2] < -0.49)
            corner = v;
    expectNear(posed(moving, 0, 0, 0, corner), {-0.5, -0.5, -0.5});
    // The turn comes before the move: a quarter about z takes (-0.5, -0.5) to (0.5, -0.5), and 3
    // along x makes that (3.5, -0.5). The turn's last change was at 1 s, so only the move is
    // between keys here.
    expectNear(posed(moving, 0, 0, 1.5, corner), {3.5, -0.5, -0.5});

    const ScratchFile strip("strip.gltf", animated_gltf::SkinnedStrip());
    const TModelCopy bent = CopyOf(LoadModel(strip.Path()));
    ASSERT_TRUE(bent.Animation);
    ASSERT_EQ(bent.Animation->Clips.size(), 2u);
    EXPECT_EQ(bent.Animation->Clips[1].Name, "Still");
    ASSERT_EQ(bent.Parts.size(), 1u);
    const TPartMotion& skin = bent.Parts[0].Motion;
    ASSERT_TRUE(skin.Skinned());
    EXPECT_EQ(skin.Joints.size(), 2u);  // every vertex has a joint: none follows the mesh's node
    ASSERT_EQ(skin.Weights.size(), 4 * bent.Parts[0].VertexCount());
    // Weights that add up to less than 1 would draw a vertex towards the origin, and more would
    // push it outwards.
    for (std::size_t v = 0; v < bent.Parts[0].VertexCount(); ++v)
        EXPECT_FLOAT_EQ(
            skin.Weights[4 * v] + skin.Weights[4 * v + 1] + skin.Weights[4 * v + 2] + skin.Weights[4 * v + 3], 1);
    // Its vertices as the file has them: the end of the strip stands up at 1 s and after; its start
    // stays; nothing moves in the second clip.
    const TModelPart& s = bent.Parts[0];
    // Finds a vertex by its place in the file at rest. The strip is flat, so x and y are enough.
    // Where there is none, the failure is recorded and 0 returned, so that the remaining checks
    // still run.
    const auto vertexAt = [&](double x, double y) {
        for (std::size_t v = 0; v < s.VertexCount(); ++v)
            if (std::abs(s.Positions[3 * v] * bent.Radius + bent.Centre[0] - x) < 1e-4 &&
                std::abs(s.Positions[3 * v + 1] * bent.Radius + bent.Centre[1] - y) < 1e-4)
                return v;
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return std::size_t{0};
    };
    // Measured from Bend's joint at (1, 0), the end is at (1, 0) and its upper corner at (1, 0.2).
    // A quarter turn makes these (0, 1) and (-0.2, 1), so they land on (1, 1) and (0.8, 1).
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(2, 0)), {1, 1, 0});
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(2, 0.2)), {0.8, 1, 0});
    expectNear(posed(bent, 0, 0, 1.5, vertexAt(0, 0)), {0, 0, 0});
    expectNear(posed(bent, 0, 1, 0.5, vertexAt(2, 0)), {2, 0, 0});
    // Between the keys, turned part of the way: 45 degrees at 0.5 s.
    const double cos45 = std::sqrt(0.5);
    expectNear(posed(bent, 0, 0, 1, vertexAt(1.5, 0)), {1, 0.5, 0});
    // Halfway between the keys at 0 and 1 s. The vertex is 0.5 from the joint and must stay at
    // that distance while it turns: blending its end positions in a straight line would give
    // (1.25, 0.25) instead of about (1.354, 0.354).
    expectNear(posed(bent, 0, 0, 0.5, vertexAt(1.5, 0)), {1 + 0.5 * cos45, 0.5 * cos45, 0});
    // The highest the strip's end comes, on its way up (sin a + 0.2 cos a at its highest): the clip
    // is framed between its keys too, to within its poses 30 a second.
    EXPECT_NEAR(bent.BoxHigh[1] * bent.Radius + bent.Centre[1], std::sqrt(1.04), 1e-3);
}

TEST(ClosedSurfaceTest, ClosedWhereEveryEdgeRunsBothWaysFacingTheWayItsPiecesAgree) {
    // A tetrahedron whose corners run counter-clockwise seen from outside, and a second one beside it.
    const std::vector<float> positions = {0,     0, 0, 0.5f,  0, 0, 0,     0.5f, 0, 0,     0, 0.5f,
                                          -0.5f, 0, 0, -0.1f, 0, 0, -0.5f, 0.4f, 0, -0.5f, 0, 0.4f};
    // Four faces, one opposite each corner. Each edge is used by two of them in opposite
    // directions: 0 to 1 in the second face, 1 to 0 in the first.
    const std::vector<std::uint32_t> outward = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    // Swapping two corners of each triangle reverses its winding, so the same surface faces the
    // other way. The argument is a copy, and the original stays as it is.
    const auto turned = [](std::vector<std::uint32_t> triangles) {
        for (std::size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
        return triangles;
    };
    const auto moved = [](std::vector<std::uint32_t> triangles) {
        for (std::uint32_t& index : triangles) index += 4;
        return triangles;
    };
    const auto joined = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Leaves out the last face, 1 2 3, whose three edges then run one way only. Put back as 1 3 2,
    // it closes the hole but runs along those edges in the same direction as its neighbours.
    const std::vector<std::uint32_t> open(outward.begin(), outward.end() - 3);
    const std::vector<std::uint32_t> oneTurned = joined(open, {1, 3, 2});
    // Being closed is judged by direction as well as by count: a face given twice has its edges
    // twice the same way. Pieces that each close but face apart make the whole open, as one answer
    // has to hold for the part. The sheet encloses no volume and is expected to count as facing
    // out.
    const struct {
        const char* What;
        std::vector<std::uint32_t> Triangles;
        TSurface Expected;
    } cases[] = {
        {"closed, facing out", outward, TSurface::ClosedOutward},
        {"closed, facing in", turned(outward), TSurface::ClosedInward},
        {"a face missing", open, TSurface::Open},
        {"one face turned", oneTurned, TSurface::Open},
        {"a face given twice", joined(outward, {1, 2, 3}), TSurface::Open},
        {"two pieces facing out", joined(outward, moved(outward)), TSurface::ClosedOutward},
        {"two pieces facing in", joined(turned(outward), moved(turned(outward))), TSurface::ClosedInward},
        {"two pieces facing apart", joined(outward, moved(turned(outward))), TSurface::Open},
        {"a sheet with both sides as faces", {0, 1, 2, 0, 2, 1}, TSurface::ClosedOutward},
        {"nothing", {}, TSurface::Open},
    };
    for (const auto& c : cases) EXPECT_EQ(FindClosedSurface(positions, c.Triangles), c.Expected) << c.What;
}

TEST(FaceCullingTest, FacesTurnedAwayAreLeftOutOnlyWhereTheyAreAllHidden) {
    // The eye distance away from the unit sphere's centre, looking at it; the near plane at 0.1.
    const auto lookingFrom = [](double distance, double scale = 1, double mirror = 1) {
        // Column by column, as OpenGL has it: the last four numbers hold the shift along -z, which
        // puts the sphere's centre that far before the eye. A mirror of -1 flips x only and so
        // reverses the winding seen on the screen.
        return std::array<double, 16>{mirror * scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 0, 0, -distance, 1};
    };
    const double n = 0.1, f = 100;
    // A perspective view with a right angle across, mapping the planes at distances n and f to -1
    // and 1 after the division by w. The orthographic matrix below has the same two planes but no
    // division.
    const std::array<double, 16> perspective = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    const std::array<double, 16> orthographic = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
    const double nan = std::nan("");
    // Faces may be left out only if the whole sphere lies beyond the near plane at 0.1. From 1.05
    // away its nearest point is at 0.05, so the plane opens it and the inside can be seen; from
    // 1.15 it is at 0.15. Scaled by 3, the sphere has radius 3: the eye is inside at 2.5, and 2
    // away from it at 5. A mirrored view swaps Back and Front.
    const struct {
        const char* What;
        TSurface Surface;
        std::array<double, 16> Modelview, Projection;
        TCull Expected;
    } cases[] = {
        {"outside, facing out", TSurface::ClosedOutward, lookingFrom(5), perspective, TCull::Back},
        {"outside, facing in", TSurface::ClosedInward, lookingFrom(5), perspective, TCull::Front},
        {"an open surface", TSurface::Open, lookingFrom(5), perspective, TCull::None},
        {"inside", TSurface::ClosedOutward, lookingFrom(0.5), perspective, TCull::None},
        {"the near plane cuts the sphere", TSurface::ClosedOutward, lookingFrom(1.05), perspective, TCull::None},
        {"just beyond the near plane", TSurface::ClosedOutward, lookingFrom(1.15), perspective, TCull::Back},
        {"a mirroring view", TSurface::ClosedOutward, lookingFrom(5, 1, -1), perspective, TCull::Front},
        {"scaled up, inside", TSurface::ClosedOutward, lookingFrom(2.5, 3), perspective, TCull::None},
        {"scaled up, outside", TSurface::ClosedOutward, lookingFrom(5, 3), perspective, TCull::Back},
        {"orthographic", TSurface::ClosedOutward, lookingFrom(5), orthographic, TCull::Back},
        {"orthographic, cut", TSurface::ClosedOutward, lookingFrom(1.05), orthographic, TCull::None},
        {"a view that is not a number", TSurface::ClosedOutward, lookingFrom(nan), perspective, TCull::None},
        {"a flattening view", TSurface::ClosedOutward, lookingFrom(5, 0), perspective, TCull::None},
    };
    // A view made of NaN or with scale 0 has no usable distance or winding. The answer has to be
    // None then, which draws more than needed but leaves nothing out.
    for (const auto& c : cases) EXPECT_EQ(FacesToCull(c.Surface, c.Modelview, c.Projection), c.Expected) << c.What;
}
