/*
 * Draws the dials of the editor: the parameter knobs, and the one filter knob that shows whichever
 * cut is selected. For a parameter knob, the style gives the diameter, the diameter places the
 * circle in its cell, and the lit span says which part of the arc to colour. Values and drag or
 * focus state are read from the scene, and no parameter is changed. Later calls paint over earlier
 * ones, so faces come first and value texts last.
 */
#include "editor/knobs.h"

#include "editor/frame_state.h"
#include "editor/layout.h"

#include <algorithm>

namespace saturate {

using namespace motion::ui;
using crown::bifrost_control::spectral;
using glyphs::Mark;

namespace {

constexpr Argb dialFill = 0xFF20252A;
constexpr Argb trackColour = 0xFF4B575E;
constexpr Argb focusFrame = 0x7DE1E7E6;
constexpr Argb cutDialFill = 0xFF1A222A;
constexpr Argb cutTrackColour = 0xFF778E9C;
constexpr Argb lampOn = 0xFF6AD5C6;
constexpr Argb lampOff = 0xFF4F5659;

Argb withAlpha(crown::bifrost_control::Rgb c, unsigned alpha) {
    return argb(alpha, static_cast<unsigned>(c.r), static_cast<unsigned>(c.g), static_cast<unsigned>(c.b));
}

// The focus is kept while the window is in the background, but its frame is hidden until the
// window has the keyboard again.
bool focusShown(const EditorState& state, Control id) { return state.focus == id && state.windowFocused; }

// The 22 coloured segments of a lit span; the last ends exactly at the span's end. While dragged the
// colours travel along the arc with the animation clock.
void litArc(Graphics& g, const RectF& box, LitSpan span, bool dragged, double phase) {
    const float width = span.to - span.from;
    const double travel = dragged ? 2.1 * phase : 0.0;
    for (int i = 0; i < litSegments; ++i) {
        const float a = span.from + width * static_cast<float>(i) / litSegments;
        const float b =
            i + 1 == litSegments ? span.to : span.from + width * static_cast<float>(i + 1) / litSegments;
        // The colour follows the position on the arc, not the segment's number, so as a value
        // grows the span reaches new colours instead of stretching the old ones.
        const Argb colour = withAlpha(spectral(a * 3.8 + 1.3 - travel), 0xEE);
        // Positions are fractions of the full sweep, scaled here. The extra 0.4 laps each segment
        // over the start of the next.
        g.drawArc(Pen{colour, 2.7f}, box, arcStart + arcSweep * a, arcSweep * (b - a) + 0.4f);
    }
}

}  // namespace

KnobStyle knobStyle(Param p) noexcept {
    switch (p) {
    case drive:
        return {65, Mark::drive, 14};
    case output:
        return {78, Mark::drive, 14};
    case tone:
        return {52, Mark::tilt, 12};
    case lowGuard:
        return {52, Mark::shelf, 12};
    case lowMix:
    case midMix:
    case highMix:
    case boost:
        return {59, Mark::blend, 14};
    default:
        return {59, Mark::drive, 14};
    }
}

RectF dialBox(Param p) noexcept {
    const RectF cell = bounds(control(p));
    const float d = knobStyle(p).diameter;
    // Subtracting half the diameter puts the centre 145 from the cell's left edge for every size,
    // so dials in one column line up: a diameter of 65 starts at 112.5, one of 59 at 115.5.
    return {cell.x + 145.0f - d / 2.0f, cell.y + (cell.height - d) / 2.0f, d, d};
}

LitSpan litSpan(Param p, double value) noexcept {
    const float u = static_cast<float>(value);
    // These two light from the middle outwards: 0.3 gives 0.3 to 0.5, 0.8 gives 0.5 to 0.8, and
    // exactly 0.5 gives an empty span. The others light from the start of the arc.
    if (p == output || p == tone) return {std::min(u, 0.5f), std::max(u, 0.5f)};
    return {0.0f, u};
}

void knob(Scene& scene, Param p) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    const RectF cell = bounds(control(p));
    const KnobStyle style = knobStyle(p);
    // An empty dragParam equals no parameter, so this is false whenever nothing is dragged.
    const bool dragged = state.dragParam == p;

