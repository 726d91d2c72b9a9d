// The view attached to a real X window made by the test, as a Linux host embeds it: the test's
// frame offers a run loop that the test pumps by hand. Repaints are seen from outside: the test
// also selects Expose on the editor's window, and every repaint request of the editor arrives as
// one Expose there too.
// Skipped without an X server ($DISPLAY; CI starts Xvfb).
// The test framework before Xlib, whose macros (None, Bool, Status) would otherwise rewrite it.
#include "tests/view/view_fixture.h"

#include "params/parameters.h"
#include "params/title_block.h"
#include "presets/user_preset_file.h"
#include "tests/editor/editor_support.h"
#include "tests/host/component_handler.h"
#include "tests/host/memory_stream.h"
#include "tests/view/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace saturate::test {
namespace {

using namespace vst;

constexpr const char* windowType = "X11EmbedWindowID";

class X11ViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
        display = openTestDisplay();
        ASSERT_NE(display, nullptr) << "cannot open $DISPLAY";
        parent = createTestParent(display, KeyPressMask | KeyReleaseMask);
        frame = PlugFrame::create();
        view->setFrame(frame.get());
    }
    void TearDown() override {
        if (view) view->removed();
        ViewTest::TearDown();
        frame.reset();
        if (display) {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)); }

    tresult attach() { return view->attached(parentHandle(), windowType); }

    std::vector<Window> children() const { return childrenOf(display, parent); }

    // The editor's window, with Expose selected for the test too.
    Window editorWindow() {
        const std::vector<Window> list = children();
        if (list.size() != 1) return 0;
        XSelectInput(display, list[0], ExposureMask | StructureNotifyMask);
        XSync(display, False);
        return list[0];
    }

    // Exposes of the window that reached the test so far, taken off its queue.
    int takeExposes(Window window) {
        XSync(display, False);
        int exposes = 0;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == Expose && e.xexpose.window == window && e.xexpose.count == 0) ++exposes;
        }
        return exposes;
    }

    // Waits for the next Expose of the window; false if none comes at all.
    bool awaitExpose(Window window) {
        for (;;) {
            while (XPending(display)) {
                XEvent e;
                XNextEvent(display, &e);
                if (e.type == Expose && e.xexpose.window == window && e.xexpose.count == 0) return true;
            }
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            if (poll(&fd, 1, 10000) <= 0) return false;
        }
    }

    // Waits until the editor has painted after an Expose: the test's copy of the Expose was sent
    // with the editor's, and each tick asks the server about the window, so a picture put by one
    // tick's drain is in before the next tick returns. The editor's copy of the Expose may reach
    // it a little later than the test's on a busy machine, hence a few rounds. Answers how many
    // repaints were asked for up to then, 0 for none.
    int painted(Window window) {
        if (!awaitExpose(window)) return 0;
        for (int round = 0; round < 3; ++round) {
            frame->pump();
            frame->tick();
        }
        return 1 + takeExposes(window);
    }

    // Has the editor paint once (a focus change asks for a repaint) and waits until it has.
    bool paintOnce(Window window) {
        view->onFocus(1);
        return painted(window) > 0;
    }

    // Attaches, finds the editor's window and waits for its first whole picture; 0 on failure.
    Window attachPainted() {
        if (attach() != kResultOk) return 0;
        XSync(display, False);
        const Window window = editorWindow();
        return window && paintOnce(window) ? window : 0;
    }

    XWindowAttributes attributesOf(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return a;
    }

    // The distinct colours of the window's picture, and whether any pixel is the parent's white.
    std::set<unsigned long> coloursOf(Window window, int width, int height) {
        std::set<unsigned long> colours;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return colours;
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 3) colours.insert(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return colours;
    }

    Display* display = nullptr;
    Window parent = 0;
    IPtr<PlugFrame> frame;
};

TEST_F(X11ViewTest, AttachedMakesOneMappedXEmbedChildAndRegistersWithTheRunLoop) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    const XWindowAttributes a = attributesOf(window);
    EXPECT_EQ(a.width, 648);
    EXPECT_EQ(a.height, 444);
    EXPECT_EQ(a.map_state, IsViewable);

    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, info, 0, 2, False, AnyPropertyType, &type, &format, &count,
                                 &after, &data),
              Success);
    ASSERT_EQ(count, 2u);
    ASSERT_EQ(format, 32);
    const long* words = reinterpret_cast<const long*>(data);
    EXPECT_EQ(words[0], 0);  // version
    EXPECT_EQ(words[1], 1);  // mapped
    XFree(data);

    ASSERT_EQ(frame->watches().size(), 1u);
    ASSERT_EQ(frame->timers().size(), 1u);
    EXPECT_EQ(frame->timers()[0].period, 30u);
}

