// The editor's X11 window showing a scripted session (see repaint_session.h): the test opens the
// real window over a window of its own, with a client whose every update repaints only what
// changed, as the editor does. After every step the test has the window paint, reads back what the
// X server shows and compares it with the state painted whole from scratch at the same tick. The
// resize goes through the window. Both with the server's shared memory and, with it switched off,
// with XPutImage.
// Skipped without an X server ($DISPLAY; CI starts Xvfb).
// The editor's headers before Xlib, whose macros (None, Bool, Status) would otherwise rewrite them.
#include "platform/editor_window.h"
#include "tests/editor/session_client.h"

#include <gtest/gtest.h>

#include "tests/view/x11_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace saturate::test {
namespace {

using namespace motion::ui;

// The host's event loop, run by the test: the window's connection and its timer.
class TestLoop final : public platform::EventLoop {
public:
    bool watch(int fd, platform::LoopClient& client) override {
        watched = fd;
        reader = &client;
        return true;
    }
    bool startTimer(std::uint32_t, platform::LoopClient& client) override {
        timed = &client;
        return true;
    }
    void stop(platform::LoopClient& client) override {
        if (reader == &client) reader = nullptr;
        if (timed == &client) timed = nullptr;
    }

    // Hands the window what arrives on its connection, and a tick whenever nothing does, until
    // `done`; false when that does not come within a generous bound.
    bool runUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (!reader || std::chrono::steady_clock::now() > giveUp) return false;
            pollfd fd{watched, POLLIN, 0};
            if (poll(&fd, 1, 30) > 0)
                reader->readable(watched);
            else if (timed)
                timed->timer();
        }
        return true;
    }

private:
    int watched = -1;
    platform::LoopClient* reader = nullptr;
    platform::LoopClient* timed = nullptr;
};

class X11WindowSession : public ::testing::TestWithParam<std::tuple<bool, int>>, public SessionScreen {
protected:
    void SetUp() override {
        if (!std::get<0>(GetParam())) setenv("VANTORIX_X11_NO_SHM", "1", 1);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
        ASSERT_TRUE(library.started());
        display = openTestDisplay();
        ASSERT_NE(display, nullptr) << "cannot open $DISPLAY";
        parent = createTestParent(display);

        session.emplace(std::get<1>(GetParam()));
        client.emplace(*session);
        const EditorState& state = session->state();
        window = platform::openEditorWindow({parent, state.width, state.height, 30}, *client, &loop);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(children().size(), 1u);
        editor = children()[0];
    }

    void TearDown() override {
        window.reset();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
        unsetenv("VANTORIX_X11_NO_SHM");
    }

    std::vector<Window> children() const { return childrenOf(display, parent); }

    void resized(int width, int height) override { EXPECT_TRUE(window->resize(width, height)); }

    // Asks for a paint and runs the loop until the client has painted; the window's request that
    // answers `visible` then comes after its pictures, so the server has them before the test reads.
    void show(const std::string& what) override {
        const int before = client->updates;
        window->invalidate();
        ASSERT_TRUE(loop.runUntil([&] { return client->updates > before; })) << what << ": no paint";
        ASSERT_TRUE(window->visible()) << what;
        const Bitmap shown = screen();
        EXPECT_GT(sampledColours(shown), 20) << what << ": a drawn frame, not a flat fill";
        const std::string differing = differences(session->wholeRepaint(), shown, 0xFFFFFFu);
        EXPECT_TRUE(differing.empty()) << what << ": " << differing;
        ++steps;
    }

    // What the server shows of the editor's window, as 0x00RRGGBB words; empty when the window does
    // not have the state's size.
    Bitmap screen() {
        XWindowAttributes a{};
        XGetWindowAttributes(display, editor, &a);
        const EditorState& state = session->state();
        if (a.width != state.width || a.height != state.height) {
            ADD_FAILURE() << "a window of " << a.width << " x " << a.height << " for a state of "
                          << state.width << " x " << state.height;
            return {};
        }
        Bitmap pixels(a.width, a.height);
        XImage* image = XGetImage(display, editor, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "no picture of the window";
            return {};
        }
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                pixels.pixels()[y * a.width + x] =
                    static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    DrawingLibrary library;
    Display* display = nullptr;
    Window parent = 0, editor = 0;
    std::optional<RepaintSession> session;
    std::optional<SessionClient> client;
    TestLoop loop;
    std::unique_ptr<platform::EditorWindow> window;
    int steps = 0;
};

TEST_P(X11WindowSession, EveryStepOnScreenEqualsAWholeRepaint) {
    session->run(*this, RepaintSession::resizedWidth(std::get<1>(GetParam())));
    EXPECT_GT(steps, 20);

    // Nothing changed: a paint sends nothing new, and the screen still shows the frame.
    show("idle");
    EXPECT_EQ(client->lastChanged, 0u);
}

// An odd size, which grows, and the largest, which shrinks.
INSTANTIATE_TEST_SUITE_P(Sizes, X11WindowSession,
                         ::testing::Combine(::testing::Values(true, false), ::testing::Values(725, 1296)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& p) {
                             return std::string(std::get<0>(p.param) ? "SharedMemory" : "PutImage") +
                                    std::to_string(std::get<1>(p.param));
                         });

}  // namespace
}  // namespace saturate::test
