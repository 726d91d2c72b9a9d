// The knob cells (Drive, the centre knob, Output, Tone, Low Guard) and the cut group in the display
// strip (the Low Cut / High Cut target and the small cut frequency dial). Pure drawing from the
// Scene; nothing is changed.
#pragma once

#include "draw/glyphs.h"
#include "editor/cells.h"
#include "editor/layout.h"

namespace saturate {

// Every dial arc starts at 138° and a full-scale arc sweeps 264°, clockwise from the x axis.
inline constexpr float arcStart = 138.0f;
inline constexpr float arcSweep = 264.0f;
inline constexpr int litSegments = 22;
// A cut below this normalized value is off.
inline constexpr double cutEngaged = 0.025;

struct KnobStyle {
    float diameter;
    motion::ui::glyphs::Mark mark;
    float readoutSize;
};

KnobStyle knobStyle(Param p) noexcept;

// The square the dial circle of a knob cell sits in: centred at x + 145, vertically centred.
motion::ui::RectF dialBox(Param p) noexcept;

// The lit part of a knob's travel in normalized units: 0..value, or between the value and the
// middle for the bipolar Output and Tone. Nothing is lit unless from < to (never for NaN).
struct LitSpan {
    float from;
    float to;
};
LitSpan litSpan(Param p, double value) noexcept;

// One knob cell for parameter p.
void knob(Scene& scene, Param p);

// Where a knob cell's ink can fall: a unit inside its cell (its drag face is the outermost), so
// repainting a neighbouring cell does not draw the knob again.
constexpr motion::ui::RectF knobInk(Param p) noexcept {
    const motion::ui::RectF cell = bounds(control(p));
    return {cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2};
}

// The cut target selector and the cut frequency dial of the current target.
void filterKnob(Scene& scene);

}  // namespace saturate