TEST_F(X11ViewTest, SecondAttachIsRefusedAndKeepsTheFirstWindow) {
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_EQ(attach(), kResultFalse);
    XSync(display, False);
    EXPECT_EQ(children().size(), 1u);
    EXPECT_EQ(frame->timers().size(), 1u);
}

TEST_F(X11ViewTest, RemovedDestroysTheWindowAndUnregistersAndAttachWorksAgain) {
    ASSERT_NE(attachPainted(), 0u);
    EXPECT_EQ(view->removed(), kResultOk);
    XSync(display, False);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(frame->watches().empty());
    EXPECT_TRUE(frame->timers().empty());
    EXPECT_EQ(view->removed(), kResultOk) << "a second removed is harmless";

    ASSERT_NE(attachPainted(), 0u);
    EXPECT_EQ(children().size(), 1u);
    EXPECT_EQ(frame->timers().size(), 1u);
}

TEST_F(X11ViewTest, RefusalsLeaveTheViewAttachable) {
    const IPtr<PlugFrame> loopless = PlugFrame::create({.offerRunLoop = false});
    view->setFrame(loopless.get());
    EXPECT_EQ(attach(), kResultFalse) << "frame without run loop";
    view->setFrame(nullptr);
    EXPECT_EQ(attach(), kResultFalse) << "no frame";
    view->setFrame(frame.get());
    // A window id that does not exist is an X error, which must not reach the host's error handler.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFFF0}), windowType), kResultFalse);
    // Nor a handle that only its low 32 bits make a real window.
    const std::uint64_t widened = std::uint64_t{1} << 32 | parent;
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(widened)), windowType),
              kResultFalse);
    XSync(display, False);
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(frame->watches().empty());
    EXPECT_TRUE(frame->timers().empty());
    ASSERT_EQ(attach(), kResultOk);
    XSync(display, False);
    EXPECT_EQ(children().size(), 1u);
}

TEST_F(X11ViewTest, PaintsTheWholeWindow) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    const std::set<unsigned long> colours = coloursOf(window, 648, 444);
    EXPECT_GT(colours.size(), 20u) << "a drawn frame, not a flat fill";
    EXPECT_EQ(colours.count(0xFFFFFF), 0u) << "the parent's white shows through";
}

// Each tick asks the server about the window before it decides, so the requests of one tick have
// reached the server before the next tick answers.
TEST_F(X11ViewTest, IdleEditorStopsRepainting) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    for (int i = 0; i < 6; ++i) frame->tick();
    EXPECT_EQ(takeExposes(window), 0);
}

TEST_F(X11ViewTest, HostParameterChangeRepaintsOnceOnTheNextTick) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, &info), kResultOk);
    const double before = controller->getParamNormalized(info.id);
    ASSERT_EQ(controller->setParamNormalized(info.id, before < 0.5 ? 0.9 : 0.1), kResultOk);
    frame->tick();
    EXPECT_EQ(painted(window), 1) << "the tick after the change asks for one repaint";
    for (int i = 0; i < 3; ++i) frame->tick();
    EXPECT_EQ(takeExposes(window), 0) << "painted once, then idle again";
}

