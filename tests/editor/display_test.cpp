// The signal and curve display: its geometry, the route word, the captions, the transient pulse and
// what each view draws for a given meter snapshot.
#include "dsp/model_curve.h"
#include "editor/display.h"
#include "meter/meter_word.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace saturate::test {
namespace {

using namespace motion::ui;

constexpr std::uint64_t arrival = 10000;
constexpr float barWidth = 614.0f / 107.0f;

MeterData snapshot(std::array<float, 4> levels, ScopeBlock scope = {}, std::uint64_t route = 0) {
    MeterData m;
    m.meterSerial = 7;
    m.meterArrival = arrival;
    m.meterLevels = levels;
    m.scopeBlock = scope;
    m.route = route;
    return m;
}

Recording drawGraph(SceneParts& parts, std::uint64_t now = arrival + 20, double openness = 0.0) {
    Scene scene = parts.scene(now);
    graph(scene, openness);
    return std::move(parts.recording);
}

float curveX(double x) { return 17.0f + 614.0f * static_cast<float>((x + 1.35) / 2.7); }

TEST(DisplayGeometry, TheOpenPanelShrinksThePlotTo91To171) {
    const struct {
        double openness;
        float bottom, plotBottom, captionY;
    } cases[] = {{1.0, 193, 171, 174},
                 {0.0, 292, 270, 273},
                 {0.5, 242.5f, 220.5f, 223.5f},
                 {std::numeric_limits<double>::quiet_NaN(), 292, 270, 273}};
    for (const auto& c : cases) {
        const DisplayGeometry d = displayGeometry(c.openness);
        EXPECT_EQ(d.area, (RectF{0, 51, 648, c.bottom - 51})) << c.openness;
        EXPECT_EQ(d.plotTop, 91) << c.openness;
        EXPECT_EQ(d.plotBottom, c.plotBottom) << c.openness;
        EXPECT_EQ(d.centre, (91 + c.plotBottom) / 2) << c.openness;
        EXPECT_EQ(d.half, (c.plotBottom - 91) / 2) << c.openness;
        EXPECT_EQ(d.captionY, c.captionY) << c.openness;
    }
}

TEST(RouteWord, DecodesWhatTheProcessorRunsWith) {
    ParamSet values = defaults;
    values[drive] = 0.5;
    EXPECT_EQ(effectiveValues(values, 0), values) << "absent";
    const ParamSet bypassed = effectiveValues(values, routeBypass | 65535);
    EXPECT_EQ(bypassed[bypass], 1.0);
    EXPECT_EQ(bypassed[drive], 1.0);
    const ParamSet silent = effectiveValues(values, routeWetSilent | routeMixesSilent | 29491);
    EXPECT_DOUBLE_EQ(silent[drive], 29491.0 / 65535.0);
    EXPECT_EQ(silent[bypass], 0.0) << "the processor is not bypassed even if the editor's value says so";
    EXPECT_EQ(silent[legacyWetBlend], 0.0);
    EXPECT_EQ(silent[lowMix] + silent[midMix] + silent[highMix], 0.0);
    EXPECT_EQ(silent[output], values[output]) << "other values stay the editor's";
}

TEST(CurveCaption, FirstApplicableReasonWins) {
    const MeterReading live{true, 0.3f, 0.3f, 0.01f, 0};
    const MeterReading quiet{true, 0.0004f, 0, 0, 0};
    const MeterReading stale{};
    const auto set = [](std::initializer_list<std::pair<Param, double>> changes) {
        ParamSet v = defaults;
        for (const auto& [p, x] : changes) v[static_cast<std::size_t>(p)] = x;
        return v;
    };
    const struct {
        ParamSet effective;
        std::uint64_t route;
        MeterReading reading;
        std::u16string_view caption;
    } cases[] = {
        {set({{bypass, 1}, {drive, 0}}), 0, live, u"PROCESSOR BYPASSED / DRY AUDIO"},
        {set({{legacyWetBlend, 0.0009}}), 0, live, u"SAVED LEGACY MIX IS DRY"},
        {set({{lowMix, 0}, {midMix, 0}, {highMix, 0.0009}}), 0, live, u"ALL THREE BAND MIXES ARE ZERO"},
        {set({{lowMix, 0}, {midMix, 0}, {highMix, 0.001}}), 0, live,
         u"SATURATION TRANSFER / FILTERS NOT SHOWN"},
        {set({{drive, 0.0009}}), 0, live, u"DRIVE AT ZERO / NO SATURATION"},
        {set({{drive, 0.25}}), 1, live, u"DRIVE EDIT NOT YET AT PROCESSOR"},
        {set({{drive, 0.23}}), 1, live, u"SATURATION TRANSFER / FILTERS NOT SHOWN"},
        {set({{drive, 0.25}}), 0, stale, u"STATIC TRANSFER / NO LIVE DATA"},
        {defaults, 0, quiet, u"STATIC TRANSFER / NO INPUT SIGNAL"},
        {defaults, 0, live, u"SATURATION TRANSFER / FILTERS NOT SHOWN"},
    };
    for (const auto& c : cases) {
        ParamSet editor = c.effective;
        editor[drive] = c.route != 0 ? 0.22 : c.effective[drive];
        EXPECT_EQ(curveCaption(editor, c.effective, c.route, c.reading), c.caption)
            << std::string(c.caption.begin(), c.caption.end());
    }
}

TEST(TransientPulse, StartsOnARiseContinuesFor80MsAndFadesOver235) {
    EditorState s;
    EXPECT_EQ(transientPulse(s, 0.011f, 1000), 1.0) << "below the 0.012 floor";
    EXPECT_EQ(s.pulseTime, 0u);
    EXPECT_EQ(transientPulse(s, 0.5f, 2000), 0.0) << "a pulse starts";
    EXPECT_EQ(s.pulseTime, 2000u);
    EXPECT_EQ(s.pulseLevel, 0.5f);
    EXPECT_DOUBLE_EQ(transientPulse(s, 0.9f, 2080), 80.0 / 235.0) << "a rise within 80 ms continues it";
    EXPECT_EQ(s.pulseTime, 2000u);
    EXPECT_DOUBLE_EQ(transientPulse(s, 0.1f, 2234), 234.0 / 235.0);
    EXPECT_EQ(transientPulse(s, 0.1f, 2235), 1.0) << "over";
    EXPECT_EQ(transientPulse(s, 0.2f, 2300), 0.0) << "0.2 > 1.2·0.1 + 0.006: a new pulse";
    EXPECT_EQ(transientPulse(s, 0.9f, 2381), 0.0) << "81 ms later: a new pulse again";
    EXPECT_EQ(s.pulseTime, 2381u);

    EditorState still;
    still.animate = false;
    EXPECT_EQ(transientPulse(still, 4.0f, 5000), 1.0) << "no pulse with animations off";
    EXPECT_EQ(still.pulseTime, 0u);
    EXPECT_EQ(still.pulseLevel, 4.0f);
}

TEST(TransientPulse, APulseStampedInTheFutureIsReplacedNotStretched) {
    EditorState s;
    s.pulseTime = 9000;
    EXPECT_EQ(transientPulse(s, 0.0f, 5000), 1.0);
    EXPECT_EQ(transientPulse(s, 0.5f, 5001), 0.0);
    EXPECT_EQ(s.pulseTime, 5001u);
}

TEST(PulseHighlight, StartsAtTheNewestBarAndFades) {
    EXPECT_EQ(barAlpha(107, 108, 0.0), 88);
    EXPECT_EQ(barAlpha(0, 108, 0.0), 38);
    EXPECT_EQ(barAlpha(107, 108, 1.0), 38);
    EXPECT_EQ(barAlpha(0, 1, 0.0), 38) << "a single bar sits at position 0";
    EXPECT_EQ(barAlpha(91, 108, 0.5), 62) << "half faded, the highlight has slid to 0.85 of the width";
    EXPECT_EQ(barAlpha(107, 108, 0.5), 38);
    const Glow ring = segmentGlow(0.3, 0.3, 0.0, 1.0f);
    EXPECT_FLOAT_EQ(ring.width, 7.3f);
    EXPECT_EQ(ring.alpha, 145);
    EXPECT_EQ(segmentGlow(0.3, 0.0, 1.0, 0.0f).alpha, 21);
    EXPECT_EQ(segmentGlow(0.3, 0.0, 1.0, std::numeric_limits<float>::quiet_NaN()).alpha, 21);
}

TEST(SignalView, StaleDataWaitsForAudio) {
    SceneParts parts;
    parts.meter = snapshot({0.5f, 0.5f, 0.1f, 0}, scopeOf({{-0.5f, 0.5f, -0.4f, 0.4f}}));
    const Recording g = drawGraph(parts, arrival + 125);
    EXPECT_TRUE(findText(g, u"Waiting for audio"));
    EXPECT_TRUE(findText(g, u"MEASURED PEAKS"));
    SceneParts curve;
    curve.state.signalView = false;
    curve.meter = parts.meter;
    EXPECT_TRUE(findText(drawGraph(curve, arrival + 125), u"STATIC TRANSFER / NO LIVE DATA"));
}

TEST(SignalView, ASinglePointDrawsOneBarPerSignalAndNoLines) {
    SceneParts parts;
    parts.meter = snapshot({0.5f, 0.4f, 0.1f, 0}, scopeOf({{-0.5f, 0.5f, -0.4f, 0.4f}}));
    const Recording g = drawGraph(parts);
    std::vector<LineStroke> bars;
    for (const LineStroke& l : lines(g))
        if (l.pen.width == barWidth) bars.push_back(l);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].a.x, 631);
    EXPECT_EQ(bars[0].pen.colour & 0xFFFFFF, 0x4ACDCDu);
    EXPECT_EQ(bars[1].pen.colour & 0xFFFFFF, 0xFFBA5Bu);
    EXPECT_TRUE(polylines(g).empty());
    EXPECT_TRUE(findText(g, u"ALIGNED PEAK ENVELOPES"));
}

