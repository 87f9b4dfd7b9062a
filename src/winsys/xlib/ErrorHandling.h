// How the process reacts to the errors of its Xlib connection, for the X11 backend and its GLX contexts
// alike: a lost server ends the process with one clear line, a protocol error is reported (or collected
// by an ErrorTrap) and survived.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace winsys::xlib {

// Installs the process-wide Xlib error handlers for the connection to displayName.
void InstallErrorHandlers(const std::string& displayName);

// Collects the protocol errors of the requests made while it lives instead of reporting them, for calls
// whose failure is an answer (e.g. a context the server refuses). Failed() syncs with the server first.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool Failed();
    // The server's words for the first error caught, with the request it answered; "" if none.
    const std::string& FirstError() const { return firstError_; }

private:
    Display* display_;
    ErrorTrap* outer_;
    int errorCount_ = 0;
    std::string firstError_;

    friend int HandleProtocolError(Display*, XErrorEvent*);
};

}  // namespace winsys::xlib
