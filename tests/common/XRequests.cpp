/*
 * Copies Xlib's replies into C++ values and frees Xlib's memory, so callers own what they get.
 * Nothing here installs an error trap: a failed request looks like a missing property or an empty
 * list. Callers that must tell these apart, or survive a window that vanishes, hold an XErrorTrap
 * around the calls, as Checked() does.
 */
#include "XRequests.h"

#include <cstdio>

namespace kadrix::testing {

std::string HexId(unsigned long id) {
    // "0x", 16 digits of a 64-bit id and the final null need 19 characters.
    char name[32];
    std::snprintf(name, sizeof name, "0x%lx", id);
    return name;
}

std::optional<PropertyValue> ReadProperty(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesLeft = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units; this asks for all of any sensible property.
    constexpr long kLongest = 1L << 24;
    // False leaves the property in place, and AnyPropertyType accepts whatever type it has, so
    // checking the type is up to the caller.
    if (XGetWindowProperty(display, window, property, 0, kLongest, False, AnyPropertyType, &type, &format, &count,
                           &bytesLeft, &data) != Success) {
        return std::nullopt;
    }
    std::optional<PropertyValue> value;
    // None as the type means that the property does not exist. One that exists but is empty still
    // gives a value, with empty vectors.
    if (type != None) {
        value = PropertyValue{type, format, {}, {}};
        if (format == 8) {
            value->bytes.assign(data, data + count);
        } else if (format == 16) {
            // Xlib hands 16-bit items over as shorts...
            auto* items = reinterpret_cast<unsigned short*>(data);
            value->numbers.assign(items, items + count);
        } else if (format == 32) {
            // ...and 32-bit items as longs, which are 64 bits wide on LP64 systems.
            auto* items = reinterpret_cast<unsigned long*>(data);
            value->numbers.assign(items, items + count);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

std::vector<unsigned long> ReadNumbers(Display* display, Window window, Atom property) {
    std::optional<PropertyValue> value = ReadProperty(display, window, property);
    // Properties of format 8 give an empty list too, since their content goes into bytes.
    return value ? value->numbers : std::vector<unsigned long>{};
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

Window ParentOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // None also comes back for the root itself, which has no parent, so a climb through the
    // ancestors ends either way.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return None;
    }
    // The list of children comes with the reply and must be freed, though only the parent is
    // wanted.
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

std::string AtomName(Display* display, Atom atom) {
    char* name = XGetAtomName(display, atom);
    if (name == nullptr) {
        // An atom the server cannot name appears as its number, so a list of names keeps its
        // length.
        return HexId(atom);
    }
    std::string result(name);
    XFree(name);
    return result;
}

}  // namespace kadrix::testing
