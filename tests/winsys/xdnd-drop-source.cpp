// The source side of an XDND drag for the tests, as a file manager plays it: it owns XdndSelection,
// offers its types to the target window, tells the pointer's place there, drops, and answers the
// target's conversion of the selection to text/uri-list (whole, or in INCR chunks).
//   xdnd-drop-source [--type T]... [--incr BYTES] [--leave] [--no-answer] [--nul-for C] [--flood N]
//                    [--positions N] [--wait SECONDS] WINDOW ROOT_X ROOT_Y [LINE]...
// The list is the LINEs, each ended by CRLF, with each character C sent as a NUL byte (--nul-for). Before
// the drag, --flood sends N drags of another window of the source's that enter, move once and leave at
// once, as fast as the connection takes them; --positions sends N moves to the point from its left
// without waiting for an answer. What happens goes to stdout, one line each: "not aware" (and the end) or
// "aware VERSION"; "status ACCEPT ACTION" (of the drag, not of the flood's); "requested TARGET";
// "finished SUCCESS ACTION".
// Status 0 once the target has finished (or, not aware, at once), 1 when it has not within --wait seconds
// (ten) of the drag's start.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by the helpers below and filled in by main: the display first, then the target, and the
// source only once the target has proved to be XDND-aware.
Display* display = nullptr;
Window source = 0;
Window target = 0;

// False has the server create an atom that does not exist yet, so a name the target has never used
// still gives a usable atom.
Atom Intern(const char* name) { return XInternAtom(display, name, False); }

// None is tested first because it names no atom, and asking the server for it would raise an
// error. It is an ordinary value here: a target that refuses the drop reports it as its action.
std::string NameOf(Atom atom) {
    if (atom == None) return "None";
    char* name = XGetAtomName(display, atom);
    std::string text = name != nullptr ? name : "?";
    if (name != nullptr) XFree(name);
    return text;
}

