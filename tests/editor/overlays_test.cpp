// The overlays read from a recording: the help card's placement, timing and texts, the value popup's
// two states, and the preset browser's rows, pages and dimmed history actions.
#include "editor/input.h"
#include "editor/layout.h"
#include "editor/loaded_preset.h"
#include "editor/overlays.h"
#include "presets/factory_presets.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace saturate::test {
namespace {

using namespace motion::ui;

// Sets up one overlay at a time, paints it into a recording and compares the shapes, lines and
// texts with exact numbers in the frame's own units. drawHelp, drawMenu and drawBrowser write the
// state their overlay needs, paint at a fixed tick and move the recording out, so a test makes its
// other changes to the state first and takes a new SceneParts for each picture. The undo test
// paints a whole frame with a real controller instead, because there the history itself decides
// the colours. Small readers such as loadedBars and activeBorders pick the marks of a browser row
// out of the recorded calls, and barOf and borderOf give the rectangles they should have.
constexpr std::uint64_t restStart = 10000;  // the tick the pointer came to rest on a control
constexpr Argb cardBody = 0xFF1A2027;
constexpr Argb cardOutline = 0xFF6A7E8F;
constexpr Argb popupOutline = 0xFF7F8F9B;
constexpr Argb entryBox = 0xFF151B1F;
// The text colour of Undo and Redo while the history has no step for them.
constexpr Argb unavailable = 0xFF53554A;

// Sets both the control and the start of its rest, overwriting what the test put there, so tests
// of other start ticks build the scene themselves. The default of 500 ticks is the shortest rest
// that shows the card.
Recording drawHelp(SceneParts& parts, Control control, std::uint64_t rest = 500) {
    parts.state.helpControl = control;
    parts.state.helpTime = restStart;
    Scene scene = parts.scene(restStart + rest);
    paintHelp(scene);
    return std::move(parts.recording);
}
Recording drawHelp(SceneParts& parts, Param param, std::uint64_t rest = 500) {
    return drawHelp(parts, control(param), rest);
}

// Only the typed characters are copied, with no terminator added, and nothing checks their length:
// typed has to fit into entryText. The popup's corner is fixed at (100, 100), from which all
// expected positions below are counted.
Recording drawMenu(SceneParts& parts, Param param, std::u16string_view typed = {}, bool typing = false) {
    parts.state.menuParam = param;
    parts.state.menuRect = popupRect(100, 100);
    parts.state.typing = typing;
    std::copy(typed.begin(), typed.end(), parts.state.entryText.begin());
    Scene scene = parts.scene(restStart);
    paintMenu(scene);
    return std::move(parts.recording);
}

// The page, the lit row and the files come from the caller's state; only presetsOpen is set here.
Recording drawBrowser(SceneParts& parts) {
    parts.state.presetsOpen = true;
    Scene scene = parts.scene(restStart);
    paintPresets(scene);
    return std::move(parts.recording);
}

// Builds names only and puts nothing on disk. Numbers start at 1, so files[20] is "Preset 21".
std::vector<std::filesystem::path> userFiles(int count) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i <= count; ++i)
        files.push_back(std::filesystem::path("presets") /
                        ("Preset " + std::to_string(i) + ".vantorixpreset"));
    return files;
}

// The text of a browser row, inset 8 units on either side of the row's rectangle.
RectF rowText(int row, int presets) {
    // Here presets is the number of presets on the shown page, not of all files. Action rows are
    // numbered after them: Import is row 20 on a page of 18 presets and row 2 on an empty one.
    const RectF r = presetRowRect(row, presets);
    return {r.x + 8, r.y, r.width - 16, r.height};
}

