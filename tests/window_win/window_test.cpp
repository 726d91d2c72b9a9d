// The editor's child window under a real window system: what hosts see of it, its timer, its
// painting, sizing, pointer capture, input forwarding and its two ways of going away.
#include "platform/files.h"
#include "vst3/vst/platform.h"
#include "window_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace windowtest {
namespace {

// This size, like the 800 x 548 the resize test asks for, fits into the default 1000 x 700 host,
// so the parent does not clip what is captured from the screen.
constexpr int viewWidth = 648;
constexpr int viewHeight = 444;

// Opens one editor window in a fresh host for each test and looks up its native handle, so tests
// can act on the window both through EditorWindow and as the system or a host would.
class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        ASSERT_NE(host.get(), nullptr);
        window = openEditorWindow({host.handle(), viewWidth, viewHeight, 30}, client, nullptr);
        ASSERT_NE(window, nullptr);
        child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
        ASSERT_NE(child, nullptr);
    }

    // Sending, unlike posting, returns after the window has handled the message, so a test can
    // check the client's records on the next line without pumping.
    void send(UINT message, WPARAM wParam, LPARAM lParam) { SendMessageW(child, message, wParam, lParam); }

    // The order matters at the end of a test: members go in reverse, so the window closes before
    // its client, host and drawing library do.
    motion::ui::DrawingLibrary library;
    HostWindow host;
    RecordingClient client;
    std::unique_ptr<EditorWindow> window;
    HWND child = nullptr;
};

// The array starts zeroed, so a failed call gives an empty string. A longer title is cut to 63
// characters and the terminator.
std::array<wchar_t, 64> textOf(HWND w) {
    std::array<wchar_t, 64> text{};
    GetWindowTextW(w, text.data(), static_cast<int>(text.size()));
    return text;
}

TEST_F(EditorWindowTest, ChildOfHostWithTheNamesHostsLookFor) {
    EXPECT_EQ(GetParent(child), host.get());
    EXPECT_STREQ(textOf(child).data(), L"VESKaudio VANTORIX");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    // All four styles are required; masking with them lets the window carry others as well.
    constexpr DWORD wanted = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_NE(GetClassLongPtrW(child, GCL_STYLE) & CS_DBLCLKS, 0u) << "double clicks must arrive";
    RECT area{};
    GetClientRect(child, &area);
    EXPECT_EQ(area.right, viewWidth);
    EXPECT_EQ(area.bottom, viewHeight);
    EXPECT_TRUE(window->visible());
}

TEST(EditorWindowOpen, RefusesMissingOrDestroyedParent) {
    RecordingClient client;
    EXPECT_EQ(openEditorWindow({0, viewWidth, viewHeight, 30}, client, nullptr), nullptr);
    // The handle outlives its host, which is destroyed at the end of the block, so the second
    // attempt names a window that no longer exists.
    HWND gone = nullptr;
    {
        HostWindow host;
        gone = host.get();
    }
    EXPECT_EQ(openEditorWindow({reinterpret_cast<std::uintptr_t>(gone), viewWidth, viewHeight, 30}, client,
                               nullptr),
              nullptr);
    // A window that was never opened has no end to report.
    EXPECT_EQ(client.destructions, 0);
}

TEST_F(EditorWindowTest, TimerTicksTheClient) {
    EXPECT_TRUE(pumpUntil([&] { return client.ticks >= 3; }));
}

TEST_F(EditorWindowTest, HiddenWindowDoesNotTick) {
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(window->visible());
    // Ticks that came before the window was hidden must not count. The wait then runs on the
    // host's own timer, which goes on while the child is hidden.
    client.ticks = 0;
    host.waitTicks(5, 30);  // five periods of the window's own timer
    EXPECT_EQ(client.ticks, 0);
}

