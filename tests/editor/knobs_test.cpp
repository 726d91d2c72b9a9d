// Knob cells and the cut group, read from a recording: arcs, lamps, readouts and the dial shown.
#include "editor/knobs.h"
#include "editor/layout.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace saturate::test {
namespace {

using namespace motion::ui;
using crown::bifrost_control::spectral;

// Each test fills a SceneParts with parameter values and editor state, draws one knob or the cut
// group through drawKnob or drawCutGroup, and compares the recorded calls with exact numbers.
// State has to be set before the draw, and the recording is moved out afterwards, so each picture
// needs its own SceneParts. The dial's geometry runs through the whole set: the track starts at
// 138 degrees and sweeps 264, so it ends at 402 and its middle is 270.
constexpr Argb trackColour = 0xFF4B575E;

// The lit segments of a knob: the arcs on its dial other than the grey track.
std::vector<ArcStroke> litSegmentsOf(const RecordingGraphics& g, Param id) {
    // Strokes are kept in the order they were drawn, which lets the tests take front() as the
    // segment with the lowest angle and back() as the highest. The box must equal the dial's
    // exactly, so an arc of any other size or place is left out.
    std::vector<ArcStroke> lit;
    for (const ArcStroke& a : arcs(g))
        if (a.box == dialBox(id) && a.pen.colour != trackColour) lit.push_back(a);
    return lit;
}

// The colour expected at fraction a of the dial, from 0 at the start of the track to 1 at its end.
// Travel shifts the colours along the arc. Channels are truncated to whole numbers, not rounded,
// and the exact comparisons in the tests depend on that.
Argb segmentColour(double a, double travel = 0.0) {
    const auto c = spectral(a * 3.8 + 1.3 - travel);
    return argb(0xEE, static_cast<unsigned>(c.r), static_cast<unsigned>(c.g), static_cast<unsigned>(c.b));
}

// Paints at tick 5000, so times in the state, such as dragTime, must be chosen relative to it.
// Only the recording is moved out; the values and faces in parts can still be read afterwards.
Recording drawKnob(SceneParts& parts, Param id, double value, double phase = 0.0) {
    parts.values[id] = value;
    Scene scene = parts.scene(5000, phase);
    knob(scene, id);
    return std::move(parts.recording);
}

TEST(Knob, DialsAreSizedAndPlacedByTheirTable) {
    const struct {
        Param id;
        float diameter, readout;
        glyphs::Mark mark;
    } cases[] = {
        {drive, 65, 14, glyphs::Mark::drive}, {output, 78, 14, glyphs::Mark::drive},
        {tone, 52, 12, glyphs::Mark::tilt},   {lowGuard, 52, 12, glyphs::Mark::shelf},
        {boost, 59, 14, glyphs::Mark::blend}, {midMix, 59, 14, glyphs::Mark::blend},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(knobStyle(c.id).diameter, c.diameter) << c.id;
        EXPECT_EQ(knobStyle(c.id).readoutSize, c.readout) << c.id;
        EXPECT_EQ(knobStyle(c.id).mark, c.mark) << c.id;
    }
    // Both dials are centred on x = 145, whatever their diameter: 112.5 + 65 / 2 for Drive and 119
    // + 52 / 2 for Tone.
    EXPECT_EQ(dialBox(drive), (RectF{112.5f, 314.5f, 65, 65}));
    EXPECT_EQ(dialBox(tone), (RectF{119, 216.5f, 52, 52}));
}

TEST(Knob, DriveAtZeroShowsOnlyTheTrack) {
    SceneParts parts;
    const Recording g = drawKnob(parts, drive, 0.0);
    const auto all = arcs(g);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].box, dialBox(drive));
    EXPECT_EQ(all[0].start, 138);
    EXPECT_EQ(all[0].sweep, 264);
    EXPECT_EQ(all[0].pen.colour, trackColour);
    EXPECT_EQ(all[0].pen.width, 2);
}