TEST(HelpCard, SitsAboveTheControlWhenThereIsRoomElseBelowAndStaysInsideTheFrame) {
    const struct {
        Control control;
        PointF origin;
    } cases[] = {
        {control(drive), {12, 215}},   {presetsButton, {275, 60}},   {advancedButton, {275, 325}},
        {control(bypass), {275, 325}}, {signalTab, {12, 98}},        {cutTargetSelector, {275, 98}},
        {scopeSelector, {228, 297}},   {control(colour), {275, 60}},
    };
    for (const auto& c : cases) {
        // The origins show the limits of the placement. At x = 275 the card ends at 275 + 365 =
        // 640, 8 units inside the 648-unit frame, so controls further right share that position.
        SceneParts parts;
        const Recording g = drawHelp(parts, c.control);
        const PointF o = c.origin;
        const auto shapes = roundedShapes(g);
        // The card is two shapes on one rectangle, the body first and the outline second, so the
        // body can't cover the outline.
        ASSERT_EQ(shapes.size(), 2u) << c.control;
        EXPECT_EQ(shapes[0].rect, (RectF{o.x, o.y, 365, 70})) << c.control;
        EXPECT_EQ(shapes[0].radius, 7);
        EXPECT_EQ(shapes[0].fill, cardBody);
        EXPECT_EQ(shapes[1].rect, shapes[0].rect);
        ASSERT_TRUE(shapes[1].pen);
        EXPECT_EQ(shapes[1].pen->colour, cardOutline);
        const auto divider = lines(g);
        ASSERT_EQ(divider.size(), 1u);
        // The divider and the texts keep 11 units from both sides of the card: 365 - 22 = 343 for
        // a text's width, and 365 - 11 = 354 for the divider's right end.
        EXPECT_EQ(divider[0].a, (PointF{o.x + 11, o.y + 25}));
        EXPECT_EQ(divider[0].b, (PointF{o.x + 354, o.y + 25}));
        const auto title = texts(g);
        ASSERT_EQ(title.size(), 3u);
        EXPECT_EQ(findText(g, title[0])->layout, (RectF{o.x + 11, o.y + 2, 343, 23})) << c.control;
        EXPECT_EQ(findText(g, title[2])->layout, (RectF{o.x + 11, o.y + 47, 343, 17})) << c.control;
    }
}

TEST(HelpCard, AppearsAfterHalfASecondOfRestNotBeforeAndNotForAFutureTick) {
    SceneParts early;
    EXPECT_EQ(drawHelp(early, drive, 499)->drawingCount(), 0u);
    SceneParts due;
    EXPECT_GT(drawHelp(due, drive, 500)->drawingCount(), 0u);

    SceneParts never;
    // The start of the rest is left unset. Counted as a real tick, 0 would lie 10000 ticks back
    // and pass the limit of 500, so it has to be treated as a case of its own.
    never.state.helpControl = control(drive);
    Scene scene = never.scene(restStart);
    paintHelp(scene);
    EXPECT_EQ(never.recording->drawingCount(), 0u) << "a help tick of 0 means no rest";

    SceneParts future;
    future.state.helpControl = control(drive);
    // The start lies 600 ticks ahead of the painted tick. In unsigned ticks 10000 - 10600 wraps to
    // a huge number, which would look like a long rest if the order of the two were not checked.
    future.state.helpTime = restStart + 600;
    Scene ahead = future.scene(restStart);
    paintHelp(ahead);
    EXPECT_EQ(future.recording->drawingCount(), 0u) << "a rest that starts after now is not due";
}

TEST(HelpCard, AdvancedControlsHaveNoHelpWhileThePanelIsClosed) {
    for (const Param control : {tone, lowGuard, compensate, oversampling}) {
        SceneParts closed;
        EXPECT_EQ(drawHelp(closed, control)->drawingCount(), 0u) << control;
        SceneParts open;
        open.state.advanced = true;
        const Recording g = drawHelp(open, control);
        ASSERT_EQ(texts(g).size(), 3u) << control;
        // Only the start is compared, because the title goes on with the parameter's live value.
        EXPECT_TRUE(texts(g)[0].starts_with(labels[control])) << control;
    }
}

TEST(HelpCard, NothingWhileAPopupADragOrAResizeRunsOrForControlsWithoutHelp) {
    // Each entry changes one thing in an otherwise due scene, so only that change can hold the
    // card back. The popup belongs to Output while the pointer rests on Drive: a popup on another
    // control counts too.
    const std::function<void(EditorState&)> busy[] = {
        [](EditorState& s) { s.menuParam = output; },
        [](EditorState& s) { s.dragParam = drive; },
        [](EditorState& s) { s.resizing = true; },
    };
    for (std::size_t i = 0; i < std::size(busy); ++i) {
        SceneParts parts;
        busy[i](parts.state);
        EXPECT_EQ(drawHelp(parts, drive)->drawingCount(), 0u) << i;
    }
    for (const Control id : {noControl, control(legacyWetBlend), control(lowCut), control(highCut),
                             control(cutoffEditTarget), static_cast<Control>(24), static_cast<Control>(99)}) {
        SceneParts parts;
        // With the panel open, a closed panel can't be the reason that no card appears, so the
        // result depends on the id alone.
        parts.state.advanced = true;
        EXPECT_EQ(drawHelp(parts, id)->drawingCount(), 0u) << id;
    }
}

