// The composition of one frame, read from a recording: its transform, its order, its texts, the
// Advanced panel's slide and the overlay that wins.
#include "editor/layout.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace saturate::test {
namespace {

using namespace motion::ui;

// Milliseconds on the editor's clock. It is large enough that subtracting the ages used below, up
// to 10000, cannot wrap the unsigned value or land on 0, which stands for "never toggled" in
// advancedTime.
constexpr std::uint64_t now = 1000000;

class PainterTest : public ::testing::Test {
protected:
    // Paints the current state without passing pictures, so the header falls back to the maker's
    // name in text. Tests change state first and call this again for each expectation, since a
    // recording does not follow later changes.
    Recording frame(std::uint64_t at = now) { return paint(state, *controller, at); }
    bool shows(const Recording& g, std::u16string_view text) { return findText(g, text).has_value(); }

    OwnedController controller;
    EditorState state;
};

// The base space is 648 by 444, so each factor is the window's size divided by that: 972 / 648 =
// 1.5 and 333 / 444 = 0.75. The scale must be call 1 and the clear call 2, ahead of all other
// drawing checked here.
TEST_F(PainterTest, TheFrameIsScaledFromTheBaseSpaceToTheWindowAndCleared) {
    const struct {
        int width, height;
        float sx, sy;
    } sizes[] = {{648, 444, 1, 1}, {1296, 888, 2, 2}, {972, 666, 1.5f, 1.5f}, {486, 333, 0.75f, 0.75f}};
    for (const auto& size : sizes) {
        state.width = size.width;
        state.height = size.height;
        const Recording g = frame();
        // Stops the test before calls 1 and 2 are indexed in a recording that is too short.
        ASSERT_GE(g->calls().size(), 3u);
        const auto* scale = std::get_if<recorded::Scale>(&g->calls()[1].call);
        ASSERT_NE(scale, nullptr);
        EXPECT_FLOAT_EQ(scale->sx, size.sx);
        EXPECT_FLOAT_EQ(scale->sy, size.sy);
        const auto* clear = std::get_if<recorded::Clear>(&g->calls()[2].call);
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->colour, palette::background);
        EXPECT_EQ(g->depth(), 0) << "every saved state is restored";
    }
}

TEST_F(PainterTest, AnEmptyWindowDrawsNothing) {
    // One zero side is enough to draw nothing, and negative sizes count as empty too. The first
    // pair is spelled out because the list's element type is deduced from it.
    for (const auto& [w, h] : {std::pair{0, 444}, {648, 0}, {-5, -5}}) {
        state.width = w;
        state.height = h;
        EXPECT_TRUE(frame()->calls().empty()) << w << " x " << h;
    }
}

TEST_F(PainterTest, PartsAreComposedInOrderFromHeaderToStatusStrip) {
    state.advanced = true;
    state.advancedTime = 1;  // long finished
    // The grip is drawn only with a host frame, and the last check needs it.
    state.hostFrame = true;
    const Recording g = frame();
    const std::u16string_view order[] = {
        u"VESKaudio",
        u"Colour",
        u"Round",
        u"Presets",
        u"Signal",
        u"Curve",
        u"Low Cut",
        u"Drive",
        u"Boost",
        u"Output",
        u"Low",
        u"High",
        u"Tone",
        u"Low Guard",
        u"Compensate: Off",
        u"OVERSAMPLING",
        u"VESK DSP  /  4\u00D7",
        u"Advanced",
    };
    // Each text must come at a higher call index than the one before it. Starting from -1 lets the
    // first text sit at index 0.
    int previous = -1;
    for (const auto text : order) {
        const int at = callIndex(g, text);
        EXPECT_GT(at, previous) << std::string(text.begin(), text.end());
        previous = at;
    }
    // In the 648 by 444 base space this end point lies 4 from the right edge and 10 from the
    // bottom.
    EXPECT_EQ(lines(g).back().b, (PointF{644, 434})) << "the resize grip comes last before the overlay";
}

TEST_F(PainterTest, StatusTextSaysBypassedOrTheOversamplingFactor) {
    // Bypass is on from 0.5, and 0.49 is still off. Oversampling 0, 2/3 and 1 read as 1, 4 and 8,
    // which fits a factor doubling with each third: 2/3 is step 2, and 2 squared is 4. While
    // bypassed, the factor is not shown at all.
    const struct {
        double bypassValue, oversamplingValue;
        std::u16string_view text;
    } cases[] = {
        {1.0, 2.0 / 3.0, u"VESK DSP  /  BYPASSED"}, {0.5, 0.0, u"VESK DSP  /  BYPASSED"},
        {0.0, 2.0 / 3.0, u"VESK DSP  /  4\u00D7"},  {0.0, 0.0, u"VESK DSP  /  1\u00D7"},
        {0.49, 1.0, u"VESK DSP  /  8\u00D7"},
    };
    for (const auto& c : cases) {
        setValues(*controller, {{bypass, c.bypassValue}, {oversampling, c.oversamplingValue}});
        const auto status = findText(frame(), c.text);
        ASSERT_TRUE(status) << c.bypassValue << " " << c.oversamplingValue;
        EXPECT_EQ(status->layout, (RectF{17, 402, 140, 40}));
        EXPECT_EQ(status->colour, palette::secondary);
        EXPECT_TRUE(status->bold);
    }
}

