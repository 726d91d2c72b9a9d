// The X server of the window tests ($DISPLAY). A busy server refuses connections for a moment
// (EAGAIN), which is no reason to skip: the connection is tried for two seconds.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <thread>
#include <vector>

namespace saturate::test {

// The connection, or null when the server never answers.
inline Display* openTestDisplay() {
    Display* display = nullptr;
    for (int attempt = 0; attempt < 100 && !display; ++attempt) {
        display = XOpenDisplay(nullptr);
        if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return display;
}

// A white top-level window of 1400 x 1000, mapped, for an editor to open in; `events` are the
// events it selects.
inline Window createTestParent(Display* display, long events = 0) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    attributes.event_mask = events;
    const Window parent =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1400, 1000, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display, parent);
    XSync(display, False);
    return parent;
}

// The children of a window, bottom first.
inline std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, up = 0, *list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &up, &list, &count)) result.assign(list, list + count);
    if (list) XFree(list);
    return result;
}

}  // namespace saturate::test
