// The content scale of a view attached to a Win32 window of the test, as a Windows host hands it:
// the window opens at the scaled size, a change while attached is asked of the host once and
// arrives through onSize, and mouse messages land on the same controls at any scale. Runs under Wine.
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

IPtr<IPlugViewContentScaleSupport> scaleOf(IPlugView& view) {
    void* out = nullptr;
    if (view.queryInterface(IPlugViewContentScaleSupport::iid.data(), &out) != kResultOk) return {};
    return IPtr<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(out));
}

class Win32ScaleTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VantorixScaleTestHost";
        RegisterClassW(&wc);
        // Never shown, as in the input test: posted messages reach a hidden window all the same.
        host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 2000, 1400,
                               nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        frame = PlugFrame::create({.offerRunLoop = false, .grantResize = true});
        scale = scaleOf(*view);
        ASSERT_TRUE(scale);
    }
    void TearDown() override {
        if (view) view->removed();
        if (controller) controller->setComponentHandler(nullptr);
        if (host) DestroyWindow(host);
        ViewTest::TearDown();
    }

    HWND attach() {
        view->setFrame(frame.get());
        if (view->attached(host, "HWND") != kResultOk) return nullptr;
        return GetWindow(host, GW_CHILD);
    }
    static std::pair<int, int> clientSize(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return {r.right - r.left, r.bottom - r.top};
    }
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

    IPtr<PlugFrame> frame;
    IPtr<IPlugViewContentScaleSupport> scale;
    HWND host = nullptr;
};

TEST_F(Win32ScaleTest, WindowOpensAtTheScaledSizeAndAChangeIsAskedOfTheHostOnce) {
    ASSERT_EQ(scale->setContentScaleFactor(1.5f), kResultOk);
    const HWND editor = attach();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(clientSize(editor), std::make_pair(972, 666));
    EXPECT_TRUE(frame->resizeRequests().empty());

    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    ASSERT_EQ(frame->resizeRequests().size(), 1u);
    EXPECT_EQ(frame->resizeRequests().back().right, 1296);
    EXPECT_EQ(frame->resizeRequests().back().bottom, 888);
    EXPECT_EQ(clientSize(editor), std::make_pair(1296, 888));
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(scale->setContentScaleFactor(0.5f), kResultFalse);
    EXPECT_EQ(frame->resizeRequests().size(), 1u);

    ViewRect largest{0, 0, 9999, 9999};
    ASSERT_EQ(view->checkSizeConstraint(&largest), kResultOk);
    EXPECT_EQ(largest.right, 2592);
    EXPECT_EQ(largest.bottom, 1776);
}

// Drive's centre in the design, (108, 347), is (216, 694) at 2.0; 40 units up are 80 pixels.
TEST_F(Win32ScaleTest, MouseMessagesHitTheSameControlsAtTwiceTheSize) {
    const IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    controller->setComponentHandler(handler.get());
    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    const HWND editor = attach();
    ASSERT_NE(editor, nullptr);
    pump();
    auto post = [&](UINT message, WPARAM keys, int x, int y) {
        PostMessageW(editor, message, keys, MAKELPARAM(x, y));
        pump();
    };
    post(WM_LBUTTONDOWN, MK_LBUTTON, 216, 694);
    post(WM_MOUSEMOVE, MK_LBUTTON, 216, 654);
    post(WM_MOUSEMOVE, MK_LBUTTON, 216, 614);
    post(WM_LBUTTONUP, 0, 216, 614);
    EXPECT_NEAR(controller->getParamNormalized(paramId(drive)), 0.42, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 1);
}

}  // namespace
}  // namespace saturate::test