// A press in the bottom-right grip and a move asks the host for the size along the window's
// diagonal; the window itself waits for the host's onSize. A press elsewhere asks for nothing.
TEST_F(X11ViewTest, ResizeGripAsksTheHostForTheDraggedSize) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    auto send = [&](int type, int x, int y, int xRoot, int yRoot) {
        XEvent e{};
        e.type = type;
        if (type == MotionNotify) {
            e.xmotion = XMotionEvent{MotionNotify,
                                     0,
                                     True,
                                     display,
                                     window,
                                     DefaultRootWindow(display),
                                     None,
                                     CurrentTime,
                                     x,
                                     y,
                                     xRoot,
                                     yRoot,
                                     Button1Mask,
                                     NotifyNormal,
                                     True};
        } else {
            e.xbutton = XButtonEvent{type, 0,           True, display, window, DefaultRootWindow(display),
                                     None, CurrentTime, x,    y,       xRoot,  yRoot,
                                     0,    Button1,     True};
        }
        XSendEvent(display, window, False, NoEventMask, &e);
        XSync(display, False);
        frame->pump();
    };
    send(ButtonPress, 100, 100, 600, 600);  // on the display, not the grip
    send(MotionNotify, 200, 200, 700, 700);
    send(ButtonRelease, 200, 200, 700, 700);
    EXPECT_TRUE(frame->resizeRequests().empty());

    send(ButtonPress, 640, 440, 1000, 1000);
    send(MotionNotify, 740, 440, 1100, 1000);  // 100 to the right: 100 / 1.4695 = 68 wider
    ASSERT_EQ(frame->resizeRequests().size(), 1u);
    const ViewRect asked = frame->resizeRequests().back();
    EXPECT_EQ(asked.right - asked.left, 648 + 68);
    EXPECT_EQ(asked.bottom - asked.top, ((648 + 68) * 444 + 324) / 648);
    EXPECT_EQ(attributesOf(window).width, 648) << "the window waits for the host's onSize";
    send(MotionNotify, 0, 0, 0, 0);  // far up and left: the smallest size
    EXPECT_EQ(frame->resizeRequests().back().right, 486);
    send(ButtonRelease, 0, 0, 0, 0);
    const std::size_t requests = frame->resizeRequests().size();
    send(MotionNotify, 740, 440, 1100, 1000);
    EXPECT_EQ(frame->resizeRequests().size(), requests) << "the release ended the resize";
}

TEST_F(X11ViewTest, OnSizeResizesTheWindowAndItsPicture) {
    const Window window = attachPainted();
    ASSERT_NE(window, 0u);
    ViewRect r{0, 0, 972, 666};
    ASSERT_EQ(view->onSize(&r), kResultOk);
    ASSERT_GT(painted(window), 0);
    XWindowAttributes a = attributesOf(window);
    EXPECT_EQ(a.width, 972);
    EXPECT_EQ(a.height, 666);
    EXPECT_EQ(coloursOf(window, 972, 666).count(0xFFFFFF), 0u) << "the grown part is painted";

    ViewRect off{0, 0, 972, 667};
    EXPECT_EQ(view->onSize(&off), kResultFalse);
    XSync(display, False);
    a = attributesOf(window);
    EXPECT_EQ(a.height, 666);
}

// The window keeps its frame and the editor repaints only what changed: after host changes to
// dials, painted one cell at a time and sent as such, the window shows what a whole first paint of
// the same values shows (the cells lit with the animation clock, painted at other moments, aside).
// Both with the server's shared memory and, with it switched off, with XPutImage.
class X11RepaintTest : public X11ViewTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) setenv("VANTORIX_X11_NO_SHM", "1", 1);
        X11ViewTest::SetUp();
    }
    void TearDown() override {
        X11ViewTest::TearDown();
        unsetenv("VANTORIX_X11_NO_SHM");
    }

    std::vector<unsigned long> picture(Window window) {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, window, 0, 0, 648, 444, AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < 444; ++y)
            for (int x = 0; x < 648; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }
};

TEST_P(X11RepaintTest, DialChangesPaintedInPlaceShowTheWholeFrame) {
    Window window = attachPainted();
    ASSERT_NE(window, 0u);
    for (const auto& [param, value] : std::vector<std::pair<Param, double>>{
             {drive, 0.8}, {output, 0.2}, {drive, 0.35}, {boost, 0.6}, {lowCutFrequency, 0.5}}) {
        ASSERT_EQ(controller->setParamNormalized(paramId(param), value), kResultOk);
        frame->tick();
        ASSERT_GT(painted(window), 0);
    }
    const std::vector<unsigned long> inPlace = picture(window);
    view->removed();
    window = attachPainted();
    ASSERT_NE(window, 0u);
    const std::vector<unsigned long> whole = picture(window);
    ASSERT_EQ(inPlace.size(), whole.size());
    ASSERT_EQ(whole.size(), 648u * 444u);
    // The selected scope cell and cut target are lit: their faces drift with the clock.
    const auto lit = [](int x, int y) {
        return (x >= 216 && x < 270 && y >= 374 && y < 402) || (x >= 430 && x < 475 && y >= 51 && y < 89);
    };
    int differing = 0;
    for (int y = 0; y < 444; ++y)
        for (int x = 0; x < 648; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 648 + static_cast<std::size_t>(x);
            if (!lit(x, y) && inPlace[i] != whole[i]) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(SharedMemory, X11RepaintTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Shared" : "Plain";
                         });

TEST_F(X11ViewTest, DestroyedParentLeavesTheViewRemovable) {
    ASSERT_NE(attachPainted(), 0u);
    XDestroyWindow(display, parent);
    XSync(display, False);
    parent = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, CopyFromParent,
                           InputOutput, CopyFromParent, 0, nullptr);
    frame->pump();
    frame->tick();  // the window is gone: nothing may fail or paint
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(frame->timers().empty());
}