TEST(SignalView, EnvelopesEndAtTheRightEdgeAndScaleOnePointFiveToThePlot) {
    SceneParts parts;
    std::vector<std::array<float, 4>> points(108, {-0.2f, 0.2f, -0.3f, 0.3f});
    points[107] = {-2.0f, 1.0f, 0, 0};
    parts.meter = snapshot({0.5f, 0.4f, 0.1f, 0}, scopeOf(points));
    const Recording g = drawGraph(parts);
    const auto envelopes = polylines(g);
    ASSERT_EQ(envelopes.size(), 4u) << "maxima and minima of input and output";
    const DisplayGeometry d = displayGeometry(0);
    EXPECT_NEAR(envelopes[0].front().x, 17, 1e-3);
    EXPECT_FLOAT_EQ(envelopes[0].back().x, 631);
    EXPECT_NEAR(envelopes[0].back().y,
                d.centre - static_cast<float>(traceValue(traceQuantum(1.0f))) * d.half / 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(envelopes[1].back().y, d.plotBottom) << "-2 is clamped to -1.5";
}

TEST(SignalView, LevelsWithoutAWaveformShowPeakMarkers) {
    SceneParts parts;
    parts.meter = snapshot({0.5f, 0.4f, 0.1f, 0});
    const Recording g = drawGraph(parts);
    const auto message = findText(g, u"Live peaks / waveform unavailable");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->layout.width, 528);
    int markerLines = 0;
    for (const LineStroke& l : lines(g)) markerLines += l.pen.width == 1.4f;
    EXPECT_EQ(markerLines, 6) << "two markers of a line and two caps";

    SceneParts silent;
    silent.meter = snapshot({0, 0, 0, 0});
    EXPECT_EQ(findText(drawGraph(silent), u"No input signal")->layout.width, 614);
}