TEST(Knob, DriveAtOneLightsTwentyTwoSeamlessSegmentsFrom138To402Degrees) {
    SceneParts parts;
    const auto lit = litSegmentsOf(drawKnob(parts, drive, 1.0), drive);
    // The count stays 22 at any lit length, so a segment here covers 264 / 22 = 12 degrees. Each
    // is drawn 0.4 longer, 12.4 in all, to overlap the next and leave no gap; the checks below
    // take that 0.4 off again.
    ASSERT_EQ(lit.size(), 22u);
    EXPECT_FLOAT_EQ(lit.front().start, 138);
    EXPECT_FLOAT_EQ(lit.back().start + lit.back().sweep - 0.4f, 402);
    for (std::size_t i = 0; i < lit.size(); ++i) {
        EXPECT_EQ(lit[i].pen.width, 2.7f);
        // The fraction is divided as a float and only then widened to double. The colours are
        // compared exactly, so the precision of this division matters.
        EXPECT_EQ(lit[i].pen.colour, segmentColour(static_cast<float>(i) / 22.0f)) << i;
        if (i == 0) continue;
        EXPECT_NEAR(lit[i].start, lit[i - 1].start + lit[i - 1].sweep - 0.4f, 1e-3) << i;
    }
}

TEST(Knob, BipolarKnobsLightFromTheMiddle) {
    SceneParts parts;
    const auto lit = litSegmentsOf(drawKnob(parts, output, 0.25), output);
    ASSERT_EQ(lit.size(), 22u);
    // A value of 0.25 lies at 138 + 0.25 * 264 = 204 degrees, and the arc runs from there up to
    // the middle at 270. The 22 segments share these 66 degrees, 3 each.
    EXPECT_FLOAT_EQ(lit.front().start, 204);
    EXPECT_FLOAT_EQ(lit.back().start + lit.back().sweep - 0.4f, 270);
    EXPECT_EQ(lit.front().pen.colour, segmentColour(0.25)) << "colours run from the value end";

    for (const auto& [id, value] : {std::pair{output, 0.5}, {tone, 0.5}}) {
        SceneParts centred;
        // At 0.5 the value lies on the middle itself, so the lit arc has no length and no segment
        // may be drawn.
        EXPECT_TRUE(litSegmentsOf(drawKnob(centred, id, value), id).empty()) << id;
    }
    SceneParts up;
    const auto toneUp = litSegmentsOf(drawKnob(up, tone, 0.75), tone);
    EXPECT_FLOAT_EQ(toneUp.front().start, 270);
    EXPECT_FLOAT_EQ(toneUp.back().start + toneUp.back().sweep - 0.4f, 336);
}

TEST(Knob, ColoursTravelOnlyWhileDragged) {
    SceneParts still;
    // The phase is 2.0 here too, but nothing is dragged, so the first segment keeps the colour it
    // has without travel.
    EXPECT_EQ(litSegmentsOf(drawKnob(still, drive, 1.0, 2.0), drive).front().pen.colour, segmentColour(0));
    SceneParts dragged;
    dragged.state.dragParam = drive;
    // 100 ticks before the tick drawKnob paints at, so the drag is recent. The expected travel is
    // 2.1 times the phase of 2.0, or 4.2.
    dragged.state.dragTime = 4900;
    EXPECT_EQ(litSegmentsOf(drawKnob(dragged, drive, 1.0, 2.0), drive).front().pen.colour,
              segmentColour(0, 2.1 * 2.0));
}

TEST(Knob, ReadoutUsesTheReadoutFaceOrFallsBackToBoldUiText) {
    const DrawingLibrary library;
    ASSERT_TRUE(library.started());
    SceneParts parts;
    parts.faces = loadTypeFaces();
    ASSERT_TRUE(parts.faces.readout.valid());
    const auto readoutText = findText(drawKnob(parts, tone, 0.5), u"0%");
    ASSERT_TRUE(readoutText);
    EXPECT_EQ(readoutText->family, u"DUNVESK Readout");
    EXPECT_EQ(readoutText->size, 12);
    EXPECT_FALSE(readoutText->bold);
    EXPECT_EQ(readoutText->layout, dialBox(tone));

    SceneParts fallback;
    // Only the UI family is handed over, so the readout face stays unset and the fallback is
    // taken. A Drive of 0.22 is 0.22 * 30 = 6.6 dB, which the readout rounds to 7.
    fallback.faces.ui = parts.faces.ui;
    const auto bold = findText(drawKnob(fallback, drive, 0.22), u"7 dB");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family, parts.faces.ui.name());
    EXPECT_TRUE(bold->bold);
    EXPECT_EQ(bold->size, 14);
}