// Space belongs to the host's transport: sends a key event to the editor's window as the server
// would deliver it.
class SpaceRelayTest : public X11ViewTest {
protected:
    void key(Window window, int type, unsigned state, Time time) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = display;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.time = time;
        e.xkey.state = state;
        e.xkey.keycode = XKeysymToKeycode(display, XK_space);
        e.xkey.same_screen = True;
        XSendEvent(display, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        XSync(display, False);
        frame->pump();
    }
    // The key events the parent received: +1 per press, -1 per release, in order.
    std::vector<int> parentKeys() {
        if (!frame->timers().empty()) frame->tick();  // a round trip of the editor's connection
        XSync(display, False);
        std::vector<int> keys;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if ((e.type == KeyPress || e.type == KeyRelease) && e.xkey.window == parent)
                keys.push_back(e.type == KeyPress ? 1 : -1);
        }
        return keys;
    }
};

TEST_F(SpaceRelayTest, HeldSpaceReachesTheParentAsOnePressAndOneRelease) {
    ASSERT_NE(attachPainted(), 0u);
    const Window window = children().at(0);
    key(window, KeyPress, 0, 100);
    key(window, KeyPress, 0, 130);  // auto-repeat while held
    key(window, KeyPress, 0, 160);
    key(window, KeyRelease, 0, 200);
    EXPECT_EQ(parentKeys(), (std::vector<int>{1, -1}));
}

TEST_F(SpaceRelayTest, SpaceWithAModifierIsNotRelayed) {
    ASSERT_NE(attachPainted(), 0u);
    const Window window = children().at(0);
    for (unsigned state : {ShiftMask, ControlMask, Mod1Mask, Mod4Mask}) {
        key(window, KeyPress, state, 100);
        key(window, KeyRelease, state, 200);
    }
    EXPECT_TRUE(parentKeys().empty());
}

TEST_F(SpaceRelayTest, HostTakingTheFocusWhileSpaceIsHeldReleasesIt) {
    ASSERT_NE(attachPainted(), 0u);
    key(children().at(0), KeyPress, 0, 100);
    view->onFocus(0);
    EXPECT_EQ(parentKeys(), (std::vector<int>{1, -1}));
}

TEST_F(SpaceRelayTest, RemovedWhileSpaceIsHeldReleasesIt) {
    ASSERT_NE(attachPainted(), 0u);
    key(children().at(0), KeyPress, 0, 100);
    view->removed();
    EXPECT_EQ(parentKeys(), (std::vector<int>{1, -1}));
}

// The user's own pointer and keys, as the X server's test extension makes them: they reach the
// editor's window through the server exactly as a real mouse and keyboard do.
class X11InputTest : public X11ViewTest {
protected:
    void SetUp() override {
        X11ViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            GTEST_SKIP() << "no XTEST extension";
        controller->setComponentHandler(handler.get());
        window = attachPainted();
        ASSERT_NE(window, 0u);
        XWarpPointer(display, None, window, 0, 0, 0, 0, 1, 1);
        settle();
    }
    void TearDown() override {
        if (display) XTestFakeButtonEvent(display, 1, False, CurrentTime);  // nothing stays pressed
        if (controller) controller->setComponentHandler(nullptr);
        X11ViewTest::TearDown();
    }

    void settle() {
        XSync(display, False);
        for (int round = 0; round < 3; ++round) {
            frame->pump(20);
            frame->tick();
        }
    }
    // Moves the pointer to a point of the design (the window is at its design size).
    void moveTo(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        settle();
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(display, number, down ? True : False, CurrentTime);
        settle();
    }
    void type(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        settle();
    }
    double hostValue(Param param) { return controller->getParamNormalized(paramId(param)); }

    IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    Window window = 0;
};