TEST(CurveView, TheInputSwingLightsTheCurveAndPlacesTheMarkers) {
    const struct {
        float input;
        double swing;
    } cases[] = {{0.6f, 0.6f}, {2.0f, 1.35}};
    for (const auto& c : cases) {
        SceneParts parts;
        parts.state.signalView = false;
        parts.meter = snapshot({c.input, 0.4f, 0.1f, 0});
        const Recording g = drawGraph(parts);
        const auto markers = ellipseStrokes(g);
        ASSERT_EQ(markers.size(), 2u) << c.input;
        EXPECT_NEAR(markers[0].x + 3.5f, curveX(-c.swing), 1e-3) << c.input;
        EXPECT_NEAR(markers[1].x + 3.5f, curveX(c.swing), 1e-3) << c.input;
        int bright = 0, inside = 0;
        for (const LineStroke& l : segments(g)) bright += l.pen.width == 1.85f;
        for (int k = 1; k <= 128; ++k) inside += std::fabs((k - 0.5) * 2.7 / 128 - 1.35) < c.swing;
        EXPECT_EQ(bright, inside) << c.input;
        // One line through the lit part, one on each side outside it.
        int litLines = 0, dimLines = 0;
        for (const Record& r : g->calls())
            if (const auto* stroke = std::get_if<recorded::Stroke>(&r.call)) {
                litLines += stroke->pen.width == 1.85f;
                dimLines += stroke->pen.width == 1.4f && stroke->pen.colour >> 24 == 0x7E;
            }
        EXPECT_EQ(litLines, 1) << c.input;
        EXPECT_EQ(dimLines, c.swing < 1.35 ? 2 : 0) << c.input;
    }
}

