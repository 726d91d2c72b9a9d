// The Space key belongs to the host's transport: exactly one press and one release reach the host
// window, whatever the key repeats or how the editor loses it.
#include "window_support.h"
// After the drawing kit's headers, which <windows.h> would spoil.
#include "platform/win32/editor_relay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace windowtest {
namespace {

// LPARAM layout of a key message: the low word is the repeat count, bits 16 to 23 the scan code,
// bit 29 Alt held, bit 30 key already down, bit 31 going up. So 0x00390001 is a first press, count
// 1, scan code 0x39.
constexpr LPARAM spaceDown = 0x00390001;
constexpr LPARAM spaceRepeat = spaceDown | (LPARAM{1} << 30);
constexpr LPARAM spaceUp = static_cast<LPARAM>(0xC0390001u);
constexpr LPARAM altSpaceDown = spaceDown | (LPARAM{1} << 29);
// Has the release bits and a count of 1 but no scan code, which lets the tests tell a release made
// up for the host from the real spaceUp.
constexpr LPARAM owedRelease = static_cast<LPARAM>(0xC0000001u);

struct Stroke {
    UINT message;
    LPARAM flags;
};

// `posted` is the complete list the host must receive, in order; empty means the strokes must not
// reach it.
struct RelayCase {
    const char* name;
    std::vector<int> heldKeys;
    std::vector<Stroke> strokes;
    std::vector<Posted> posted;
};

// The cases share one window and run in order, so a press left owed by one would show up in the
// next. Each therefore ends with a key-up.
const RelayCase relayCases[] = {
    {"press, auto-repeats and release give one press and one release",
     {},
     {{WM_KEYDOWN, spaceDown}, {WM_KEYDOWN, spaceRepeat}, {WM_KEYDOWN, spaceRepeat}, {WM_KEYUP, spaceUp}},
     {{WM_KEYDOWN, VK_SPACE, spaceDown}, {WM_KEYUP, VK_SPACE, spaceUp}}},
    {"Shift+Space is not the transport's", {VK_SHIFT}, {{WM_KEYDOWN, spaceDown}, {WM_KEYUP, spaceUp}}, {}},
    {"Control+Space is not the transport's",
     {VK_CONTROL},
     {{WM_KEYDOWN, spaceDown}, {WM_KEYUP, spaceUp}},
     {}},
    {"Windows+Space is not the transport's", {VK_RWIN}, {{WM_KEYDOWN, spaceDown}, {WM_KEYUP, spaceUp}}, {}},
    {"Alt in the key's flags", {}, {{WM_KEYDOWN, altSpaceDown}, {WM_KEYUP, spaceUp}}, {}},
    {"a release with no relayed press", {}, {{WM_KEYUP, spaceUp}}, {}},
    {"a press that starts as a repeat", {}, {{WM_KEYDOWN, spaceRepeat}, {WM_KEYUP, spaceUp}}, {}},
};

class SpaceRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        open();
    }

    // A fresh window in the same host, with nothing relayed yet.
    void open() {
        // The old window has to go first: FindWindowExW returns the first child of this class, and
        // two of them would make `child` ambiguous.
        window.reset();
        host.keys.clear();
        window = openEditorWindow({host.handle(), 648, 444, 30}, client, nullptr);
        ASSERT_NE(window, nullptr);
        child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
        ASSERT_NE(child, nullptr);
    }

    // Members are destroyed in reverse order, so the editor window closes while its client, its
    // host and the drawing library still exist.
    motion::ui::DrawingLibrary library;
    HostWindow host;
    RecordingClient client;
    std::unique_ptr<EditorWindow> window;
    HWND child = nullptr;
};

