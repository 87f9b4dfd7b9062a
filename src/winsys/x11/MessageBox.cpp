// The modal message box: an X11 dialog window transient for its owner, with its icon and button drawn
// in core X and its text in Xft (so that Polish letters show whatever the locale), run in a modal loop
// that keeps the program's timers and painting going. Where its parts go is MessageBoxLayout's.
#include "MessageBox.h"

#include "Diagnostics.h"
#include "ErrorHandling.h"
#include "MessageBoxLayout.h"
#include "FontLibrary.h"
#include "Properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace winsys::x11 {

namespace {

constexpr const char* FontName = "sans-serif:size=10";
constexpr const char* ButtonLabel = "OK";
constexpr UINT IconMask = 0xF0;
constexpr long BoxEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           Button1MotionMask | StructureNotifyMask | VisibilityChangeMask;

enum class BoxIcon { Absent, Information, Error };

// Xft and fontconfig, once a font (or a colour) asked for them has been had: LoadFontLibrary() is
// not null then.
const FontLibrary& Xft() { return *LoadFontLibrary(); }

BoxIcon IconOfStyle(UINT type) {
    switch (type & IconMask) {
    case MB_ICONINFORMATION: return BoxIcon::Information;
    case MB_ICONERROR: return BoxIcon::Error;
    default: return BoxIcon::Absent;
    }
}

bool IsActivationKey(KeySym key) {
    return key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape;
}

int TextWidth(Display* display, XftFont* font, const std::string& utf8) {
    XGlyphInfo extents{};
    Xft().XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8.data()),
                             static_cast<int>(utf8.size()), &extents);
    return extents.xOff;
}

core::BoxTextMetrics MeasureText(Display* display, XftFont* font, const std::vector<std::string>& lines) {
    core::BoxTextMetrics metrics;
    if (font == nullptr) return metrics;
    for (const std::string& line : lines) metrics.LineWidths.push_back(TextWidth(display, font, line));
    metrics.LineHeight = font->height;
    metrics.ButtonLabelWidth = TextWidth(display, font, ButtonLabel);
    return metrics;
}

// The box's window.

// The owner's client area in root coordinates; a window manager's frame makes its own position
// relative to the frame, so only a translation to the root says where it is.
Rect RootRectOf(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    ::Window child = None;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    return Rect{x, y, attributes.width, attributes.height};
}

int CentredWithin(int start, int length, int size, int screenLength) {
    return std::clamp(start + (length - size) / 2, 0, std::max(0, screenLength - size));
}

Rect CentredOver(Display* display, int screen, ::Window owner, int width, int height) {
    // The root window's size, which follows RandR, where DisplayWidth() keeps the size at connection.
    XWindowAttributes root{};
    XGetWindowAttributes(display, RootWindow(display, screen), &root);
    const Rect bounds{0, 0, root.width, root.height};
    const Rect area = owner != None ? RootRectOf(display, owner) : bounds;
    return Rect{CentredWithin(area.Left, area.Width, width, bounds.Width),
                CentredWithin(area.Top, area.Height, height, bounds.Height), width, height};
}

// The box belongs to the same program as its owner, so it takes the owner's class for the window
// manager to group them by.
std::string ClassOf(Display* display, ::Window owner) {
    std::string name = program_invocation_short_name;
    XClassHint hint{};
    if (owner != None && XGetClassHint(display, owner, &hint) != 0) {
        if (hint.res_class != nullptr) name = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

void SetAtom(Display* display, ::Window window, Atom property, Atom value) {
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                    1);
}

// A fixed-size dialog of its owner, centred over it, that takes the keyboard.
::Window CreateBoxWindow(EventPump& pump, ::Window owner, int width, int height, const std::string& caption) {
    Display* display = pump.NativeDisplay();
    const Atoms& atoms = pump.InternedAtoms();
    const int screen = pump.NativeScreen();
    const Rect placed = CentredOver(display, screen, owner, width, height);
    XSetWindowAttributes attributes{};
    attributes.event_mask = BoxEvents;
    ::Window window = XCreateWindow(display, RootWindow(display, screen), placed.Left, placed.Top,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                                    InputOutput, CopyFromParent, CWEventMask, &attributes);
    SetTopLevelProperties(display, atoms, window, caption, ClassOf(display, owner), placed, width, height);
    // Equal minimum and maximum sizes are how ICCCM says "not resizable".
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = placed.Left;
    size.y = placed.Top;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = height;
    XSetWMNormalHints(display, window, &size);
    SetAtom(display, window, atoms.NetWmWindowType, atoms.NetWmWindowTypeDialog);
    // Set before mapping, the state needs no request to the window manager: it reads it on map.
    SetAtom(display, window, atoms.NetWmState, atoms.NetWmStateModal);
    if (owner != None) XSetTransientForHint(display, window, owner);
    // Without the input hint some window managers never give the box the keyboard.
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);
    return window;
}