TEST_F(EditorWindowTest, PaintedPixelsReachTheWindow) {
    ASSERT_TRUE(pumpUntil([&] { return client.paints > 0; }));
    EXPECT_NE(client.lastPaintTick, 0u);
    const motion::ui::Bitmap shown = capture(child, true);
    ASSERT_EQ(shown.width(), viewWidth);
    // The client's default fill 0xFF2080C0 without its top byte, which capture clears. Two
    // opposite corners show that the copy covers the whole area.
    EXPECT_EQ(shown.pixel(0, 0), 0x2080C0u);
    EXPECT_EQ(shown.pixel(viewWidth - 1, viewHeight - 1), 0x2080C0u);
}

TEST_F(EditorWindowTest, PrintClientPaintsIntoTheGivenContext) {
    // The new colour is set just before the request, and nothing is pumped in between, so finding
    // it proves that the client painted for this very call and no earlier frame was reused.
    client.fill = 0xFF40C020;
    const motion::ui::Bitmap printed = capture(child, false);
    ASSERT_EQ(printed.height(), viewHeight);
    EXPECT_EQ(printed.pixel(viewWidth / 2, viewHeight / 2), 0x40C020u);
}

TEST_F(EditorWindowTest, InvalidateRepaintsOnce) {
    // The paint that follows opening is waited for first, otherwise it could be taken for the one
    // asked for below.
    ASSERT_TRUE(pumpUntil([&] { return client.paints > 0; }));
    const int before = client.paints;
    window->invalidate();
    window->invalidate();
    ASSERT_TRUE(pumpUntil([&] { return client.paints > before; }));
    // Leaves time for a second paint to turn up, since the wait above ends at the first. Both
    // requests must have merged into one.
    host.waitTicks(3, 30);
    EXPECT_EQ(client.paints, before + 1);
}

TEST_F(EditorWindowTest, ResizeGrowsTheWholePicture) {
    ASSERT_TRUE(window->resize(800, 548));
    RECT area{};
    GetClientRect(child, &area);
    EXPECT_EQ(area.right, 800);
    EXPECT_EQ(area.bottom, 548);
    client.fill = 0xFFC02040;
    // Read after the resize, so the wait needs a paint that uses the new colour.
    const int before = client.paints;
    ASSERT_TRUE(pumpUntil([&] { return client.paints > before; }));
    const motion::ui::Bitmap shown = capture(child, true);
    ASSERT_EQ(shown.width(), 800);
    EXPECT_EQ(shown.pixel(0, 0), 0xC02040u) << "the old area is repainted too";
    // The last pixel of 800 x 548, inside the area that was added.
    EXPECT_EQ(shown.pixel(799, 547), 0xC02040u);
}

