// Frames painted over the kept frame, only where something changed, against the same frame painted
// whole from scratch: after every step of a scripted session (meter data arriving, a knob drag,
// Advanced opening and closing mid-way, hover and help, the value popup, a resize, Bypass), at the
// smallest size, an odd one and the largest, the kept frame equals the whole repaint pixel for pixel.
#include "editor/frame_state.h"
#include "editor/input.h"
#include "editor/layout.h"
#include "editor/repaint.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace saturate::test {
namespace {

using namespace motion::ui;

ScopeBlock programme(int shift) {
    std::vector<std::array<float, 4>> points;
    for (int k = 0; k < 108; ++k) {
        const float t = static_cast<float>(k + 7 * shift) / 107.0f;
        const float swell = 0.2f + 0.6f * std::fabs(std::sin(6.0f * t));
        points.push_back({-swell * 0.9f, swell, -swell * 0.7f, swell * 0.75f});
    }
    return scopeOf(points);
}

class StubHost final : public InputHost {
public:
    std::uint64_t now() const override { return clock; }
    bool windowOpen() const override { return true; }
    void invalidate() override {}
    void releasePointer() override {}
    void focusWindow() override {}
    bool beginResize(int, int) override { return false; }
    bool hostMenu(int, int, int) override { return false; }
    void userPreset(bool) override {}
    std::uint64_t clock = 0;
};

class Repaint : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        pictures = loadFramePictures();
        resize(GetParam());
        state.windowFocused = true;
        state.hostFrame = true;
    }

    void resize(int width) {
        state.width = width;
        state.height = heightForWidth(width);
        frame = Bitmap(state.width, state.height);
        held = false;
    }

    static int heightForWidth(int width) {
        return static_cast<int>(std::lround(static_cast<double>(width) * baseHeight / baseWidth));
    }

    // Meter data arriving now, stamped with the system's clock, which the editor's follows.
    void meterTick() {
        const std::uint64_t arrival = feed.deliver({0.5, 0.45, 0.1, 0.0}, programme(++step), 0);
        host.clock = std::max(host.clock, arrival) + 1;
    }
    // Time passing, for the animations.
    void wait(int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        host.clock += static_cast<std::uint64_t>(ms);
    }

    // Paints the kept frame at the host's clock and compares it with a whole repaint of the same
    // state; the state the whole repaint changes (the display's detector) is its own copy.
    void check(const std::string& what) {
        EditorState copy = state;
        changed.clear();
        repaint.paint(frame, held, state, *controller, pictures, host.clock, changed);
        held = true;
        Bitmap whole(state.width, state.height);
        {
            const auto graphics = graphicsFor(whole);
            paintFrame(*graphics, copy, *controller, pictures, host.clock);
        }
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (whole.pixel(x, y) != frame.pixel(x, y) && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differing, 0) << what << " at " << state.width << " wide: first at (" << firstX << ", "
                                << firstY << ") " << std::hex
                                << (differing ? whole.pixel(firstX, firstY) : 0u) << " painted "
                                << (differing ? frame.pixel(firstX, firstY) : 0u);
    }

    DrawingLibrary library;
    FramePictures pictures;
    OwnedController controller;
    MeterFeed feed{*controller};
    StubHost host;
    EditorState state;
    Input input{state, *controller, host};
    FrameRepaint repaint;
    Bitmap frame;
    bool held = false;
    std::vector<PixelRect> changed;
    int step = 0;
};

TEST_P(Repaint, EveryStepOfASessionEqualsAWholeRepaint) {
    meterTick();
    check("the first frame");
    ASSERT_FALSE(changed.empty());

    for (int i = 0; i < 5; ++i) {
        meterTick();
        check("meter data, tick " + std::to_string(i));
    }
    EXPECT_FALSE(changed.empty());
    for (const PixelRect& r : changed)
        EXPECT_LT(static_cast<long long>(r.width) * r.height,
                  static_cast<long long>(frame.width()) * frame.height())
            << "meter data repaints parts of the frame";

    // A drag on Drive: the knob follows, the meters keep moving.
    input.move(100, 340, false);
    wait(40);
    input.press(100, 340, false);
    check("press on Drive");
    for (int y = 330; y > 290; y -= 10) {
        meterTick();
        input.move(100, y, false);
        check("dragging Drive to " + std::to_string(y));
    }
    input.endDrag();
    meterTick();
    check("drag ended");

    // Advanced opens, and closes again half way.
    input.press(524, 423, false);
    wait(200);
    check("Advanced opening");
    input.press(524, 423, false);
    wait(100);
    check("Advanced closing mid-way");
    wait(700);
    check("Advanced closed");
    input.press(524, 423, false);
    wait(700);
    check("Advanced open");
    meterTick();
    check("meter data with Advanced open");

    // Hover over a knob until its help is due, with meters moving.
    input.move(60, 240, false);
    wait(100);
    check("hover on Tone");
    meterTick();
    wait(600);
    check("help due");
    meterTick();
    check("help shown while meters move");
    setValues(*controller, {{tone, 0.8}});
    check("Tone changed under its help");

    // The value popup of Output.
    input.leave();
    input.openPopup(output, 540, 340);
    meterTick();
    check("value popup");
    input.closeMenu();
    meterTick();
    check("value popup closed");

    // A resize, then Bypass with its animation.
    resize(GetParam() == 1296 ? 1000 : GetParam() + 100);
    meterTick();
    check("resized");
    meterTick();
    check("meter data after the resize");
    wait(10);
    input.press(599, 423, false);
    wait(100);
    check("Bypass switching on");
    meterTick();
    wait(600);
    check("Bypass on");
    meterTick();
    check("meter data while bypassed");

    // Nothing changed: nothing is painted.
    changed.clear();
    repaint.paint(frame, true, state, *controller, pictures, host.clock, changed);
    EXPECT_TRUE(changed.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Repaint, ::testing::Values(648, 725, 1296));

}  // namespace
}  // namespace saturate::test
