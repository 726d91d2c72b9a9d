#include "editor/display.h"

#include "draw/face_art.h"
#include "draw/pixel_grid.h"
#include "dsp/model_curve.h"
#include "editor/frame_state.h"
#include "editor/layout.h"
#include "meter/meter_word.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace saturate {

using namespace motion::ui;

namespace {

constexpr Argb backgroundTop = 0xFF131D27;
constexpr Argb backgroundBottom = 0xFF0F141D;
constexpr Argb gridColour = 0x2D82A1B7;
constexpr Argb centreColour = 0x66899DAA;  // Signal centre line, Curve unity diagonal
constexpr Argb unitColour = 0x3CC8D4D9;    // amplitude ±1.0
constexpr Argb captionColour = 0xFFC7D2DB;
constexpr Argb warningColour = 0xFFFF6F69;
constexpr Argb inputRgb = 0x4ACDCD;
constexpr Argb outputRgb = 0xFFBA5B;
constexpr Argb bypassedRgb = 0xACB6BC;
// Curve colours by voicing: Round, Tube, Tape, Warm, Transistor, Diode, Edge.
constexpr std::array<Argb, 7> voicingRgb{0x71DAC3, 0xFF9963, 0xFFD58F, 0xFEAB73,
                                         0x75CDF5, 0xEC8FC0, 0xC5A0FC};

constexpr float plotLeft = 17.0f;
constexpr float plotWidth = 614.0f;
constexpr float plotRight = plotLeft + plotWidth;
constexpr float barWidth = 614.0f / 107.0f;  // 108 points span the plot
constexpr double curveRange = 1.35;          // the Curve view's amplitude range, both axes
constexpr int curveSegments = 128;
constexpr std::uint64_t pulseHold = 80;  // a rise within this long continues the pulse

constexpr Argb alpha(Argb rgb, int a) {
    return static_cast<Argb>(std::clamp(a, 0, 255)) << 24 | (rgb & 0xFFFFFF);
}

// The four trace values of a point (dry min, dry max, output min, output max) as amplitudes.
std::array<double, 4> pointValues(std::uint64_t packed) {
    const TracePoint p = unpackTracePoint(packed);
    return {traceValue(p.dryLow), traceValue(p.dryHigh), traceValue(p.outLow), traceValue(p.outHigh)};
}

std::size_t pointCount(const ScopeBlock& block) { return std::min<std::size_t>(block.count, scopePoints); }

// One line of text, skipped when none of its ink can fall in the repainted rectangles.
void text(Scene& scene, std::u16string_view s, RectF rect, float size, Argb colour, Align align, bool bold) {
    if (!shown(scene, lineInk(rect, size))) return;
    string(scene.graphics, scene.faces, s, rect, size, colour, align, bold);
}

void background(Graphics& g, const RectF& area) {
    if (!(area.height > 0)) return;
    const GraphicsState saved = g.save();
    g.clip(area);
    g.fillRectangle(LinearGradientBrush::across(area, backgroundTop, backgroundBottom, true), area);
    gas_grid::detail::cloud(g, area, 0, 0.32, 0.5, 1.54, 1.14, 0.4, 51);
    gas_grid::detail::cloud(g, area, 0, 0.73, 0.56, 1.04, 0.74, 2.8, 40);
    g.restore(saved);
}

// Line i of 0..6 of the grid: its x across the plot and its y down it. The Signal view's reference
// lines lie on lines 1, 3 and 5 (amplitudes +1, 0 and -1) and are placed by the same numbers, so
// that each snaps to the very pixels of its grid line.
float gridX(int i) { return plotLeft + plotWidth * (static_cast<float>(i) / 6.0f); }
float gridY(const DisplayGeometry& d, int i) {
    return d.plotTop + (d.plotBottom - d.plotTop) * (static_cast<float>(i) / 6.0f);
}

RectF plotFrame(const DisplayGeometry& d) {
    return {plotLeft, d.plotTop, plotWidth, d.plotBottom - d.plotTop};
}

// A crisp hairline: on whole device pixels at every size, like the dividers.
constexpr Pen crisp(Argb colour) { return Pen{colour, 1.0f, false, false, true}; }

// The plot's frame and the lines inside it, one stroke: lines that cross or meet the frame are lit
// once, and the frame's corners are closed.
void grid(Graphics& g, const DisplayGeometry& d) {
    Path lines;
    lines.addRectangle(plotFrame(d));
    for (int i = 1; i < 6; ++i) {
        lines.startFigure().addLine({gridX(i), d.plotTop}, {gridX(i), d.plotBottom});
        lines.startFigure().addLine({plotLeft, gridY(d, i)}, {plotRight, gridY(d, i)});
    }
    g.stroke(crisp(gridColour), lines);
}

// ---- Signal view ----------------------------------------------------------------------------------

// Amplitude ±1.5 fills the plot's height.
float signalY(const DisplayGeometry& d, double v) {
    return d.centre - static_cast<float>(std::clamp(v, -1.5, 1.5)) * d.half / 1.5f;
}

// One signal's bars and envelope lines; `low` and `high` index the point's values.
void envelope(Graphics& g, const DisplayGeometry& d, const ScopeBlock& block, int low, int high, Argb rgb,
              float lineWidth, int lineAlpha, double p) {
    const int n = static_cast<int>(pointCount(block));
    std::array<Bar, scopePoints> bars;
    std::array<PointF, scopePoints> highs, lows;
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const auto v = pointValues(block.points[k]);
        const float x = plotRight - static_cast<float>(n - 1) * barWidth + static_cast<float>(j) * barWidth;
        bars[k] = {x, signalY(d, v[high]), signalY(d, v[low]), alpha(rgb, barAlpha(j, n, p))};
        highs[k] = {x, bars[k].top};
        lows[k] = {x, bars[k].bottom};
    }
    const auto count = static_cast<std::size_t>(n);
    g.drawBars(std::span(bars).first(count), barWidth);
    if (n < 2) return;
    g.drawTrace(Pen{alpha(rgb, lineAlpha), lineWidth}, std::span(highs).first(count));
    g.drawTrace(Pen{alpha(rgb, lineAlpha), lineWidth}, std::span(lows).first(count));
}

