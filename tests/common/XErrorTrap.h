// Catches the X errors of a stretch of requests instead of letting Xlib end the process.
#pragma once

#include <X11/Xlib.h>

namespace kadrix::testing {

// The windows a test looks at belong to another process and can vanish between two requests; Xlib's
// default handler would then exit the test with a BadWindow. While a trap is alive, errors on its
// display are recorded instead. Traps nest; each sees only the errors raised in its own lifetime.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to answer everything sent so far; the error code of the first failed
    // request (Success if none failed).
    int Check();

private:
    static int Record(Display* display, XErrorEvent* error);

    Display* display_;
    int firstError_ = Success;
    XErrorTrap* outer_;
    XErrorHandler previousHandler_;
};

}  // namespace kadrix::testing
