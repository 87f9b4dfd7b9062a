// The receiving side of XDND (version 5) for the windows that accept files: XdndAware on them, the
// source's XdndEnter, XdndPosition, XdndLeave and XdndDrop answered with XdndStatus and XdndFinished,
// and the selection XdndSelection converted to text/uri-list, whole or in INCR chunks, within a bound of
// size and of time. Nothing is waited for but the list itself: the answers go out without a round trip,
// and moves queued behind one another are answered once. Made on the first window that accepts files: a
// program that asks for none interns none of its atoms.
#pragma once

#include "kadrix/winsys/WindowSystem.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace winsys::x11 {

class XdndTarget {
public:
    // What the target asks of the window system.
    class Host {
    public:
        // Whether the window takes a drop now: it accepts files and no message box of the program is up.
        virtual bool TakesDrops(::Window window) = 0;
        // The drop's files have come; root coordinates of the point it was dropped at.
        virtual void Dropped(::Window window, std::vector<std::string> paths, int rootX, int rootY) = 0;
        virtual TimerId SetDropTimer(unsigned intervalMs, std::function<void()> tick) = 0;
        virtual void KillDropTimer(TimerId timer) = 0;

    protected:
        ~Host() = default;
    };

    XdndTarget(Display* display, Host& host);
    ~XdndTarget();
    XdndTarget(const XdndTarget&) = delete;
    XdndTarget& operator=(const XdndTarget&) = delete;

    // Puts XdndAware on the window, or takes it away, so that sources see whether it takes drops.
    void SetAware(::Window window, bool aware);
    // Each true where the event was the protocol's, and has been handled.
    bool OnClientMessage(const XClientMessageEvent& event);
    bool OnSelectionNotify(const XSelectionEvent& event);
    bool OnPropertyNotify(const XPropertyEvent& event);
    // The window is going: a drag over it ends there.
    void Forget(::Window window);

private:
    struct Atoms {
        Atom Aware, Enter, Position, StatusReply, Leave, Drop, Finished, Selection, TypeList, ActionCopy, UriList, Incr,
            Property;
    };
    enum class Phase { Over, Receiving, Incremental };
    struct Drag {
        ::Window Target = 0;
        ::Window Source = 0;
        bool OffersUriList = false;
        bool TypesToRead = false;  // more than three, in the source's XdndTypeList, not read yet
        bool Accepted = false;     // as the last XdndStatus said
        int RootX = 0, RootY = 0;
        Phase Now = Phase::Over;
        std::string Data;
        TimerId Deadline = 0;
    };

    void OnEnter(const XClientMessageEvent& event);
    void OnPosition(const XClientMessageEvent& event);
    void OnDrop(const XClientMessageEvent& event);
    bool ReadsTypeList(::Window source);
    // Whether a queued event is the drag's message of that type.
    bool OfThisDrag(const XEvent& next, Atom type) const;
    void SendToSource(Atom type, long first, long second, long third, long fourth);
    // Appends what the property holds (deleting it, which asks an INCR owner for the next chunk); false
    // where the list grows beyond its bound.
    bool Append(Atom& type);
    // Tells the source how the drop ended, and hands the files on where it succeeded.
    void Finish(bool success);
    void End();

    Display* display_;
    Host& host_;
    Atoms atoms_{};
    std::optional<Drag> drag_;
};

}  // namespace winsys::x11
