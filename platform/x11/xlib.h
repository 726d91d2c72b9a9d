// Owning handles and error handling for one Xlib connection of our own.
#pragma once

#include <X11/Xlib.h>

#include <memory>

namespace saturate::platform::x11 {

struct CloseDisplay {
    void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, CloseDisplay>;

// Collects the errors of one connection while it lives, in place of Xlib's default handler, which
// would end the host's process over a window that vanished under us. Only our own code reads our
// connection, so every error of it arrives inside one of these scopes; errors of other connections
// go on to the handler that was installed before. Scopes nest; the UI thread owns them.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) noexcept;
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Sends every request made so far and waits for their errors: true when none came.
    bool sync() noexcept;
    bool failed() const noexcept { return errors != 0; }

private:
    static int handle(Display* display, XErrorEvent* error);

    Display* display;
    ErrorTrap* outer;
    XErrorHandler previous;
    int errors = 0;
};

}  // namespace saturate::platform::x11
