#include "XdndTarget.h"

#include "Diagnostics.h"
#include "UriList.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace winsys::x11 {

namespace {

// The protocol's version spoken here: sources of 3 to 5 are understood, newer ones are not answered.
constexpr long Version = 5;
constexpr long OldestVersion = 3;
// What a list of dropped files may come to, and how long its owner may take to hand it over.
constexpr std::size_t MostBytes = 16 << 20;
// One span for the whole transfer, chunks included: it is not renewed as data comes in. The report
// in OnDrop spells the 5 seconds out, so the two change together.
constexpr unsigned MostMilliseconds = 5000;

}  // namespace

XdndTarget::XdndTarget(Display* display, Host& host) : display_(display), host_(host) {
    std::array<const char*, 13> names = {
        "XdndAware",     "XdndEnter",    "XdndPosition",         "XdndStatus",   "XdndLeave",
        "XdndDrop",      "XdndFinished", "XdndSelection",        "XdndTypeList", "XdndActionCopy",
        "text/uri-list", "INCR",         "_KADRIX_DROPPED_FILES"};
    std::array<Atom, 13> values{};
    XInternAtoms(display_, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, values.data());
    // Filled by position: the order of the names, of these values and of the fields of Atoms must
    // stay the same.
    atoms_ = Atoms{values[0], values[1], values[2], values[3],  values[4],  values[5], values[6],
                   values[7], values[8], values[9], values[10], values[11], values[12]};
}

XdndTarget::~XdndTarget() {
    // The timer's callback holds this object's address, so it must not outlive it.
    if (drag_ && drag_->Deadline != 0) host_.KillDropTimer(drag_->Deadline);
}

void XdndTarget::SetAware(::Window window, bool aware) {
    if (aware) {
        // Xlib takes format 32 data as an array of long, even where a long has 64 bits.
        const long version = Version;
        XChangeProperty(display_, window, atoms_.Aware, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        XDeleteProperty(display_, window, atoms_.Aware);
        Forget(window);
    }
    XFlush(display_);
}

// True means the message was XDND's and is used up, even when it belongs to a drag no longer
// followed and nothing is done.
bool XdndTarget::OnClientMessage(const XClientMessageEvent& event) {
    const Atom type = event.message_type;
    if (event.format != 32 ||
        (type != atoms_.Enter && type != atoms_.Position && type != atoms_.Leave && type != atoms_.Drop))
        return false;
    if (type == atoms_.Enter) {
        OnEnter(event);
        return true;
    }
    // The rest belong to the drag entered, from its source.
    const auto source = static_cast<::Window>(event.data.l[0]);
    // Also what lets OnPosition and OnDrop use drag_ unchecked.
    if (!drag_ || drag_->Target != event.window || drag_->Source != source) return true;
    if (type == atoms_.Position) OnPosition(event);
    if (type == atoms_.Drop) OnDrop(event);
    // Once a drop is being fetched, a Leave no longer ends it; Finish does.
    if (type == atoms_.Leave && drag_->Now == Phase::Over) End();
    return true;
}

void XdndTarget::OnEnter(const XClientMessageEvent& event) {
    const long version = (event.data.l[1] >> 24) & 0xFF;
    if (version < OldestVersion || version > Version) return;
    // A new drag: whatever was under way with another source is over.
    if (drag_ && drag_->Now != Phase::Over) Finish(false);
    End();
    Drag drag;
    drag.Target = event.window;
    drag.Source = static_cast<::Window>(event.data.l[0]);
    drag_ = drag;
    // Up to three types come in the message; more, in the source's XdndTypeList, read when the first
    // move is answered: a drag that leaves before costs no round trip.
    if ((event.data.l[1] & 1) != 0) {
        drag_->TypesToRead = true;
    } else {
        for (int i = 2; i <= 4; ++i) drag_->OffersUriList |= static_cast<Atom>(event.data.l[i]) == atoms_.UriList;
    }
}

bool XdndTarget::ReadsTypeList(::Window source) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The source may be gone already: the error handler takes its BadWindow as the race it is, and the
    // property is then none.
    const int status = XGetWindowProperty(display_, source, atoms_.TypeList, 0, LONG_MAX / 4, False, XA_ATOM, &type,
                                          &format, &count, &remaining, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data != nullptr) {
        const long* atoms = reinterpret_cast<const long*>(data);
        found = std::find(atoms, atoms + count, static_cast<long>(atoms_.UriList)) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    return found && status == Success;
}

bool XdndTarget::OfThisDrag(const XEvent& next, Atom type) const {
    return next.type == ClientMessage && next.xclient.message_type == type && next.xclient.format == 32 &&
           next.xclient.window == drag_->Target && static_cast<::Window>(next.xclient.data.l[0]) == drag_->Source;
}

void XdndTarget::OnPosition(const XClientMessageEvent& event) {
    if (drag_->Now != Phase::Over) return;
    long point = event.data.l[2];
    // Moves already queued behind this one make it stale: only the last of a run is answered, and none
    // where the drag leaves right after, so that a source sending faster than the program reads (or a
    // flood of drags) costs a look at the queue a message, not an answer each. Only what has come is
    // looked at; the server is asked nothing.
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (OfThisDrag(next, atoms_.Leave)) return;
        if (!OfThisDrag(next, atoms_.Position)) break;
        XNextEvent(display_, &next);
        point = next.xclient.data.l[2];
    }
    drag_->RootX = static_cast<int>((point >> 16) & 0xFFFF);
    drag_->RootY = static_cast<int>(point & 0xFFFF);
    if (drag_->TypesToRead) {
        drag_->OffersUriList = ReadsTypeList(drag_->Source);
        drag_->TypesToRead = false;
    }
    drag_->Accepted = drag_->OffersUriList && host_.TakesDrops(drag_->Target);
    // An empty rectangle: the source tells every move, so that a box coming up meanwhile is heard of.
    // Sent as soon as nothing else waits to be read; else the loop's flush before it sleeps sends it.
    SendToSource(atoms_.StatusReply, drag_->Accepted ? 1 : 0, 0, 0,
                 drag_->Accepted ? static_cast<long>(atoms_.ActionCopy) : 0);
    if (XEventsQueued(display_, QueuedAlready) == 0) XFlush(display_);
}

