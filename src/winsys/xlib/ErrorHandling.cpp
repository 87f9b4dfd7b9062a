#include "ErrorHandling.h"

#include "Diagnostics.h"

#include <unistd.h>

namespace winsys::xlib {

namespace {

std::string lostDisplayName;
ErrorTrap* activeTrap = nullptr;

// Xlib calls this when the connection breaks (the server quit or crashed). It must not return, or Xlib
// exits on its own with a message of its own, so the program says what happened and ends at once:
// nothing it still holds (windows, contexts) can be used without the server.
int HandleLostConnection(Display*) {
    core::Report("lost the connection to X display \"" + lostDisplayName + "\"");
    _exit(1);
}

bool IsTeardownRace(const XErrorEvent& error) {
    // A window manager or the server may destroy a window (or its frame) just before a request of ours
    // on it arrives, most of all while windows are being torn down. That is harmless.
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

std::string Describe(Display* display, const XErrorEvent& error) {
    char text[256] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(error.request_code) + "." +
           std::to_string(error.minor_code) + ")";
}

}  // namespace

// The default Xlib handler prints the error and exits the process; a protocol error is a bug or a race
// and never worth losing the user's session for, so it is reported and survived.
int HandleProtocolError(Display* display, XErrorEvent* error) {
    if (activeTrap != nullptr) {
        if (activeTrap->errorCount_++ == 0) activeTrap->firstError_ = Describe(display, *error);
        return 0;
    }
    if (IsTeardownRace(*error)) {
        return 0;
    }
    core::Report("X protocol error: " + Describe(display, *error));
    return 0;
}

void InstallErrorHandlers(const std::string& displayName) {
    lostDisplayName = displayName;
    XSetIOErrorHandler(HandleLostConnection);
    XSetErrorHandler(HandleProtocolError);
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(activeTrap) {
    // Errors of requests made before the trap belong to whoever made them.
    XSync(display_, False);
    activeTrap = this;
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    activeTrap = outer_;
}

bool ErrorTrap::Failed() {
    XSync(display_, False);
    return errorCount_ > 0;
}

}  // namespace winsys::xlib
