// kadrix-view's command line: its options, their mistakes, sizes, colours, the animation and the
// window system.
#include "CommandLine.h"
#include "ViewerOptions.h"
#include "kadrix/winsys/WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs command lines through ParseCommandLine and checks the options, exit status and messages
// that come back. Parse turns a list of arguments into the argc and argv that main would get, so a
// table's row needs only what is typed after the program's name. In many of the loops
// ParsedOrRefused checks success or refusal and tells whether there are options left to compare.
// The backend is settled in a second step, ChooseBackend, which takes the parsed options and also
// heeds the environment. Sizes and colours are tested directly on their parsers, without a command
// line.
TCommandLine Parse(std::vector<std::string> arguments) {
    // The name goes in before any pointer is taken: inserting moves the strings, and short ones
    // may keep their characters inside themselves, so earlier pointers could dangle.
    arguments.insert(arguments.begin(), "kadrix-view");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    // argv ends with a null as main's does; the count passed below comes from arguments and so
    // leaves it out.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// Whether the command line was read, as a row with no error expects; where the row expects one, that
// it was refused with status 2 and one line starting with it.
bool ParsedOrRefused(const TCommandLine& parsed, const std::string& error) {
    if (!error.empty()) {
        EXPECT_FALSE(parsed.Options.has_value());
        EXPECT_EQ(parsed.ExitStatus, 2);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(parsed.Error.rfind(error, 0), 0u) << parsed.Error;
        EXPECT_EQ(std::count(parsed.Error.begin(), parsed.Error.end(), '\n'), 1) << "one line";
        return false;
    }
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value; on false the caller must skip the row before it dereferences Options.
    EXPECT_TRUE(parsed.Options.has_value()) << parsed.Error;
    return parsed.Options.has_value();
}

TEST(ViewerOptionsTest, OptionsAndTheirMistakes) {
    // Starts is kept apart from Status because --help and --version end with status 0 and yet
    // yield no options to run with.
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
        {{"-o", "a.png", "a.obj", "b.obj"},
         2,
         false,
         "kadrix-view: a picture is of one FILE only, but 'b.obj' follows it"},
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
        EXPECT_EQ(parsed.Error.rfind(c.ErrorStart, 0), 0u) << parsed.Error;
        // A row whose start ends in a newline expects the usage text, which may run on for more
        // lines; the other refusals must fit on one.
        if (!c.ErrorStart.empty() && c.ErrorStart.back() != '\n') {
            EXPECT_EQ(std::count(parsed.Error.begin(), parsed.Error.end(), '\n'), 1) << "one line";
        }
    }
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
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

// A switch given a value is named as the table names it, however it was shortened.
TEST(ViewerOptionsTest, ASwitchGivenAValue) {
    // Messages are compared whole here, so the ending that points to --help is checked too. --sp=1
    // is reported as --spin, and --help=1 is a mistake with status 2, not a request for the help.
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

TEST(ViewerOptionsTest, TheProjectionAndTheScreenshotsName) {
    // Rows that expect an error hold fillers in the other columns, since the loop goes on to the
    // next row before comparing them. The pattern %f_%n.png is the default when --screenshot-name
    // is absent.
    const struct {
        std::vector<std::string> Arguments;
        bool Orthographic;
        std::string Screenshot;
        std::string Error;  // how the one line starts, for status 2
    } cases[] = {
        {{"a.ply"}, false, "%f_%n.png", ""},
        {{"--projection=orthographic", "a.ply"}, true, "%f_%n.png", ""},
        {{"--projection", "perspective", "a.ply"}, false, "%f_%n.png", ""},
        {{"--screenshot-name=/tmp/%n.png", "a.ply"}, false, "/tmp/%n.png", ""},
        {{"--projection=parallel", "a.ply"},
         false,
         "",
         "kadrix-view: the projection is perspective or orthographic, not 'parallel'"},
        {{"--projection=", "a.ply"}, false, "", "kadrix-view: the projection is perspective or orthographic, not ''"},
        {{"--screenshot-name=", "a.ply"}, false, "", "kadrix-view: the screenshots' file name is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TCommandLine parsed = Parse(c.Arguments);
        if (!ParsedOrRefused(parsed, c.Error)) continue;
        EXPECT_EQ(parsed.Options->Orthographic, c.Orthographic);
        EXPECT_EQ(parsed.Options->ScreenshotName, c.Screenshot);
    }
}

TEST(ViewerOptionsTest, AnAnimationAndATimeInIt) {
    // No animation given and animation 0 are different results, hence the optional. The refused
    // values include 99999999999, which is above the largest 32-bit int, 2147483647, and inf and
    // nan, which strtod would accept as numbers.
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
        {{"--animation=x", "a.gltf"},
         std::nullopt,
         0,
         "kadrix-view: an animation is a number from 0 (the first), not 'x'"},
        {{"--animation=-1", "a.gltf"},
         std::nullopt,
         0,
         "kadrix-view: an animation is a number from 0 (the first), not '-1'"},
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
        if (!ParsedOrRefused(parsed, c.Error)) continue;
        EXPECT_EQ(parsed.Options->Animation, c.Animation);
        // Exact equality works because 2e-3 and 0.002 are the same decimal value and so round to
        // the same double.
        EXPECT_EQ(parsed.Options->Time, c.Time);
    }
}

TEST(ViewerOptionsTest, ASectionInTheFilesFrame) {
    // Four numbers are scaled to a unit normal. 0,2,0,-8 is 2y - 8 = 0, so y = 4, and must equal
    // the plane made for axis 1 at 4. 3,4,0,10 has a normal of length 5 and gives (0.6, 0.8, 0)
    // and 10 / 5 = 2, with -1 for the axis because it lies along none. 0,0,0,1 has a normal of
    // length 0, so it names no plane and is refused.
    const struct {
        std::vector<std::string> Arguments;
        std::optional<TSectionPlane> Section;
        std::string Error;  // how the one line starts, for status 2
    } cases[] = {
        {{"a.ply"}, std::nullopt, ""},
        {{"--section=x=12.5", "a.ply"}, AxisPlane(0, 12.5), ""},
        {{"--section", "Z=-3", "a.ply"}, AxisPlane(2, -3), ""},
        {{"--section=0,2,0,-8", "a.ply"}, AxisPlane(1, 4), ""},
        {{"--section=3,4,0,10", "a.ply"}, TSectionPlane{{0.6, 0.8, 0}, 2, -1}, ""},
        {{"--section=w=1", "a.ply"},
         std::nullopt,
         "kadrix-view: a section is x=VALUE, y=VALUE, z=VALUE or A,B,C,D (the plane Ax+By+Cz+D=0), not 'w=1'"},
        {{"--section=", "a.ply"}, std::nullopt, "kadrix-view: a section is x=VALUE"},
        {{"--section=0,0,0,1", "a.ply"}, std::nullopt, "kadrix-view: a section is x=VALUE"},
        {{"--section=x=1mm", "a.ply"}, std::nullopt, "kadrix-view: a section is x=VALUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TCommandLine parsed = Parse(c.Arguments);
        if (!ParsedOrRefused(parsed, c.Error)) continue;
        // Fatal on a mismatch, because the lines below dereference both sections. When neither
        // side has one, the row is finished.
        ASSERT_EQ(parsed.Options->Section.has_value(), c.Section.has_value());
        if (!c.Section) continue;
        EXPECT_EQ(parsed.Options->Section->Axis, c.Section->Axis);
        // Dividing by the normal's length may round, so offset and normal are compared within
        // 1e-12; the axis is an index and must match exactly.
        EXPECT_NEAR(parsed.Options->Section->Offset, c.Section->Offset, 1e-12);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(parsed.Options->Section->Normal[i], c.Section->Normal[i], 1e-12);
    }
}

// What the vertices are coloured by and through which map.
TEST(ViewerOptionsTest, ScalarsAndTheirColourMap) {
    using TKind = TScalarSource::TKind;
    // The words z and height choose a kind of their own and leave Property empty, while a name
    // such as intensity is taken as a vertex property. A map is kept even when no scalars are
    // asked for, and grey is accepted for gray although the message lists only gray.
    const struct {
        std::vector<std::string> Arguments;
        TKind Kind;
        std::string Property;
        TColourMap Map;
        std::string Error;  // how the one line starts, for status 2
    } cases[] = {
        {{"a.ply"}, TKind::None, "", TColourMap::Viridis, ""},
        {{"--scalars=intensity", "a.ply"}, TKind::Property, "intensity", TColourMap::Viridis, ""},
        {{"--scalars", "height", "--colormap", "turbo", "a.ply"}, TKind::Height, "", TColourMap::Turbo, ""},
        {{"--scalars=z", "--colormap=grey", "a.obj"}, TKind::Z, "", TColourMap::Gray, ""},
        {{"--colormap=inferno", "a.ply"}, TKind::None, "", TColourMap::Inferno, ""},
        {{"--colormap=jet", "a.ply"},
         TKind::None,
         "",
         TColourMap::Viridis,
         "kadrix-view: the colour map is viridis, inferno, turbo or gray, not 'jet'"},
        {{"--scalars=", "a.ply"},
         TKind::None,
         "",
         TColourMap::Viridis,
         "kadrix-view: --scalars names a vertex property, or x, y, z or height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TCommandLine parsed = Parse(c.Arguments);
        if (!ParsedOrRefused(parsed, c.Error)) continue;
        EXPECT_EQ(parsed.Options->Scalars.Kind, c.Kind);
        EXPECT_EQ(parsed.Options->Scalars.Property, c.Property);
        EXPECT_EQ(parsed.Options->ColourMap, c.Map);
    }
}

TEST(ViewerOptionsTest, TheBackendComesFromTheOptionElseTheEnvironment) {
    // A null Environment means the variable is unset, and "" that it is set but empty; both are
    // accepted. Refusal is the whole message, empty when the backend is accepted, and it names
    // KADRIX_BACKEND only where the refused value came from there. With --output, offscreen is
    // accepted.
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
        // Each row sets or clears the variable itself, so neither the shell's value nor the
        // previous row's reaches it.
        if (c.Environment != nullptr) {
            setenv("KADRIX_BACKEND", c.Environment, 1);
        } else {
            unsetenv("KADRIX_BACKEND");
        }
        const TCommandLine parsed = Parse(c.Arguments);
        // A bad variable, or offscreen without --output, passes the parser and is refused only by
        // ChooseBackend. The check is fatal because the options are dereferenced next.
        ASSERT_TRUE(parsed.Options) << c.Arguments[0];
        EXPECT_EQ(ChooseBackend(*parsed.Options), c.Refusal) << c.Arguments[0];
    }
    // The environment belongs to the whole process, so the variable is cleared and the window
    // system set back to automatic for tests that run later in it.
    unsetenv("KADRIX_BACKEND");
    winsys::ChooseBackend(winsys::Backend::Automatic);
}

TEST(ViewerOptionsTest, Sizes) {
    // Each side runs from 1 to 16384, both ends included: 16384 passes, 16385 and 0 do not. The
    // whole text must fit the form, so a third number is refused, and so is a leading space, which
    // strtol would skip.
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

TEST(ViewerOptionsTest, Colours) {
    // Red sits in the lowest byte and blue in the highest, so 2a 2e 38 comes out reversed as
    // 0x382E2A.
    EXPECT_EQ(ParseColour("#2a2e38"), 0x382E2A);
    EXPECT_EQ(ParseColour("1,0,0"), 0x0000FF);
    // 0.5 * 255 = 127.5 rounds up to 128, which is 0x80 in the green byte.
    EXPECT_EQ(ParseColour("0,0.5,1"), 0xFF8000);
    // Components run from 0 to 1. nan needs its own row, since it compares false with both limits
    // and a test for below 0 or above 1 would let it through.
    for (const char* bad : {"", "#12345", "#12345g", "1,0", "1,0,0,0", "2,0,0", "-0.1,0,0", "nan,0,0", "a,b,c"})
        EXPECT_FALSE(ParseColour(bad).has_value()) << bad;
}

}  // namespace

// The environment's light, its file and background, the tone mapping and the exposure.
TEST(ViewerOptionsTest, TheShading) {
    // The first row fixes the defaults: light on, no file, no background, neutral mapping and
    // exposure 0. The later accepted rows show that an option changes its own field and leaves the
    // others at those defaults. The exposure's upper limit is included, so 20 passes and 21 does
    // not.
    const struct {
        std::vector<std::string> Arguments;
        bool Light;
        std::string File;
        bool Background;
        TToneMapping Mapping;
        float Exposure;
        std::string Error;  // how the one line starts, for status 2
    } cases[] = {
        // clang-format off
        {{"a.glb"}, true, "", false, TToneMapping::Neutral, 0, ""},
        {{"--hdri=studio.hdr", "--hdri-background", "a.glb"}, true, "studio.hdr", true, TToneMapping::Neutral, 0, ""},
        {{"--no-environment-light", "--tone-mapping", "aces", "a.glb"}, false, "", false, TToneMapping::Aces, 0, ""},
        {{"--tone-mapping=none", "--exposure=-1.5", "a.glb"}, true, "", false, TToneMapping::None, -1.5f, ""},
        {{"--exposure", "20", "a.glb"}, true, "", false, TToneMapping::Neutral, 20, ""},
        {{"--tone-mapping=filmic", "a.glb"}, true, "", false, TToneMapping::Neutral, 0,
         "kadrix-view: the tone mapping is neutral, aces or none, not 'filmic'"},
        {{"--exposure=21", "a.glb"}, true, "", false, TToneMapping::Neutral, 0,
         "kadrix-view: the exposure is a number of stops from -20 to 20 (as -1.5), not '21'"},
        {{"--exposure=nan", "a.glb"}, true, "", false, TToneMapping::Neutral, 0,
         "kadrix-view: the exposure is a number of stops from -20 to 20 (as -1.5), not 'nan'"},
        {{"--exposure=1x", "a.glb"}, true, "", false, TToneMapping::Neutral, 0,
         "kadrix-view: the exposure is a number of stops from -20 to 20 (as -1.5), not '1x'"},
        {{"--hdri=", "a.glb"}, true, "", false, TToneMapping::Neutral, 0,
         "kadrix-view: the environment's file name is empty"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments[0]);
        const TCommandLine parsed = Parse(c.Arguments);
        if (!ParsedOrRefused(parsed, c.Error)) continue;
        const TShadingOptions& shading = parsed.Options->Shading;
        EXPECT_EQ(shading.EnvironmentLight, c.Light);
        EXPECT_EQ(shading.EnvironmentFile, c.File);
        EXPECT_EQ(shading.EnvironmentBackground, c.Background);
        EXPECT_EQ(shading.ToneMapping, c.Mapping);
        // The accepted exposures 0, -1.5 and 20 have exact float forms, so no tolerance is needed.
        EXPECT_EQ(shading.Exposure, c.Exposure);
    }
}