    if (dragged) {
        // The flash is measured from the start of the drag; progress takes the fraction as it is
        // and level a smoothed copy.
        const double f = timeFraction(state.dragTime, scene.now, dragFlashSpan, state.animate);
        bifrost::Transition t;
        t.progress = static_cast<float>(f);
        t.level = static_cast<float>(smoothstep(f));
        t.active = true;
        t.since = state.dragTime;
        t.phase = 0.13 * scene.phase;
        // Painted before the mark, label and dial so that they stay visible on top, and inset by 1
        // to leave the cell's edge free.
        bifrost::faceColour(g, {cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2}, t);
    }
    glyphs::paint(g, style.mark, {cell.x + 22, cell.y + cell.height / 2}, 15, palette::secondary);
    string(g, scene.faces, labels[p], {cell.x + 35, cell.y, 79, cell.height}, 13, palette::primary,
           Align::near, true);

    const RectF box = dialBox(p);
    g.fillEllipse(SolidBrush{dialFill}, box);
    g.drawArc(Pen{trackColour, 2.0f}, box, arcStart, arcSweep);
    const double value = scene.values[p];
    // An empty span is skipped, so a centred dial at 0.5 shows the bare track.
    if (const LitSpan span = litSpan(p, value); span.to > span.from)
        litArc(g, box, span, dragged, scene.phase);

    if (focusShown(state, control(p)))
        g.drawRectangle(Pen{focusFrame, 1.0f, false, false, true},
                        {cell.x + 2, cell.y + 2, cell.width - 4, cell.height - 4});
    readout(g, scene.faces, valueTextOf<25>(p, value).view(), box, style.readoutSize, Align::centre);
}

void filterKnob(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    const Param target = cutoffParam(scene.values);

    for (int k = 0; k < 2; ++k) {
        // Each piece is tested on its own, so one segment can be skipped while the other is still
        // drawn.
        if (!shown(scene, cutTargetSegment(k))) continue;
        const Param cut = k == 0 ? lowCutFrequency : highCutFrequency;
        const bool selected = cut == target;
        // The selector is one control with two segments, so its focus is marked on the selected
        // segment alone.
        fillCell(g, cutTargetSegment(k), palette::background, true, selected,
                 selected && focusShown(state, cutTargetSelector),
                 steadyFace(selected ? 1.0f : 0.0f, selected, scene.phase));
        if (shown(scene, lineInk(cutTargetSegment(k), 9)))
            string(g, scene.faces, k == 0 ? u"Low Cut" : u"High Cut", cutTargetSegment(k), 9,
                   palette::primary, Align::centre, true);
        // The lamp reads its own cut's value, not the selected one, so a cut that is engaged but
        // not shown on the dial is still visible.
        const bool engaged = scene.values[cut] >= cutEngaged;
        rectangle(g, cutLamp(k), engaged ? lampOn : lampOff);
    }

    // What follows belongs to the selected cut's dial, so with its cell not shown there is nothing
    // left to draw.
    if (!shown(scene, bounds(control(target)))) return;
    const bool dragged = state.dragParam == target;
    bifrost::Transition face = steadyFace(dragged ? 1.0f : 0.0f, dragged, scene.phase);
    face.since = state.dragTime;
    fillCell(g, bounds(control(target)), palette::background, true, dragged,
             focusShown(state, control(target)), face);

    g.fillEllipse(SolidBrush{cutDialFill}, cutDial);
    g.drawArc(Pen{cutTrackColour, 1.0f}, cutDial, arcStart, arcSweep);
    const double value = scene.values[target];
    const float v = static_cast<float>(value);
    // The arc grows from the start of the track in one colour taken from the value: at 0.5 it
    // covers half the sweep.
    if (value >= cutEngaged)  // decided on the value itself, so the arc and the lamp always agree
        g.drawArc(Pen{withAlpha(spectral(v * 3.8 + 1.8), 0xF5), 1.7f}, cutDial, arcStart, arcSweep * v);
    if (shown(scene, lineInk(cutValueBox, 12)))
        string(g, scene.faces, valueTextOf<28>(target, value).view(), cutValueBox, 12, palette::primary,
               Align::centre, true);
}

}  // namespace saturate
