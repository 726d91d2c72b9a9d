#include "editor/repaint.h"

#include "draw/graphics.h"
#include "editor/display.h"
#include "editor/frame_state.h"
#include "editor/knobs.h"
#include "editor/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace saturate {

using namespace motion::ui;

namespace {

// Whether an overlay may be drawn, whose text can show any value.
bool overlayPossible(const EditorState& s, const FrameState& f) {
    return s.presetsOpen || s.menuParam || s.colourMenu || f.helpDue;
}

// The overlays with lit rows.
bool menuOpen(const EditorState& s) { return s.presetsOpen || s.menuParam || s.colourMenu; }

// The area a dial's value is drawn in: its cell, or for a cut frequency the whole cut group with
// its lamps.
RectF dialArea(Param p) { return p == lowCutFrequency || p == highCutFrequency ? cutGroup : bounds(p); }

// The cells whose faces are lit now, and so drift with the animation clock: the selected scope,
// cut target and oversampling, Compensate when on, the strip buttons when on or hovered, the
// dragged knob. The header's buttons are the backdrop's.
void litCells(const EditorState& s, const ParamSet& values, std::vector<RectF>& out) {
    out.push_back(scopeSegment(std::clamp(s.scope, 0, 3)));
    out.push_back(cutTargetSegment(cutoffParam(values) == highCutFrequency ? 1 : 0));
    if (s.advanced) {
        if (values[compensate] >= 0.5) out.push_back(bounds(compensate));
        out.push_back(oversamplingSegment(qualityIndex(values[oversampling])));
    }
    if (s.advanced || s.hover == advancedButton) out.push_back(bounds(advancedButton));
    if (values[bypass] >= 0.5 || s.hover == bypass) out.push_back(bounds(bypass));
    if (s.dragParam) out.push_back(dialArea(*s.dragParam));
}

bool headerLit(const EditorState& s) {
    return s.colourMenu || s.presetsOpen || s.hover == colour || s.hover == presetsButton;
}

}  // namespace

RepaintPlan planRepaint(const EditorState& painted, const FrameState& paintedFrame, std::uint64_t paintedNow,
                        const EditorState& state, const FrameState& next, std::uint64_t now,
                        const PlotRows& inkRows) {
    RepaintPlan plan;
    // Everything painted but the display's pulse and what the snapshot holds is the painted state.
    if (static_cast<const PaintedState&>(painted) != state ||
        paintedFrame.titleRevision != next.titleRevision || paintedFrame.helpDue != next.helpDue ||
        paintedFrame.noteVisible != next.noteVisible)
        return plan;
    // Animations other than a drag and the display's pulse, running at either tick; at the same
    // tick nothing that runs from the clock has moved.
    const bool clockMoved = paintedNow != now;
    const auto running = [&](std::uint64_t start, std::uint64_t span) {
        return clockMoved && state.animate && (within(start, paintedNow, span) || within(start, now, span));
    };
    if (running(state.advancedTime, toggleSpan) || running(state.powerTime, toggleSpan) ||
        running(state.hoverTime, toggleSpan) || running(state.viewTime, tabFlashSpan))
        return plan;
    // The Signal view's bars, lines and message stay within x 14..634 (the plot's 17..631 and half a
    // bar) and the rows its ink reaches, within a unit around the plot's height, clear of the tabs
    // and the captions. The Curve view's glow reaches 7 units above the plot and into the caption
    // row; above that the display shows only the tabs and the cut group.
    const DisplayGeometry geometry = displayGeometry(advancedOpenness(state, now));
    const float glowTop = geometry.plotTop - 7;
    const auto between = [&](float from, float to) {
        const float top = std::max(from, inkRows.top), bottom = std::min(to, inkRows.bottom);
        return std::pair{top, std::max(top, bottom)};
    };
    const auto [top, bottom] = state.signalView ? between(geometry.plotTop - 1, geometry.plotBottom + 1)
                                                : between(glowTop, geometry.bottom);
    const RectF display =
        state.signalView ? RectF{14, top, 620, bottom - top} : RectF{0, top, baseFrame.width, bottom - top};
    bool displayChanged = paintedFrame.activity != next.activity || paintedFrame.route != next.route ||
                          paintedFrame.fresh != next.fresh || painted.pulseTime != state.pulseTime ||
                          running(state.pulseTime, pulseSpan);
    for (const Param p : allParams) {
        if (next.params[p] == paintedFrame.params[p]) continue;
        if (!dialParam(p) || overlayPossible(state, next)) return plan;
        plan.areas.push_back(dialArea(p));
        if (!state.signalView) displayChanged = true;  // the curve is drawn from every value
    }
    if (displayChanged) plan.areas.push_back(display);

    // Lit faces drift with the slow clock; a dragged cell also flashes with the clock itself.
    if (animationPhase(painted, paintedNow) != animationPhase(state, now)) {
        if (headerLit(state) || menuOpen(state)) return plan;
        litCells(state, next.params, plan.areas);
    } else if (state.dragParam && running(state.dragTime, dragFlashSpan)) {
        plan.areas.push_back(dialArea(*state.dragParam));
    }
    plan.whole = false;
    return plan;
}

