// The view's answers that need no window: creation, interfaces, platform types, sizing, and the
// refusals of attached before any window is made.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/view/view_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

#if defined(_WIN32)
// The foreign type is the other platform's real name, so each build checks that a well-formed but
// wrong type is refused.
constexpr const char* nativeType = "HWND";
constexpr const char* foreignType = "X11EmbedWindowID";
#else
constexpr const char* nativeType = "X11EmbedWindowID";
constexpr const char* foreignType = "HWND";
#endif

struct NameCase {
    const char* name;
    bool view;
};
// The names near "editor" differ by case, a trailing space or missing letters, so a comparison
// that ignores case or looks only at a prefix would fail here.
const NameCase nameCases[] = {
    {"editor", true}, {nullptr, false},   {"Editor", false}, {"EDITOR", false},
    {"", false},      {"editor ", false}, {"edit", false},   {"view", false},
};

TEST_F(ViewTest, CreateViewAnswersOnlyTheExactEditorName) {
    for (const NameCase& c : nameCases) {
        // createView hands over one reference, which adopt takes without adding another. A refused
        // name gives null, which leaves the pointer empty.
        IPtr<IPlugView> made = IPtr<IPlugView>::adopt(controller->createView(c.name));
        EXPECT_EQ(static_cast<bool>(made), c.view) << (c.name ? c.name : "(null)");
    }
}

TEST_F(ViewTest, ViewKeepsItsControllerAliveUntilReleased) {
    // Counts are compared with this starting value and not with fixed numbers, because the
    // fixture's own view already holds the controller.
    const uint32 withView = countOf(controller.get());
    IPtr<IPlugView> second = IPtr<IPlugView>::adopt(controller->createView("editor"));
    ASSERT_TRUE(second);
    EXPECT_EQ(countOf(controller.get()), withView + 1);
    second.reset();
    EXPECT_EQ(countOf(controller.get()), withView);
    controller.reset();  // the view alone holds it now
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
}

