#include "ViewerOptions.h"

#include "kadrix/KadrixView.h"
#include "kadrix/winsys/WindowSystem.h"

#include <getopt.h>

#include <charconv>
#include <cmath>

namespace {

constexpr const char* Usage =
    "Usage: kadrix-view [OPTION]... FILE...\n"
    "Shows the 3D model in FILE (OBJ, PLY, STL, OFF, glTF 2.0 and the other formats assimp reads)\n"
    "in its materials' colours and images (PNG, JPEG or TGA, held in the file or beside it), its\n"
    "translucent parts blended; a missing or damaged image is said in one line and left out.\n"
    "Right and Left step through the FILEs given, or with one FILE through the models of its folder;\n"
    "FILE may be a folder, and files dropped on the window open as these do. The file shown is read\n"
    "again when it changes (or with F5).\n"
    "\n"
    "  -o, --output=PNG    render one frame of the framed view into PNG (- for standard output) and\n"
    "                      exit; shows no window\n"
    "  -s, --size=WxH      the window's client area, or the picture's size (default 870x500)\n"
    "      --fullscreen    start with the window filling the screen (F11 toggles it)\n"
    "      --spin          keep the model turning\n"
    "      --view=VIEW     start from a view that the V key printed\n"
    "      --centre-zoom   the wheel zooms about the centre, not about the point under the cursor\n"
    "      --tick-inertia  a released spin goes by timer ticks, not by the clock (slower when frames are)\n"
    "      --reduce-motion no animated moves\n"
    "      --notch-scroll  the wheel and the touchpad zoom by whole notches; no pinch, no sideways pan\n"
    "      --no-light-mesh draw a large model whole while the view moves too, not a lighter copy\n"
    "      --invert-wheel  the wheel turned away from you zooms out (by default it zooms in)\n"
    "      --up=AXIS       the side of the model that is up: +X, -X, +Y, -Y, +Z or -Z (by default the\n"
    "                      file's own where it records one, else +Y)\n"
    "      --bg-color=C    the background: R,G,B from 0 to 1 (as 0.1,0.1,0.2) or #rrggbb\n"
    "      --no-background a picture (--output) whose background is transparent\n"
    "      --no-antialiasing  the edges as they fall on the pixels, not smoothed (in the window too)\n"
    "      --thumbnail=SIZE   with --output, a thumbnail: SIZE pixels a side, transparent, made fast\n"
    "      --wireframe     the triangles' edges alone (the W key)\n"
    "      --points        the vertices alone (P)\n"
    "      --edges         the edges over the surface (E)\n"
    "      --grid          a grid under the model (G)\n"
    "      --axes          the file's axes at its origin (X)\n"
    "      --point-size=N  points N pixels wide (default 3)\n"
    "      --animation=N   the model's animation N (from 0; the first by default), which Space plays\n"
    "      --time=T        T seconds into the animation: the frame of a picture (--output), which is\n"
    "                      otherwise its first, and where a window starts\n"
    "      --backend=NAME  the window system: wayland, x11, offscreen (pictures only), or auto (the\n"
    "                      default: Wayland where a compositor answers, else X11, and for --output\n"
    "                      no display server at all where neither does); without the option, the\n"
    "                      environment variable KADRIX_BACKEND names it\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Mouse: a left drag turns the view (released in motion, it keeps turning), a right drag pans it,\n"
    "the wheel zooms; on a touchpad, scrolling sideways pans and a pinch zooms.\n"
    "Keys: R brings back the framed view and A frames all of the model, stray vertices too; V prints\n"
    "the view on stdout; W, P, E, G and X toggle what the options of those names show; Space plays or\n"
    "pauses the model's animation and N goes on to its next; Right and Left step through the files,\n"
    "F5 reads the shown one again; Enter maximises the window, F11 fills the screen with it, F1 shows\n"
    "the About box, H lists the keys, Esc quits.\n";

constexpr int MaxSide = 16384;

enum LongOnly { SpinOption = 256, ViewOption, CentreZoomOption, TickInertiaOption, ReduceMotionOption,
                NotchScrollOption, InvertWheelOption, UpOption, BackgroundOption, NoBackgroundOption,
                NoAntialiasingOption, ThumbnailOption, BackendOption, WireframeOption, PointsOption,
                EdgesOption, GridOption, AxesOption, PointSizeOption, NoLightMeshOption, FullscreenOption,
                AnimationOption, TimeOption };

TCommandLine Fail(const std::string& what) {
    TCommandLine result;
    result.ExitStatus = 2;
    result.Error = "kadrix-view: " + what + " (see kadrix-view --help)\n";
    return result;
}

std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ParseSeconds(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
        !(seconds >= 0))
        return std::nullopt;
    return seconds;
}

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = Side(std::string_view(text).substr(0, x));
    const auto height = Side(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

std::optional<std::int32_t> ParseColour(const std::string& text) {
    int channels[3] = {};
    if (text.size() == 7 && text[0] == '#') {
        for (int i = 0; i < 3; ++i) {
            const char* first = text.data() + 1 + 2 * i;
            const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
            if (error != std::errc() || end != first + 2) return std::nullopt;
        }
    } else {
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = i < 2 ? text.find(',', at) : text.size();
            if (comma == std::string::npos) return std::nullopt;
            double value = 0;
            const auto [end, error] = std::from_chars(text.data() + at, text.data() + comma, value);
            if (error != std::errc() || end != text.data() + comma || !(value >= 0 && value <= 1)) return std::nullopt;
            channels[i] = static_cast<int>(value * 255 + 0.5);
            at = comma + 1;
        }
    }
    return channels[0] | channels[1] << 8 | channels[2] << 16;
}