void peakMarker(Graphics& g, const DisplayGeometry& d, float x, float peak, Argb colour) {
    const Pen pen{colour, 1.4f};
    const float top = signalY(d, peak), bottom = signalY(d, -peak);
    g.drawLine(pen, {x, top}, {x, bottom});
    g.drawLine(pen, {x - 5, top}, {x + 5, top});
    g.drawLine(pen, {x - 5, bottom}, {x + 5, bottom});
}

// The reference lines and the live ink (bars, envelope lines, peak markers) are clipped to the plot
// inside its frame's lines: the first and last bars, centred on the plot's edges, would reach half a
// bar past them, and a line across the plot would cover one of the frame's lines and not the other.
void signalView(Scene& scene, const DisplayGeometry& d, const MeterReading& reading, double p) {
    Graphics& g = scene.graphics;
    const bool usable = usableEnvelopes(scene.meter.scopeBlock, reading.fresh);
    const bool markers = !usable && reading.fresh && (reading.input > 0.0005f || reading.output > 0.0005f);
    const GraphicsState saved = g.save();
    g.clip(insideHairlines(g.transform(), plotFrame(d), 1.0f));
    g.drawLine(crisp(centreColour), {plotLeft, gridY(d, 3)}, {plotRight, gridY(d, 3)});
    g.drawLine(crisp(unitColour), {plotLeft, gridY(d, 1)}, {plotRight, gridY(d, 1)});
    g.drawLine(crisp(unitColour), {plotLeft, gridY(d, 5)}, {plotRight, gridY(d, 5)});
    if (usable) {
        envelope(g, d, scene.meter.scopeBlock, 0, 1, inputRgb, 1.0f, 0xB2, p);
        envelope(g, d, scene.meter.scopeBlock, 2, 3, outputRgb, 1.4f, 0xE8, p);
    } else if (markers) {
        peakMarker(g, d, 577, reading.input, alpha(inputRgb, 0xD7));
        peakMarker(g, d, 606, reading.output, alpha(outputRgb, 0xD7));
    }
    g.restore(saved);
    if (!usable)
        text(scene, signalMessage(reading), {plotLeft, d.centre - 13, markers ? 528.0f : plotWidth, 26}, 12,
             captionColour, Align::centre, false);
    if (!shown(scene, {0, d.captionY, baseFrame.width, 16})) return;
    text(scene, u"INPUT", {17, d.captionY, 54, 16}, 9, alpha(inputRgb, 0xFF), Align::near, true);
    text(scene, u"OUTPUT", {77, d.captionY, 60, 16}, 9, alpha(outputRgb, 0xFF), Align::near, true);
    text(scene, usable ? u"ALIGNED PEAK ENVELOPES" : u"MEASURED PEAKS", {170, d.captionY, 293, 16}, 9,
         captionColour, Align::centre, false);
}

// ---- Curve view -----------------------------------------------------------------------------------