TEST(HelpCard, TitleShowsTheParameterAndItsLiveValueOrTheControlsName) {
    const struct {
        Control control;
        double value;
        std::u16string_view title, second;
    } cases[] = {
        {control(drive), 7.0 / 30.0, u"Drive  |  7 dB", u"0 to +30 dB. At 0 dB, no saturation is added."},
        {control(colour), 4.0 / 6.0, u"Colour  |  Transistor",
         u"Seven original voicings. Open the menu to switch."},
        {control(highCutFrequency), 0.0, u"High Cut Frequency  |  Off",
         u"20 kHz to 2 kHz. Right-click for exact Hz; double-click off."},
        {presetsButton, 0.0, u"Presets", u"Save or import presets from this menu."},
        {scopeSelector, 0.0, u"Boost / Low / Mid / High",
         u"Boost and all three wet-band mixes keep independent values."},
    };
    for (const auto& c : cases) {
        SceneParts parts;
        // Controls without a parameter have no value to set, and their title is just the name. For
        // the others the value is a fraction of the range: 7 / 30 of Drive's 30 dB is 7 dB, and 4
        // / 6 is the fifth of the seven voicings, counted from 0.
        if (const std::optional<Param> p = paramOf(c.control)) parts.values[*p] = c.value;
        const Recording g = drawHelp(parts, c.control);
        const auto drawn = texts(g);
        // The card's texts come in drawing order: the title, then the two lines of help, so index
        // 2 is the lower line.
        ASSERT_EQ(drawn.size(), 3u) << c.control;
        EXPECT_EQ(drawn[0], c.title);
        EXPECT_EQ(drawn[2], c.second);
        const auto title = findText(g, c.title);
        EXPECT_EQ(title->size, 13);
        EXPECT_TRUE(title->bold);
        EXPECT_EQ(title->colour, palette::primary);
        EXPECT_EQ(findText(g, c.second)->colour, palette::secondary);
    }
}

TEST(ValuePopup, DialOffersEntryAboveADividerThenReset) {
    SceneParts parts;
    const Recording g = drawMenu(parts, drive);
    const auto shapes = roundedShapes(g);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rect, (RectF{100, 100, 170, 68}));
    EXPECT_EQ(shapes[0].radius, 7);
    EXPECT_EQ(shapes[0].fill, palette::background);
    EXPECT_EQ(shapes[1].pen->colour, popupOutline);
    EXPECT_EQ(texts(g), (std::vector<std::u16string>{u"Enter value", u"Reset to default"}));
    // The texts are inset 12 units from the popup's sides, 170 - 24 = 146 wide, and the divider 9.
    // The entry row ends at y = 129 and the reset row starts at 131, which leaves the divider at
    // 130 free between them.
    EXPECT_EQ(findText(g, u"Enter value")->layout, (RectF{112, 102, 146, 27}));
    EXPECT_EQ(findText(g, u"Reset to default")->layout, (RectF{112, 131, 146, 29}));
    const auto divider = lines(g);
    ASSERT_EQ(divider.size(), 1u);
    EXPECT_EQ(divider[0].a, (PointF{109, 130}));
    EXPECT_EQ(divider[0].b, (PointF{261, 130}));
    EXPECT_EQ(divider[0].pen.colour, popupOutline);
}

TEST(ValuePopup, ControlThatIsNoDialOffersOnlyResetAtTheTop) {
    SceneParts parts;
    const Recording g = drawMenu(parts, compensate);
    EXPECT_EQ(texts(g), (std::vector<std::u16string>{u"Reset to default"}));
    // Without the entry row, Reset moves up from y = 131 to 102, the place Enter value has for a
    // dial. It keeps its height of 29, and no divider is needed for a single row.
    EXPECT_EQ(findText(g, u"Reset to default")->layout, (RectF{112, 102, 146, 29}));
    EXPECT_TRUE(lines(g).empty());
}

