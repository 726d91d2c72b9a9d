// The content scale of a view attached to a real X window, as a Linux host embeds it: the window
// opens at the scaled size, a change while attached is asked of the host once and arrives through
// onSize, a host that sets no factor gets the desktop's Xft.dpi, and the pointer lands on the same
// controls at any scale. The desktop's resources are the root window's RESOURCE_MANAGER property,
// which the test sets on its own X server and puts back afterwards.
// Skipped without an X server ($DISPLAY; CI starts Xvfb).
// The test framework before Xlib, whose macros (None, Bool, Status) would otherwise rewrite it.
#include "tests/view/view_fixture.h"

#include "params/parameters.h"
#include "tests/host/component_handler.h"
#include "tests/view/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace saturate::test {
namespace {

using namespace vst;

constexpr const char* windowType = "X11EmbedWindowID";

// Adding 324, half of 648, rounds to the nearest pixel instead of down: a width of 1297 gives
// 576192 / 648 = 889, where plain division would give 888.
int heightOf(int width) { return (width * 444 + 324) / 648; }

class X11ScaleTest : public ViewTest {
protected:
    // A skip or a failed assertion here leaves display null, and TearDown still runs, so
    // everything TearDown does with X depends on that pointer.
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server ($DISPLAY unset)";
        display = openTestDisplay();
        ASSERT_NE(display, nullptr) << "cannot open $DISPLAY";
        // Read before any test writes the property, so that TearDown can put back exactly what the
        // server held.
        savedResources = resources();
        parent = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1400, 1000, 0, CopyFromParent,
                               InputOutput, CopyFromParent, 0, nullptr);
        XMapWindow(display, parent);
        // Waits until the server has created the window, so its ID already means something to any
        // other connection that is handed it.
        XSync(display, False);
    }
    // The view goes first because destroying the parent also destroys the windows inside it. The
    // resources are restored here and not in the tests, so a test that stops at a failed assertion
    // still leaves the server as it was.
    void TearDown() override {
        if (view) view->removed();
        ViewTest::TearDown();
        if (display) {
            setResources(savedResources);
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    // The desktop's resource database as the server holds it; nullopt for none.
    std::optional<std::string> resources() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> text;
        // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB. A missing property also
        // returns Success, but with type None, so it is the type check that turns it into nullopt.
        if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False,
                               XA_STRING, &type, &format, &count, &after, &data) == Success &&
            type == XA_STRING && format == 8 && data)
            text = std::string(reinterpret_cast<const char*>(data), count);
        // Outside the condition above, because Xlib's buffer has to be freed even when its type or
        // format was refused.
        if (data) XFree(data);
        return text;
    }
    // Nullopt deletes the property instead of writing an empty one, so a server that had none goes
    // back to having none.
    void setResources(const std::optional<std::string>& text) {
        if (text)
            XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text->data()),
                            static_cast<int>(text->size()));
        else
            XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
        // Xlib buffers requests; without this a view attached next could read the old value.
        XSync(display, False);
    }

    // For this platform type the pointer carries the window ID itself, not the address of a
    // variable holding it.
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)); }

    // The one window the editor made in the parent; 0 when there is not exactly one.
    Window child() {
        XSync(display, False);
        Window root = 0, up = 0, *list = nullptr;
        unsigned count = 0;
        Window found = 0;
        // The list is read only when the count is exactly one. With no children Xlib leaves it
        // null, hence the check before XFree.
        if (XQueryTree(display, parent, &root, &up, &list, &count) && count == 1) found = list[0];
        if (list) XFree(list);
        return found;
    }
    // Asks the server, not the view, for the size. Window 0 is caught first because querying it
    // would raise an X error, whose default handler ends the process; {0, 0} just fails the
    // comparison.
    std::pair<int, int> windowSize() {
        const Window window = child();
        XWindowAttributes a{};
        if (!window || !XGetWindowAttributes(display, window, &a)) return {0, 0};
        return {a.width, a.height};
    }

    Display* display = nullptr;
    Window parent = 0;
    // Nullopt here means the root window had no such property when the test began.
    std::optional<std::string> savedResources;
};