TEST_F(X11InputTest, DragOnDriveReachesTheHostAsOneGesture) {
    using Call = testhost::ComponentHandler::Call;
    moveTo(100, 350);
    button(1, true);
    moveTo(100, 330);
    moveTo(100, 310);  // 40 units up from 0.22
    button(1, false);
    EXPECT_NEAR(hostValue(drive), 0.42, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 1);
    EXPECT_EQ(handler->count(Call::end), 1);
    ASSERT_GE(handler->count(Call::perform), 1);
    EXPECT_EQ(handler->calls().front().kind, Call::begin);
    EXPECT_EQ(handler->calls().back().kind, Call::end);
    EXPECT_NEAR(handler->calls()[handler->calls().size() - 2].value, 0.42, 1e-9);
}

// The wheel as a mouse turns it (buttons 4 up and 5 down, one press a notch): the dial under the
// pointer moves, one gesture a notch, whatever had the focus; over no dial the focused dial moves.
TEST_F(X11InputTest, WheelMovesTheDialUnderThePointerElseTheFocusedOne) {
    using Call = testhost::ComponentHandler::Call;
    const auto notch = [&](unsigned wheelButton) {
        button(wheelButton, true);
        button(wheelButton, false);
    };
    moveTo(100, 350);  // a click on Drive focuses it
    button(1, true);
    button(1, false);
    ASSERT_EQ(handler->count(Call::begin), 1);

    moveTo(300, 150);  // the display: the focused Drive
    notch(4);
    EXPECT_NEAR(hostValue(drive), 0.22 + 0.024, 1e-9);

    moveTo(540, 350);  // Output, three notches up
    for (int i = 0; i < 3; ++i) notch(4);
    EXPECT_NEAR(hostValue(output), 0.5 + 3 * 0.024, 1e-9);
    EXPECT_NEAR(hostValue(drive), 0.22 + 0.024, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 5);
    EXPECT_EQ(handler->count(Call::end), 5);

    moveTo(520, 420);  // the Advanced button opens the panel and keeps the focus
    button(1, true);
    button(1, false);
    moveTo(100, 240);  // Tone, one notch down
    notch(5);
    EXPECT_NEAR(hostValue(tone), 0.5 - 0.024, 1e-9);
    EXPECT_NEAR(hostValue(output), 0.5 + 3 * 0.024, 1e-9);
}

// A host that delivers the wheel itself (IPlugView::onWheel) gets the same rule, with the control
// the pointer last moved over.
TEST_F(X11InputTest, HostWheelMovesTheDialUnderThePointerElseTheFocusedOne) {
    moveTo(100, 350);  // Drive takes the focus
    button(1, true);
    button(1, false);
    moveTo(540, 350);
    EXPECT_EQ(view->onWheel(2.0f), kResultTrue);
    EXPECT_NEAR(hostValue(output), 0.5 + 2 * 0.024, 1e-9);
    EXPECT_NEAR(hostValue(drive), 0.22, 1e-9);
    moveTo(300, 150);  // the display: the focused dial, now Output
    EXPECT_EQ(view->onWheel(-1.0f), kResultTrue);
    EXPECT_NEAR(hostValue(output), 0.5 + 0.024, 1e-9);
}

// The test host offers no context menu, so a right click on a dial opens the editor's own popup;
// its "Enter value" row starts typing, and digits typed on the keyboard set the value.
TEST_F(X11InputTest, RightClickOpensTheValuePopupAndTypedDigitsSetTheValue) {
    moveTo(100, 350);
    button(3, true);
    button(3, false);
    moveTo(110, 360);  // the popup opens at the click: its first row
    button(1, true);
    button(1, false);
    type(XK_1);
    type(XK_2);
    type(XK_Return);
    EXPECT_NEAR(hostValue(drive), normalized(drive, 12.0), 1e-9);
    EXPECT_EQ(handler->count(testhost::ComponentHandler::Call::begin), 1);
}

