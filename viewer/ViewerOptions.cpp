/*
 * Turns argv into either a filled set of options or an answer to print before ending. The options
 * are read first, then what is left of argv is taken as the model's file. Reading stops at the
 * first mistake or at a request for help or the version, and what was gathered until then is
 * dropped. Options in the result is set only on the last path, where all checks have passed, so a
 * caller can test it alone to know whether to start.
 */
#include "ViewerOptions.h"

#include "kadrix/KadrixView.h"

#include <getopt.h>

#include <charconv>

namespace {

constexpr const char* Usage =
    "Usage: kadrix-view [OPTION]... FILE\n"
    "Shows the 3D model in FILE (OBJ, PLY, STL, OFF, glTF 2.0 and the other formats assimp reads).\n"
    "\n"
    "  -o, --output=PNG    render one frame of the framed view into PNG and exit; shows no window\n"
    "  -s, --size=WxH      the window's client area, or the picture's size (default 870x500)\n"
    "      --spin          keep the model turning\n"
    "      --view=VIEW     start from a view that the V key printed\n"
    "      --centre-zoom   the wheel zooms about the centre, not about the point under the cursor\n"
    "      --tick-inertia  a released spin goes by timer ticks, not by the clock (slower when frames are)\n"
    "      --reduce-motion no animated moves\n"
    "      --notch-scroll  the wheel and the touchpad zoom by whole notches; no pinch, no sideways pan\n"
    "      --no-light-mesh draw a large model whole while the view moves too, not a lighter copy\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Mouse: a left drag turns the view (released in motion, it keeps turning), a right drag\n"
    "pans it, the wheel zooms; on a touchpad, scrolling sideways pans and a pinch zooms. Keys: R brings back the framed view, V prints the view on stdout,\n"
    "Enter maximises the window, F1 shows the About box, Esc quits.\n";

// The limit holds for each side by itself. The message for a bad size in ParseCommandLine spells
// the number out, so both must change together.
constexpr int MaxSide = 16384;

// Starts above any character code, so that a long option without a short name cannot be mistaken
// for a letter such as 'o' in the switch.
enum LongOnly { SpinOption = 256, ViewOption, CentreZoomOption, TickInertiaOption, ReduceMotionOption, NoLightMeshOption,
                NotchScrollOption };

TCommandLine Fail(const std::string& what) {
    TCommandLine result;
    result.ExitStatus = 2;
    result.Error = "kadrix-view: " + what + " (see kadrix-view --help)\n";
    return result;
}

// The whole text must be a number: from_chars takes no leading space or plus sign, and end shows
// whether anything was left over. Empty text and a number too large for int come back as errors,
// "0" and "-5" fail the range check.
std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxSide) return std::nullopt;
    return value;
}

}  // namespace

// Splits at the first 'x': "800x600" gives 800 and 600. In "800x600x2" the second part is "600x2",
// which Side refuses for its tail, and "x600" fails on its empty width.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = Side(std::string_view(text).substr(0, x));
    const auto height = Side(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

TCommandLine ParseCommandLine(int argc, char** argv) {
    static const option options[] = {{"output", required_argument, nullptr, 'o'},
                                     {"size", required_argument, nullptr, 's'},
                                     {"spin", no_argument, nullptr, SpinOption},
                                     {"view", required_argument, nullptr, ViewOption},
                                     {"centre-zoom", no_argument, nullptr, CentreZoomOption},
                                     {"tick-inertia", no_argument, nullptr, TickInertiaOption},
                                     {"reduce-motion", no_argument, nullptr, ReduceMotionOption},
                                     {"notch-scroll", no_argument, nullptr, NotchScrollOption},
                                     {"no-light-mesh", no_argument, nullptr, NoLightMeshOption},
                                     {"help", no_argument, nullptr, 'h'},
                                     {"version", no_argument, nullptr, 'V'},
                                     {nullptr, 0, nullptr, 0}};
    TViewerOptions parsed;
    // The messages are the program's own, one line each; a 0 makes getopt start afresh.
    opterr = 0;
    optind = 0;
    // The ':' that leads the short options makes getopt_long answer ':' for a missing value, apart
    // from the '?' for an unknown option.
    for (int choice; (choice = getopt_long(argc, argv, ":o:s:hV", options, nullptr)) != -1;) {
        switch (choice) {
        case 'o': parsed.Output = optarg; break;
        case 's': {
            const auto size = ParseSize(optarg);
            if (!size) return Fail("the size must be WIDTHxHEIGHT, each from 1 to 16384, not '" + std::string(optarg) + "'");
            parsed.Width = size->first;
            parsed.Height = size->second;
            // Width and Height alone could not tell --size=870x500 from the defaults.
            parsed.SizeGiven = true;
            break;
        }
        case SpinOption: parsed.Spin = true; break;
        case ViewOption:
            // The view is checked here but kept as text, so a malformed one ends the start with
            // status 2.
            if (!ViewFromText(optarg)) return Fail("not a view of the V key: '" + std::string(optarg) + "'");
            parsed.View = optarg;
            break;
        case CentreZoomOption: parsed.CentreZoom = true; break;
        case TickInertiaOption: parsed.TickInertia = true; break;
        case ReduceMotionOption: parsed.ReduceMotion = true; break;
        case NotchScrollOption: parsed.NotchScroll = true; break;
        case NoLightMeshOption: parsed.NoLightMesh = true; break;
        // Answers at once: a mistake before it on the command line is still reported, options
        // after it are not read.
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
    // By default GNU getopt_long moves the other arguments behind the options, so optind is at the
    // first of them here, wherever it stood.
    if (optind >= argc) {
        TCommandLine result;
        result.ExitStatus = 2;
        result.Error = Usage;
        return result;
    }
    // With "a.obj b.obj" and no options, argc is 3 and optind 1: two are left, and b.obj is named.
    if (argc - optind > 1) return Fail("one FILE only, but '" + std::string(argv[optind + 1]) + "' follows it");
    parsed.File = argv[optind];
    TCommandLine result;
    result.Options = parsed;
    return result;
}