TEST_F(PainterTest, TheHeaderShowsVoicingAndPresetTitle) {
    // Voicings are written as a step out of six, so 4/6 selects step 4, whose name the header must
    // show.
    setValues(*controller, {{colour, 4.0 / 6.0}});
    controller->setPresetTitle(u"Warm Bus");
    const Recording g = frame();
    EXPECT_EQ(findText(g, u"Transistor")->layout, (RectF{341, 0, 95, 51}));
    EXPECT_EQ(findText(g, u"Warm Bus")->layout, (RectF{505, 10, 110, 31}));
}

TEST_F(PainterTest, TheLogoIsFittedIntoItsBoxOrReplacedByTheMakersName) {
    FramePictures pictures;
    pictures.logo = Bitmap(1024, 294);
    const Recording g = paint(state, *controller, now, pictures);
    EXPECT_FALSE(findText(g, u"VESKaudio"));
    const auto image = std::find_if(g->calls().begin(), g->calls().end(), [](const Record& r) {
        return std::holds_alternative<recorded::DrawImage>(r.call);
    });
    ASSERT_NE(image, g->calls().end());
    const auto& draw = std::get<recorded::DrawImage>(image->call);
    // The width alone would allow 109 / 1024 = 0.106, but the height allows only 29 / 294 = 0.099,
    // so the smaller factor is used for both sides. The result is about 101 by 29, starting at x
    // 18 and centred on y 25.5, which puts its top at 11.
    const float s = 29.0f / 294.0f;  // the height binds: 1024·s < 109
    EXPECT_EQ(draw.destination, (RectF{18, 25.5f - s * 294 / 2, s * 1024, s * 294}));
    EXPECT_EQ(draw.source, (RectF{0, 0, 1024, 294}));
    // With mirrored tiling, a scaling filter that reads past the bitmap's edge meets the logo's
    // own pixels instead of nothing.
    EXPECT_EQ(draw.wrap, ImageWrap::tileFlipXY);
    EXPECT_TRUE(findText(frame(), u"VESKaudio"));
}

// The slide takes 570 ms. A closing panel is still drawn at 569 and gone at 570, while with
// animations off it disappears at once, even 100 ms after the toggle.
TEST_F(PainterTest, TheAdvancedPanelShowsWhileOpenOrClosingOnly) {
    const struct {
        const char* name;
        bool advanced, animate;
        std::uint64_t since;  // ms before the frame; 0 = never toggled
        bool drawn;
    } cases[] = {
        {"never opened", false, true, 0, false}, {"open", true, true, 10000, true},
        {"opening", true, true, 100, true},      {"closing", false, true, 569, true},
        {"closed", false, true, 570, false},     {"closing, animations off", false, false, 100, false},
    };
    for (const auto& c : cases) {
        state.advanced = c.advanced;
        state.animate = c.animate;
        state.advancedTime = c.since == 0 ? 0 : now - c.since;
        // The slide starts from this amount: 0 when opening, 1 when closing. The never opened case
        // gets 1 as well and must still draw nothing, because its time of 0 lies far in the past.
        state.advancedFrom = c.advanced ? 0.0f : 1.0f;
        EXPECT_EQ(shows(frame(), u"OVERSAMPLING"), c.drawn) << c.name;
    }
}

TEST_F(PainterTest, ReversingAdvancedMidWayMovesTheDisplayBackFromWhereItWas) {
    state.advanced = true;
    // The caption's y is 292 - 99 * open - 19, so it runs from 273 when closed to 174 when fully
    // open. Half open gives 223.5.
    state.advancedTime = now - 285;  // half the time: half open (smoothstep(0.5) = 0.5)
    const float halfOpen = findText(frame(), u"MEASURED PEAKS")->layout.y;
    EXPECT_FLOAT_EQ(halfOpen, 292 - 99 * 0.5f - 19);

    // The test writes the state directly, so it has to record the amount shown at the moment of
    // the toggle itself. With no time elapsed, the display equals advancedFrom; leaving it at 0 or
    // 1 would make the panel jump.
    state.advancedFrom = 0.5f;  // closed at this very tick
    state.advanced = false;
    state.advancedTime = now;
    EXPECT_FLOAT_EQ(findText(frame(), u"MEASURED PEAKS")->layout.y, halfOpen) << "no jump";
    EXPECT_FLOAT_EQ(findText(frame(now + 570), u"MEASURED PEAKS")->layout.y, 273) << "closed";
}

TEST_F(PainterTest, TheStatusNoteShowsFor2399Ms) {
    state.note = u"Preset saved";
    state.noteTime = now - 2399;
    EXPECT_EQ(findText(frame(), u"Preset saved")->layout, (RectF{140, 402, 331, 40}));
    // The limit is exclusive: at an age of exactly 2400 ms the note is gone.
    state.noteTime = now - 2400;
    EXPECT_FALSE(findText(frame(), u"Preset saved"));
}