TCommandLine ParseCommandLine(int argc, char** argv) {
    static const option options[] = {{"output", required_argument, nullptr, 'o'},
                                     {"size", required_argument, nullptr, 's'},
                                     {"spin", no_argument, nullptr, SpinOption},
                                     {"fullscreen", no_argument, nullptr, FullscreenOption},
                                     {"view", required_argument, nullptr, ViewOption},
                                     {"centre-zoom", no_argument, nullptr, CentreZoomOption},
                                     {"tick-inertia", no_argument, nullptr, TickInertiaOption},
                                     {"reduce-motion", no_argument, nullptr, ReduceMotionOption},
                                     {"notch-scroll", no_argument, nullptr, NotchScrollOption},
                                     {"no-light-mesh", no_argument, nullptr, NoLightMeshOption},
                                     {"invert-wheel", no_argument, nullptr, InvertWheelOption},
                                     {"up", required_argument, nullptr, UpOption},
                                     {"bg-color", required_argument, nullptr, BackgroundOption},
                                     {"no-background", no_argument, nullptr, NoBackgroundOption},
                                     {"no-antialiasing", no_argument, nullptr, NoAntialiasingOption},
                                     {"thumbnail", required_argument, nullptr, ThumbnailOption},
                                     {"wireframe", no_argument, nullptr, WireframeOption},
                                     {"points", no_argument, nullptr, PointsOption},
                                     {"edges", no_argument, nullptr, EdgesOption},
                                     {"grid", no_argument, nullptr, GridOption},
                                     {"axes", no_argument, nullptr, AxesOption},
                                     {"point-size", required_argument, nullptr, PointSizeOption},
                                     {"animation", required_argument, nullptr, AnimationOption},
                                     {"time", required_argument, nullptr, TimeOption},
                                     {"backend", required_argument, nullptr, BackendOption},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {nullptr, 0, nullptr, 0}};
    TViewerOptions parsed;
    bool thumbnail = false;
    // The messages are the program's own, one line each; a 0 makes getopt start afresh.
    opterr = 0;
    optind = 0;
    for (int choice; (choice = getopt_long(argc, argv, ":o:s:hV", options, nullptr)) != -1;) {
        switch (choice) {
        case 'o':
            if (*optarg == '\0') return Fail("the picture's file name is empty (use - for standard output)");
            parsed.Output = optarg;
            break;
        case 's': {
            const auto size = ParseSize(optarg);
            if (!size)
                return Fail("the size must be WIDTHxHEIGHT, each from 1 to 16384, not '" + std::string(optarg) + "'");
            parsed.Width = size->first;
            parsed.Height = size->second;
            parsed.SizeGiven = true;
            break;
        }
        case SpinOption: parsed.Spin = true; break;
        case FullscreenOption: parsed.Fullscreen = true; break;
        case ViewOption:
            if (!kadrix::ViewFromText(optarg)) return Fail("not a view of the V key: '" + std::string(optarg) + "'");
            parsed.View = optarg;
            break;
        case CentreZoomOption: parsed.CentreZoom = true; break;
        case TickInertiaOption: parsed.TickInertia = true; break;
        case ReduceMotionOption: parsed.ReduceMotion = true; break;
        case NotchScrollOption: parsed.NotchScroll = true; break;
        case NoLightMeshOption: parsed.NoLightMesh = true; break;
        case InvertWheelOption: parsed.InvertWheel = true; break;
        case UpOption: {
            const auto up = ParseUpAxis(optarg);
            if (!up) return Fail("the up axis is one of +X, -X, +Y, -Y, +Z, -Z, not '" + std::string(optarg) + "'");
            parsed.Up = *up;
            break;
        }
        case BackgroundOption:
            parsed.Background = ParseColour(optarg);
            if (!parsed.Background)
                return Fail("the background is R,G,B from 0 to 1 or #rrggbb, not '" + std::string(optarg) + "'");
            break;
        case NoBackgroundOption: parsed.Transparent = true; break;
        case NoAntialiasingOption: parsed.Antialiasing = false; break;
        case WireframeOption: parsed.Display.Wireframe = true; break;
        case PointsOption: parsed.Display.Points = true; break;
        case EdgesOption: parsed.Display.Edges = true; break;
        case GridOption: parsed.Display.Grid = true; break;
        case AxesOption: parsed.Display.Axes = true; break;
        case PointSizeOption: {
            const auto size = Side(optarg);
            if (!size || *size > 64) return Fail("a point size is from 1 to 64 pixels, not '" + std::string(optarg) + "'");
            parsed.Display.PointSize = static_cast<float>(*size);
            break;
        }
        case AnimationOption: {
            int number = 0;
            const std::string_view text(optarg);
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error != std::errc() || end != text.data() + text.size() || number < 0)
                return Fail("an animation is a number from 0 (the first), not '" + std::string(optarg) + "'");
            parsed.Animation = number;
            break;
        }
        case TimeOption: {
            const auto seconds = ParseSeconds(optarg);
            if (!seconds) return Fail("a time is a number of seconds from 0, not '" + std::string(optarg) + "'");
            parsed.Time = *seconds;
            break;
        }
        case ThumbnailOption: {
            // As a file manager's thumbnailer asks for it: square, on no background, and without the
            // multisampled drawing, whose shaders take a software renderer longer to make than the
            // small picture takes to draw.
            const auto side = Side(optarg);
            if (!side) return Fail("a thumbnail's size is from 1 to 16384 pixels, not '" + std::string(optarg) + "'");
            parsed.Width = parsed.Height = *side;
            parsed.SizeGiven = true;
            parsed.Transparent = true;
            parsed.Antialiasing = false;
            thumbnail = true;
            break;
        }
        case BackendOption:
            if (!winsys::BackendNamed(optarg))
                return Fail("unknown backend '" + std::string(optarg) + "' (wayland, x11, offscreen or auto)");
            parsed.Backend = optarg;
            break;
        case 'h': {
            TCommandLine result;
            result.Out = Usage;
            return result;
        }
        case 'V': {
            TCommandLine result;
            result.Out = std::string("kadrix-view ") + KADRIX_VERSION + "\n";
            return result;
        }
        case ':': return Fail("option '" + std::string(argv[optind - 1]) + "' needs a value");
        default: {
            // A short option is named by its letter; a long one by the word as given.
            const std::string unknown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
            return Fail("unknown option '" + unknown + "'");
        }
        }
    }
    if (optind >= argc) {
        TCommandLine result;
        result.ExitStatus = 2;
        result.Error = Usage;
        return result;
    }
    if (!parsed.Output.empty() && argc - optind > 1)
        return Fail("a picture is of one FILE only, but '" + std::string(argv[optind + 1]) + "' follows it");
    if (thumbnail && parsed.Output.empty()) return Fail("a --thumbnail is a picture: give it an --output");
    parsed.Files.assign(argv + optind, argv + argc);
    parsed.File = parsed.Files.front();
    TCommandLine result;
    result.Options = parsed;
    return result;
}

std::string ChooseBackend(const TViewerOptions& options, const char* environment) {
    const bool fromOption = !options.Backend.empty();
    const std::string name = fromOption ? options.Backend : environment != nullptr ? environment : "";
    const std::string source = fromOption ? "" : " in KADRIX_BACKEND";
    const std::optional<winsys::Backend> backend = winsys::BackendNamed(name);
    if (!backend)
        return "kadrix-view: unknown backend '" + name + "'" + source + " (wayland, x11, offscreen or auto)\n";
    const bool picture = !options.Output.empty();
    if (*backend == winsys::Backend::Offscreen && !picture)
        return "kadrix-view: the offscreen backend" + source + " draws pictures only (with --output)\n";
    winsys::ChooseBackend(*backend, picture);
    return "";
}