PixelRect devicePixels(const RectF& area, int width, int height) noexcept {
    const double sx = static_cast<double>(width) / baseWidth, sy = static_cast<double>(height) / baseHeight;
    const int left = std::max(0, static_cast<int>(std::floor(area.x * sx)));
    const int top = std::max(0, static_cast<int>(std::floor(area.y * sy)));
    const int right = std::min(width, static_cast<int>(std::ceil(area.right() * sx)));
    const int bottom = std::min(height, static_cast<int>(std::ceil(area.bottom() * sy)));
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

FrameRepaint::BackdropKey FrameRepaint::backdropKey(const EditorState& state, const FrameState& next,
                                                    std::uint64_t now) {
    BackdropKey k;
    k.width = state.width;
    k.height = state.height;
    k.openness = advancedOpenness(state, now);
    k.colourMenu = state.colourMenu;
    k.presetsOpen = state.presetsOpen;
    k.hover = state.hover == colour || state.hover == presetsButton ? state.hover : noControl;
    k.colourFocused = state.windowFocused && state.focus == colour;
    k.presetsFocused = state.windowFocused && state.focus == presetsButton;
    k.voicing = style(next.params[colour]);
    k.titleRevision = next.titleRevision;
    k.phase = headerLit(state) ? animationPhase(state, now) : 0.0;
    return k;
}

void FrameRepaint::paint(Bitmap& frame, bool held, const EditorState& state, const EditorModel& model,
                         const FramePictures& pictures, std::uint64_t now, std::vector<PixelRect>& changed) {
    if (state.width <= 0 || state.height <= 0 || frame.width() != state.width ||
        frame.height() != state.height)
        return;
    const FrameState next = frameState(state, model, now);
    const MeterReading reading = meterReading(model.meter(), now);
    const MeterData& meter = model.meter();
    const std::uint64_t route = reading.fresh ? meter.route : 0;
    CaptionKey caption{usableEnvelopes(meter.scopeBlock, reading.fresh), {}, reading.overload > 0.001f};
    if (!state.signalView)
        caption.curve = curveCaption(next.params, effectiveValues(next.params, route), route, reading);
    const DisplayGeometry d = displayGeometry(advancedOpenness(state, now));
    const PlotRows rows = state.signalView ? signalInk(d, meter.scopeBlock, caption.envelopes)
                                           : curveInk(d, next.params, meter.route, reading);
    RepaintPlan plan;
    if (held && paintedValid) {
        // Rows the live ink left and rows it reaches now; an empty side adds nothing.
        const auto empty = [](const PlotRows& r) { return !(r.top < r.bottom); };
        const PlotRows either = empty(paintedRows) ? rows
                                : empty(rows)      ? paintedRows
                                                   : PlotRows{std::min(paintedRows.top, rows.top),
                                                         std::max(paintedRows.bottom, rows.bottom)};
        plan = planRepaint(painted, paintedFrame, paintedNow, state, next, now, either);
    }

    // The captions change only with what the data and the values show.
    if (!plan.whole && !(caption == paintedCaption))
        plan.areas.push_back({0, d.captionY, baseFrame.width, d.bottom - d.captionY});

    const BackdropKey wanted = backdropKey(state, next, now);
    if (!backdropValid || !(wanted == key) || backdrop.width() != frame.width() ||
        backdrop.height() != frame.height()) {
        if (backdrop.width() != frame.width() || backdrop.height() != frame.height())
            backdrop = Bitmap(frame.width(), frame.height());
        if (backdrop.empty()) return;
        const auto graphics = graphicsFor(backdrop);
        if (!graphics) return;
        paintFrameBackdrop(*graphics, state, model, pictures, now);
        key = wanted;
        backdropValid = true;
        plan.whole = true;  // the backdrop shows through everywhere
    }

    if (plan.whole) plan.areas.assign(1, baseFrame);
    if (plan.whole) {
        copyPixels(frame, backdrop, {0, 0, frame.width(), frame.height()});
        if (const auto graphics = graphicsFor(frame))
            paintFrameOver(*graphics, state, model, pictures, now, nullptr);
        changed.push_back({0, 0, frame.width(), frame.height()});
    } else if (!plan.areas.empty()) {
        // The areas are painted in a scratch frame: restored from the backdrop, drawn over without a
        // clip (a clip's edge can round a shape's pixels otherwise) with every part that reaches
        // one of them, and only they are taken.
        if (scratch.width() != frame.width() || scratch.height() != frame.height())
            scratch = Bitmap(frame.width(), frame.height());
        const auto graphics = scratch.empty() ? nullptr : graphicsFor(scratch);
        if (!graphics) return forget();
        const float sx = static_cast<float>(baseWidth) / static_cast<float>(frame.width());
        const float sy = static_cast<float>(baseHeight) / static_cast<float>(frame.height());
        std::vector<RectF> cull;
        const std::size_t first = changed.size();
        for (const RectF& area : plan.areas) {
            const PixelRect pixels = devicePixels(area, frame.width(), frame.height());
            if (pixels.empty()) continue;
            copyPixels(scratch, backdrop, pixels);
            // The same pixels and one more on every side in base units, for skipping what lies
            // wholly outside them: a backend may centre pixels on whole units, so a shape's ink can
            // reach half a pixel beyond where another's would.
            cull.push_back({static_cast<float>(pixels.x - 1) * sx, static_cast<float>(pixels.y - 1) * sy,
                            static_cast<float>(pixels.width + 2) * sx,
                            static_cast<float>(pixels.height + 2) * sy});
            changed.push_back(pixels);
        }
        paintFrameOver(*graphics, state, model, pictures, now, &cull);
        for (std::size_t i = first; i < changed.size(); ++i) copyPixels(frame, scratch, changed[i]);
    }
    painted = state;
    paintedCaption = caption;
    paintedRows = rows;
    paintedFrame = next;
    paintedNow = now;
    paintedValid = true;
}

}  // namespace saturate