void XdndTarget::OnDrop(const XClientMessageEvent& event) {
    if (drag_->Now != Phase::Over) return;
    // The host is asked again, as its answer may have changed since the last Position. A refusal
    // is still answered, so that the source does not go on waiting.
    if (!drag_->Accepted || !host_.TakesDrops(drag_->Target)) {
        Finish(false);
        return;
    }
    // The files, as the source's selection converted into our property; SelectionNotify says when.
    const auto time = static_cast<Time>(event.data.l[2]);
    drag_->Now = Phase::Receiving;
    XDeleteProperty(display_, drag_->Target, atoms_.Property);
    XConvertSelection(display_, atoms_.Selection, atoms_.UriList, atoms_.Property, drag_->Target, time);
    XFlush(display_);
    drag_->Deadline = host_.SetDropTimer(MostMilliseconds, [this] {
        core::Report("the files dropped did not come within 5 seconds from the program they were dragged from");
        Finish(false);
    });
}

bool XdndTarget::OnSelectionNotify(const XSelectionEvent& event) {
    if (!drag_ || drag_->Now != Phase::Receiving || event.requestor != drag_->Target ||
        event.selection != atoms_.Selection)
        return false;
    if (event.property == None) {
        Finish(false);  // the source would not give the list
        return true;
    }
    Atom type = None;
    // On failure Append has already finished the drag, so drag_ is empty here and must not be
    // touched.
    if (!Append(type)) return true;
    if (type == atoms_.Incr) {
        // Too long for one property: the owner writes it in chunks, each read (and deleted) in turn,
        // until an empty one.
        drag_->Data.clear();
        drag_->Now = Phase::Incremental;
        return true;
    }
    Finish(true);
    return true;
}

// Only new values count: Append's own deletions raise events for the same property too.
bool XdndTarget::OnPropertyNotify(const XPropertyEvent& event) {
    if (!drag_ || drag_->Now != Phase::Incremental || event.window != drag_->Target || event.atom != atoms_.Property ||
        event.state != PropertyNewValue)
        return false;
    const std::size_t before = drag_->Data.size();
    Atom type = None;
    if (!Append(type)) return true;
    // A chunk that added nothing is the end mark.
    if (drag_->Data.size() == before) Finish(true);
    return true;
}

bool XdndTarget::Append(Atom& type) {
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length is asked for in 4-byte units: 16 MB is 4194304 of them. Anything remaining after
    // that means the property alone is over the limit.
    const long most = static_cast<long>(MostBytes / 4);
    // Deleting while reading matters: it tells an incremental owner to write the next chunk.
    const int status = XGetWindowProperty(display_, drag_->Target, atoms_.Property, 0, most, True, AnyPropertyType,
                                          &type, &format, &count, &remaining, &data);
    bool fits = status == Success && remaining == 0;
    if (fits && data != nullptr && type != atoms_.Incr) {
        const std::size_t bytes = count * static_cast<unsigned long>(format / 8);
        // The limit holds for the sum of the chunks: with 10 MB gathered, one of 7 MB is refused.
        fits = drag_->Data.size() + bytes <= MostBytes;
        if (fits) drag_->Data.append(reinterpret_cast<const char*>(data), bytes);
    }
    if (data != nullptr) XFree(data);
    if (!fits) {
        core::Report("the list of files dropped is longer than 16 MB; the drop is left out");
        Finish(false);
    }
    return fits;
}

void XdndTarget::SendToSource(Atom type, long first, long second, long third, long fourth) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.window = drag_->Source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(drag_->Target);
    reply.xclient.data.l[1] = first;
    reply.xclient.data.l[2] = second;
    reply.xclient.data.l[3] = third;
    reply.xclient.data.l[4] = fourth;
    // The source may have gone meanwhile; its drag is over then, and the error handler takes the
    // BadWindow as the race it is. Not waited for: a round trip per message would let a source that
    // floods the window with its messages hold the program up.
    XSendEvent(display_, drag_->Source, False, NoEventMask, &reply);
}

void XdndTarget::Finish(bool success) {
    if (!drag_) return;
    std::vector<std::string> paths;
    if (success) paths = core::LocalPathsOfUriList(drag_->Data, core::LocalHostName());
    SendToSource(atoms_.Finished, success ? 1 : 0, success ? static_cast<long>(atoms_.ActionCopy) : 0, 0, 0);
    // Told before the files are handed on, whose opening may take a while.
    XFlush(display_);
    const ::Window target = drag_->Target;
    const int x = drag_->RootX, y = drag_->RootY;
    End();
    if (!paths.empty()) host_.Dropped(target, std::move(paths), x, y);
}

// Clears the drag without a word to the source; a Deadline of 0 means that no timer runs.
void XdndTarget::End() {
    if (drag_ && drag_->Deadline != 0) host_.KillDropTimer(drag_->Deadline);
    drag_.reset();
}

void XdndTarget::Forget(::Window window) {
    if (!drag_ || drag_->Target != window) return;
    if (drag_->Now != Phase::Over) {
        SendToSource(atoms_.Finished, 0, 0, 0, 0);
        XFlush(display_);
    }
    End();
}

}  // namespace winsys::x11
