// What a window says about itself through its ICCCM and EWMH properties.
#include "XProbe.h"

#include "XRequests.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace kadrix::testing {
namespace {

// Text of the ICCCM kind: STRING (Latin-1) or COMPOUND_TEXT, turned into UTF-8.
std::string IcccmText(Display* display, Window window, Atom property) {
    XTextProperty text{};
    // Zero means that the property is absent or could not be read; Xlib has then left no text to
    // free.
    if (XGetTextProperty(display, window, &text, property) == 0) {
        return "";
    }
    char** list = nullptr;
    int count = 0;
    std::string result;
    // Negative results are errors, while a positive one counts characters that could not be
    // converted. Accepting those keeps a partly converted text instead of losing it.
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && list != nullptr) {
        // The property may hold several strings separated by null bytes; the first is taken.
        if (count > 0) {
            result = list[0];
        }
        XFreeStringList(list);
    }
    // Xlib allocated the raw value separately from the converted list, so both need freeing. The
    // result is a copy and outlives them.
    XFree(text.value);
    return result;
}

}  // namespace

// The argument of value_or() is evaluated in any case, so both names are read, and a window that
// vanishes between the two reads makes this throw.
std::string XProbe::Title(WindowId window) const { return NetWmName(window).value_or(LegacyName(window)); }

std::optional<std::string> XProbe::NetWmName(WindowId window) const {
    // The return type is spelled out because the lambda returns a string in one place and nullopt
    // in another, from which none could be deduced.
    return Checked(display_, window, "read _NET_WM_NAME", [&]() -> std::optional<std::string> {
        std::optional<PropertyValue> name = ReadProperty(display_, window, InternAtom("_NET_WM_NAME"));
        // A name of another type or format counts as missing, which lets Title() fall back to
        // WM_NAME.
        if (name && name->type == InternAtom("UTF8_STRING") && name->format == 8) {
            return std::string(name->bytes.begin(), name->bytes.end());
        }
        return std::nullopt;
    });
}

std::string XProbe::LegacyName(WindowId window) const {
    return Checked(display_, window, "read WM_NAME", [&] { return IcccmText(display_, window, XA_WM_NAME); });
}

std::optional<WindowClass> XProbe::Class(WindowId window) const {
    return Checked(display_, window, "read WM_CLASS", [&] {
        XClassHint hint{};
        std::optional<WindowClass> result;
        if (XGetClassHint(display_, window, &hint) != 0) {
            // Either name may be null and becomes "". The strings are copied before Xlib's two
            // separate allocations are freed.
            result = WindowClass{hint.res_name != nullptr ? hint.res_name : "",
                                 hint.res_class != nullptr ? hint.res_class : ""};
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return result;
    });
}

std::string XProbe::ClientMachine(WindowId window) const {
    return Checked(display_, window, "read WM_CLIENT_MACHINE",
                   [&] { return IcccmText(display_, window, XA_WM_CLIENT_MACHINE); });
}

std::optional<pid_t> XProbe::Pid(WindowId window) const {
    return Checked(display_, window, "read _NET_WM_PID", [&] {
        std::vector<unsigned long> pid = ReadNumbers(display_, window, InternAtom("_NET_WM_PID"));
        // The first number is the pid; a property that is missing or holds bytes gives an empty
        // list and so no pid.
        return pid.empty() ? std::nullopt : std::optional<pid_t>(static_cast<pid_t>(pid[0]));
    });
}

std::optional<WindowId> XProbe::TransientFor(WindowId window) const {
    return Checked(display_, window, "read WM_TRANSIENT_FOR", [&] {
        Window owner = None;
        bool has = XGetTransientForHint(display_, window, &owner) != 0;
        // The status decides, not the id: a property that is present but names None gives an
        // optional holding 0, unlike a missing one.
        return has ? std::optional<WindowId>(owner) : std::nullopt;
    });
}

std::vector<std::string> XProbe::WindowTypes(WindowId window) const {
    return AtomListProperty(window, "_NET_WM_WINDOW_TYPE");
}

std::vector<std::string> XProbe::States(WindowId window) const { return AtomListProperty(window, "_NET_WM_STATE"); }

std::vector<std::string> XProbe::AtomListProperty(WindowId window, const char* property) const {
    // The temporary string lives until the whole call to Checked() has finished, so the pointer
    // stays valid for its error message.
    return Checked(display_, window, (std::string("read ") + property).c_str(), [&] {
        std::vector<std::string> names;
        // Names keep the property's order, and a window without the property gives an empty list.
        for (unsigned long atom : ReadNumbers(display_, window, InternAtom(property))) {
            names.push_back(AtomName(display_, atom));
        }
        return names;
    });
}

}  // namespace kadrix::testing