TEST_F(EditorWindowTest, ClickTakesFocusAndButtonUpEndsDragWithoutLoss) {
    // MAKELPARAM packs client coordinates, x in the low word and y in the high one, as mouse
    // messages carry them.
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_TRUE(window->focused());
    EXPECT_EQ(client.focusReports, std::vector<bool>{true});
    EXPECT_EQ(GetCapture(), child) << "a drag keeps its moves outside the window";
    send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 5));
    send(WM_LBUTTONUP, 0, MAKELPARAM(30, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    // Giving up the capture on button-up also sends WM_CAPTURECHANGED to the window, and that must
    // not be taken for an interrupted drag.
    EXPECT_EQ(client.lostCaptures, 0);
    // Press, move and release. The assertion stops the test here if one is absent, before the
    // indexing below.
    ASSERT_EQ(client.pointers.size(), 3u);
    EXPECT_EQ(client.pointers[0].kind, PointerEvent::Kind::press);
    EXPECT_EQ(client.pointers[0].button, 1);
    EXPECT_EQ(client.pointers[1].x, 30);
    EXPECT_EQ(client.pointers[2].kind, PointerEvent::Kind::release);
    // The event carries screen coordinates too; they must agree with the system's own conversion
    // of the client point.
    POINT screen{30, 5};
    ClientToScreen(child, &screen);
    EXPECT_EQ(client.pointers[2].screenX, screen.x);
    EXPECT_EQ(client.pointers[2].screenY, screen.y);
}

TEST_F(EditorWindowTest, DoubleClickArrivesAsPress) {
    // With CS_DBLCLKS the system sends this in place of the second WM_LBUTTONDOWN, so a window
    // that ignored it would lose every second quick click.
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    send(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    ASSERT_EQ(client.pointers.size(), 2u);
    EXPECT_EQ(client.pointers[0].kind, PointerEvent::Kind::press);
}

struct LossCase {
    const char* name;
    void (*interrupt)(HWND child, HWND host);
};
// In the first case the window itself is told to stop, in the second the capture moves to the
// host, and in the third nobody holds it afterwards.
const LossCase lossCases[] = {
    {"cancel mode", [](HWND child, HWND) { SendMessageW(child, WM_CANCELMODE, 0, 0); }},
    {"another window takes the pointer", [](HWND, HWND host) { SetCapture(host); }},
    {"capture released elsewhere", [](HWND, HWND) { ReleaseCapture(); }},
};

TEST_F(EditorWindowTest, DragInterruptedWithoutButtonUpReportsLostCaptureOnce) {
    for (const LossCase& c : lossCases) {
        // Each round counts from zero, so a report too many in one case cannot hide a missing one
        // in the next.
        client.lostCaptures = 0;
        send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
        c.interrupt(child, host.get());
        EXPECT_EQ(client.lostCaptures, 1) << c.name;
        // After the second case the host still holds the pointer, so it is let go before the next
        // drag begins.
        ReleaseCapture();
    }
}

TEST_F(EditorWindowTest, ForwardsKeysAndTypedCharacters) {
    send(WM_KEYDOWN, VK_LEFT, 0x014B0001);
    send(WM_CHAR, L'5', 0x00060001);
    // The two halves make one event: 0xD83D gives 0x3D and 0xDE00 gives 0x200, and 0x10000 + 0x3D
    // * 0x400 + 0x200 is 0x1F600.
    send(WM_CHAR, 0xD83D, 1);  // U+1F600 as two UTF-16 units
    send(WM_CHAR, 0xDE00, 1);
    send(WM_CHAR, L'\r', 0x001C0001);  // Enter already came as a key
    send(WM_CHAR, L' ', 0x00390001);   // Space is the host's
    // Six messages, three events: the arrow key, the digit and the joined pair. The first half of
    // the pair reports nothing alone, and Enter and Space are dropped as characters.
    ASSERT_EQ(client.keys.size(), 3u);
    EXPECT_EQ(client.keys[0].key, Key::left);
    EXPECT_TRUE(client.keys[0].down);
    EXPECT_EQ(client.keys[1].character, U'5');
    EXPECT_EQ(client.keys[2].character, U'\U0001F600');
}

TEST_F(EditorWindowTest, DialogCodeLeavesSpaceToTheHost) {
    // WM_GETDLGCODE carries the key in question in wParam. Answering 0 claims nothing, whereas for
    // the arrow key the window asks for arrows and Tab.
    EXPECT_EQ(SendMessageW(child, WM_GETDLGCODE, VK_SPACE, 0), 0);
    EXPECT_EQ(SendMessageW(child, WM_GETDLGCODE, VK_LEFT, 0) & (DLGC_WANTARROWS | DLGC_WANTTAB),
              DLGC_WANTARROWS | DLGC_WANTTAB);
}

TEST_F(EditorWindowTest, WheelReportsClientPositionAndNotches) {
    // Unlike button and move messages, WM_MOUSEWHEEL gives its position in screen coordinates, so
    // the window has to convert it back to 100, 50.
    POINT screen{100, 50};
    ClientToScreen(child, &screen);
    // One notch is 120, so -240 makes -2 steps. The cast to WORD keeps the bits of the negative
    // number, which the receiver reads as signed.
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), MAKELPARAM(screen.x, screen.y));
    ASSERT_EQ(client.wheels.size(), 1u);
    EXPECT_EQ(client.wheels[0].x, 100);
    EXPECT_EQ(client.wheels[0].y, 50);
    EXPECT_FLOAT_EQ(client.wheels[0].steps, -2.0f);
}