TEST(ValuePopup, TypingShowsTheTitleTheEntryWithACaretAndTheHint) {
    for (const bool invalid : {false, true}) {
        SceneParts parts;
        parts.state.entryInvalid = invalid;
        const Recording g = drawMenu(parts, lowCutFrequency, u"12.5", true);
        const std::u16string hint = invalid ? u"Enter a number" : u"Apply  /  Enter";
        // The caret is a bar appended to the entry and drawn with it as one text, so the lookups
        // below need "12.5|" and not "12.5". An invalid entry changes the hint only; the typed
        // text stays.
        EXPECT_EQ(texts(g), (std::vector<std::u16string>{u"Low Cut Frequency", u"12.5|", hint}));
        EXPECT_EQ(findText(g, u"Low Cut Frequency")->layout, (RectF{109, 103, 152, 16}));
        EXPECT_EQ(findText(g, u"Low Cut Frequency")->colour, palette::secondary);
        const auto entry = findText(g, u"12.5|");
        EXPECT_EQ(entry->layout, (RectF{113, 119, 144, 24}));
        EXPECT_EQ(entry->size, 14);
        EXPECT_EQ(entry->colour, palette::primary);
        EXPECT_EQ(findText(g, hint)->layout, (RectF{109, 144, 152, 20}));
        EXPECT_EQ(findText(g, hint)->format.align, Align::centre);
        const auto fills = rectangleFills(g);
        // The popup's body is a rounded shape and not counted here, so the one plain rectangle is
        // the entry box. The text starts 4 units inside it, at 113.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].rect, (RectF{109, 120, 152, 23}));
        EXPECT_EQ(fills[0].colour, entryBox);
    }
}

TEST(ValuePopup, EmptyAndFullEntriesStillShowTheCaret) {
    SceneParts empty;
    EXPECT_TRUE(findText(drawMenu(empty, drive, {}, true), u"|"));
    // With 23 characters in the entry the caret must still be added, and none of the characters
    // may be lost to make room for it.
    const std::u16string longest(23, u'9');
    SceneParts full;
    EXPECT_TRUE(findText(drawMenu(full, drive, longest, true), longest + u"|"));
}

TEST(PresetBrowser, FactoryPageListsTheEighteenPresetsThenTheFourActions) {
    SceneParts parts;
    // With a step in both directions, Undo and Redo are drawn in the primary colour like the other
    // rows. Otherwise the colour check in the loop would fail for rows 18 and 19.
    parts.canUndo = parts.canRedo = true;
    const Recording g = drawBrowser(parts);
    std::vector<std::u16string> want{u"Factory", u"User"};
    for (const FactoryPreset& preset : factoryPresets) want.emplace_back(preset.name);
    for (const auto action :
         {u"Undo edit", u"Redo edit", u"Import / Load from File\u2026", u"Save User Preset\u2026"})
        want.emplace_back(action);
    ASSERT_EQ(texts(g), want);
    for (int row = 0; row < 22; ++row) {
        // The two tabs come before the rows in want, so row 0 is at index 2.
        const auto drawn = findText(g, want[static_cast<std::size_t>(row + 2)]);
        EXPECT_EQ(drawn->layout, rowText(row, 18)) << row;
        EXPECT_EQ(drawn->size, 12);
        // SceneParts has no preset title here, so no preset counts as loaded and bold text is left
        // to the four actions, from row 18 on.
        EXPECT_EQ(drawn->bold, row >= 18) << row;
        EXPECT_EQ(drawn->colour, palette::primary) << row;
    }
    // The rows stand in two columns of 451 / 2 = 225.5 units, so the right one starts at 184 +
    // 225.5 = 409.5 and its text 8 further, at 417.5. Nine lines of presets, 27 high, fill y = 73
    // to 316. Undo and Redo follow up to 344, then Import and Save down to the panel's edge at
    // 387.
    EXPECT_EQ(findText(g, u"Drums / Parallel Edge")->layout, (RectF{417.5f, 73, 209.5f, 27}));
    EXPECT_EQ(findText(g, u"Save User Preset\u2026")->layout, (RectF{417.5f, 344, 209.5f, 43}));
    EXPECT_EQ(findText(g, u"Factory")->colour, palette::primary);
    EXPECT_EQ(findText(g, u"User")->colour, palette::secondary);
    EXPECT_FALSE(findText(g, u"\u203A")) << "page marks belong to the User page";

    const auto shapes = roundedShapes(g);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rect, (RectF{184, 47, 451, 340}));
    EXPECT_EQ(shapes[0].radius, 8);
    const auto divider = lines(g);
    ASSERT_EQ(divider.size(), 1u);
    EXPECT_EQ(divider[0].a, (PointF{192, 344}));
    EXPECT_EQ(divider[0].b, (PointF{627, 344}));
    EXPECT_EQ(divider[0].pen.colour, 0xFF668088u);
}