// A host with its own context menus gets the editor's two items, at the right-click point in client
// pixels; choosing one acts through the target the editor gave.
TEST_F(X11InputTest, RightClickFillsTheHostsContextMenuAndItsItemsAct) {
    using Call = testhost::ComponentHandler::Call;
    handler->offerMenus(testhost::ComponentHandler::Menus::shown);
    controller->setParamNormalized(paramId(drive), 0.6);
    moveTo(100, 350);
    button(3, true);
    button(3, false);
    ASSERT_EQ(handler->madeMenus().size(), 1u);
    EXPECT_EQ(handler->calls().back().kind, Call::contextMenu);
    EXPECT_EQ(handler->calls().back().id, paramId(drive));
    const testhost::ContextMenu& menu = *handler->madeMenus()[0];
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].name, u"Enter value");
    EXPECT_EQ(menu.items[0].tag, 1);
    EXPECT_EQ(menu.items[1].name, u"Reset to default");
    EXPECT_EQ(menu.items[1].tag, 2);
    ASSERT_EQ(menu.popups.size(), 1u);
    EXPECT_EQ(menu.popups[0], std::make_pair(100, 350));

    EXPECT_EQ(menu.items[1].target->executeMenuItem(2), kResultOk);
    EXPECT_DOUBLE_EQ(hostValue(drive), 0.22);
    EXPECT_EQ(menu.items[0].target->executeMenuItem(1), kResultOk);  // the editor's popup, typing at once
    settle();
    type(XK_5);
    type(XK_Return);
    EXPECT_NEAR(hostValue(drive), normalized(drive, 5.0), 1e-9);
    EXPECT_EQ(menu.items[0].target->executeMenuItem(7), kResultFalse);
}

TEST_F(X11InputTest, AHostMenuThatDoesNotShowLeavesTheEditorsOwnPopup) {
    handler->offerMenus(testhost::ComponentHandler::Menus::popupFails);
    moveTo(100, 350);
    button(3, true);
    button(3, false);
    moveTo(110, 360);
    button(1, true);
    button(1, false);
    type(XK_3);
    type(XK_KP_Enter);  // the keypad's Enter commits too
    EXPECT_NEAR(hostValue(drive), normalized(drive, 3.0), 1e-9);
}

// The preset browser over a user preset library in a temporary folder, reached by the user's own
// pointer. The twentieth-first file has a long name; a host restores a state that names it whole.
class X11BrowserTest : public X11InputTest {
protected:
    X11BrowserTest() {
        for (int i = 1; i <= 20; ++i)
            EXPECT_TRUE(saveUserPreset(folder.library /
                                           ("Bass " + std::to_string(100 + i).substr(1) + ".vantorixpreset"),
                                       defaults, true));
        EXPECT_TRUE(saveUserPreset(folder.library / std::filesystem::path(longName + u".vantorixpreset"),
                                   defaults, true));
    }

    // The controller's own state with a title block of this title after it, as a host hands it back.
    void restoreState(std::u16string_view title) {
        const auto saved = testhost::MemoryStream::create();
        ASSERT_EQ(controller->getState(saved.get()), kResultOk);
        testhost::MemoryStream::Bytes bytes = saved->bytes();
        for (const std::uint8_t b : encodeTitleBlock(title)) bytes.push_back(b);
        const auto restored = testhost::MemoryStream::create(bytes);
        ASSERT_EQ(controller->setState(restored.get()), kResultOk);
    }

    // The colour of a point of the design on screen (the window is at its design size).
    unsigned long colourAt(int x, int y) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    const std::u16string longName = u"Snare Crunch \u2014 Very Long Name";
    TemporaryUserLibrary folder;
};

// The browser opens on the second User page with the long-named preset's row marked (the bar at its
// left edge); choosing a row closes it, and the Presets button, no longer under the pointer, is
// not lit.
TEST_F(X11BrowserTest, OpensOnTheRestoredPresetsRowAndLeavesItsButtonUnlitWhenARowIsChosen) {
    restoreState(longName);
    settle();
    moveTo(557, 25);
    button(1, true);
    button(1, false);
    EXPECT_EQ(colourAt(188, 73 + 27 * 2 + 12), 0x6AD5C6u) << "the mark beside the third row";
    moveTo(296, 86);  // the first row: Bass 19
    button(1, true);
    button(1, false);
    settle();
    EXPECT_EQ(colourAt(475, 45), 0x282823u) << "the Presets button's face, at rest";
}