// The window asks to hear of the pointer leaving on the first move inside it.
TEST_F(EditorWindowTest, PointerLeavingAfterAMoveIsReported) {
    POINT inside{200, 100};
    ClientToScreen(child, &inside);
    // Moves the real cursor instead of sending a message, because the system reports leaving by
    // where the cursor actually is.
    SetCursorPos(inside.x, inside.y);
    ASSERT_TRUE(pumpUntil([&] { return !client.pointers.empty(); }));
    EXPECT_EQ(client.pointers.back().x, 200);
    EXPECT_EQ(client.leaves, 0);
    // The stage covers 1100 x 800 from the screen's origin, so this point lies outside it both
    // ways.
    SetCursorPos(1250, 1000);  // off the stage
    EXPECT_TRUE(pumpUntil([&] { return client.leaves == 1; }));
}

TEST_F(EditorWindowTest, FocusChangesAreReported) {
    // Focus messages are sent straight to windows of the same thread, so both reports are in
    // before the check and no pumping is needed.
    SetFocus(child);
    SetFocus(host.get());
    EXPECT_EQ(client.focusReports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->focused());
}

TEST_F(EditorWindowTest, DestroyingTheParentReportsDestroyed) {
    // Destroying a parent destroys its children, so the child goes without its owner having asked.
    // The EditorWindow object stays and must answer calls with false until the owner drops it.
    host.destroy();
    EXPECT_EQ(client.destructions, 1);
    EXPECT_FALSE(window->visible());
    EXPECT_FALSE(window->resize(800, 548));
    window.reset();  // closing what is already gone is harmless
    EXPECT_EQ(client.destructions, 1);
}

TEST_F(EditorWindowTest, OwnerMayCloseTheWindowWhenToldItIsGone) {
    // The owner deletes the window object from inside its own report, so nothing after that call
    // may touch the object's members.
    client.whenDestroyed = [this] { window.reset(); };
    host.destroy();
    EXPECT_EQ(client.destructions, 1);
    EXPECT_EQ(window, nullptr);
}

TEST_F(EditorWindowTest, ClosingByTheOwnerReportsNothing) {
    // Gives the window the focus it then loses by closing; a report of that loss would make the
    // list true, false.
    SetFocus(child);
    window.reset();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(client.destructions, 0);
    EXPECT_EQ(client.focusReports, std::vector<bool>{true}) << "no reports while the owner closes it";
}

// A client that changes one small square per paint after its first whole frame: the window keeps
// its frame, copies only what changed, and the screen shows the client's frame exactly.
class PatchClient final : public WindowClient {
public:
    // Left empty because this client draws in `update`, straight into the frame.
    void paint(motion::ui::Graphics&, std::uint64_t) override {}
    void update(motion::ui::Bitmap& frame, bool held, std::uint64_t,
                std::vector<motion::ui::PixelRect>& changed) override {
        // Without a held frame there is no earlier picture to build on, so everything is filled
        // and the whole area is reported as changed.
        if (!held) {
            std::fill(frame.pixels(), frame.pixels() + frame.width() * frame.height(), 0xFF203040u);
            changed.push_back({0, 0, frame.width(), frame.height()});
            wholes += 1;
        } else {
            // The squares step 40 to the right and 7 down and are 24 wide, so they do not overlap:
            // the first is at 30, 50, the second at 70, 57. The fifth, at 190, 78, is still well
            // inside the view.
            const motion::ui::PixelRect square{30 + 40 * patches, 50 + 7 * patches, 24, 24};
            // Each square has its own colour, so one copied late or to the wrong place shows. The
            // fifth is 0x50A0F0, the last multiple whose bytes do not carry into each other.
            for (int y = square.y; y < square.y + square.height; ++y)
                for (int x = square.x; x < square.x + square.width; ++x)
                    frame.pixels()[y * frame.width() + x] =
                        0xFF000000u | static_cast<std::uint32_t>(0x102030 * (patches + 1));
            changed.push_back(square);
            patches += 1;
        }
        // Borrowed from the window, so it may be read just as long as the window is open and keeps
        // this frame.
        last = &frame;
    }
    void tick() override {}
    void focusChanged(bool) override {}
    void pointerLeft() override {}
    void captureLost() override {}
    void destroyed() override {}

    int wholes = 0, patches = 0;
    const motion::ui::Bitmap* last = nullptr;
};