// The size the view reports, to set against windowSize(), which is what the server really shows.
ViewRect sizeOf(IPlugView& view) {
    ViewRect r{};
    view.getSize(&r);
    return r;
}

// The reference queryInterface hands out is already counted, so adopt takes it over without adding
// another. The result is empty when the view does not offer the interface.
IPtr<IPlugViewContentScaleSupport> scaleOf(IPlugView& view) {
    void* out = nullptr;
    if (view.queryInterface(IPlugViewContentScaleSupport::iid.data(), &out) != kResultOk) return {};
    return IPtr<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(out));
}

// Each row is 648 x 444 times the factor, and the largest size is twice that: 1.5 gives 972 x 666
// and at most 1944 x 1332.
struct AttachCase {
    float factor;
    int width, height;        // the default at this factor
    int maxWidth, maxHeight;  // the largest
};
const AttachCase attachCases[] = {
    {1.0f, 648, 444, 1296, 888},
    {1.5f, 972, 666, 1944, 1332},
    {2.0f, 1296, 888, 2592, 1776},
    {3.0f, 1944, 1332, 3888, 2664},
};

// A host sets the factor, reads the size, then attaches; sizes and constraints hold after it too.
TEST_F(X11ScaleTest, AttachedWindowOpensAndResizesAtTheScaledSizes) {
    for (const AttachCase& c : attachCases) {
        SCOPED_TRACE(c.factor);
        IPtr<IPlugView> fresh = IPtr<IPlugView>::adopt(controller->createView("editor"));
        IPtr<PlugFrame> frame = PlugFrame::create();
        // Set before attaching, so the window opens at the scaled size and the host is asked for
        // no resize.
        ASSERT_EQ(scaleOf(*fresh)->setContentScaleFactor(c.factor), kResultOk);
        ASSERT_EQ(fresh->setFrame(frame.get()), kResultOk);
        ASSERT_EQ(fresh->attached(parentHandle(), windowType), kResultOk);
        EXPECT_EQ(windowSize(), std::make_pair(c.width, c.height));
        EXPECT_EQ(sizeOf(*fresh).right, c.width);
        EXPECT_TRUE(frame->resizeRequests().empty());

        ViewRect huge{0, 0, 30000, 30000};
        ASSERT_EQ(fresh->checkSizeConstraint(&huge), kResultOk);
        EXPECT_EQ(huge.right, c.maxWidth);
        EXPECT_EQ(huge.bottom, c.maxHeight);
        ASSERT_EQ(fresh->onSize(&huge), kResultOk);
        EXPECT_EQ(windowSize(), std::make_pair(c.maxWidth, c.maxHeight));
        // One pixel too wide, with the height that fits that width (1297 x 889 at 1.0), so the
        // refusal comes from the limit and not from a wrong aspect ratio.
        ViewRect beyond{0, 0, c.maxWidth + 1, heightOf(c.maxWidth + 1)};
        EXPECT_EQ(fresh->onSize(&beyond), kResultFalse);
        EXPECT_EQ(windowSize(), std::make_pair(c.maxWidth, c.maxHeight));
        // The editor's window must be gone before the next pass, or child() would find two and
        // windowSize() would return {0, 0}.
        fresh->removed();
        fresh->setFrame(nullptr);
    }
}