// Drawing the box.

// The colours of a box, 8-bit red, green and blue each.
// clang-format off
enum Colour { Background, Text, ButtonFace, ButtonPressedFace, ButtonBorder, FocusRing, InformationBlue, ErrorRed,
              IconSymbol, ColourCount };
// clang-format on
constexpr std::array<unsigned, ColourCount> Rgb{0xF0F0F0, 0x000000, 0xE1E1E1, 0xCCE4F7, 0xADADAD,
                                                0x0078D7, 0x1E64C8, 0xC42B1C, 0xFFFFFF};

XRenderColor RenderColour(unsigned rgb) {
    auto widen = [](unsigned eightBits) { return static_cast<unsigned short>(eightBits * 0x101); };
    return XRenderColor{widen((rgb >> 16) & 0xFF), widen((rgb >> 8) & 0xFF), widen(rgb & 0xFF), 0xFFFF};
}

class Painter {
public:
    // font may be null: the box then shows all but its text. Gives window the box's background.
    Painter(Display* display, int screen, ::Window window, XftFont* font)
        : display_(display),
          window_(window),
          font_(font),
          visual_(DefaultVisual(display, screen)),
          colormap_(DefaultColormap(display, screen)),
          gc_(XCreateGC(display, window, 0, nullptr)) {
        for (; LoadFontLibrary() != nullptr && allocated_ < ColourCount; ++allocated_) {
            XRenderColor wanted = RenderColour(Rgb[allocated_]);
            if (!Xft().XftColorAllocValue(display_, visual_, colormap_, &wanted, &colours_[allocated_])) break;
        }
        // A full colormap (only possible on an 8-bit screen) still leaves black on white readable.
        for (int i = allocated_; i < ColourCount; ++i) {
            const bool light = i == Background || i == ButtonFace || i == ButtonPressedFace || i == IconSymbol;
            colours_[i].pixel = light ? WhitePixel(display_, screen) : BlackPixel(display_, screen);
            colours_[i].color = RenderColour(light ? 0xFFFFFF : 0x000000);
        }
        // The server clears exposed parts to this before the Expose arrives, so they never flash black.
        XSetWindowBackground(display_, window_, colours_[Background].pixel);
        if (font_ != nullptr) draw_ = Xft().XftDrawCreate(display_, window_, visual_, colormap_);
    }
    ~Painter() {
        if (draw_ != nullptr) Xft().XftDrawDestroy(draw_);
        for (int i = 0; i < allocated_; ++i) Xft().XftColorFree(display_, visual_, colormap_, &colours_[i]);
        XFreeGC(display_, gc_);
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void PaintAll(const core::BoxLayout& layout, const std::vector<std::string>& lines, BoxIcon icon, bool pressed) {
        // Drawn from a clean background each time: anti-aliased text drawn twice over itself turns bold.
        XClearWindow(display_, window_);
        PaintIcon(layout.Icon, icon);
        int lineTop = layout.TextTop;
        for (const std::string& line : lines) {
            DrawString(layout.TextLeft, lineTop, line);
            lineTop += layout.LineHeight;
        }
        PaintButton(layout.Button, pressed);
    }

    void PaintButton(const core::BoxRect& button, bool pressed) {
        auto width = static_cast<unsigned>(button.Width);
        auto height = static_cast<unsigned>(button.Height);
        SetForeground(pressed ? ButtonPressedFace : ButtonFace);
        XFillRectangle(display_, window_, gc_, button.X, button.Y, width, height);
        // The only button is the default one and has the keyboard: a ring says so, a dotted line inside
        // says where Space goes.
        SetForeground(FocusRing);
        SetLine(0, LineSolid);
        XDrawRectangle(display_, window_, gc_, button.X, button.Y, width - 1, height - 1);
        XDrawRectangle(display_, window_, gc_, button.X + 1, button.Y + 1, width - 3, height - 3);
        SetForeground(ButtonBorder);
        SetLine(0, LineOnOffDash);
        const char dots[] = {1, 1};
        XSetDashes(display_, gc_, 0, dots, 2);
        XDrawRectangle(display_, window_, gc_, button.X + 4, button.Y + 4, width - 9, height - 9);
        SetLine(0, LineSolid);
        PaintButtonLabel(button);
    }

private:
    void SetForeground(Colour colour) { XSetForeground(display_, gc_, colours_[colour].pixel); }

    void SetLine(int width, int style) {
        XSetLineAttributes(display_, gc_, static_cast<unsigned>(width), style, CapRound, JoinRound);
    }

    void PaintIcon(const core::BoxRect& icon, BoxIcon kind) {
        if (kind == BoxIcon::Absent) return;
        SetForeground(kind == BoxIcon::Information ? InformationBlue : ErrorRed);
        XFillArc(display_, window_, gc_, icon.X, icon.Y, static_cast<unsigned>(icon.Width),
                 static_cast<unsigned>(icon.Height), 0, 360 * 64);
        SetForeground(IconSymbol);
        if (kind == BoxIcon::Information) {
            // An "i": a dot over a stem.
            const int stemWidth = icon.Width / 8;
            const int left = icon.X + (icon.Width - stemWidth) / 2;
            const int dot = stemWidth + 2;
            XFillArc(display_, window_, gc_, left - 1, icon.Y + icon.Height * 5 / 32, static_cast<unsigned>(dot),
                     static_cast<unsigned>(dot), 0, 360 * 64);
            XFillRectangle(display_, window_, gc_, left, icon.Y + icon.Height * 14 / 32,
                           static_cast<unsigned>(stemWidth), static_cast<unsigned>(icon.Height * 12 / 32));
        } else {
            // A cross.
            const int near = icon.Width * 10 / 32;
            const int far = icon.Width - 1 - near;
            SetLine(icon.Width / 10, LineSolid);
            XDrawLine(display_, window_, gc_, icon.X + near, icon.Y + near, icon.X + far, icon.Y + far);
            XDrawLine(display_, window_, gc_, icon.X + far, icon.Y + near, icon.X + near, icon.Y + far);
        }
    }

    void PaintButtonLabel(const core::BoxRect& button) {
        if (font_ != nullptr) {
            const int labelWidth = TextWidth(display_, font_, ButtonLabel);
            const int lineHeight = font_->ascent + font_->descent;
            DrawString(button.X + (button.Width - labelWidth) / 2, button.Y + (button.Height - lineHeight) / 2,
                       ButtonLabel);
            return;
        }
        // Every X server has its "fixed" font built in, good enough for the two letters of the label when
        // fontconfig offers nothing.
        XFontStruct* core = XLoadQueryFont(display_, "fixed");
        if (core == nullptr) return;
        const int length = static_cast<int>(std::strlen(ButtonLabel));
        const int labelWidth = XTextWidth(core, ButtonLabel, length);
        SetForeground(Text);
        XSetFont(display_, gc_, core->fid);
        XDrawString(display_, window_, gc_, button.X + (button.Width - labelWidth) / 2,
                    button.Y + (button.Height - core->ascent - core->descent) / 2 + core->ascent, ButtonLabel, length);
        XFreeFont(display_, core);
    }

    void DrawString(int x, int lineTop, const std::string& utf8) {
        if (draw_ == nullptr) return;
        Xft().XftDrawStringUtf8(draw_, &colours_[Text], font_, x, lineTop + font_->ascent,
                                reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()));
    }