TEST(EditorWindowRepaint, OnlyChangedRectanglesAreCopiedAndTheScreenShowsTheFrame) {
    motion::ui::DrawingLibrary library;
    HostWindow host;
    PatchClient client;
    auto window = openEditorWindow({host.handle(), viewWidth, viewHeight, 30}, client, nullptr);
    ASSERT_NE(window, nullptr);
    const HWND child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
    ASSERT_TRUE(pumpUntil([&] { return client.wholes > 0; }));
    for (int i = 0; i < 5; ++i) {
        // Waiting for each patch keeps the requests from merging, so five separate squares are
        // drawn.
        const int before = client.patches;
        window->invalidate();
        ASSERT_TRUE(pumpUntil([&] { return client.patches > before; }));
    }
    EXPECT_EQ(client.wholes, 1) << "the kept frame is painted over, never again whole";
    ASSERT_NE(client.last, nullptr);
    const motion::ui::Bitmap shown = capture(child, true);
    ASSERT_EQ(shown.width(), client.last->width());
    ASSERT_EQ(shown.height(), client.last->height());
    int differing = 0;
    // Compares every pixel, not just the squares, so a stray copy outside them is found too. The
    // mask drops the top byte, which capture has already cleared.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != (client.last->pixel(x, y) & 0xFFFFFFu)) ++differing;
    EXPECT_EQ(differing, 0);
}

// Nothing thrown by the client may unwind through the system's message dispatch.
class ThrowingClient final : public WindowClient {
public:
    // Throws a plain int, which a handler for std::exception alone would let through.
    void paint(motion::ui::Graphics&, std::uint64_t) override { throw 1; }
    void tick() override { throw 2; }
    void focusChanged(bool) override {}
    void pointerLeft() override {}
    void captureLost() override {}
    void destroyed() override {}
    void pointer(const PointerEvent&) override { throw 3; }
};

TEST(EditorWindowFaults, ClientExceptionsStayInsideTheWindow) {
    motion::ui::DrawingLibrary library;
    HostWindow host;
    ThrowingClient client;
    auto window = openEditorWindow({host.handle(), viewWidth, viewHeight, 30}, client, nullptr);
    ASSERT_NE(window, nullptr);
    const HWND child = FindWindowExW(host.get(), nullptr, L"VESKaudioVantorix_01", nullptr);
    // Drives the throw in `pointer` directly; the wait that follows gives the timer and the paint
    // their turn to throw.
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    host.waitTicks(3, 30);
    EXPECT_TRUE(IsWindow(child));
}

// A class of the same name left by an unloaded copy of the module would carry a dead procedure.
TEST(EditorWindowClass, ReplacesClassWithAnotherProcedure) {
    motion::ui::DrawingLibrary library;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Clears away the class if an earlier test left it registered. The result is not checked,
    // since there may be none; the assertion on registering below notices if one is still there.
    UnregisterClassW(L"VESKaudioVantorix_01", module);
    WNDCLASSEXW stale{};
    stale.cbSize = sizeof stale;
    // Windows made from this class would get default handling alone and reach no client, so the
    // ticks and paints waited for at the end show that the class was replaced.
    stale.lpfnWndProc = DefWindowProcW;
    stale.hInstance = module;
    stale.lpszClassName = L"VESKaudioVantorix_01";
    ASSERT_NE(RegisterClassExW(&stale), 0);
    HostWindow host;
    RecordingClient client;
    auto window = openEditorWindow({host.handle(), viewWidth, viewHeight, 30}, client, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return client.ticks > 0 && client.paints > 0; }));
}

TEST(EditorWindowClock, TickCountIsNeverZeroAndNeverGoesBack) {
    const std::uint64_t first = tickCountMs();
    EXPECT_NE(first, 0u);
    // Equality is allowed, since both calls may fall into the same millisecond.
    EXPECT_GE(tickCountMs(), first);
    // "HWND" is the name VST3 uses for a Windows parent window.
    EXPECT_STREQ(saturate::vst::editorPlatformType, "HWND");
    EXPECT_FALSE(needsEventLoop());
}

}  // namespace
}  // namespace windowtest