TEST(CurveView, ARouteWithBypassGreysTheCurveWhateverTheEditorSays) {
    SceneParts parts;
    parts.state.signalView = false;
    parts.meter = snapshot({0.3f, 0.3f, 0, 0}, {}, routeBypass | 14418);
    const Recording g = drawGraph(parts);
    EXPECT_TRUE(findText(g, u"PROCESSOR BYPASSED / DRY AUDIO"));
    int bright = 0;
    for (const LineStroke& l : segments(g))
        if (l.pen.width == 1.85f) bright += l.pen.colour == 0xEFACB6BCu ? 1 : 1000;
    EXPECT_EQ(bright, 28) << "every segment inside the swing of 0.3, all grey";
}

TEST(CurveView, ADriveEditNotYetAtTheProcessorDrawsTheProcessorsCurve) {
    SceneParts parts;
    parts.state.signalView = false;
    parts.values[drive] = 0.5;
    const std::uint64_t routeDrive = 29491;  // 0.45
    parts.meter = snapshot({0, 0, 0, 0}, {}, routeDrive);
    const Recording g = drawGraph(parts);
    EXPECT_TRUE(findText(g, u"DRIVE EDIT NOT YET AT PROCESSOR"));
    ParamSet running = parts.values;
    running[drive] = static_cast<double>(routeDrive) / 65535.0;
    const DisplayGeometry d = displayGeometry(0);
    const auto curve = segments(g);
    const auto last =
        std::find_if(curve.rbegin(), curve.rend(), [](const LineStroke& l) { return l.pen.width == 1.4f; });
    ASSERT_NE(last, curve.rend());
    const double y = std::clamp(modelCurve(1.35, running), -1.35, 1.35);
    EXPECT_NEAR(last->b.y, d.centre - static_cast<float>(y / 2.7) * 2 * d.half, 1e-3);
}

TEST(Display, OverloadWarnsInBothViews) {
    for (const bool signal : {true, false}) {
        SceneParts parts;
        parts.state.signalView = signal;
        parts.meter = snapshot({0.5f, 1.2f, 0.1f, 0.002f});
        const auto warning = findText(drawGraph(parts), u"OUTPUT > 0 dBFS");
        ASSERT_TRUE(warning) << signal;
        EXPECT_EQ(warning->layout, (RectF{503, 273, 128, 16}));
        EXPECT_EQ(warning->colour, 0xFFFF6F69u);
    }
}

TEST(Display, TabsFlashOnlyWithAnimationsOn) {
    const auto calls = [](bool animate) {
        SceneParts parts;
        parts.state.animate = animate;
        parts.state.hover = curveTab;
        parts.state.hoverTime = arrival;
        return drawGraph(parts, arrival + 100)->calls().size();
    };
    SceneParts idle;
    const std::size_t plain = drawGraph(idle, arrival + 100)->calls().size();
    EXPECT_GT(calls(true), plain) << "a lit face";
    EXPECT_EQ(calls(false), plain);
}

TEST(Display, SelectedTabIsPrimaryAndBold) {
    SceneParts parts;
    parts.state.signalView = false;
    const Recording g = drawGraph(parts);
    EXPECT_TRUE(findText(g, u"Curve")->bold);
    EXPECT_FALSE(findText(g, u"Signal")->bold);
    EXPECT_EQ(findText(g, u"Signal")->colour, 0xFFC7D2DBu);
}

}  // namespace
}  // namespace saturate::test