TEST_F(ViewTest, QueryInterfaceAnswersTheViewAndNothingElse) {
    // Starts as a non-null pointer, and is set so again before the null query, so the checks for
    // nullptr prove that a refusal clears the result.
    void* out = &out;
    EXPECT_EQ(view->queryInterface(IPlugView::iid.data(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<void*>(view.get()));
    // Each successful query adds a reference for the caller, which has to be given back or the
    // view would outlive the test.
    static_cast<IPlugView*>(out)->release();
    EXPECT_EQ(view->queryInterface(FUnknown::iid.data(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<void*>(view.get()));
    static_cast<IPlugView*>(out)->release();
    EXPECT_EQ(view->queryInterface(IEditController::iid.data(), &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    out = &out;
    EXPECT_EQ(view->queryInterface(nullptr, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(view->queryInterface(IPlugView::iid.data(), nullptr), kInvalidArgument);
}

TEST_F(ViewTest, SupportsOnlyThisPlatformsWindowType) {
    EXPECT_EQ(view->isPlatformTypeSupported(nativeType), kResultTrue);
    // The cast gives the null entry the type const char*; a bare nullptr in the list would leave
    // the loop with no single element type to deduce.
    for (const char* type :
         {foreignType, "NSView", "x11embedwindowid", "hwnd", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << (type ? type : "(null)");
}

TEST_F(ViewTest, StartsAtTheDesignSizeAndCanResize) {
    // None of the four values is one that getSize should return, so a field it failed to write
    // would show.
    ViewRect size{1, 2, 3, 4};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 648);
    EXPECT_EQ(size.bottom, 444);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->canResize(), kResultTrue);
}

struct Rect {
    int32 left, top, right, bottom;
};

// The corrected rectangle keeps the proposed left and top. For {10, 20, 810, 30} the width is 800,
// whose height is 548, so bottom becomes 20 + 548 = 568. A height that drives is first turned into
// a width: 300 gives about 438, which is raised to 486 and so ends at 333.
struct ConstraintCase {
    Rect proposed;
    Rect corrected;
    const char* why;
};
// With the view at 648 x 444: a changed width drives, a height changed alone drives.
const ConstraintCase constraintCases[] = {
    {{0, 0, 2000, 2000}, {0, 0, 1296, 888}, "too large both ways: width clamped"},
    {{0, 0, 648, 300}, {0, 0, 486, 333}, "height alone, clamped to the smallest"},
    {{0, 0, 648, 1000}, {0, 0, 1296, 888}, "height alone, clamped to the largest"},
    {{0, 0, 648, 548}, {0, 0, 800, 548}, "height alone inside the range"},
    {{0, 0, 800, 100}, {0, 0, 800, 548}, "both changed: width kept"},
    {{0, 0, 100, 100}, {0, 0, 486, 333}, "too small: width clamped"},
    {{10, 20, 810, 30}, {10, 20, 810, 568}, "offset rectangle keeps its corner"},
    {{0, 0, 648, 444}, {0, 0, 648, 444}, "the current size stays"},
    {{0, 0, -5, -5}, {0, 0, 486, 333}, "inverted rectangle"},
    {{INT32_MIN, 0, INT32_MAX, 10}, {INT32_MIN, 0, INT32_MIN + 1296, 888}, "width beyond 32 bits"},
};

TEST_F(ViewTest, CheckSizeConstraintKeepsRangeAndAspect) {
    // The rows that change the height alone count as such only while the view is 648 wide, so this
    // loop relies on checkSizeConstraint correcting the rectangle without resizing the view.
    for (const ConstraintCase& c : constraintCases) {
        ViewRect r{c.proposed.left, c.proposed.top, c.proposed.right, c.proposed.bottom};
        ASSERT_EQ(view->checkSizeConstraint(&r), kResultOk) << c.why;
        EXPECT_EQ(r.left, c.corrected.left) << c.why;
        EXPECT_EQ(r.top, c.corrected.top) << c.why;
        EXPECT_EQ(r.right, c.corrected.right) << c.why;
        EXPECT_EQ(r.bottom, c.corrected.bottom) << c.why;
    }
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
}

TEST_F(ViewTest, CheckSizeConstraintRefusesACornerWhoseSizeWouldOverflow) {
    // The proposal is 10 by 10 and would grow to at least 486 wide, but left + 486 is past
    // INT32_MAX. The rectangle is refused, since no right edge could be stored for it.
    ViewRect r{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX};
    EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
}

struct SizeCase {
    Rect rect;
    tresult result;
    const char* why;
};
// The rows run in order on one view, so each refusal must keep the size of the last accepted row:
// 800 x 548 for the first three refusals, and 648 x 444 from the offset row for the last two.
// Heights 332 and 889 are on the aspect for widths 485 and 1297, so those rows are refused for
// their range alone.
const SizeCase sizeCases[] = {
    {{0, 0, 800, 548}, kResultOk, "on the aspect"},
    {{0, 0, 800, 549}, kResultFalse, "one pixel off the aspect"},
    {{0, 0, 485, 332}, kResultFalse, "below the smallest width"},
    {{0, 0, 1297, 889}, kResultFalse, "above the largest width"},
    {{0, 0, 486, 333}, kResultOk, "smallest"},
    {{0, 0, 1296, 888}, kResultOk, "largest"},
    {{100, 50, 748, 494}, kResultOk, "offset"},
    {{INT32_MIN, 0, INT32_MAX, 444}, kResultFalse, "width beyond 32 bits"},
    {{0, INT32_MIN, 648, INT32_MAX}, kResultFalse, "height beyond 32 bits"},
};

TEST_F(ViewTest, OnSizeAcceptsOnlySizesOnTheAspectInRange) {
    for (const SizeCase& c : sizeCases) {
        ViewRect before{};
        view->getSize(&before);
        ViewRect r{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
        EXPECT_EQ(view->onSize(&r), c.result) << c.why;
        ViewRect after{};
        view->getSize(&after);
        // The subtraction is done only for accepted rows; for the refused ones that span 32 bits
        // it would overflow. getSize reports from a zero corner, so right and bottom can be
        // compared directly with a width and a height.
        const int32 w = c.result == kResultOk ? c.rect.right - c.rect.left : before.right;
        const int32 h = c.result == kResultOk ? c.rect.bottom - c.rect.top : before.bottom;
        EXPECT_EQ(after.right, w) << c.why;
        EXPECT_EQ(after.bottom, h) << c.why;
    }
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
}

TEST_F(ViewTest, FocusAndKeysWithoutWindowAreHarmless) {
    EXPECT_EQ(view->onFocus(1), kResultOk);
    EXPECT_EQ(view->onFocus(0), kResultOk);
    // Without a window nothing can use the key, and kResultFalse tells the host that it was not
    // handled.
    EXPECT_EQ(view->onKeyDown(u' ', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u' ', 0, 0), kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    // TearDown calls removed once more, so the view must accept it repeatedly and without ever
    // having been attached.
    EXPECT_EQ(view->removed(), kResultOk);
}

TEST_F(ViewTest, SetFrameTakesAndDropsItsReference) {
    IPtr<PlugFrame> frame = PlugFrame::create();
    const uint32 alone = countOf(frame.get());
    EXPECT_EQ(view->setFrame(frame.get()), kResultOk);
    EXPECT_EQ(countOf(frame.get()), alone + 1);
    IPtr<PlugFrame> other = PlugFrame::create();
    // Setting another frame must release the first one, which is why its count is back to the
    // start before any null is passed.
    EXPECT_EQ(view->setFrame(other.get()), kResultOk);
    EXPECT_EQ(countOf(frame.get()), alone);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    // Both frames come from the same create call, so the count taken for the first also serves as
    // the starting value for this one.
    EXPECT_EQ(countOf(other.get()), alone);
    view->setFrame(frame.get());
    // TearDown checks for an empty view, so a test may release it early.
    view.reset();  // the last release lets the frame go
    EXPECT_EQ(countOf(frame.get()), alone);
}

// A parent handle that no window system has: refusals must come before anything uses it.
void* const someParent = reinterpret_cast<void*>(std::uintptr_t{0x7FFF0001});

TEST_F(ViewTest, AttachedRefusesBadArguments) {
    IPtr<PlugFrame> frame = PlugFrame::create();
    // With a frame that offers a run loop in place, each refusal below can only come from the
    // argument under test. The empty lists then show that nothing was registered before the
    // refusal.
    view->setFrame(frame.get());
    EXPECT_EQ(view->attached(nullptr, nativeType), kResultFalse);
    EXPECT_EQ(view->attached(someParent, nullptr), kResultFalse);
    EXPECT_EQ(view->attached(someParent, foreignType), kResultFalse);
    EXPECT_TRUE(frame->watches().empty());
    EXPECT_TRUE(frame->timers().empty());
}

#if !defined(_WIN32)
TEST_F(ViewTest, AttachedRefusesWithoutAFrameOrItsRunLoop) {
    // The parent is non-null and the type is the native one, so the arguments give no ground for
    // refusal and the missing frame is what counts.
    EXPECT_EQ(view->attached(someParent, nativeType), kResultFalse) << "no frame";
    IPtr<PlugFrame> loopless = PlugFrame::create({.offerRunLoop = false});
    view->setFrame(loopless.get());
    EXPECT_EQ(view->attached(someParent, nativeType), kResultFalse) << "frame without run loop";
}
#endif

}  // namespace
}  // namespace saturate::test
