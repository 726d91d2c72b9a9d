// A scripted editor session for the tests of repainting only what changed: meter data arriving for
// several ticks, a knob drag with the meters moving, Advanced opening and closing mid-way, hover
// and help, the value popup, a resize and Bypass. A screen brings what it shows up to date after
// every step (a bitmap, or a real window) and compares it with the same state painted whole from
// scratch at the same tick: lit cells drift with the animation clock, so no other tick will do.
#pragma once

#include "draw/bitmap.h"
#include "editor/editor_state.h"
#include "editor/input.h"
#include "editor/painter.h"
#include "editor/repaint.h"
#include "tests/editor/editor_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace saturate::test {

// Where a session's frames end up.
class SessionScreen {
public:
    // The state took a new size; the next frame has it.
    virtual void resized(int width, int height) = 0;
    // Brings what the screen shows up to the state at the session's clock and checks it; `what`
    // names the step for the failure message.
    virtual void show(const std::string& what) = 0;

protected:
    ~SessionScreen() = default;
};

// The session's editor: a real controller fed meter data through its meter messages, its state,
// input at a clock the session sets, and the repaint under test.
class RepaintSession {
public:
    // The drawing library must be started.
    explicit RepaintSession(int width);
    RepaintSession(const RepaintSession&) = delete;
    RepaintSession& operator=(const RepaintSession&) = delete;

    // The width the session's resize goes to from `width`: larger, or smaller from the largest.
    static int resizedWidth(int width) noexcept { return width == 1296 ? 1000 : width + 100; }
    static int heightForWidth(int width) noexcept;

    // Plays the script, with screen.show() after every step; the resize goes to `resizeTo` wide.
    void run(SessionScreen& screen, int resizeTo);

    // Brings `frame` to the state at the session's clock as the editor's window does (see
    // FrameRepaint::paint) and keeps the state it painted; a frame of another size than the
    // state's is a failure.
    void update(motion::ui::Bitmap& frame, bool held, std::vector<motion::ui::PixelRect>& changed);
    // The frame the last update painted, painted whole from scratch at its tick.
    motion::ui::Bitmap wholeRepaint() const;

    const EditorState& state() const noexcept { return current; }
    std::uint64_t now() const noexcept { return host.clock; }

private:
    void resize(SessionScreen& screen, int width);
    // Meter data arriving now, stamped with the system's clock, which the session's follows; the
    // input's peak level lights the curve up to it.
    void meterTick(float inputPeak = 0.5f);
    // Time passing, for the animations.
    void wait(int ms);

    FramePictures pictures;
    OwnedController controller;
    MeterFeed feed{*controller};
    QuietHost host;
    EditorState current;
    Input input{current, *controller, host};
    FrameRepaint repaint;
    EditorState painted;  // a copy of the state the last update painted, before it painted
    std::uint64_t paintedNow = 0;
    int step = 0;
};

// Compares two frames pixel for pixel in the bits of `mask`: empty when equal, else how many pixels
// differ, the first of them and both its values.
std::string differences(const motion::ui::Bitmap& expected, const motion::ui::Bitmap& shown,
                        std::uint32_t mask = 0xFFFFFFFFu);

// How many distinct colours a grid of the frame's pixels has: many for a drawn frame, one for a fill.
int sampledColours(const motion::ui::Bitmap& frame);

}  // namespace saturate::test