    Display* display_;
    ::Window window_;
    XftFont* font_;
    Visual* visual_;
    Colormap colormap_;
    std::array<XftColor, ColourCount> colours_{};
    int allocated_ = 0;
    GC gc_;
    XftDraw* draw_ = nullptr;
};

// One box on the screen, from its first map to its window's end.
class ModalBox {
public:
    ModalBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type)
        : pump_(pump),
          display_(pump.NativeDisplay()),
          atoms_(pump.InternedAtoms()),
          owner_(pump.NativeWindow(owner)),
          font_(pump.MessageBoxFont()),
          lines_(core::SplitLines(text)),
          icon_(IconOfStyle(type)),
          layout_(core::LayOutMessageBox(MeasureText(display_, font_, lines_), icon_ != BoxIcon::Absent,
                                         pump.ScreenPixelsPerInch())),
          window_(CreateBoxWindow(pump, owner_, layout_.Width, layout_.Height, caption)),
          painter_(std::in_place, display_, pump.NativeScreen(), window_, font_) {}

    ~ModalBox() {
        // Its drawing resources refer to the window, so they go first. Where another client destroyed
        // the window, the server freed the Render picture of its text with it, and freeing it again is
        // an error that means nothing.
        if (windowGone_) {
            xlib::ErrorTrap trap(display_);
            painter_.reset();
            return;
        }
        painter_.reset();
        ReturnFocusToOwner();
        XDestroyWindow(display_, window_);
        XFlush(display_);
    }
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    void Run() {
        XMapRaised(display_, window_);
        pump_.RunModal(
            window_, [this](XEvent& event) { Handle(event); }, [this] { return closed_; });
    }

