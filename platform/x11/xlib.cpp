/*
 * Keeps a per-thread chain of error scopes; the handler they install charges an error to the
 * innermost scope of its display.
 */
#include "platform/x11/xlib.h"

namespace saturate::platform::x11 {

namespace {
thread_local ErrorTrap* innermost = nullptr;
XErrorHandler hostHandler = nullptr;  // what was installed before the outermost trap
}  // namespace

ErrorTrap::ErrorTrap(Display* d) noexcept : display(d), outer(innermost) {
    previous = XSetErrorHandler(&ErrorTrap::handle);
    // A nested trap finds handle itself installed; storing that here would make the forwarding
    // below recurse.
    if (!outer) hostHandler = previous;
    innermost = this;
}

ErrorTrap::~ErrorTrap() {
    innermost = outer;
    XSetErrorHandler(previous);
}

bool ErrorTrap::sync() noexcept {
    XSync(display, False);
    // The count is never reset, so one error keeps later calls in this scope false.
    return errors == 0;
}

int ErrorTrap::handle(Display* d, XErrorEvent* error) {
    for (ErrorTrap* trap = innermost; trap; trap = trap->outer) {
        if (trap->display == d) {
            ++trap->errors;
            return 0;
        }
    }
    return hostHandler ? hostHandler(d, error) : 0;
}

}  // namespace saturate::platform::x11