TEST(PresetBrowser, UndoAndRedoAreDimmedWhileTheHistoryCannotApplyThem) {
    OwnedController controller;
    EditorState state;
    state.presetsOpen = true;
    // Paints a new frame on each call, so the colours follow the controller's history as it is at
    // that moment.
    const auto colours = [&] {
        const Recording g = paint(state, *controller, restStart);
        return std::pair{findText(g, u"Undo edit")->colour, findText(g, u"Redo edit")->colour};
    };
    EXPECT_EQ(colours(), std::pair(unavailable, unavailable)) << "a fresh history";
    controller->applyPreset(factoryPresets[13].values);
    EXPECT_EQ(colours(), std::pair(palette::primary, unavailable)) << "after a preset";
    // Passing false steps back. That uses up the only step there was to undo and makes it
    // available to redo, so the two colours change places.
    ASSERT_TRUE(controller->applyHistory(false));
    EXPECT_EQ(colours(), std::pair(unavailable, palette::primary)) << "after its undo";
}

TEST(PresetBrowser, UserPagesCountTheirFilesAndShowTheActionsAfterTheLastPreset) {
    SceneParts first;
    first.state.userPage = true;
    // One file more than the 18 a page holds, which is the smallest count that needs a second
    // page.
    first.state.userFiles = userFiles(19);
    const Recording g = drawBrowser(first);
    EXPECT_EQ(findText(g, u"1 / 2")->layout, (RectF{533, 50, 59, 21}));
    EXPECT_EQ(findText(g, u"\u2039")->layout, (RectF{509, 47, 32, 26}));
    EXPECT_EQ(findText(g, u"\u203A")->layout, (RectF{603, 47, 32, 26}));
    EXPECT_EQ(findText(g, u"\u203A")->size, 16);
    EXPECT_EQ(findText(g, u"User")->colour, palette::primary);
    EXPECT_EQ(findText(g, u"Preset 18")->layout, rowText(17, 18));
    EXPECT_FALSE(findText(g, u"Preset 19"));
    EXPECT_FALSE(findText(g, u"No user presets yet. Save or import one below."));

    SceneParts last;
    last.state.userPage = true;
    last.state.userFiles = userFiles(19);
    last.state.userPageIndex = 1;
    const Recording l = drawBrowser(last);
    EXPECT_TRUE(findText(l, u"2 / 2"));
    EXPECT_EQ(findText(l, u"Preset 19")->layout, rowText(0, 1));
    // The lookup matches a whole text: "Preset 19" is on this page, and a search by prefix would
    // find it here.
    EXPECT_FALSE(findText(l, u"Preset 1"));
    // Undo is row 1 on this page but keeps its place at y = 316, below room for nine full lines,
    // so the actions don't move when a page has few presets.
    EXPECT_EQ(findText(l, u"Undo edit")->layout, (RectF{192, 316, 209.5f, 28}));
}

TEST(PresetBrowser, EmptyUserPageSaysSoAndOffersOnlyTheActions) {
    SceneParts parts;
    parts.state.userPage = true;
    const Recording g = drawBrowser(parts);
    const auto empty = findText(g, u"No user presets yet. Save or import one below.");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->layout, (RectF{201, 94, 417, 35}));
    EXPECT_EQ(empty->size, 12);
    EXPECT_EQ(empty->colour, palette::secondary);
    // Without any file there is still one page, so the count never reads "1 / 0".
    EXPECT_TRUE(findText(g, u"1 / 1"));
    const auto drawn = texts(g);
    const std::vector<std::u16string> tail(drawn.end() - 4, drawn.end());
    EXPECT_EQ(tail, (std::vector<std::u16string>{u"Undo edit", u"Redo edit", u"Import / Load from File\u2026",
                                                 u"Save User Preset\u2026"}));
    EXPECT_EQ(findText(g, u"Import / Load from File\u2026")->layout, rowText(2, 0));
}