private:
    void Handle(XEvent& event) {
        switch (event.type) {
        case Expose: OnExpose(event.xexpose); break;
        case KeyPress: OnKeyPress(event.xkey); break;
        case KeyRelease: OnKeyRelease(event.xkey); break;
        case ButtonPress: OnButtonPress(event.xbutton); break;
        case ButtonRelease: OnButtonRelease(event.xbutton); break;
        case MotionNotify: OnMotion(event.xmotion); break;
        case MapNotify: TakeFocus(); break;
        case VisibilityNotify: OnVisibilityChanged(); break;
        case ClientMessage: OnClientMessage(event.xclient); break;
        case DestroyNotify: OnDestroyed(); break;
        default: break;
        }
    }

    void OnExpose(const XExposeEvent& event) {
        // The last of a series repaints the lot; the ones before it would only paint the same again.
        if (event.count != 0) return;
        // Another client may have destroyed the window already, with the Render picture of its text:
        // drawing then fails, which means nothing, as its DestroyNotify follows.
        xlib::ErrorTrap trap(display_);
        painter_->PaintAll(layout_, lines_, icon_, buttonPressed_);
    }

    // The button goes down with its key and fires when the key comes up, so that the release does not
    // land on the owner once the box is gone.
    void OnKeyPress(XKeyEvent& event) {
        if (!IsActivationKey(XLookupKeysym(&event, 0))) return;
        keyHeld_ = static_cast<KeyCode>(event.keycode);
        ShowButtonPressed(true);
    }

    void OnKeyRelease(XKeyEvent& event) {
        // A key held down since before the box showed is not an answer to it.
        if (keyHeld_ != 0 && event.keycode == keyHeld_) closed_ = true;
    }

    void OnButtonPress(const XButtonEvent& event) {
        if (event.button != Button1 || !layout_.Button.Contains(event.x, event.y)) return;
        mouseHeld_ = true;
        ShowButtonPressed(true);
    }

    // A click counts where it both starts and ends on the button; leaving the button first takes it back.
    void OnButtonRelease(const XButtonEvent& event) {
        if (event.button != Button1 || !mouseHeld_) return;
        mouseHeld_ = false;
        ShowButtonPressed(false);
        closed_ = layout_.Button.Contains(event.x, event.y);
    }

    void OnMotion(const XMotionEvent& event) {
        if (mouseHeld_) ShowButtonPressed(layout_.Button.Contains(event.x, event.y));
    }

    void OnVisibilityChanged() {
        if (!focusTaken_) TakeFocus();
    }

    void OnClientMessage(const XClientMessageEvent& event) {
        // Closing the box through the window manager answers it as OK does.
        if (event.message_type == atoms_.WmProtocols && static_cast<Atom>(event.data.l[0]) == atoms_.WmDeleteWindow)
            closed_ = true;
    }

    void OnDestroyed() {
        windowGone_ = true;
        closed_ = true;
    }

    // Without a window manager nobody hands a new window the keyboard, and with one it may not do so for
    // a window that shows up while the user works elsewhere; the box is useless without it. Under a
    // reparenting window manager the box is not viewable until its frame is mapped too, which makes the
    // request fail; the VisibilityNotify that follows the frame's map tries again.
    void TakeFocus() {
        xlib::ErrorTrap trap(display_);
        // No event of the user's led here, so there is no better time stamp than now.
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        focusTaken_ = !trap.Failed();
    }

    // Focus would fall back to the root window; the owner is where the user was working before.
    void ReturnFocusToOwner() {
        if (owner_ == None || !focusTaken_) return;
        // An owner that is not viewable cannot take it; the trap keeps that from being reported.
        xlib::ErrorTrap trap(display_);
        XSetInputFocus(display_, owner_, RevertToParent, CurrentTime);
    }

    void ShowButtonPressed(bool pressed) {
        if (pressed == buttonPressed_) return;
        buttonPressed_ = pressed;
        xlib::ErrorTrap trap(display_);
        painter_->PaintButton(layout_.Button, buttonPressed_);
    }

    EventPump& pump_;
    Display* display_;
    const Atoms& atoms_;
    ::Window owner_;
    XftFont* font_;
    std::vector<std::string> lines_;
    BoxIcon icon_;
    core::BoxLayout layout_;
    ::Window window_;
    std::optional<Painter> painter_;
    bool buttonPressed_ = false;
    bool mouseHeld_ = false;
    KeyCode keyHeld_ = 0;
    bool focusTaken_ = false;
    bool closed_ = false;
    bool windowGone_ = false;
};

}  // namespace