struct CurvePlot {
    const DisplayGeometry& d;
    const ParamSet& values;

    // A point of the curve for input amplitude x; an output that is not finite is drawn at 0.
    PointF at(double x) const {
        double y = modelCurve(x, values);
        if (!std::isfinite(y)) y = 0.0;
        y = std::clamp(y, -curveRange, curveRange);
        return {plotLeft + plotWidth * static_cast<float>((x + curveRange) / (2.0 * curveRange)),
                d.centre - static_cast<float>(y / (2.0 * curveRange)) * 2.0f * d.half};
    }
};

// Where the input's swing lights the curve: segment k (from point k - 1 to point k) has its middle
// within the swing.
struct CurveLight {
    double swing;  // the input's peak, at most the range

    static constexpr double step = 2.0 * curveRange / curveSegments;
    static double middle(int k) { return std::fabs((k - 0.5) * step - curveRange); }
    bool lit() const { return swing > 0.001; }
    bool inside(int k) const { return lit() && swing > middle(k); }
};

void curveView(Scene& scene, const DisplayGeometry& d, const MeterReading& reading, double p) {
    Graphics& g = scene.graphics;
    const std::uint64_t route = reading.fresh ? scene.meter.route : 0;
    const ParamSet effective = effectiveValues(scene.values, route);
    const Argb colour = curveColour(effective);
    g.drawLine(Pen{centreColour, 1.0f}, {plotLeft, d.centre + d.half}, {plotRight, d.centre - d.half});

    const CurvePlot plot{d, effective};
    const CurveLight light{std::min(static_cast<double>(reading.input), curveRange)};
    const double swing = light.swing, ring = swing * p;
    std::array<PointF, curveSegments + 1> points;
    for (int k = 0; k <= curveSegments; ++k)
        points[static_cast<std::size_t>(k)] = plot.at(k * CurveLight::step - curveRange);
    const auto middle = [&](int k) { return CurveLight::middle(k); };
    const auto inside = [&](int k) { return light.inside(k); };
    // Segment k runs from point k - 1 to point k; consecutive segments with one pen are one line.
    const auto runs = [&](auto penOf) {
        int from = 1;
        std::optional<Pen> pen = penOf(1);
        for (int k = 2; k <= curveSegments + 1; ++k) {
            const std::optional<Pen> next = k <= curveSegments ? penOf(k) : std::nullopt;
            const bool same = pen && next && next->colour == pen->colour && next->width == pen->width;
            if (same) continue;
            if (pen)
                g.drawTrace(*pen, std::span(points).subspan(static_cast<std::size_t>(from - 1),
                                                            static_cast<std::size_t>(k - from + 1)));
            from = k;
            pen = next;
        }
    };
    // The glow under the lit part, a stroke a segment (its pen changes from one to the next while
    // a pulse runs), then the curve over it.
    for (int k = 1; k <= curveSegments; ++k)
        if (inside(k)) {
            const Glow glow = segmentGlow(middle(k), ring, p, reading.difference);
            g.drawLine(Pen{alpha(colour, glow.alpha), glow.width}, points[static_cast<std::size_t>(k - 1)],
                       points[static_cast<std::size_t>(k)]);
        }
    runs([&](int k) -> std::optional<Pen> {
        return inside(k) ? Pen{alpha(colour, 0xEF), 1.85f} : Pen{alpha(colour, 0x7E), 1.4f};
    });
    if (light.lit())
        for (const double x : {-swing, swing}) {
            const PointF c = plot.at(x);
            g.drawEllipse(Pen{colour, 1.6f}, {c.x - 3.5f, c.y - 3.5f, 7, 7});
        }
    text(scene, curveCaption(scene.values, effective, route, reading), {17, d.captionY, 614, 16}, 9,
         captionColour, Align::centre, false);
}

// ---- Tabs -----------------------------------------------------------------------------------------

void tabs(Scene& scene) {
    const EditorState& state = scene.state;
    for (const Control id : {signalTab, curveTab}) {
        if (!shown(scene, bounds(id))) continue;
        const bool selected = (id == signalTab) == state.signalView;
        std::uint64_t flash = 0;
        if (state.hover == id) flash = state.hoverTime;
        if (state.viewControl == id) flash = std::max(flash, state.viewTime);
        bifrost::Transition face;
        face.since = flash;
        face.phase = 0.13 * scene.phase;
        if (state.animate && flash != 0) {
            const double b = timeFraction(flash, scene.now, tabFlashSpan, true);
            face.progress = static_cast<float>(b);
            face.level = b < 1.0 ? static_cast<float>(std::min(5.0 * b, 1.0) * (1.0 - b)) : 0.0f;
        }
        fillCell(scene.graphics, bounds(id), palette::background, true, selected,
                 state.focus == id && state.windowFocused, face);
        text(scene, id == signalTab ? u"Signal" : u"Curve", bounds(id), 10,
             selected ? palette::primary : palette::secondary, Align::centre, selected);
    }
}

}  // namespace