TEST_F(SpaceRelayTest, HostGetsExactlyThePlainPressAndItsRelease) {
    for (const RelayCase& c : relayCases) {
        host.keys.clear();
        {
            // Sent messages are handled before SendMessageW returns, so each stroke sees the held
            // keys. The block then restores the keyboard before any pumping.
            const HeldKeys held(c.heldKeys);
            for (const Stroke& s : c.strokes) SendMessageW(child, s.message, VK_SPACE, s.flags);
        }
        // The host records a posted key when it is dispatched, so without this the list would be
        // compared too early.
        host.flushPosted();
        EXPECT_EQ(host.keys, c.posted) << c.name;
    }
    EXPECT_TRUE(client.keys.empty()) << "Space never reaches the editor's keys";
}

// The captureless lambdas become plain function pointers, so whatever they act on comes in as
// arguments.
struct LetGoCase {
    const char* name;
    void (*letGo)(std::unique_ptr<EditorWindow>& window, HWND host);
};
const LetGoCase letGoCases[] = {
    {"focus loss", [](std::unique_ptr<EditorWindow>&, HWND host) { SetFocus(host); }},
    {"the owner's request",
     [](std::unique_ptr<EditorWindow>& window, HWND) { window->releaseRelayedKeys(); }},
    {"closing", [](std::unique_ptr<EditorWindow>& window, HWND) { window.reset(); }},
};

TEST_F(SpaceRelayTest, LettingGoOfTheKeyboardReleasesTheOwedSpaceOnce) {
    for (const LetGoCase& c : letGoCases) {
        // The closing case leaves `window` null, and the others have already let go, so each round
        // starts afresh.
        open();
        SetFocus(child);
        // The relayed press is what makes a release owed to the host.
        SendMessageW(child, WM_KEYDOWN, VK_SPACE, spaceDown);
        c.letGo(window, host.get());
        // Skipped after closing, when no child is left to send to.
        if (window) SendMessageW(child, WM_KEYUP, VK_SPACE, spaceUp);  // the real release, too late
        host.flushPosted();
        // One release, the made-up one; the late spaceUp must add nothing.
        const std::vector<Posted> expected{{WM_KEYDOWN, VK_SPACE, spaceDown},
                                           {WM_KEYUP, VK_SPACE, owedRelease}};
        EXPECT_EQ(host.keys, expected) << c.name;
    }
}

struct PathCase {
    const wchar_t* path;
    bool flHost;
};
// The last path component must match whole, in either letter case: fl64.EXE counts, while
// NotFL64.exe, FL64.exe.bak and a folder called FL64.exe do not.
const PathCase pathCases[] = {
    {L"C:\\Program Files\\Image-Line\\FL Studio\\FL64.exe", true},
    {L"C:\\x\\fl64.EXE", true},
    {L"FL.exe", true},
    {L"D:\\hosts\\fl.exe", true},
    {L"C:\\x\\FL64.exe.bak", false},
    {L"C:\\x\\NotFL64.exe", false},
    {L"C:\\FL64.exe\\host.exe", false},
    {L"", false},
};

TEST(TransportTarget, RecognisesTheFlHostByFileNameOnly) {
    for (const PathCase& c : pathCases)
        EXPECT_EQ(saturate::platform::isFlHostPath(c.path), c.flHost) << static_cast<const void*>(c.path);
}

// Builds the chain stage, middle, inner. The flag picks the target: false gives the direct parent,
// true the top-level window above it.
TEST(TransportTarget, ParentElsewhereTopLevelUnderFlHost) {
    HostWindow middle;
    ASSERT_NE(middle.get(), nullptr);
    HostWindow inner(700, 500, middle.get());
    EXPECT_EQ(saturate::platform::transportTarget(inner.get(), false), middle.get());
    EXPECT_EQ(saturate::platform::transportTarget(inner.get(), true), stage());
    EXPECT_EQ(saturate::platform::transportTarget(stage(), false), nullptr) << "a top-level has no host";
    EXPECT_EQ(saturate::platform::transportTarget(stage(), true), nullptr);
}

TEST(TransportTarget, ThisProgramIsNotTheFlHost) { EXPECT_FALSE(saturate::platform::inFlHost()); }

}  // namespace
}  // namespace windowtest
