/*
 * Drives an editor through a fixed script and paints its state in two ways, so that a partial
 * repaint can be checked against a complete one. Each step changes the state, the controller or
 * the clock and then hands over to the screen. From there update() repaints the screen's frame and
 * keeps a copy of the state and tick, from which wholeRepaint() paints everything again. The
 * host's clock ties the parts together: meter data and pauses move it forward, and both paintings
 * use the same reading. The controller is not copied, so wholeRepaint() has to run before the next
 * step alters it.
 */
#include "tests/editor/repaint_session.h"

#include "editor/display.h"
#include "editor/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <thread>

namespace saturate::test {

using namespace motion::ui;

namespace {

// A swelling programme moving along by `shift`; every third block is much quieter, so that the
// rows the envelopes reach shrink and grow again.
ScopeBlock programme(int shift) {
    std::vector<std::array<float, 4>> points;
    // The step counter starts at 1, so blocks 2, 5, 8 and so on are the quiet ones. A loud swell
    // runs between 0.2 and 0.8, a quiet one between 0.05 and 0.2.
    const float level = shift % 3 == 2 ? 0.25f : 1.0f;
    for (int k = 0; k < 108; ++k) {
        // Each block starts 7 points further on, so point k of one block has the phase of point k
        // + 7 in the block before, and the picture scrolls instead of jumping.
        const float t = static_cast<float>(k + 7 * shift) / 107.0f;
        const float swell = level * (0.2f + 0.6f * std::fabs(std::sin(6.0f * t)));
        points.push_back({-swell * 0.9f, swell, -swell * 0.7f, swell * 0.75f});
    }
    return scopeOf(points);
}

}  // namespace

RepaintSession::RepaintSession(int width) : pictures(loadFramePictures()) {
    current.width = width;
    current.height = heightForWidth(width);
    // Window focus and a host frame let focus rings and the resize grip be painted, so the
    // comparison covers them too.
    current.windowFocused = true;
    current.hostFrame = true;
    host.clock = 0;  // the session's clock starts with the first meter data
}

int RepaintSession::heightForWidth(int width) noexcept {
    // Converting to double first keeps the fraction for rounding: with a 648 by 444 base, width
    // 748 gives 512.52 and so 513, where truncation would give 512.
    return static_cast<int>(std::lround(static_cast<double>(width) * baseHeight / baseWidth));
}

void RepaintSession::resize(SessionScreen& screen, int width) {
    current.width = width;
    current.height = heightForWidth(width);
    // The screen must provide a frame of the new size before the next update(), which refuses a
    // frame that does not match the state.
    screen.resized(current.width, current.height);
}

void RepaintSession::meterTick(float inputPeak) {
    const std::uint64_t arrival = feed.deliver({inputPeak, 0.45, 0.1, 0.0}, programme(++step), 0);
    // The clock moves past both its old value and the data's stamp, so it never runs backwards and
    // the data is never from the future. At clock 500, an arrival at 520 gives 521 and one at 490
    // gives 501.
    host.clock = std::max(host.clock, arrival) + 1;
}

void RepaintSession::wait(int ms) {
    // Really sleeps, because meter data is stamped by the system's clock. Moving only the
    // session's clock would leave it ahead of the data that arrives next.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    host.clock += static_cast<std::uint64_t>(ms);
}

void RepaintSession::update(Bitmap& frame, bool held, std::vector<PixelRect>& changed) {
    if (frame.width() != current.width || frame.height() != current.height) {
        ADD_FAILURE() << "a frame of " << frame.width() << " x " << frame.height() << " for a state of "
                      << current.width << " x " << current.height;
        // Returns before anything is stored, so wholeRepaint() still refers to the last update
        // that succeeded.
        return;
    }
    // Must come before the copy, so that whatever the detector changes in the state reaches both
    // paintings.
    runTransientDetector(current, controller->meter(), host.clock);  // as the window does, first
    painted = current;
    paintedNow = host.clock;
    repaint.paint(frame, held, current, *controller, pictures, host.clock, changed);
}

Bitmap RepaintSession::wholeRepaint() const {
    Bitmap whole(painted.width, painted.height);
    const auto graphics = graphicsFor(whole);
    EXPECT_TRUE(graphics) << "no graphics for a frame of " << painted.width << " x " << painted.height;
    // Uses the stored state and tick, not the current ones. Without graphics the failure is
    // recorded and the bitmap is returned unpainted.
    if (graphics) paintFrame(*graphics, painted, *controller, pictures, paintedNow);
    return whole;
}

// Positions are written the same for every width. Steps build on each other: Advanced, opened for
// the last time before the hover, stays open through the popup, the resize and Bypass.
void RepaintSession::run(SessionScreen& screen, int resizeTo) {
    meterTick();
    screen.show("the first frame");

    // These ticks deliver blocks 2 to 6, of which 2 and 5 are quiet, so the envelopes both shrink
    // and grow here.
    for (int i = 0; i < 5; ++i) {
        meterTick();
        screen.show("meter data, tick " + std::to_string(i));
    }

    // A drag on Drive: the knob follows, the meters keep moving.
    input.move(100, 340, false);
    wait(40);
    input.press(100, 340, false);
    screen.show("press on Drive");
    for (int y = 330; y > 290; y -= 10) {
        meterTick();
        input.move(100, y, false);
        screen.show("dragging Drive to " + std::to_string(y));
    }
    input.endDrag();
    meterTick();
    screen.show("drag ended");

    // The Curve view: its tab flashing, meter data lighting the curve, a value redrawing it; back.
    input.press(115, 70, false);
    EXPECT_FALSE(current.signalView) << "the Curve tab takes the press";
    // Two pauses catch the tab's flash first under way and then after a further 400 ms.
    wait(100);
    screen.show("Curve tab flashing");
    wait(400);
    meterTick();
    screen.show("meter data in the Curve view");
    meterTick();
    setValues(*controller, {{drive, 0.7}});
    screen.show("Drive changed in the Curve view");
    // Loud input at full Output: the whole curve lit, clipped along the plot's top and bottom, its
    // glow and markers reaching past them.
    setValues(*controller, {{output, 1.0}});
    meterTick(1.6f);
    screen.show("loud meter data at full Output in the Curve view");
    meterTick(1.6f);
    screen.show("more loud meter data in the Curve view");
    setValues(*controller, {{output, 0.5}});
    meterTick();
    screen.show("Output back in the Curve view");
    meterTick(0.0f);
    screen.show("no input in the Curve view: its caption says so");
    // No meter tick here: the data must age. The step before had fresh data with a silent input,
    // which is a different caption case.
    wait(200);
    screen.show("meter data gone stale in the Curve view: its caption says so");
    setValues(*controller, {{drive, 0.2}});
    screen.show("Drive lowered with no live data in the Curve view: the curve's ends move in");
    input.press(38, 70, false);
    EXPECT_TRUE(current.signalView) << "the Signal tab takes the press";
    wait(500);
    meterTick();
    screen.show("back to the Signal view");

    // Advanced opens, and closes again half way.
    input.press(524, 423, false);
    // Of the 570 ms slide, 200 is a fraction of 0.35, which smoothstep turns into about 0.28 open.
    // The next press reverses from there, and a pause of 700 ms outlasts any slide.
    wait(200);
    screen.show("Advanced opening");
    input.press(524, 423, false);
    wait(100);
    screen.show("Advanced closing mid-way");
    wait(700);
    screen.show("Advanced closed");
    input.press(524, 423, false);
    wait(700);
    screen.show("Advanced open");
    meterTick();
    screen.show("meter data with Advanced open");

    // Hover over a knob until its help is due, with meters moving.
    input.move(60, 240, false);
    wait(100);
    screen.show("hover on Tone");
    meterTick();
    wait(600);
    screen.show("help due");
    meterTick();
    screen.show("help shown while meters move");
    // The value changes with no time passing, so the help has to be redrawn for the value alone.
    setValues(*controller, {{tone, 0.8}});
    screen.show("Tone changed under its help");

    // The value popup of Output.
    input.leave();
    input.openPopup(output, 540, 340);
    meterTick();
    screen.show("value popup");
    input.closeMenu();
    meterTick();
    screen.show("value popup closed");

    // A resize, then Bypass with its animation.
    resize(screen, resizeTo);
    meterTick();
    screen.show("resized");
    meterTick();
    screen.show("meter data after the resize");
    wait(10);
    input.press(599, 423, false);
    wait(100);
    screen.show("Bypass switching on");
    meterTick();
    wait(600);
    screen.show("Bypass on");
    meterTick();
    screen.show("meter data while bypassed");
}

// Sizes are compared first because the pixel loop reads both bitmaps at the same positions.
std::string differences(const Bitmap& expected, const Bitmap& shown, std::uint32_t mask) {
    std::ostringstream out;
    if (expected.width() != shown.width() || expected.height() != shown.height()) {
        out << "a frame of " << shown.width() << " x " << shown.height() << " where one of "
            << expected.width() << " x " << expected.height() << " was painted";
        return out.str();
    }
    // The counter rises only for pixels that differ under the mask, and its old value of 0 marks
    // the first in row order. With mask 0x00FFFFFF, 0xFF102030 and 0x00102030 count as equal.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (((expected.pixel(x, y) ^ shown.pixel(x, y)) & mask) != 0 && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing == 0) return {};
    // Hexadecimal output is switched on after the count and position, which stay decimal.
    out << differing << " pixels differ at " << expected.width() << " wide: first at (" << firstX << ", "
        << firstY << ") " << std::hex << (expected.pixel(firstX, firstY) & mask) << " shown as "
        << (shown.pixel(firstX, firstY) & mask);
    return out.str();
}

// Takes every fifth pixel both ways, so 648 by 444 gives 130 * 89 = 11570 samples. Whole pixel
// values are compared, and an empty frame gives 0.
int sampledColours(const Bitmap& frame) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < frame.height(); y += 5)
        for (int x = 0; x < frame.width(); x += 5) colours.insert(frame.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace saturate::test
