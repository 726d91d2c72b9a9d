/*
 * Turns stored start ticks and a clock value passed in by the caller into animation progress, and
 * decides whether a timer tick needs a new picture. The helpers keep no state, so one `now` gives
 * one consistent answer across a frame. The view builds a FrameState on a tick and hands it to
 * needsRepaint(), which compares it with state.lastFrame, stored after the previous paint.
 */
#include "editor/frame_state.h"

#include "meter/meter_word.h"

#include <algorithm>
#include <cmath>

namespace saturate {
namespace {

// Whether any trace value of the snapshot's points exceeds 0.0005 in magnitude.
bool traceShowsSignal(const ScopeBlock& block) noexcept {
    // The block's own count is capped at scopePoints, so a larger count cannot carry the loop
    // beyond that many points.
    const std::size_t count = std::min<std::size_t>(block.count, scopePoints);
    for (std::size_t k = 0; k < count; ++k) {
        const TracePoint p = unpackTracePoint(block.points[k]);
        for (const std::int16_t q : {p.dryLow, p.dryHigh, p.outLow, p.outHigh})
            if (std::fabs(traceValue(q)) > 0.0005) return true;
    }
    return false;
}

// The last level needs twice the strength of the others to count. A NaN level compares false and
// reads as silence.
bool levelsShowSignal(const std::array<float, 4>& levels) noexcept {
    return levels[0] > 0.0005f || levels[1] > 0.0005f || levels[2] > 0.0005f || levels[3] > 0.001f;
}

}  // namespace

double smoothstep(double t) noexcept {
    if (!(t > 0.0)) return 0.0;  // NaN too
    if (t > 1.0) return 1.0;
    return (3.0 - 2.0 * t) * t * t;
}

double timeFraction(std::uint64_t start, std::uint64_t now, std::uint64_t span, bool animate) noexcept {
    if (!animate || start == 0 || span == 0) return 1.0;
    // With start 1000, now 1285 and span 570 the result is 0.5. A start later than now wraps to a
    // huge difference, which min() cuts to 1.
    return std::min(static_cast<double>(now - start) / static_cast<double>(span), 1.0);
}

bool within(std::uint64_t tick, std::uint64_t now, std::uint64_t span) noexcept {
    return tick != 0 && now - tick < span;
}

double animationPhase(const EditorState& state, std::uint64_t now) noexcept {
    // Evaluated left to right: 601234 wraps to 1234, integer division gives 12, and the result is
    // 1200 ms, or 1.2 seconds.
    return state.animate ? static_cast<double>(now % 600000 / phaseStep * phaseStep) / 1000.0 : 0.0;
}

double advancedReach(const EditorState& state, std::uint64_t now) noexcept {
    const double f = timeFraction(state.advancedTime, now, toggleSpan, state.animate);
    const double from = state.advancedFrom;
    // Interpolates from where the last toggle left the panel, not from an end position. Closing
    // from 0.4, halfway through the span, gives 0.2.
    return ((state.advanced ? 1.0 : 0.0) - from) * f + from;
}

double advancedOpenness(const EditorState& state, std::uint64_t now) noexcept {
    return smoothstep(advancedReach(state, now));
}

bool meterFresh(const MeterData& meter, std::uint64_t now) noexcept {
    return meter.meterArrival != 0 && now >= meter.meterArrival && now - meter.meterArrival < freshSpan;
}

FrameState frameState(const EditorState& state, const ParamSet& values, std::uint64_t titleRevision,
                      const MeterData& meter, std::uint64_t now) noexcept {
    FrameState s;
    s.params = values;
    s.titleRevision = titleRevision;
    s.fresh = meterFresh(meter, now);
    if (s.fresh) {
        bool active = false;
        // Only what the current view shows is recorded: a route change while the signal view is up
        // leaves the snapshot unchanged.
        if (state.signalView)
            active = traceShowsSignal(meter.scopeBlock);
        else
            s.route = meter.route;
        // The serial is copied only when there is signal, so new but silent meter data leaves
        // activity at its default and causes no repaint.
        if (active || levelsShowSignal(meter.meterLevels)) s.activity = meter.meterSerial;
    }
    s.helpDue = state.helpTime != 0 && now >= state.helpTime && now - state.helpTime >= helpDelay;
    s.noteVisible = !state.note.empty() && within(state.noteTime, now, noteSpan);
    s.animating = state.animate &&
                  (state.dragParam || within(state.advancedTime, now, toggleSpan) ||
                   within(state.powerTime, now, toggleSpan) || within(state.hoverTime, now, toggleSpan) ||
                   within(state.pulseTime, now, pulseSpan) || within(state.viewTime, now, tabFlashSpan));
    return s;
}

FrameState frameState(const EditorState& state, const EditorModel& model, std::uint64_t now) noexcept {
    return frameState(state, model.currentValues(), model.titleChanges(), model.meter(), now);
}

bool needsRepaint(const EditorState& state, const FrameState& next) noexcept {
    const FrameState& last = state.lastFrame;
    // The last frame's flag matters too: when an animation has just ended, one more paint is
    // needed to draw its resting state.
    if (!state.lastFrameValid || next.animating || last.animating) return true;
    for (std::size_t i = 0; i < next.params.size(); ++i)
        if (!(next.params[i] == last.params[i])) return true;
    return next.activity != last.activity || next.route != last.route ||
           next.titleRevision != last.titleRevision || next.fresh != last.fresh ||
           next.helpDue != last.helpDue || next.noteVisible != last.noteVisible;
}

}  // namespace saturate