TEST(PresetBrowser, LongUserFileNamesAreCutWithAnEllipsis) {
    SceneParts parts;
    parts.state.userPage = true;
    parts.state.userFiles = {std::filesystem::path(std::u16string(40, u'x') + u".vantorixpreset")};
    const Recording g = drawBrowser(parts);
    // 40 characters become 29 and an ellipsis, 30 in all. The file's extension isn't part of the
    // shown name.
    EXPECT_TRUE(findText(g, std::u16string(29, u'x') + u"\u2026"));
}

TEST(PresetBrowser, OnlyTheHighlightedRowIsLitAndBorderedAsActive) {
    SceneParts parts;
    parts.state.presetRow = 19;
    parts.canRedo = true;  // a dimmed row is never lit
    const Recording g = drawBrowser(parts);
    const RectF lit = presetRowRect(19, 18);
    // The border is stroked half a unit inside the row on every side, so its rectangle is 1 unit
    // narrower and lower than the row.
    const RectF border{lit.x + 0.5f, lit.y + 0.5f, lit.width - 1, lit.height - 1};
    int active = 0;
    for (const Record& r : g->calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call))
            if (s->pen.colour == palette::activeBorder) {
                ++active;
                ASSERT_EQ(s->path.ops().size(), 1u);
                const auto* rect = std::get_if<path_op::Rectangle>(&s->path.ops()[0]);
                ASSERT_TRUE(rect);
                // Two places may use the active colour: the row, and the shown tab, whose
                // rectangle {184, 47, 110, 26} shrinks by the same half unit on each side.
                EXPECT_TRUE(rect->rect == border || rect->rect == (RectF{184.5f, 47.5f, 109, 25}));
            }
    EXPECT_EQ(active, 2) << "the shown tab and the highlighted row";
}

// The loaded preset's bar at the left edge of its row.
std::vector<RectF> loadedBars(const RecordingGraphics& g) {
    std::vector<RectF> bars;
    // Colour and width must both match, so wider fills in the same colour aren't taken for a bar.
    for (const RectangleFill& f : rectangleFills(g))
        if (f.colour == 0xFF6AD5C6 && f.rect.width == 3) bars.push_back(f.rect);
    return bars;
}

// The bar stands 3 units from the row's left edge and leaves 6 free above and below: 15 units high
// in a preset row of 27.
RectF barOf(int row, int presets) {
    const RectF r = presetRowRect(row, presets);
    return {r.x + 3, r.y + 6, 3, r.height - 12};
}

// Rectangles stroked in the active border colour: the shown tab and the lit row.
std::vector<RectF> activeBorders(const RecordingGraphics& g) {
    std::vector<RectF> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call);
            s && s->pen.colour == palette::activeBorder)
            if (const auto* rect = std::get_if<path_op::Rectangle>(&s->path.ops()[0]))
                found.push_back(rect->rect);
    return found;
}

RectF borderOf(RectF r) { return {r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}; }

TEST(PresetBrowser, TheLoadedFactoryPresetIsMarkedApartFromTheLitRow) {
    SceneParts parts;
    parts.title = std::u16string(factoryPresets[11].name);
    // The cursor is put on another row than the loaded preset, so a mix-up of the two marks shows.
    // The loaded row has the bar and bold text, the cursor's row the border.
    parts.state.presetRow = 2;
    const Recording g = drawBrowser(parts);
    EXPECT_EQ(loadedBars(g), std::vector<RectF>{barOf(11, 18)});
    const std::vector<RectF> lit = activeBorders(g);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), borderOf(presetRowRect(2, 18))), 1)
        << "the lit row is the cursor";
    EXPECT_EQ(std::count(lit.begin(), lit.end(), borderOf(presetRowRect(11, 18))), 0);
    const auto name = findText(g, factoryPresets[11].name);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->bold);
    EXPECT_FALSE(findText(g, factoryPresets[2].name)->bold);

    SceneParts none;  // no preset loaded: no mark anywhere
    EXPECT_TRUE(loadedBars(drawBrowser(none)).empty());
}