// From the window of the drag (or another's), flushed at once unless asked not to.
void SendToTarget(const char* type, long l1, long l2, long l3, long l4, Window from = 0, bool flush = true) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = Intern(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(from != 0 ? from : source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    if (flush) XFlush(display);
}

// The next event, or false when none has come before the deadline.
bool NextEvent(XEvent& event, std::chrono::steady_clock::time_point deadline) {
    // Xlib's queue is asked before the socket, because events already read from the connection
    // would not make poll return. The loop repeats since the socket may wake it with something
    // other than an event, and the time left is worked out anew on each turn.
    while (XPending(display) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than one millisecond left already counts as the
        // deadline.
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

// Tells the requestor that its conversion is over. The property is where the data lies, or None
// for a refusal; the other fields repeat the request so that the requestor can match the answer to
// it.
void Notify(const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> types;
    std::size_t incr = 0, flood = 0, positions = 1;
    long wait = 10;
    char nul = '\0';
    bool leave = false, answer = true;
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--type") == 0 && at + 1 < argc)
            types.push_back(argv[++at]);
        else if (std::strcmp(argv[at], "--incr") == 0 && at + 1 < argc)
            incr = std::strtoul(argv[++at], nullptr, 10);
        else if (std::strcmp(argv[at], "--leave") == 0)
            leave = true;
        else if (std::strcmp(argv[at], "--no-answer") == 0)
            answer = false;
        else if (std::strcmp(argv[at], "--nul-for") == 0 && at + 1 < argc)
            nul = argv[++at][0];
        else if (std::strcmp(argv[at], "--flood") == 0 && at + 1 < argc)
            flood = std::strtoul(argv[++at], nullptr, 10);
        else if (std::strcmp(argv[at], "--positions") == 0 && at + 1 < argc)
            positions = std::strtoul(argv[++at], nullptr, 10);
        else if (std::strcmp(argv[at], "--wait") == 0 && at + 1 < argc)
            wait = std::strtol(argv[++at], nullptr, 10);
    }
    if (argc - at < 3) {
        std::fprintf(stderr,
                     "usage: %s [--type T]... [--incr BYTES] [--leave] [--no-answer] [--nul-for C] [--flood N] "
                     "[--positions N] [--wait SECONDS] WINDOW X Y [LINE]...\n",
                     argv[0]);
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) return 2;
    target = static_cast<Window>(std::strtoul(argv[at], nullptr, 0));
    const long x = std::strtol(argv[at + 1], nullptr, 10), y = std::strtol(argv[at + 2], nullptr, 10);
    std::string list;
    for (int i = at + 3; i < argc; ++i) list += std::string(argv[i]) + "\r\n";
    if (nul != '\0') std::replace(list.begin(), list.end(), nul, '\0');
    if (types.empty()) types.push_back("text/uri-list");

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, target, Intern("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &remaining,
                       &data);
    if (type != XA_ATOM || count != 1) {
        std::printf("not aware\n");
        return 0;
    }
    std::printf("aware %ld\n", *reinterpret_cast<long*>(data));
    XFree(data);

    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, Intern("XdndSelection"), source, CurrentTime);
    std::vector<long> atoms;
    for (const std::string& name : types) atoms.push_back(static_cast<long>(Intern(name.c_str())));
    const bool many = atoms.size() > 3;
    if (many) {
        XChangeProperty(display, source, Intern("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }
    atoms.resize(std::max<std::size_t>(atoms.size(), 3), 0);
    const long copy = static_cast<long>(Intern("XdndActionCopy"));
    if (flood > 0) {
        // The target's answers to these go to the flood's window, where they are left unread.
        const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        for (std::size_t i = 0; i < flood; ++i) {
            SendToTarget("XdndEnter", (5L << 24) | (many ? 1 : 0), atoms[0], atoms[1], atoms[2], other, false);
            SendToTarget("XdndPosition", 0, (x << 16) | y, CurrentTime, copy, other, false);
            SendToTarget("XdndLeave", 0, 0, 0, 0, other, false);
        }
    }
    SendToTarget("XdndEnter", (5L << 24) | (many ? 1 : 0), atoms[0], atoms[1], atoms[2]);
    // Coming to the point from its left, a pixel a move, the last one there.
    for (std::size_t i = 0; i < positions; ++i) {
        const long left = std::max(0L, x - static_cast<long>(positions - 1 - i));
        SendToTarget("XdndPosition", 0, (left << 16) | y, CurrentTime, copy, 0, i + 1 == positions);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    XEvent event;
    bool dropped = false;
    std::size_t sent = 0;  // of an INCR transfer under way
    Window incrWindow = 0;
    Atom incrProperty = None;
    while (NextEvent(event, deadline)) {
        if (event.type == ClientMessage && event.xclient.window != source) continue;  // the flood's
        if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus") && !dropped) {
            std::printf("status %ld %s\n", event.xclient.data.l[1] & 1,
                        NameOf(static_cast<Atom>(event.xclient.data.l[4])).c_str());
            std::fflush(stdout);
            if (leave) {
                SendToTarget("XdndLeave", 0, 0, 0, 0);
                return 0;
            }
            SendToTarget("XdndDrop", 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndFinished")) {
            std::printf("finished %ld %s\n", event.xclient.data.l[1] & 1,
                        NameOf(static_cast<Atom>(event.xclient.data.l[2])).c_str());
            return 0;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            std::printf("requested %s\n", NameOf(request.target).c_str());
            std::fflush(stdout);
            if (!answer) continue;
            if (request.target != Intern("text/uri-list")) {
                Notify(request, None);
            } else if (incr > 0 && list.size() > incr) {
                // Longer than a chunk: its size first, then a chunk each time the target deletes the last.
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long size = static_cast<long>(list.size());
                XChangeProperty(display, request.requestor, request.property, Intern("INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                incrWindow = request.requestor;
                incrProperty = request.property;
                sent = 0;
                Notify(request, request.property);
            } else {
                XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                Notify(request, request.property);
            }
        } else if (event.type == PropertyNotify && event.xproperty.window == incrWindow &&
                   event.xproperty.atom == incrProperty && event.xproperty.state == PropertyDelete) {
            const std::size_t chunk = std::min(incr, list.size() - std::min(sent, list.size()));
            XChangeProperty(display, incrWindow, incrProperty, Intern("text/uri-list"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data() + sent), static_cast<int>(chunk));
            XFlush(display);
            if (chunk == 0) incrWindow = 0;
            sent += chunk;
        }
    }
    std::printf("no finish\n");
    return 1;
}