// The host answers resizeView with onSize, as hosts do; the window follows only that answer.
TEST_F(X11ScaleTest, AChangeWhileAttachedAsksTheHostOnceForTheScaledSize) {
    IPtr<PlugFrame> frame = PlugFrame::create({.grantResize = true});
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parentHandle(), windowType), kResultOk);
    // A size other than the default shows that the factor multiplies what the user chose: 800 x
    // 548 becomes 1600 x 1096 at 2.0, then 1200 x 822 at 1.5.
    ViewRect chosen{0, 0, 800, 548};
    ASSERT_EQ(view->onSize(&chosen), kResultOk);
    const IPtr<IPlugViewContentScaleSupport> scale = scaleOf(*view);

    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    ASSERT_EQ(frame->resizeRequests().size(), 1u);
    const ViewRect asked = frame->resizeRequests().back();
    EXPECT_EQ(asked.right - asked.left, 1600);
    EXPECT_EQ(asked.bottom - asked.top, 1096);
    EXPECT_EQ(windowSize(), std::make_pair(1600, 1096));
    EXPECT_EQ(sizeOf(*view).right, 1600);

    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(scale->setContentScaleFactor(4.5f), kResultFalse);
    // NaN compares false with both ends of a range, so it is tried separately from a factor that
    // is merely too large.
    EXPECT_EQ(scale->setContentScaleFactor(std::nanf("")), kResultFalse);
    EXPECT_EQ(frame->resizeRequests().size(), 1u) << "the same factor and refused ones ask nothing";

    ASSERT_EQ(scale->setContentScaleFactor(1.5f), kResultOk);
    ASSERT_EQ(frame->resizeRequests().size(), 2u);
    EXPECT_EQ(frame->resizeRequests().back().right, 1200);
    EXPECT_EQ(frame->resizeRequests().back().bottom, 822);
    EXPECT_EQ(windowSize(), std::make_pair(1200, 822));
}

TEST_F(X11ScaleTest, AHostThatDoesNotAnswerWithOnSizeKeepsTheWindowAsItWas) {
    IPtr<PlugFrame> frame = PlugFrame::create();  // logs the request, never calls onSize
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parentHandle(), windowType), kResultOk);
    ASSERT_EQ(scaleOf(*view)->setContentScaleFactor(3.0f), kResultOk);
    ASSERT_EQ(frame->resizeRequests().size(), 1u);
    EXPECT_EQ(frame->resizeRequests().back().right, 1944);
    EXPECT_EQ(frame->resizeRequests().back().bottom, 1332);
    EXPECT_EQ(windowSize(), std::make_pair(648, 444));
    EXPECT_EQ(sizeOf(*view).right, 648);
    // The new factor holds although the window did not follow: 1944 x 1332 is beyond the 1296 x
    // 888 allowed at 1.0, so onSize can accept it only at 3.0.
    ViewRect granted = frame->resizeRequests().back();
    ASSERT_EQ(view->onSize(&granted), kResultOk) << "a later onSize brings it";
    EXPECT_EQ(windowSize(), std::make_pair(1944, 1332));
}

// The width is 648 times dpi / 96, with the ratio kept between 1 and 4: 120 gives 1.25 and 810,
// while 960 gives 10, cut to 4, and 2592. Text that is no plain positive number counts as 100 %.
struct DpiCase {
    std::optional<std::string> resources;
    int width;  // after attaching; 648 asks the host for nothing
    const char* why;
};
const DpiCase dpiCases[] = {
    {"Xft.dpi:\t192\n", 1296, "200 %"},
    {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 972, "150 % among other resources"},
    {"Xft.dpi: 120.0\n", 810, "a fraction"},
    {"Xft.dpi:\t96\n", 648, "100 %"},
    {"Xft.dpi:\t48\n", 648, "below 100 %: kept to 100 %"},
    {"Xft.dpi:\t960\n", 2592, "beyond 400 %: kept to 400 %"},
    {"Xft.dpi:\tlarge\n", 648, "not a number"},
    {"Xft.dpi:\t-192\n", 648, "negative"},
    {"Xft.dpi:\t192dpi\n", 648, "a number with more after it"},
    {"Xft.antialias:\t1\n", 648, "no Xft.dpi"},
    {std::nullopt, 648, "no resources at all"},
};