// The preset dialog as the editor runs it: a stand-in `zenity` first on PATH records its arguments,
// one a line, and answers with a path. The user preset library lies below XDG_DATA_HOME, which the
// test points into its own folder.
class X11PresetDialogTest : public X11InputTest {
protected:
    void SetUp() override {
        std::random_device entropy;
        root = std::filesystem::temp_directory_path() /
               ("vantorix-dialog-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
        std::filesystem::create_directories(root / "bin");
        for (const char* name : {"PATH", "XDG_DATA_HOME", "LOCALAPPDATA"})
            saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        setenv("PATH", (root / "bin").c_str(), 1);
        unsetenv("LOCALAPPDATA");
        dataHome(root / "data");
        X11InputTest::SetUp();
    }
    void TearDown() override {
        X11InputTest::TearDown();
        const char* names[] = {"PATH", "XDG_DATA_HOME", "LOCALAPPDATA"};
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(names[i], saved[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void dataHome(const std::filesystem::path& folder) {
        data = folder;
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    std::filesystem::path library() const { return data / "DUNVESK" / "VANTORIX" / "Presets"; }

    // A stand-in dialog program: records its arguments, then runs `then` (shell text).
    void stub(const std::string& then) {
        const std::filesystem::path program = root / "bin" / "zenity";
        std::ofstream(program) << "#!/bin/sh\necho started >> '" << (root / "starts").string()
                               << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (root / "argv").string() << "'\n"
                               << then << "\n";
        ::chmod(program.c_str(), 0755);
    }
    std::vector<std::string> lines(const std::filesystem::path& file) const {
        std::ifstream in(file);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // Presets, then the browser's Save User Preset row.
    void chooseSave() {
        moveTo(500, 20);
        button(1, true);
        button(1, false);
        moveTo(500, 360);
        button(1, true);
        button(1, false);
    }
    // Keeps the host loop going until `done` holds; a bounded number of rounds, not a time.
    template <class Done>
    bool pumpUntil(Done done) {
        for (int round = 0; round < 1000; ++round) {
            if (done()) return true;
            frame->pump(10);
            frame->tick();
        }
        return done();
    }
    static bool noChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

    std::filesystem::path root, data;
    std::vector<std::optional<std::string>> saved;
};

// A folder name with quotes, spaces and a command substitution reaches the program as itself: the
// dialog runs without a shell in between.
TEST_F(X11PresetDialogTest, SaveRunsTheDialogWithItsArgumentsUnchangedAndWritesTheChosenFile) {
    const std::filesystem::path pwned = root / "pwned";
    dataHome(root / ("it's \"$(touch " + pwned.string() + ")\" here"));
    const std::filesystem::path chosen = root / "Chosen Name.vantorixpreset";
    // A descriptor the host left inheritable must not reach the dialog.
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 3);
    stub("/bin/ls /proc/$$/fd > '" + (root / "fds").string() + "'\nprintf '%s\\n' '" + chosen.string() + "'");
    chooseSave();
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(library() / "Chosen Name.vantorixpreset"); }));

    EXPECT_EQ(std::filesystem::file_size(chosen), 80u);
    const std::vector<std::string> expected{"--file-selection",
                                            "--save",
                                            "--confirm-overwrite",
                                            "--title",
                                            "Save VANTORIX User Preset",
                                            "--filename",
                                            (library() / "My Vantorix Preset.vantorixpreset").string(),
                                            "--file-filter",
                                            "VANTORIX user presets (*.vantorixpreset) | *.vantorixpreset"};
    EXPECT_EQ(lines(root / "argv"), expected);
    EXPECT_FALSE(std::filesystem::exists(pwned));
    const std::vector<std::string> fds = lines(root / "fds");
    EXPECT_TRUE(std::find(fds.begin(), fds.end(), std::to_string(inheritable)) == fds.end());
    EXPECT_TRUE(std::find(fds.begin(), fds.end(), "1") != fds.end());
    ::close(inheritable);
    EXPECT_TRUE(pumpUntil(noChildLeft));
}

TEST_F(X11PresetDialogTest, WithoutADialogProgramNothingIsWrittenAndNoChildRuns) {
    chooseSave();
    settle();
    EXPECT_TRUE(noChildLeft());
    EXPECT_TRUE(std::filesystem::is_empty(library())) << "the library folder is made, nothing put in it";
    EXPECT_FALSE(std::filesystem::exists(root / "argv"));
}

// While the dialog is open a second request starts nothing; closing the editor ends the dialog.
TEST_F(X11PresetDialogTest, RemovedWhileTheDialogIsOpenEndsItAndWritesNothing) {
    stub("exec /bin/sleep 600");
    chooseSave();
    ASSERT_TRUE(pumpUntil([&] { return lines(root / "starts").size() == 1; }));
    chooseSave();
    settle();
    view->removed();
    EXPECT_TRUE(noChildLeft());
    EXPECT_EQ(lines(root / "starts").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(library()));
}

}  // namespace
}  // namespace saturate::test
