// Opening and closing the UI many times, as a user opens and closes a host's plug-in window, leaves
// nothing behind: no window in the parent, no file descriptor (each open makes its own connection to
// the X server) and, in the sanitizer build, no heap block (LeakSanitizer reports at exit).
#include <gtest/gtest.h>

#include "tests/lv2_ui/ui_host.h"
#include "tests/view/x11_display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace saturate::test {
namespace {

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

std::size_t childrenOf(Display* display, Window window) {
    Window root = 0, up = 0, *list = nullptr;
    unsigned count = 0;
    XQueryTree(display, window, &root, &up, &list, &count);
    if (list) XFree(list);
    return count;
}

TEST(Lv2UiLifetime, TwentyOpensAndClosesLeaveNoWindowOrDescriptor) {
    Lv2World world;
    UiLibrary library(world);
    ASSERT_TRUE(library.ok()) << library.error();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
    Display* display = openTestDisplay();
    ASSERT_NE(display, nullptr);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1400, 1000, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    // The first open loads what stays for the process (fonts, the X libraries' caches): not counted.
    {
        UiInstance first(world, library, parent);
        ASSERT_TRUE(first.ok());
        first.idleFor(100);
    }
    const std::size_t descriptors = openDescriptors();
    for (int round = 0; round < 20; ++round) {
        UiFeatures features;
        features.scale = round % 2 ? 2.0f : 0.0f;
        UiInstance ui(world, library, parent, features);
        ASSERT_TRUE(ui.ok()) << "round " << round;
        ui.idleFor(40);
        ASSERT_EQ(ui.resize(800, 548), 0);
        ui.idleFor(20);
        XSync(display, False);
        EXPECT_EQ(childrenOf(display, parent), 1u) << "round " << round;
    }
    XSync(display, False);
    EXPECT_EQ(childrenOf(display, parent), 0u);
    EXPECT_EQ(openDescriptors(), descriptors);
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace saturate::test