TEST_F(X11ScaleTest, WithoutAHostFactorTheDesktopsXftDpiSetsTheScaleAtAttach) {
    for (const DpiCase& c : dpiCases) {
        SCOPED_TRACE(c.why);
        setResources(c.resources);
        IPtr<IPlugView> fresh = IPtr<IPlugView>::adopt(controller->createView("editor"));
        IPtr<PlugFrame> frame = PlugFrame::create({.grantResize = true});
        fresh->setFrame(frame.get());
        EXPECT_EQ(sizeOf(*fresh).right, 648) << "read at attach, not before";
        ASSERT_EQ(fresh->attached(parentHandle(), windowType), kResultOk);
        // The host has already read 648 by now, so a desktop factor found at attach has to be
        // requested, unlike a factor the host set itself.
        EXPECT_EQ(frame->resizeRequests().size(), c.width == 648 ? 0u : 1u);
        // The count above is only an EXPECT, so the test goes on after a mismatch, and back() on
        // an empty list would be undefined.
        if (!frame->resizeRequests().empty()) {
            EXPECT_EQ(frame->resizeRequests().back().right, c.width);
            EXPECT_EQ(frame->resizeRequests().back().bottom, heightOf(c.width));
        }
        EXPECT_EQ(sizeOf(*fresh).right, c.width);
        EXPECT_EQ(windowSize(), std::make_pair(c.width, heightOf(c.width)));
        fresh->removed();
        fresh->setFrame(nullptr);
    }
}

// The two factors differ so the winner shows in the width: the desktop's 2.0 would give 1296, the
// host's 1.5 gives 972.
TEST_F(X11ScaleTest, AFactorFromTheHostWinsOverTheDesktops) {
    setResources("Xft.dpi:\t192\n");
    IPtr<PlugFrame> frame = PlugFrame::create({.grantResize = true});
    ASSERT_EQ(scaleOf(*view)->setContentScaleFactor(1.5f), kResultOk);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parentHandle(), windowType), kResultOk);
    EXPECT_TRUE(frame->resizeRequests().empty());
    EXPECT_EQ(windowSize(), std::make_pair(972, 666));
}

// The pointer through the server's test extension, as a real mouse reaches the window.
TEST_F(X11ScaleTest, PointerHitsTheSameControlsAtTwiceTheSize) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST extension";
    using Call = testhost::ComponentHandler::Call;
    const IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    controller->setComponentHandler(handler.get());
    IPtr<PlugFrame> frame = PlugFrame::create();
    ASSERT_EQ(scaleOf(*view)->setContentScaleFactor(2.0f), kResultOk);
    view->setFrame(frame.get());
    ASSERT_EQ(view->attached(parentHandle(), windowType), kResultOk);
    const Window window = child();
    ASSERT_NE(window, 0u);
    // The sync makes the server act on the faked input first; the rounds of pump and tick then
    // play the host's loop, letting the view read the events and run its timer.
    auto settle = [&] {
        XSync(display, False);
        for (int round = 0; round < 3; ++round) {
            frame->pump(20);
            frame->tick();
        }
    };
    auto moveTo = [&](int x, int y) {
        int rootX = 0, rootY = 0;
        Window unused = 0;
        // XTEST moves the pointer in root coordinates, so the point is translated from the
        // editor's window, wherever the server has placed it.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &unused);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        settle();
    };
    auto button = [&](bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        settle();
    };
    const double start = controller->getParamNormalized(paramId(drive));
    settle();
    // Drive's centre in the design, (108, 347), is (216, 694) at 2.0; 40 units up are 80 pixels.
    moveTo(216, 694);
    button(true);
    moveTo(216, 654);
    moveTo(216, 614);
    button(false);
    // The 80 pixels count as 40 units of 0.005 each, which is 0.2; taken unscaled they would have
    // given 0.4.
    EXPECT_NEAR(controller->getParamNormalized(paramId(drive)), start + 0.2, 1e-9);
    EXPECT_EQ(handler->count(Call::begin), 1);
    ASSERT_FALSE(handler->calls().empty());
    EXPECT_EQ(handler->calls().front().id, paramId(drive));

    // Drive's pixel at 1.0 is the display at 2.0: the same drag there edits nothing.
    moveTo(108, 347);
    // At 2.0 this pixel is about (54, 173) in the design. The begin count staying at 1 shows that
    // the press opened no second gesture.
    button(true);
    moveTo(108, 267);
    button(false);
    EXPECT_EQ(handler->count(Call::begin), 1);
    // The frame and the handler are locals of this test, so the view and the controller let go of
    // them before they leave scope.
    view->removed();
    controller->setComponentHandler(nullptr);
}

}  // namespace
}  // namespace saturate::test
