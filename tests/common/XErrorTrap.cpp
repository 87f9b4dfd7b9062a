#include "XErrorTrap.h"

namespace kadrix::testing {
namespace {

XErrorTrap* innermost = nullptr;

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(innermost) {
    // Errors of earlier requests belong to whoever sent them, not to this trap.
    XSync(display_, False);
    previousHandler_ = XSetErrorHandler(&XErrorTrap::Record);
    innermost = this;
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    innermost = outer_;
    XSetErrorHandler(previousHandler_);
}

int XErrorTrap::Check() {
    XSync(display_, False);
    return firstError_;
}

int XErrorTrap::Record(Display* display, XErrorEvent* error) {
    XErrorTrap* outermost = innermost;
    for (XErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            if (trap->firstError_ == Success) {
                trap->firstError_ = error->error_code;
            }
            return 0;
        }
        outermost = trap;
    }
    // An error on another connection is for whoever handled errors before the first trap.
    XErrorHandler previous = outermost != nullptr ? outermost->previousHandler_ : nullptr;
    return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace kadrix::testing
