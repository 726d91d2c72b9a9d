// The editor's Win32 window showing a scripted session (see repaint_session.h): the test opens the
// real window in a host window of its own, with a client whose every update repaints only what
// changed, as the editor does. After every step the test has the window paint, reads back what the
// screen shows of it and compares it with the state painted whole from scratch at the same tick.
// The resize goes through the window. The sizes are those the stage has room for.
// The editor's headers before the system's, whose macros would otherwise rewrite them.
#include "tests/editor/session_client.h"
#include "window_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace windowtest {
namespace {

using motion::ui::Bitmap;
using saturate::test::RepaintSession;
using saturate::test::SessionClient;

class Win32WindowSession : public ::testing::TestWithParam<int>, public saturate::test::SessionScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        ASSERT_NE(host.get(), nullptr);
        session.emplace(GetParam());
        client.emplace(*session);
        const saturate::EditorState& state = session->state();
        window = openEditorWindow({host.handle(), state.width, state.height, 30}, *client, nullptr);
        ASSERT_NE(window, nullptr);
        child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
        ASSERT_NE(child, nullptr);
    }

    void resized(int width, int height) override { EXPECT_TRUE(window->resize(width, height)); }

    // Asks for a paint and pumps until the client has painted; the paint's copy to the screen
    // follows in the same message.
    void show(const std::string& what) override {
        const int before = client->updates;
        window->invalidate();
        ASSERT_TRUE(pumpUntil([&] { return client->updates > before; })) << what << ": no paint";
        RECT area{};
        GetClientRect(child, &area);
        const saturate::EditorState& state = session->state();
        ASSERT_EQ(area.right, state.width) << what;
        ASSERT_EQ(area.bottom, state.height) << what;
        const Bitmap shown = capture(child, true);
        EXPECT_GT(saturate::test::sampledColours(shown), 20) << what << ": a drawn frame, not a flat fill";
        const std::string differing = saturate::test::differences(session->wholeRepaint(), shown, 0xFFFFFFu);
        EXPECT_TRUE(differing.empty()) << what << ": " << differing;
        ++steps;
    }

    motion::ui::DrawingLibrary library;
    HostWindow host;
    std::optional<RepaintSession> session;
    std::optional<SessionClient> client;
    std::unique_ptr<EditorWindow> window;
    HWND child = nullptr;
    int steps = 0;
};

TEST_P(Win32WindowSession, EveryStepOnScreenEqualsAWholeRepaint) {
    session->run(*this, RepaintSession::resizedWidth(GetParam()));
    EXPECT_GT(steps, 20);

    // Nothing changed: a paint sends nothing new, and the screen still shows the frame.
    show("idle");
    EXPECT_EQ(client->lastChanged, 0u);
}

// An odd size, and the one that grows to the largest the host window (1000 x 700) has room for.
INSTANTIATE_TEST_SUITE_P(Sizes, Win32WindowSession, ::testing::Values(725, 900));

}  // namespace
}  // namespace windowtest