DisplayGeometry displayGeometry(double openness) noexcept {
    const double a = std::isfinite(openness) ? std::clamp(openness, 0.0, 1.0) : 0.0;
    // The display ends at the knob row, or above the Advanced panel as far as it has opened.
    const double full = knobRowArea.y, panel = advancedPanelArea.height;
    const float bottom = static_cast<float>(full - panel * a);
    const float top = 91.0f, plotBottom = bottom - 22.0f;
    return {{0, headerBottom, baseFrame.width, bottom - headerBottom},
            bottom,
            top,
            plotBottom,
            (top + plotBottom) / 2,
            (plotBottom - top) / 2,
            bottom - 19.0f};
}

MeterReading meterReading(const MeterData& meter, std::uint64_t now) noexcept {
    if (!meterFresh(meter, now)) return {};
    // The door keeps only levels within 0..4; anything else would be a fault and reads as 0.
    const auto level = [&](int m) {
        const float l = meter.meterLevels[static_cast<std::size_t>(m)];
        return l >= 0.0f && l <= 4.0f ? l : 0.0f;
    };
    return {true, level(0), level(1), level(2), level(3)};
}

ParamSet effectiveValues(const ParamSet& values, std::uint64_t route) noexcept {
    ParamSet v = values;
    if (route == 0) return v;
    v[drive] = static_cast<double>(route & 0xFFFF) / 65535.0;
    v[bypass] = (route & routeBypass) != 0 ? 1.0 : 0.0;
    if ((route & routeWetSilent) != 0) v[legacyWetBlend] = 0.0;
    if ((route & routeMixesSilent) != 0) v[lowMix] = v[midMix] = v[highMix] = 0.0;
    return v;
}

std::u16string_view curveCaption(const ParamSet& values, const ParamSet& effective, std::uint64_t route,
                                 const MeterReading& reading) noexcept {
    if (effective[bypass] >= 0.5) return u"PROCESSOR BYPASSED / DRY AUDIO";
    if (effective[legacyWetBlend] < 0.001) return u"SAVED LEGACY MIX IS DRY";
    if (effective[lowMix] < 0.001 && effective[midMix] < 0.001 && effective[highMix] < 0.001)
        return u"ALL THREE BAND MIXES ARE ZERO";
    if (effective[drive] < 0.001) return u"DRIVE AT ZERO / NO SATURATION";
    if (route != 0 && std::fabs(effective[drive] - values[drive]) > 0.02)
        return u"DRIVE EDIT NOT YET AT PROCESSOR";
    if (!reading.fresh) return u"STATIC TRANSFER / NO LIVE DATA";
    if (reading.input < 0.0005f) return u"STATIC TRANSFER / NO INPUT SIGNAL";
    return u"SATURATION TRANSFER / FILTERS NOT SHOWN";
}

Argb curveColour(const ParamSet& effective) noexcept {
    if (effective[bypass] >= 0.5) return alpha(bypassedRgb, 0xFF);
    return alpha(voicingRgb[static_cast<std::size_t>(style(effective[colour]))], 0xFF);
}

bool usableEnvelopes(const ScopeBlock& block, bool fresh) noexcept {
    if (!fresh) return false;
    for (std::size_t k = 0; k < pointCount(block); ++k)
        for (const double v : pointValues(block.points[k]))
            if (std::fabs(v) > 0.0005) return true;
    return false;
}

