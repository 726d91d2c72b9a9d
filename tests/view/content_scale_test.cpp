// The view's content scale without a window: the interface is offered, every size the view reports
// or accepts grows with the factor, and factors it does not take change nothing.
#include <cmath>
#include <limits>

#include "tests/view/view_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

IPtr<IPlugViewContentScaleSupport> scaleOf(IPlugView& view) {
    void* out = nullptr;
    if (view.queryInterface(IPlugViewContentScaleSupport::iid.data(), &out) != kResultOk) return {};
    return IPtr<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(out));
}

int heightOf(int width) { return (width * 444 + 324) / 648; }

ViewRect sizeOf(IPlugView& view) {
    ViewRect r{};
    view.getSize(&r);
    return r;
}

ViewRect constrained(IPlugView& view, ViewRect r) {
    EXPECT_EQ(view.checkSizeConstraint(&r), kResultOk);
    return r;
}

// The sizes at one scale: default, smallest and largest, each width with its height.
struct ScaleCase {
    float factor;
    int defaultWidth, defaultHeight;
    int minWidth, minHeight;
    int maxWidth, maxHeight;
};
const ScaleCase scaleCases[] = {
    {1.0f, 648, 444, 486, 333, 1296, 888},
    {1.5f, 972, 666, 729, 500, 1944, 1332},
    {2.0f, 1296, 888, 972, 666, 2592, 1776},
    {3.0f, 1944, 1332, 1458, 999, 3888, 2664},
};

class ContentScaleTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        scale = scaleOf(*view);
        ASSERT_TRUE(scale);
    }
    IPtr<IPlugViewContentScaleSupport> scale;
};

TEST_F(ContentScaleTest, TheViewOffersTheInterfaceAndCountsIt) {
    const uint32 before = countOf(view.get());
    IPtr<IPlugViewContentScaleSupport> second = scaleOf(*view);
    ASSERT_TRUE(second);
    EXPECT_EQ(countOf(view.get()), before + 1);
    // Through the second interface the view is still the same object.
    void* out = nullptr;
    ASSERT_EQ(second->queryInterface(IPlugView::iid.data(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<void*>(view.get()));
    static_cast<IPlugView*>(out)->release();
    second.reset();
    EXPECT_EQ(countOf(view.get()), before);
}

TEST_F(ContentScaleTest, EverySizeGrowsWithTheFactorBeforeAttaching) {
    for (const ScaleCase& c : scaleCases) {
        SCOPED_TRACE(c.factor);
        // A fresh view each time: the default follows the factor alone.
        IPtr<IPlugView> fresh = IPtr<IPlugView>::adopt(controller->createView("editor"));
        ASSERT_TRUE(fresh);
        ASSERT_EQ(scaleOf(*fresh)->setContentScaleFactor(c.factor), kResultOk);
        const ViewRect size = sizeOf(*fresh);
        EXPECT_EQ(size.right, c.defaultWidth);
        EXPECT_EQ(size.bottom, c.defaultHeight);

        const ViewRect huge = constrained(*fresh, {0, 0, 20000, 20000});
        EXPECT_EQ(huge.right, c.maxWidth);
        EXPECT_EQ(huge.bottom, c.maxHeight);
        const ViewRect tiny = constrained(*fresh, {0, 0, 10, 10});
        EXPECT_EQ(tiny.right, c.minWidth);
        EXPECT_EQ(tiny.bottom, c.minHeight);
        // A height changed alone drives, clamped to the range at this scale.
        const ViewRect tall = constrained(*fresh, {0, 0, c.defaultWidth, 20000});
        EXPECT_EQ(tall.right, c.maxWidth);
        EXPECT_EQ(tall.bottom, c.maxHeight);
        const ViewRect flat = constrained(*fresh, {0, 0, c.defaultWidth, 1});
        EXPECT_EQ(flat.bottom, c.minHeight);
        EXPECT_EQ(heightOf(flat.right), c.minHeight);

        for (const int width : {c.minWidth, c.maxWidth}) {
            ViewRect edge{0, 0, width, heightOf(width)};
            EXPECT_EQ(fresh->onSize(&edge), kResultOk) << width;
        }
        for (const int width : {c.minWidth - 1, c.maxWidth + 1}) {
            ViewRect outside{0, 0, width, heightOf(width)};
            EXPECT_EQ(fresh->onSize(&outside), kResultFalse) << width;
        }
        ViewRect offAspect{0, 0, c.defaultWidth, c.defaultHeight + 1};
        EXPECT_EQ(fresh->onSize(&offAspect), kResultFalse);
        EXPECT_EQ(sizeOf(*fresh).right, c.maxWidth) << "refusals keep the last size taken";
        fresh->removed();
    }
}

// The factor carries the size of the design the user chose, in device pixels of the new factor.
TEST_F(ContentScaleTest, ChangesKeepTheSameSizeOfTheDesign) {
    ViewRect r{0, 0, 800, 548};
    ASSERT_EQ(view->onSize(&r), kResultOk);
    ASSERT_EQ(scale->setContentScaleFactor(1.5f), kResultOk);
    EXPECT_EQ(sizeOf(*view).right, 1200);
    EXPECT_EQ(sizeOf(*view).bottom, 822);
    ASSERT_EQ(scale->setContentScaleFactor(3.0f), kResultOk);
    EXPECT_EQ(sizeOf(*view).right, 2400);
    EXPECT_EQ(sizeOf(*view).bottom, 1644);
    ASSERT_EQ(scale->setContentScaleFactor(1.0f), kResultOk);
    EXPECT_EQ(sizeOf(*view).right, 800);
    EXPECT_EQ(sizeOf(*view).bottom, 548);
}

// Hosts set the factor before they give the frame, and size their window from getSize.
TEST_F(ContentScaleTest, GetSizeAnswersTheNewFactorBeforeTheFrameIsSet) {
    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    IPtr<PlugFrame> frame = PlugFrame::create();
    EXPECT_EQ(sizeOf(*view).right, 1296);
    EXPECT_EQ(sizeOf(*view).bottom, 888);
    ASSERT_EQ(view->setFrame(frame.get()), kResultOk);
    EXPECT_EQ(sizeOf(*view).right, 1296);
    EXPECT_TRUE(frame->resizeRequests().empty()) << "nothing is asked of a host before attaching";
    view->setFrame(nullptr);
}

TEST_F(ContentScaleTest, RefusedFactorsChangeNothing) {
    ASSERT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    const float inf = std::numeric_limits<float>::infinity();
    for (const float factor : {0.5f, 4.5f, 0.0f, -2.0f, 0.999f, 4.001f, std::nanf(""), inf, -inf}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(scale->setContentScaleFactor(factor), kResultFalse);
        EXPECT_EQ(sizeOf(*view).right, 1296);
        EXPECT_EQ(sizeOf(*view).bottom, 888);
        EXPECT_EQ(constrained(*view, {0, 0, 20000, 20000}).right, 2592) << "the range is still 2.0's";
    }
    EXPECT_EQ(scale->setContentScaleFactor(1.0f), kResultOk) << "the ends of the range are taken";
    EXPECT_EQ(scale->setContentScaleFactor(4.0f), kResultOk);
    EXPECT_EQ(sizeOf(*view).right, 2592);
}

}  // namespace
}  // namespace saturate::test