TEST_F(PainterTest, TheVoicingMenuIsTheOverlayOnlyWhenNoBrowserOrPopupIsOpen) {
    // The header must show some voicing other than Edge, or its text would be found even with the
    // menu hidden and the last two checks would fail.
    setValues(*controller, {{colour, 2.0 / 6.0}});
    state.colourMenu = true;
    state.colourRow = 5;
    Recording g = frame();
    ASSERT_TRUE(findText(g, u"Edge"));
    EXPECT_EQ(findText(g, u"Edge")->layout, (RectF{280, 207, 187, 26}));
    EXPECT_GT(callIndex(g, u"Edge"), callIndex(g, u"Advanced")) << "drawn over everything";

    // colourMenu stays true from here on, so only the precedence of the other overlays hides the
    // menu. The browser is closed again before the popup is set, which tests each of them alone.
    state.presetsOpen = true;
    EXPECT_FALSE(findText(frame(), u"Edge")) << "the browser wins";
    state.presetsOpen = false;
    state.menuParam = drive;
    EXPECT_FALSE(findText(frame(), u"Edge")) << "the value popup wins";
}

TEST_F(PainterTest, TheResizeGripIsOfferedOnlyWithAHostFrame) {
    const auto gripLines = [](const Recording& g) {
        const auto all = lines(g);
        return std::count_if(all.begin(), all.end(),
                             [](const LineStroke& l) { return l.pen.colour == palette::grip; });
    };
    EXPECT_EQ(gripLines(frame()), 0);
    state.hostFrame = true;
    EXPECT_EQ(gripLines(frame()), 3);
}

TEST_F(PainterTest, FocusRingsNeedTheWindowToHaveKeyboardFocus) {
    state.focus = presetsButton;
    // Counts strokes by pen colour; each comparison adds 0 or 1. Focus on a control is not enough
    // to draw a ring, so the first count is 0 although presetsButton already has it.
    const auto focusedBorders = [](const Recording& g) {
        int n = 0;
        for (const Record& r : g->calls())
            if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
                n += s->pen.colour == palette::focusedBorder;
        return n;
    };
    EXPECT_EQ(focusedBorders(frame()), 0);
    state.windowFocused = true;
    EXPECT_EQ(focusedBorders(frame()), 1);
}

TEST_F(PainterTest, DividersAndCellBordersAreCrispHairlines) {
    // The open panel adds its two column dividers and paints the knob row's top line a second
    // time.
    state.advanced = true;
    const Recording g = frame();
    int dividers = 0;
    for (const LineStroke& l : lines(g))
        if (l.pen.colour == palette::divider) {
            ++dividers;
            EXPECT_TRUE(l.pen.crisp) << l.a.x << "," << l.a.y << " " << l.b.x << "," << l.b.y;
        }
    // The sum is 2 for the row top drawn twice, 2 for its columns, 2 for the panel's columns and 1
    // for the strip.
    EXPECT_EQ(dividers, 7) << "knob row top (again over the panel) and two columns, two panel columns, "
                              "status strip top";
    int borders = 0;
    for (const Record& r : g->calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (s->pen.colour == palette::idleBorder || s->pen.colour == palette::activeBorder) {
                ++borders;
                EXPECT_TRUE(s->pen.crisp);
            }
    // Guards against a vacuous pass: without any matching border, the loop above would check
    // nothing.
    EXPECT_GT(borders, 10);
}

TEST_F(PainterTest, TheVoicingMenuKeepsItsRowsInsideItsRoundedOutline) {
    state.colourMenu = true;
    const Recording g = frame();
    const auto& calls = g->calls();
    // Tube and Edge bracket the menu's rows. Round would be found in the header first and give an
    // index from outside the overlay.
    const int first = callIndex(g, u"Tube"), last = callIndex(g, u"Edge");  // the header shows "Round"
    ASSERT_GE(first, 0);
    // Expected order: clip, rows, restore, outline. The scan keeps the last clip before the first
    // row, the first restore after the last row and the last matching outline. Anything not found
    // stays at -1 and fails its check below. The outline must have more than one path operation,
    // so a simple divider stroke is not taken for it.
    int clipAt = -1, restoreAt = -1, outlineAt = -1;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        const RecordedCall& c = calls[static_cast<std::size_t>(i)].call;
        if (i < first && std::holds_alternative<recorded::ClipPath>(c)) clipAt = i;
        if (i > last && restoreAt < 0 && std::holds_alternative<recorded::Restore>(c)) restoreAt = i;
        if (const auto* s = std::get_if<recorded::Stroke>(&c);
            s && i > last && s->pen.colour == palette::divider && s->path.ops().size() > 1)
            outlineAt = i;
    }
    EXPECT_GT(clipAt, callIndex(g, u"Advanced")) << "the rows are clipped, in the overlay";
    EXPECT_GT(restoreAt, last);
    // Drawn before the restore, the outline would itself be cut by the clip.
    EXPECT_GT(outlineAt, restoreAt) << "the outline is drawn over the rows";
}

}  // namespace
}  // namespace saturate::test
