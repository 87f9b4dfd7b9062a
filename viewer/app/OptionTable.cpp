/*
 * Holds the table of kadrix-view's options and the functions that carry each of them out. An entry
 * joins an option's names, its help and manual texts and a Take function, which is handed the
 * record read so far and the option's text. Take functions return a refusal to print, or an empty
 * string once the option is stored. Those that take a value check it before they store it, so a
 * refused one leaves the record as it was. They all write to one record, so where two options set
 * the same field, the one taken later wins. UsageText walks the table through OptionTable to make
 * the help.
 */
#include "OptionTable.h"

#include "kadrix/KadrixView.h"
#include "kadrix/winsys/WindowSystem.h"

#include <charconv>
#include <iterator>

namespace {

// A switch that sets one of the viewer's options to Value.
template <bool TViewerOptions::*Option, bool Value = true>
std::string Sets(TOptionsRead& read, const std::string&) {
    // The member to set is a template argument, so each use in the table is a function of its own
    // with nothing to look up at run time. Value is false for an option that switches something
    // off: --no-antialiasing is Sets<&TViewerOptions::Antialiasing, false>. The unnamed string
    // keeps the signature the same as that of the options with a value, so that both kinds fit the
    // table's Take.
    read.Options.*Option = Value;
    return "";
}

// A switch that starts the viewer with one of its displays on, as its key turns it on.
template <bool TDisplay::*Shown>
std::string Shows(TOptionsRead& read, const std::string&) {
    // The displays are separate flags, so --wireframe and --grid together turn on both, in either
    // order. The switch can only turn a display on; giving it twice does not toggle it back, as
    // pressing a key twice would.
    read.Options.Display.*Shown = true;
    return "";
}

// A switch that turns one of the shading's effects on, as its key does.
template <bool TShadingOptions::*Effect>
std::string SwitchesOn(TOptionsRead& read, const std::string&) {
    // Only the wish is stored here. Whether the effect can be drawn depends on the OpenGL version,
    // which is not known while the command line is read; the manual text promises a line on stderr
    // where it cannot.
    read.Options.Shading.*Effect = true;
    return "";
}

// A switch answered at once, instead of starting the viewer.
template <TOptionsRead::TAnswer Answer>
std::string Answers(TOptionsRead& read, const std::string&) {
    // Nothing is printed here; the record only notes which answer is wanted, and the caller gives
    // it. There is one field for all such answers, so taking --version after --help replaces the
    // one with the other.
    read.Answer = Answer;
    return "";
}

// Takes the file that --output writes its picture to. Only an empty name is refused; whether the
// file can be written shows when the picture is.
std::string TakeOutput(TOptionsRead& read, const std::string& png) {
    if (png.empty()) return "the picture's file name is empty (use - for standard output)";
    // The name "-" is stored like any other, so whoever writes the picture has to recognise it as
    // standard output.
    read.Options.Output = png;
    return "";
}

// Takes the sides given with --size. ParseSize yields both or nothing, so a text with one bad side
// never changes the other: the width is stored only when the height was good too.
std::string TakeSize(TOptionsRead& read, const std::string& text) {
    const auto size = ParseSize(text);
    if (!size) return "the size must be WIDTHxHEIGHT, each from 1 to 16384, not '" + text + "'";
    read.Options.Width = size->first;
    read.Options.Height = size->second;
    // The default is 870x500 too, and the manual text has the default window scaled to the
    // screen's resolution. An explicit --size=870x500 would look the same by its numbers alone, so
    // this flag is what tells the two apart.
    read.Options.SizeGiven = true;
    return "";
}

// Takes a view as the V key printed it. The text is parsed here only to refuse a bad one while the
// command line is being read; the parsed view itself is dropped.
std::string TakeView(TOptionsRead& read, const std::string& text) {
    if (!kadrix::ViewFromText(text)) return "not a view of the V key: '" + text + "'";
    // The text is kept, not the view made from it, so whoever applies the view must parse it once
    // more. ViewFromText has accepted it by then.
    read.Options.View = text;
    return "";
}

// Takes the side of the model that is to be up. Without this option the field keeps what it
// started with, and by the help text the file's own up axis, or else +Y, is used then.
std::string TakeUp(TOptionsRead& read, const std::string& text) {
    const auto up = ParseUpAxis(text);
    if (!up) return "the up axis is one of +X, -X, +Y, -Y, +Z, -Z, not '" + text + "'";
    read.Options.Up = *up;
    return "";
}

// Takes the background colour in either of its two notations, fractions or hexadecimal;
// ParseColour brings both to one type, so nothing after this needs to know which was typed. The
// colour is stored apart from the Transparent flag, so neither option undoes the other here.
std::string TakeBackground(TOptionsRead& read, const std::string& text) {
    const auto colour = ParseColour(text);
    if (!colour) return "the background is R,G,B from 0 to 1 or #rrggbb, not '" + text + "'";
    read.Options.Background = *colour;
    return "";
}

// As a file manager's thumbnailer asks for it: square, on no background, and without smoothed
// edges, whose program takes a software renderer longer to make than the small picture takes to
// draw.
std::string TakeThumbnail(TOptionsRead& read, const std::string& text) {
    // The side is checked before the first field is touched, because this one option changes six
    // of them; a refusal halfway through would leave a mixture of a thumbnail and an ordinary
    // picture.
    const auto side = ParseSide(text);
    if (!side) return "a thumbnail's size is from 1 to 16384 pixels, not '" + text + "'";
    // One number gives both sides, so 256 makes a picture of 256x256. These are the fields that
    // --size sets as well, so of the two options the one taken later decides the size.
    read.Options.Width = read.Options.Height = *side;
    read.Options.SizeGiven = true;
    read.Options.Transparent = true;
    // No option in the table turns this back on, so a --size after --thumbnail changes the sides
    // but leaves the edges unsmoothed and the background transparent.
    read.Options.Antialiasing = false;
    // The flag stands beside the options, in the record of what was read. The option is meant to
    // go with --output, which may still follow on the command line, so this function cannot tell
    // whether it was given; it only notes that a thumbnail was asked for.
    read.Thumbnail = true;
    return "";
}

// Takes the width of the points in pixels. It borrows ParseSide, the parser of a thumbnail's side,
// and adds the tighter upper limit that points have.
std::string TakePointSize(TOptionsRead& read, const std::string& text) {
    const auto size = ParseSide(text);
    // The test for a missing value must come first, since reading an empty optional is undefined;
    // the || stops before it does. ParseSide lets through far larger numbers than points may have:
    // 64 is taken, while 65 parses well and is refused by the second test.
    if (!size || *size > 64) return "a point size is from 1 to 64 pixels, not '" + text + "'";
    read.Options.Display.PointSize = static_cast<float>(*size);
    return "";
}

// Takes what the vertices are coloured by. Any name but an empty one passes, because the
// properties to choose from are those of the model file, which has not been read yet. A misspelt
// property is therefore refused only when the file is known, and not as a bad command line.
std::string TakeScalars(TOptionsRead& read, const std::string& name) {
    if (name.empty()) return "--scalars names a vertex property, or x, y, z or height";
    read.Options.Scalars = ParseScalarSource(name);
    return "";
}

// Takes the colour map for --scalars and for the heights of a point cloud. It does not turn the
// colouring on by itself: Scalars is left alone, so the two options can come in either order.
std::string TakeColourMap(TOptionsRead& read, const std::string& name) {
    const auto map = ParseColourMap(name);
    // The list of maps comes from ColourMapNames, so this message follows it when a map is added.
    // The help and manual texts of --colormap further down name the maps by hand and have to be
    // changed as well.
    if (!map) return std::string("the colour map is ") + ColourMapNames() + ", not '" + name + "'";
    read.Options.ColourMap = *map;
    return "";
}

// Takes the number of the animation to show, counted from 0. There is no upper limit here, as only
// the file tells how many animations it has; a number beyond them is refused once it is read.
std::string TakeAnimation(TOptionsRead& read, const std::string& text) {
    int number = 0;
    // std::from_chars reads decimal digits with an optional minus, whatever the locale, and skips
    // neither blanks nor a plus sign. It stops at the first character that does not belong to the
    // number and returns where that was.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Three cases are told apart. An empty text, a word or a number too large for an int sets the
    // error; "2x" reads as 2 but ends before the x, so the end test refuses it; "-1" reads whole
    // and fails only the sign test. "0" and "12" pass all three.
    if (error != std::errc() || end != text.data() + text.size() || number < 0)
        return "an animation is a number from 0 (the first), not '" + text + "'";
    read.Options.Animation = number;
    return "";
}

// Takes the moment of the animation to show, in seconds. It is independent of --animation, and
// either may come first.
std::string TakeTime(TOptionsRead& read, const std::string& text) {
    const auto seconds = ParseSeconds(text);
    if (!seconds) return "a time is a number of seconds from 0, not '" + text + "'";
    // The length of the animation is not known yet, so the time is stored as given, however large.
    // By the manual text a time beyond the end goes round again: 5 seconds into an animation of 2
    // shows it at 1.
    read.Options.Time = *seconds;
    return "";
}

// Takes the plane that cuts the model, in the file's own coordinates. Both notations come out of
// ParseSectionPlane as one kind of plane, and the side where Ax+By+Cz+D is at most 0 is kept. For
// x=5, which is 1,0,0,-5, a vertex at x = 3 gives -2 and stays, one at x = 6 gives 1 and is cut
// away. Changing all four signs gives the same plane but keeps the other side.
std::string TakeSection(TOptionsRead& read, const std::string& text) {
    const auto plane = ParseSectionPlane(text);
    if (!plane) return "a section is x=VALUE, y=VALUE, z=VALUE or A,B,C,D (the plane Ax+By+Cz+D=0), not '" + text + "'";
    read.Options.Section = *plane;
    return "";
}

// Takes the name of the file's units, which only labels the figures; no coordinate is scaled by
// it.
std::string TakeUnits(TOptionsRead& read, const std::string& units) {
    // The comparison is exact, so "MM" and "inch" are refused. The four names are written out in
    // this test, in its message and in the option's help and manual texts; a new unit has to go
    // into all of them.
    if (units != "mm" && units != "cm" && units != "m" && units != "in")
        return "the units are one of mm, cm, m or in, not '" + units + "'";
    read.Options.Units = units;
    return "";
}

// Takes the projection by its full name; abbreviations and capitals are refused.
std::string TakeProjection(TOptionsRead& read, const std::string& name) {
    if (name != "perspective" && name != "orthographic")
        return "the projection is perspective or orthographic, not '" + name + "'";
    // Only two names get past the test above, so this one comparison decides between them:
    // "perspective" stores false. That also makes a later --projection=perspective undo an earlier
    // orthographic.
    read.Options.Orthographic = name == "orthographic";
    return "";
}

// Takes the pattern for the names of the pictures that F12 writes.
std::string TakeScreenshotName(TOptionsRead& read, const std::string& name) {
    if (name.empty()) return "the screenshots' file name is empty";
    // The pattern is stored with its %f and %n as typed. They cannot be filled in yet: %f depends
    // on the model shown when the key is pressed, and %n on which files exist by then. A pattern
    // without %n is accepted too, and then each picture replaces the one before it.
    read.Options.ScreenshotName = name;
    return "";
}

// Takes the file whose environment lights the model. The file is not opened here, so an unreadable
// one is not noticed at this point; by the manual text it is refused later, with status 2.
std::string TakeEnvironment(TOptionsRead& read, const std::string& file) {
    if (file.empty()) return "the environment's file name is empty";
    read.Options.Shading.EnvironmentFile = file;
    return "";
}

// Takes the curve that brings bright light into the screen's range. Its names are listed in the
// message and in the help and manual texts, so a mapping added to ParseToneMapping needs all three
// changed.
std::string TakeToneMapping(TOptionsRead& read, const std::string& name) {
    const auto mapping = ParseToneMapping(name);
    if (!mapping) return "the tone mapping is neutral, aces or none, not '" + name + "'";
    read.Options.Shading.ToneMapping = *mapping;
    return "";
}

// Takes the exposure in stops, where 0 leaves the light as it is and numbers below 0 darken it.
std::string TakeExposure(TOptionsRead& read, const std::string& text) {
    const auto stops = ParseExposure(text);
    if (!stops) return "the exposure is a number of stops from -20 to 20 (as -1.5), not '" + text + "'";
    // The stops are stored, not the factor they stand for, so the power of 2 is still to be taken:
    // 1 doubles the light, and -1.5 multiplies it by about 0.35.
    read.Options.Shading.Exposure = static_cast<float>(*stops);
    return "";
}

// Shows the environment behind the model. It does not ask for --hdri, since without a file there
// is still the viewer's own studio to show, and it leaves the background colour stored as it was.
std::string SetsEnvironmentBackground(TOptionsRead& read, const std::string&) {
    read.Options.Shading.EnvironmentBackground = true;
    return "";
}

// Leaves the model lit by the headlight alone. It needs a function of its own because SwitchesOn
// can only store true, and this effect is on unless switched off. The environment's file and
// background are not touched, so --hdri-background still shows what no longer lights the model.
std::string SetsNoEnvironmentLight(TOptionsRead& read, const std::string&) {
    read.Options.Shading.EnvironmentLight = false;
    return "";
}

// Takes the window system by name. When the option is not given, the field stays as it was and the
// help text lets the environment variable KADRIX_BACKEND decide.
std::string TakeBackend(TOptionsRead& read, const std::string& name) {
    // The lookup only tells a known name from an unknown one; its result is dropped and the name
    // itself is stored, to be looked up again when the backend is chosen. A known backend may
    // still fail to open a display later.
    if (!winsys::BackendNamed(name)) return "unknown backend '" + name + "' (wayland, x11, offscreen or auto)";
    read.Options.Backend = name;
    return "";
}

// clang-format off
constexpr TOption Options[] = {
    {.Long = "output", .Short = 'o', .Argument = "PNG",
     .Help = "render one frame of the framed view into PNG (- for standard output) and\n"
             "exit; shows no window",
     .Page = R"(render one frame of the framed view into the PNG file and exit, showing no
window; its edges are smoothed (by their pixels' luminance, where OpenGL has
shaders, else by multisampling).
No display server is needed: where neither Wayland nor X11 answers, the picture
is drawn through EGL without one (Mesa's surfaceless platform), the same as on
a display.
.I PNG
is written as a shell's redirection would reach it:
.B \-
is standard output, a device or FIFO is written into, a symbolic link is
followed to its target, and a file replaced keeps its permissions and hard
links; a picture that fails leaves what was there as it was.
Nothing waits for a person: where OpenGL cannot be set up, one line says why.)",
     .Take = TakeOutput},
    {.Long = "size", .Short = 's', .Argument = "WxH",
     .Help = "the window's client area, or the picture's size (default 870x500)",
     .Page = R"(the size of the window's client area, or of the picture, each side 1 to 16384
pixels.
By default the picture is 870x500 pixels, and the window as large as 870x500
pixels are at 96 dots per inch on a screen of any resolution (the output's
scale on Wayland; \fBXft.dpi\fP, else the screen's size, on X11).)",
     .Take = TakeSize},
    {.Long = "fullscreen",
     .Help = "start with the window filling the screen (F11 toggles it)",
     .Page = R"(the window fills the screen from the start (F11 brings back its size).)",
     .Take = Sets<&TViewerOptions::Fullscreen>},
    {.Long = "spin",
     .Help = "keep the model turning",
     .Page = R"(keep the model turning.)",
     .Take = Sets<&TViewerOptions::Spin>},
    {.Long = "view", .Argument = "VIEW",
     .Help = "start from a view that the V key printed",
     .Page = R"(start from a view that the
.B V
key printed, instead of the framed one.)",
     .Take = TakeView},
    {.Long = "centre-zoom",
     .Help = "the wheel zooms about the centre, not about the point under the cursor",
     .Page = R"(the wheel zooms about the middle of the window; by default it zooms about the
point under the pointer, which stays there.)",
     .Take = Sets<&TViewerOptions::CentreZoom>},
    {.Long = "tick-inertia",
     .Help = "a released spin goes by timer ticks, not by the clock (slower when frames are)",
     .Page = R"(a released spin advances by the ticks of its timer; by default it goes by the
clock, so that it turns as fast when frames are slow.)",
     .Take = Sets<&TViewerOptions::TickInertia>},
    {.Long = "reduce-motion",
     .Help = "no animated moves",
     .Page = R"(no animated moves: R puts the framed view back at once.)",
     .Take = Sets<&TViewerOptions::ReduceMotion>},
    {.Long = "notch-scroll",
     .Help = "the wheel and the touchpad zoom by whole notches; no pinch, no sideways pan",
     .Page = R"(the wheel and a touchpad's scroll zoom by whole notches of a tenth, as on the
plain view form; by default they zoom smoothly, parts of a notch included,
a sideways scroll pans and a pinch zooms (where the compositor, or the X server
through XInput 2, tells them).)",
     .Take = Sets<&TViewerOptions::NotchScroll>},
    {.Long = "no-light-mesh",
     .Help = "draw a large model whole always, however slow, never a lighter copy",
     .Page = R"(draw a large model whole always, however long that takes; by default a model
of 400,000 triangles or more is drawn from a lighter copy while it turns, moves
or zooms (and a large point cloud by a share of its points), and whole as soon
as the view rests, unless drawing it whole would take more than about two
seconds (a file of a million triangles each covering much of the window, say):
then the view at rest, and a picture (--output), stay on the lighter copy, as a
line on stderr and the caption say.)",
     .Take = Sets<&TViewerOptions::NoLightMesh>},
    {.Long = "invert-wheel",
     .Help = "the wheel turned away from you zooms out (by default it zooms in)",
     .Page = R"(the wheel turned away zooms out (as on the plain view form); by default it
zooms in, as in most model viewers.)",
     .Take = Sets<&TViewerOptions::InvertWheel>},
    {.Long = "up", .Argument = "AXIS",
     .Help = "the side of the model that is up: +X, -X, +Y, -Y, +Z or -Z (by default the\n"
             "file's own where it records one, else +Y)",
     .Page = R"(the side of the model that is up on the screen:
.BR +X ", " \-X ", " +Y ", " \-Y ", " +Z " or " \-Z ;
by default the side the file says is up where it records one (an FBX file's
up axis; Blender's files are made with +Z up), else +Y.
With
.BR +Z ,
as scanners and Blender make models, the model's \-Y side faces the eye.)",
     .Take = TakeUp},
    {.Long = "projection", .Argument = "NAME",
     .Help = "perspective (the default) or orthographic, which the 5 key switches",
     .Page = R"(the projection:
.B perspective
(the default) or
.BR orthographic ,
in which parallel edges stay parallel and sizes do not shrink with depth; the
.B 5
key switches between them in the window.)",
     .Take = TakeProjection},
    {.Long = "screenshot-name", .Argument = "NAME",
     .Help = "where F12 writes a PNG of the window: %f the model's file name without\n"
             "its extension, %n a number that keeps an existing file (default\n"
             "%f_%n.png)",
     .Page = R"(the file that the
.B F12
key writes a PNG picture of the window into, as it is shown:
.B %f
stands for the model's file name without its folder and extension,
.B %n
for the lowest number from 1 that names no file yet (without it an existing
file is replaced), and
.B %%
for %.
By default
.BR %f_%n.png ,
in the current folder; where it went is said on standard error.)",
     .Take = TakeScreenshotName},
    {.Long = "bg-color", .Argument = "C",
     .Help = "the background: R,G,B from 0 to 1 (as 0.1,0.1,0.2) or #rrggbb",
     .Page = R"(the background:
.IR R , G , B
each from 0 to 1 (as
.BR 0.1,0.1,0.2 ),
or
\fB#\fIrrggbb\fR.)",
     .Take = TakeBackground},
    {.Long = "no-background",
     .Help = "a picture (--output) whose background is transparent",
     .Page = R"(a picture whose background is transparent (its alpha 0).)",
     .Take = Sets<&TViewerOptions::Transparent>},
    {.Long = "no-antialiasing",
     .Help = "the edges as they fall on the pixels, not smoothed (in the window too)",
     .Page = R"(the edges as they fall on the pixels, not smoothed: a picture's, and the
window's, which are otherwise smoothed once the view comes to rest (the first
frame of a model too, right after it shows).)",
     .Take = Sets<&TViewerOptions::Antialiasing, false>},
    {.Long = "hdri", .Argument = "FILE",
     .Help = "light the model by the environment of FILE (a Radiance .hdr), in place of\n"
             "the studio made in the viewer",
     .Page = R"(light the model by the environment of
.IR FILE ,
an equirectangular radiance image (Radiance
.IR .hdr ),
in place of the neutral studio that the viewer makes; a file that cannot be
read is refused (status 2).)",
     .Take = TakeEnvironment},
    {.Long = "hdri-background",
     .Help = "show the environment behind the model, in place of the background colour",
     .Page = R"(show the environment (the studio's, or that of
.BR \-\-hdri )
behind the model, through the same exposure and tone mapping, in place of the
background colour.)",
     .Take = SetsEnvironmentBackground},
    {.Long = "tone-mapping", .Argument = "NAME",
     .Help = "how light beyond the screen's range is shown: neutral (the default), aces\n"
             "or none",
     .Page = R"(how light beyond the screen's range is brought into it:
.B neutral
(the default: Khronos PBR Neutral, which keeps colours as they are up to near
white),
.B aces
(the ACES filmic curve, more contrast) or
.B none
(clipped).)",
     .Take = TakeToneMapping},
    {.Long = "exposure", .Argument = "STOPS",
     .Help = "brighten (or, below 0, darken) the light by STOPS stops (default 0)",
     .Page = R"(multiply the light by 2 to the power
.I STOPS
(from \-20 to 20; 0 by default) before the tone mapping.)",
     .Take = TakeExposure},
    {.Long = "no-environment-light",
     .Help = "light the model by the headlight alone (the L key toggles it)",
     .Page = R"(light the model by the light from the viewer alone, without the environment's
(the
.B L
key turns it on and off).)",
     .Take = SetsNoEnvironmentLight},
    {.Long = "thumbnail", .Argument = "SIZE",
     .Help = "with --output, a thumbnail: SIZE pixels a side, transparent, made fast",
     .Page = R"(with
.BR \-\-output ,
a thumbnail as file managers ask for one: a square picture
.I SIZE
pixels a side on a transparent background, drawn without smoothing its edges to
be quick.
The package's
.I /usr/share/thumbnailers/kadrix-view.thumbnailer
runs it for the model types of the desktop entry.)",
     .Take = TakeThumbnail},
    {.Long = "wireframe",
     .Help = "the triangles' edges alone (the W key)",
     .Take = Shows<&TDisplay::Wireframe>},
    {.Long = "points",
     .Help = "the vertices alone (P)",
     .Take = Shows<&TDisplay::Points>},
    {.Long = "edges",
     .Help = "the edges over the surface (E)",
     .Take = Shows<&TDisplay::Edges>},
    {.Long = "grid",
     .Help = "a grid under the model (G)",
     .Take = Shows<&TDisplay::Grid>},
    {.Long = "axes",
     .Help = "the file's axes at its origin (X)",
     .Page = R"(start with that display on, as its key turns it on.)",
     .Take = Shows<&TDisplay::Axes>},
    {.Long = "ambient-occlusion",
     .Help = "darken creases, inner corners and where parts meet, as light\n"
             "from all about reaches them less (the O key)",
     .Page = R"(darken the creases and inner corners of the model and where its parts meet, as
light from all about reaches them less: screen-space ambient occlusion, found
from the depth of what is drawn (within about 7 % of the model's size),
in the window and in a picture alike.
The
.B O
key turns it on and off.
It needs OpenGL 3.0 with GLSL 1.30; without, one line says so and the model is
drawn without it.)",
     .Take = SwitchesOn<&TShadingOptions::AmbientOcclusion>},
    {.Long = "contact-shadow",
     .Help = "a soft shadow on the ground under the model (the S key)",
     .Page = R"(a soft shadow on the ground under the model (where the grid lies), darkest where
the model touches the ground and softer and fainter under what stands higher,
as of light from all about; not seen from under the ground.
The
.B S
key turns it on and off.
It needs OpenGL 3.0 with GLSL 1.30; without, one line says so and the model is
drawn without it.)",
     .Take = SwitchesOn<&TShadingOptions::ContactShadow>},
    {.Long = "point-size", .Argument = "N",
     .Help = "points N pixels wide (default: by how densely they cover the window, 2 to 12)",
     .Page = R"(points
.I N
pixels wide (1 to 64; by default as densely as they cover the window, from 2 to 12 pixels times the
screen's scale).)",
     .Take = TakePointSize},
    {.Long = "section", .Argument = "PLANE",
     .Help = "cut the model with a plane in the file's coordinates: x=VALUE (or y, z) keeps\n"
             "what lies up to VALUE on that axis, A,B,C,D where Ax+By+Cz+D <= 0 (C, [ and ]\n"
             "in the window)",
     .Page = R"(cut the model with a plane, given in the file's own coordinates and units:
\fBx=\fIVALUE\fR, \fBy=\fIVALUE\fR or \fBz=\fIVALUE\fR
keeps what lies up to
.I VALUE
on that axis and cuts away what lies beyond;
\fIA\fB,\fIB\fB,\fIC\fB,\fID\fR
is the plane
.IR A x + B y + C z + D " = 0,"
keeping where
.IR A x + B y + C z + D " <= 0"
(so \fBx=5\fP is \fB1,0,0,\-5\fP).
The cut of each closed part is capped in a colour of its own, outlined, so
that a solid reads as solid; open parts show their inner side.
In the window,
.B C
cuts across x, then y, then z (each through the model's centre), then not at
all;
.B [
and
.B ]
(or Shift with the wheel) move the plane back and forth by a fiftieth of the
model, and the caption says where it is.)",
     .Take = TakeSection},
    {.Long = "scalars", .Argument = "NAME",
     .Help = "colour the vertices by NAME through a colour map, with a legend of its range:\n"
             "a PLY vertex property (as intensity or quality), or x, y, z or height (along\n"
             "the up axis), in the file's units; a point cloud without colours is by height",
     .Page = R"(colour the vertices by the values of
.IR NAME ,
through a colour map (see
.BR \-\-colormap ),
with a legend of their range at the right of the view: the least and the
greatest finite value, in the file's own units.
.I NAME
is a vertex property of a PLY file (any numeric one, as
.BR intensity ,
.B quality
or
.BR confidence ),
or one of
.BR x ", " y " and " z ,
the file's coordinates, or
.BR height ,
along the side that is shown up (see
.BR \-\-up ).
A property the file has not is refused in one line naming those it has; other
formats than PLY can be coloured by coordinates alone.
A vertex whose value is not finite is a dull magenta, no colour of any map; values all alike take the middle of
the map.
A point cloud without colours of its own is coloured by height unless this
names something else.)",
     .Take = TakeScalars},
    {.Long = "colormap", .Argument = "MAP",
     .Help = "the colour map of --scalars: viridis (the default), inferno, turbo or gray",
     .Page = R"(the colour map of
.B \-\-scalars
and of a point cloud's heights:
.B viridis
(the default) or
.BR inferno ,
whose lightness rises evenly from the least value to the greatest, readable in
grey and to most colour-blind eyes;
.BR turbo ,
a rainbow of even steps; or
.BR gray .)",
     .Take = TakeColourMap},
    {.Long = "animation", .Argument = "N",
     .Help = "the model's animation N (from 0; the first by default), which Space plays",
     .Page = R"(the model's animation
.I N
(numbered from 0; the first by default).
A file with fewer animations is refused (status 1); one shown among several
files says so and the walk goes on.)",
     .Take = TakeAnimation},
    {.Long = "time", .Argument = "T",
     .Help = "T seconds into the animation: the frame of a picture (--output), which is\n"
             "otherwise its first, and where a window starts",
     .Page = R"(.I T
seconds (from 0, as 1.5) into the animation: the frame that a picture
(\fB\-\-output\fP) shows, which is otherwise the first, and where a window starts.
A time beyond the animation's end goes round it again.)",
     .Take = TakeTime},
    {.Long = "info",
     .Help = "print the figures of each FILE (counts, box, area, volume, whether it is\n"
             "closed) as a line of JSON and exit; shows no window, needs no display",
     .Page = R"(print the figures of each
.I FILE
on standard output and exit, showing no window and needing no display server:
one line of JSON a file (JSON Lines), each an object whole, written as soon as
its file is read.
A file that cannot be read gets the viewer's one line on standard error instead,
and nothing on standard output; the status is then 1, once the other files are
done.
The figures are in the file's own coordinates and units; an object's keys are:
.RS
.TP
.B file
the name as given, as the viewer's messages print it (bytes that are not UTF-8
and control characters written out as \fB\\x\fINN\fR, \fB\\n\fR and the like, a
backslash doubled);
.TP
.B units
as
.B \-\-units
names them;
.TP
.BR parts ", " materials ", " textures
how many parts, and distinct materials and images the parts name;
.TP
.BR vertices ", " triangles ", " lines ", " points
the counts, each position once (the copies a file makes at seams are one
vertex);
.TP
.BR box ", " extents
an object of
.BR min " and " max ,
the corners of the box that holds every vertex as arrays of x, y and z, and the
box's sizes along x, y and z;
.TP
.B area
of the triangles, in the units squared;
.TP
.BR closed ", " edges ", " boundary_edges ", " non_manifold_edges
true where every edge of the triangles has exactly two faces, once coincident
vertices are one; how many edges there are, and of those how many have one face
and how many three or more;
.TP
.B volume
where closed, the volume enclosed in the units cubed (negative where the
triangles face inwards), else null;
.TP
.B by_part
an array of an object for each part, with the keys from
.BR vertices " to " volume .
.RE
.IP
Numbers are written as the shortest decimal that reads back as the same double;
a figure that is not finite as null.)",
     .Take = Sets<&TViewerOptions::Info>},
    {.Long = "info-panel",
     .Help = "start with the information panel shown (the I key)",
     .Page = R"(start with the information panel shown, as the
.B I
key shows it: the file's name, its counts, its box, area and volume, and
whether it is closed, in the file's units.)",
     .Take = Sets<&TViewerOptions::InfoPanel>},
    {.Long = "units", .Argument = "UNITS",
     .Help = "what the file's units are: mm, cm, m or in, as the figures name them\n"
             "(--info and the panel; by default \"units\"); nothing is converted",
     .Page = R"(what the file's units are:
.BR mm ", " cm ", " m " or " in ,
as the figures of
.B \-\-info
and the information panel name them (by default
.BR units );
it names them only, and converts nothing.)",
     .Take = TakeUnits},
    {.Long = "backend", .Argument = "NAME",
     .Help = "the window system: wayland, x11, offscreen (pictures only), or auto (the\n"
             "default: Wayland where a compositor answers, else X11, and for --output\n"
             "no display server at all where neither does); without the option, the\n"
             "environment variable KADRIX_BACKEND names it",
     .Page = R"(the window system:
.BR wayland ,
.BR x11 ,
.B offscreen
(no display server; for
.B \-\-output
only), or
.B auto
(the default): Wayland where a compositor answers, else X11, and for
.B \-\-output
no display server at all where neither does.)",
     .Take = TakeBackend},
    {.Long = "help", .Short = 'h',
     .Help = "show this help and exit",
     .Page = R"(show a short help and exit.)",
     .Take = Answers<TOptionsRead::TAnswer::Help>},
    {.Long = "version", .Short = 'V',
     .Help = "show the version and exit",
     .Page = R"(show the version and exit.)",
     .Take = Answers<TOptionsRead::TAnswer::Version>},
};
// clang-format on

// An option without an entry of its own in the manual page is listed in the next one's.
static_assert(std::end(Options)[-1].Page != nullptr, "the last option has no entry in the manual page");

}  // namespace

// The span points at the constant array itself: nothing is copied, and it stays valid as long as
// the program runs. The entries come in the order written, which is also the order of the help.
// That order matters for the manual page as well: --wireframe, --points, --edges and --grid have
// no page text and are listed with --axes after them, so an entry with its own text put between
// them would draw the earlier ones to itself.
std::span<const TOption> OptionTable() { return Options; }