int ShowMessageBox(EventPump& pump, HWND owner, const std::string& text, const std::string& caption, UINT type) {
    ModalBox box(pump, owner, text, caption, type);
    box.Run();
    return IDOK;
}

namespace {

// Where fontconfig looked: its font folders and its configuration files, for the user to check.
std::string WhatFontconfigSearched() {
    FcConfig* config = Xft().FcConfigGetCurrent();
    const auto list = [](FcStrList* items) {
        std::string text;
        for (FcChar8* item = Xft().FcStrListNext(items); item != nullptr; item = Xft().FcStrListNext(items)) {
            text += (text.empty() ? "" : ", ") + std::string(reinterpret_cast<const char*>(item));
        }
        Xft().FcStrListDone(items);
        return text.empty() ? std::string("none") : text;
    };
    return "font folders " + list(Xft().FcConfigGetFontDirs(config)) + "; configuration " +
           list(Xft().FcConfigGetConfigFiles(config));
}

}  // namespace

XftFont* OpenMessageBoxFont(Display* display, int screen, int dpi) {
    if (LoadFontLibrary() == nullptr) return nullptr;
    // At the reference resolution Xft's own choice of resolution stays; at another, the font is of that
    // resolution, so that it grows with the box.
    const std::string name = dpi == 96 ? FontName : std::string(FontName) + ":dpi=" + std::to_string(dpi);
    XftFont* font = Xft().XftFontOpenName(display, screen, name.c_str());
    if (font == nullptr) {
        core::Report(std::string("message texts are left out: fontconfig found no font for \"") + name + "\" (" +
                     WhatFontconfigSearched() + "); install a font package such as fonts-dejavu-core, or check that " +
                     "configuration");
    }
    return font;
}

}  // namespace winsys::x11