TEST(Knob, TheFocusFrameNeedsTheWindowFocused) {
    const auto frameDrawn = [](bool windowFocused) {
        SceneParts parts;
        // The knob holds the focus in both runs, so the window's own focus is the one thing that
        // can change the result. The frame is recognised by its stroke colour alone.
        parts.state.focus = control(drive);
        parts.state.windowFocused = windowFocused;
        const Recording g = drawKnob(parts, drive, 0.5);
        for (const Record& r : g->calls())
            if (const auto* s = std::get_if<recorded::Stroke>(&r.call); s && s->pen.colour == 0x7DE1E7E6u)
                return true;
        return false;
    };
    EXPECT_FALSE(frameDrawn(false));
    EXPECT_TRUE(frameDrawn(true));
}

// ---- The cut group ---------------------------------------------------------------------------------

Recording drawCutGroup(SceneParts& parts) {
    Scene scene = parts.scene(5000);
    filterKnob(scene);
    return std::move(parts.recording);
}

// Returns 0 when no fill lies exactly on lamp k. Neither expected lamp colour is 0, so a lamp that
// was not drawn fails the comparison.
Argb lampColour(const RecordingGraphics& g, int k) {
    for (const RectangleFill& f : rectangleFills(g))
        if (f.rect == cutLamp(k)) return f.colour;
    return 0;
}

TEST(CutGroup, ACutIsEngagedFrom0025OnLampAndArcAlike) {
    const struct {
        double value;
        bool engaged;
    } cases[] = {{0.0, false}, {0.0249, false}, {0.025, true}, {0.5, true}};
    for (const auto& c : cases) {
        SceneParts parts;
        parts.values[lowCutFrequency] = c.value;
        const Recording g = drawCutGroup(parts);
        EXPECT_EQ(lampColour(g, 0), c.engaged ? 0xFF6AD5C6u : 0xFF4F5659u) << c.value;
        EXPECT_EQ(lampColour(g, 1), 0xFF4F5659u) << "the high cut stays off";
        const auto dialArcs = arcs(g);
        ASSERT_EQ(dialArcs.size(), c.engaged ? 2u : 1u) << c.value;
        if (c.engaged) {
            // The track is drawn first and the lit arc second. At the threshold of 0.025 the arc
            // is already 264 * 0.025 = 6.6 degrees long.
            EXPECT_FLOAT_EQ(dialArcs[1].sweep, 264 * static_cast<float>(c.value));
            EXPECT_EQ(dialArcs[1].pen.width, 1.7f);
        }
    }
}

TEST(CutGroup, TheTargetDecidesWhichCutTheDialShows) {
    const struct {
        double target;
        std::u16string_view text;
    } cases[] = {{0.5, u"2.00 kHz"}, {0.0, u"80 Hz"}, {1.0, u"80 Hz"}};
    for (const auto& c : cases) {
        SceneParts parts;
        parts.values[cutoffEditTarget] = c.target;
        // The two cuts get different frequencies, so the text alone tells which one the dial
        // reads. Twice the target, rounded, must be 1 for the high cut; a target of 1.0 gives 2
        // and falls back to the low cut.
        parts.values[lowCutFrequency] = cutoffValue(lowCutFrequency, 80);
        parts.values[highCutFrequency] = cutoffValue(highCutFrequency, 2000);
        const auto shown = findText(drawCutGroup(parts), c.text);
        ASSERT_TRUE(shown) << c.target;
        EXPECT_EQ(shown->layout, cutValueBox);
        EXPECT_EQ(shown->size, 12);
    }
}

TEST(CutGroup, OnlyTheSelectedTargetCellIsActive) {
    SceneParts parts;
    parts.values[cutoffEditTarget] = 0.5;
    const Recording g = drawCutGroup(parts);
    std::vector<Argb> borders;
    for (const Record& r : g->calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (std::holds_alternative<path_op::Rectangle>(s->path.ops().front()))
                borders.push_back(s->pen.colour);
    ASSERT_EQ(borders.size(), 3u) << "two target cells and the dial cell";
    EXPECT_EQ(borders[0], palette::idleBorder) << "Low Cut";
    EXPECT_EQ(borders[1], palette::activeBorder) << "High Cut";
}

}  // namespace
}  // namespace saturate::test
