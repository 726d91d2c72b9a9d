// The X server of the window tests ($DISPLAY). A busy server refuses connections for a moment
// (EAGAIN), which is no reason to skip: the connection is tried for two seconds.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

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

}  // namespace saturate::test