PlotRows signalInk(const DisplayGeometry& d, const ScopeBlock& block, bool usable) noexcept {
    const PlotRows plot{d.plotTop - 1.0f, d.plotBottom + 1.0f};
    if (!usable) return plot;
    float top = INFINITY, bottom = -INFINITY;
    for (std::size_t k = 0; k < pointCount(block); ++k)
        for (const double v : pointValues(block.points[k])) {
            const float y = signalY(d, v);
            if (!std::isfinite(y)) continue;  // such a point draws no bar and no line
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // Half the thicker line is 0.7; half a pixel at the smallest size is 0.67.
    constexpr float room = 2.0f;
    if (!(top <= bottom)) return {};
    return {std::max(plot.top, top - room), std::min(plot.bottom, bottom + room)};
}

PlotRows curveInk(const DisplayGeometry& d, const ParamSet& values, std::uint64_t route,
                  const MeterReading& reading) noexcept {
    // The curve's lines (at most 1.85 wide) reach 2 units around its points; the glow (at most
    // 3.65 either side) and the markers (4.3 around their centre) reach 5 around the lit stretch.
    const CurveLight light{std::min(static_cast<double>(reading.input), curveRange)};
    const ParamSet effective = effectiveValues(values, reading.fresh ? route : 0);
    const CurvePlot plot{d, effective};
    PlotRows rows{INFINITY, -INFINITY};
    const auto reach = [&](double x, float room) {
        const float y = plot.at(x).y;
        rows.top = std::min(rows.top, y - room);
        rows.bottom = std::max(rows.bottom, y + room);
    };
    for (int k = 0; k <= curveSegments; ++k) {
        const bool lit = light.inside(k) || (k < curveSegments && light.inside(k + 1));
        reach(k * CurveLight::step - curveRange, lit ? 5.0f : 2.0f);
    }
    if (light.lit())
        for (const double x : {-light.swing, light.swing}) reach(x, 5.0f);
    return rows;
}

std::u16string_view signalMessage(const MeterReading& reading) noexcept {
    if (!reading.fresh) return u"Waiting for audio";
    if (reading.input > 0.0005f || reading.output > 0.0005f) return u"Live peaks / waveform unavailable";
    return u"No input signal";
}

namespace {

void detectTransient(EditorState& state, float input, std::uint64_t now) noexcept {
    if (state.animate && input > std::max(0.012f, 1.2f * state.pulseLevel + 0.006f) &&
        !(state.pulseTime != 0 && now - state.pulseTime <= pulseHold))
        state.pulseTime = now;
    state.pulseLevel = input;
}

}  // namespace

void runTransientDetector(EditorState& state, const MeterData& meter, std::uint64_t now) noexcept {
    detectTransient(state, meterReading(meter, now).input, now);
}

double pulseValue(const EditorState& state, std::uint64_t now) noexcept {
    if (!within(state.pulseTime, now, pulseSpan)) return 1.0;
    return static_cast<double>(now - state.pulseTime) / static_cast<double>(pulseSpan);
}

double transientPulse(EditorState& state, float input, std::uint64_t now) noexcept {
    detectTransient(state, input, now);
    return pulseValue(state, now);
}

int barAlpha(int j, int n, double p) noexcept {
    if (!(p < 1.0)) return 38;
    const double position = static_cast<double>(j) / std::max(1, n - 1);
    const double near = std::max(0.0, 1.0 - 10.0 * std::fabs(position - (1.0 - 0.3 * p)));
    return static_cast<int>(38.0 + 50.0 * (1.0 - p) * near);
}

Glow segmentGlow(double middle, double ring, double p, float difference) noexcept {
    const double q = p < 1.0 ? std::max(0.0, 1.0 - std::fabs(middle - ring) / 0.12) * (1.0 - p) : 0.0;
    const double g = difference > 0.0f ? std::min(3.6 * static_cast<double>(difference), 1.0) : 0.0;
    return {static_cast<float>(4.3 + 3.0 * q), static_cast<int>(21.0 + 36.0 * g + 88.0 * q)};
}

void displayBackdrop(Graphics& g, double openness) {
    const DisplayGeometry d = displayGeometry(openness);
    background(g, d.area);
    const GraphicsState saved = g.save();
    g.clip(d.area);
    grid(g, d);
    g.restore(saved);
}

void graph(Scene& scene, double openness) {
    Graphics& g = scene.graphics;
    const DisplayGeometry d = displayGeometry(openness);
    const MeterReading reading = meterReading(scene.meter, scene.now);
    const double p = pulseValue(scene.state, scene.now);
    if (!shown(scene, d.area)) return;

    const GraphicsState saved = g.save();
    g.clip(d.area);
    // The envelopes stay within the plot; the curve's glow reaches above it.
    const float top = scene.state.signalView ? d.plotTop - 1 : d.plotTop - 7;
    if (shown(scene, {0, top, baseFrame.width, d.bottom - top})) {
        if (scene.state.signalView)
            signalView(scene, d, reading, p);
        else
            curveView(scene, d, reading, p);
        if (reading.overload > 0.001f && shown(scene, {503, d.captionY, 128, 16}))
            text(scene, u"OUTPUT > 0 dBFS", {503, d.captionY, 128, 16}, 9, warningColour, Align::near, true);
    }
    tabs(scene);
    g.restore(saved);
}

}  // namespace saturate