TEST(PresetBrowser, TheLoadedUserPresetIsMarkedOnlyOnItsOwnPage) {
    const std::vector<std::filesystem::path> files = userFiles(23);
    // The title and the searched name come from the same call on the same file, so they are equal.
    // Index 20 lies on page 20 / 18 = 1, in row 20 - 18 = 2.
    const auto place = loadedPresetPlace(displayPresetName(files[20], 26), files);
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->userPage);
    EXPECT_EQ(place->pageIndex, 1);
    EXPECT_EQ(place->row, 2);
    EXPECT_FALSE(loadedPresetPlace(u"Presets", files));
    EXPECT_EQ(loadedPresetPlace(factoryPresets[3].name, files)->row, 3);

    for (const int page : {0, 1}) {
        SceneParts parts;
        parts.title = displayPresetName(files[20], 26);
        parts.state.userPage = true;
        parts.state.userPageIndex = page;
        parts.state.userFiles = files;
        const Recording g = drawBrowser(parts);
        // The second page holds 23 - 18 = 5 presets, hence barOf(2, 5). The first page has a row 2
        // as well, and it must stay unmarked although the row number is the same.
        EXPECT_EQ(loadedBars(g), page == 1 ? std::vector<RectF>{barOf(2, 5)} : std::vector<RectF>{}) << page;
    }
}

TEST(PresetBrowser, ADimmedRowIsNeverLit) {
    for (const bool canUndo : {false, true}) {
        SceneParts parts;
        parts.state.userPage = true;  // no files: Undo is row 0
        parts.state.presetRow = 0;
        // The cursor rests on Undo in both runs, so only the history decides whether the row gets
        // its border.
        parts.canUndo = canUndo;
        const Recording g = drawBrowser(parts);
        const std::vector<RectF> lit = activeBorders(g);
        EXPECT_EQ(std::count(lit.begin(), lit.end(), borderOf(presetRowRect(0, 0))), canUndo ? 1 : 0)
            << canUndo;
    }
}

// The rows are drawn inside a clip to the rounded panel; its outline goes over them afterwards.
TEST(PresetBrowser, RowsStayInsideTheRoundedOutline) {
    SceneParts parts;
    parts.state.presetRow = 0;
    const Recording g = drawBrowser(parts);
    const auto& calls = g->calls();
    const auto clip = std::find_if(calls.begin(), calls.end(), [](const Record& r) {
        return std::holds_alternative<recorded::ClipPath>(r.call);
    });
    ASSERT_NE(clip, calls.end());
    const int clipAt = static_cast<int>(clip - calls.begin());
    EXPECT_LT(clipAt, callIndex(g, u"Factory"));
    const auto restore = std::find_if(clip, calls.end(), [&](const Record& r) {
        const auto* back = std::get_if<recorded::Restore>(&r.call);
        // Rows may save and restore inside the clip, so the first restore need not be the one that
        // ends it. The right one goes back to the state saved just outside: for a clip at depth 2,
        // state 1.
        return back != nullptr && back->state == clip->depth - 1;
    });
    ASSERT_NE(restore, calls.end());
    const int restoreAt = static_cast<int>(restore - calls.begin());
    EXPECT_GT(restoreAt, callIndex(g, u"Save User Preset\u2026"));
    int outlines = 0;
    // Only calls after the clip has ended are counted. The divider has the same colour as the
    // outline, so the path must also have more than one step, as a rounded rectangle does and a
    // single line doesn't.
    for (int i = restoreAt; i < static_cast<int>(calls.size()); ++i)
        if (const auto* s = std::get_if<recorded::Stroke>(&calls[static_cast<std::size_t>(i)].call);
            s && s->pen.colour == 0xFF668088 && s->path.ops().size() > 1)
            ++outlines;
    EXPECT_EQ(outlines, 1) << "the rounded outline, drawn over the rows";
}

TEST(HelpCard, OversamplingWritesItsFactorWithTheMultiplicationSign) {
    SceneParts parts;
    parts.state.advanced = true;
    // The four factors lie at 0, 1/3, 2/3 and 1, so 2/3 is the third of them, 4. The panel is
    // opened first because Oversampling has no help while it is closed.
    parts.values[oversampling] = 2.0 / 3.0;
    const Recording g = drawHelp(parts, oversampling);
    EXPECT_TRUE(findText(g, u"Oversampling  |  4\u00D7"));
    EXPECT_TRUE(findText(g, u"1\u00D7, 2\u00D7, 4\u00D7 or 8\u00D7. Higher settings cost more CPU."));
    for (const std::u16string& t : texts(g))
        for (std::size_t i = 1; i < t.size(); ++i)
            EXPECT_FALSE(t[i] == u'x' && t[i - 1] >= u'0' && t[i - 1] <= u'9') << "no digit followed by x";
}

}  // namespace
}  // namespace saturate::test
