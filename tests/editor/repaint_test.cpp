// Frames painted over the kept frame, only where something changed, against the same frame painted
// whole from scratch: after every step of a scripted session (meter data arriving, a knob drag,
// Advanced opening and closing mid-way, hover and help, the value popup, a resize, Bypass), at the
// smallest size, an odd one and the largest, the kept frame equals the whole repaint pixel for pixel.
#include "tests/editor/repaint_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace saturate::test {
namespace {

using namespace motion::ui;

// The kept frame is a bitmap of the test's own, painted at every step.
class Repaint : public ::testing::TestWithParam<int>, public SessionScreen {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        session.emplace(GetParam());
        resized(session->state().width, session->state().height);
    }

    void resized(int width, int height) override {
        frame = Bitmap(width, height);
        held = false;
    }

    void show(const std::string& what) override {
        changed.clear();
        session->update(frame, held, changed);
        held = true;
        const std::string differing = differences(session->wholeRepaint(), frame);
        EXPECT_TRUE(differing.empty()) << what << ": " << differing;
        if (what == "the first frame") { EXPECT_FALSE(changed.empty()) << what; }
        // Meter data repaints parts of the frame.
        if (what.starts_with("meter data, tick")) {
            EXPECT_FALSE(changed.empty()) << what;
            for (const PixelRect& r : changed)
                EXPECT_LT(static_cast<long long>(r.width) * r.height,
                          static_cast<long long>(frame.width()) * frame.height())
                    << what;
        }
    }

    DrawingLibrary library;
    std::optional<RepaintSession> session;
    Bitmap frame;
    bool held = false;
    std::vector<PixelRect> changed;
};

TEST_P(Repaint, EveryStepOfASessionEqualsAWholeRepaint) {
    session->run(*this, RepaintSession::resizedWidth(GetParam()));

    // Nothing changed: nothing is painted.
    changed.clear();
    session->update(frame, true, changed);
    EXPECT_TRUE(changed.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Repaint, ::testing::Values(648, 725, 1296));

}  // namespace
}  // namespace saturate::test
