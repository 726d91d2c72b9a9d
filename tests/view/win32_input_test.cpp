// The view attached to a Win32 window of the test, as a Windows host opens it, and driven by the
// window messages a mouse makes: a drag on Drive reaches the host as one gesture. Runs under Wine.
#include "tests/view/view_fixture.h"

#include <chrono>
#include <thread>

#include "params/parameters.h"
#include "tests/host/component_handler.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace saturate::test {
namespace {

using namespace vst;
using Call = testhost::ComponentHandler::Call;

class Win32InputTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VantorixInputTestHost";
        RegisterClassW(&wc);
        // Never shown: under Wine without a window manager, closing a shown top-level window waits
        // seconds for one. Posted messages reach a hidden window all the same.
        host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 648, 444,
                               nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        controller->setComponentHandler(handler.get());
        frame = PlugFrame::create({.offerRunLoop = false});
        view->setFrame(frame.get());
        ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
        editor = GetWindow(host, GW_CHILD);
        ASSERT_NE(editor, nullptr);
        pump();
    }
    void TearDown() override {
        if (view) view->removed();
        if (controller) controller->setComponentHandler(nullptr);
        if (host) DestroyWindow(host);
        ViewTest::TearDown();
    }

    // Delivers what was posted, and what that posted in turn, for a few timer periods.
    static void pump() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < until) {
            MSG message;
            for (int n = 0; n < 100 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void post(UINT message, WPARAM keys, int x, int y) {
        PostMessageW(editor, message, keys, MAKELPARAM(x, y));
        pump();
    }
    // A wheel message: WM_MOUSEWHEEL carries the pointer in screen coordinates and a signed delta,
    // 120 a notch.
    void wheel(int x, int y, int notches) {
        POINT screen{x, y};
        ClientToScreen(editor, &screen);
        PostMessageW(editor, WM_MOUSEWHEEL,
                     MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(120 * notches))),
                     MAKELPARAM(screen.x, screen.y));
        pump();
    }
    void click(int x, int y) {
        post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(WM_LBUTTONUP, 0, x, y);
    }
    double hostValue(Param param) { return controller->getParamNormalized(paramId(param)); }

    IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    IPtr<PlugFrame> frame;
    HWND host = nullptr;
    HWND editor = nullptr;
};

TEST_F(Win32InputTest, DragOnDriveThroughWindowMessagesReachesTheHostAsOneGesture) {
    post(WM_LBUTTONDOWN, MK_LBUTTON, 100, 350);
    post(WM_MOUSEMOVE, MK_LBUTTON, 100, 330);
    post(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 100, 310);  // Shift: 40 units of fine steps
    post(WM_LBUTTONUP, 0, 100, 310);
    EXPECT_NEAR(hostValue(drive), 0.22 + 40 * 0.001, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 1);
    EXPECT_EQ(handler->count(Call::end), 1);
    ASSERT_FALSE(handler->calls().empty());
    EXPECT_EQ(handler->calls().back().kind, Call::end);

    post(WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 350);  // the second press of a double click: default
    post(WM_LBUTTONUP, 0, 100, 350);
    EXPECT_NEAR(hostValue(drive), 0.22, 1e-12);
}

// The wheel moves the dial under the pointer, one gesture a notch, whatever had the focus; over no
// dial it moves the focused dial.
TEST_F(Win32InputTest, WheelMovesTheDialUnderThePointerElseTheFocusedOne) {
    click(100, 350);  // Drive takes the focus
    ASSERT_EQ(handler->count(Call::begin), 1);

    wheel(300, 150, 1);  // the display: the focused Drive
    EXPECT_NEAR(hostValue(drive), 0.22 + 0.024, 1e-9);

    wheel(540, 350, 3);  // Output, three notches in one message
    EXPECT_NEAR(hostValue(output), 0.5 + 3 * 0.024, 1e-9);
    EXPECT_NEAR(hostValue(drive), 0.22 + 0.024, 1e-9);
    for (int i = 0; i < 2; ++i) wheel(540, 350, -1);
    EXPECT_NEAR(hostValue(output), 0.5 + 0.024, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 5);
    EXPECT_EQ(handler->count(Call::end), 5);

    click(520, 420);      // the Advanced button opens the panel and keeps the focus
    wheel(100, 240, -1);  // Tone
    EXPECT_NEAR(hostValue(tone), 0.5 - 0.024, 1e-9);
    EXPECT_NEAR(hostValue(output), 0.5 + 0.024, 1e-9);
}

}  // namespace
}  // namespace saturate::test
