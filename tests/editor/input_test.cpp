// Pointer, wheel and keys through the editor's input rules, with a real controller whose gestures go
// to a scripted component handler. Points are base units of the design.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "editor/input.h"
#include "editor/layout.h"
#include "presets/factory_presets.h"
#include "tests/editor/editor_support.h"
#include "tests/host/component_handler.h"
#include "vst3/view/host_keys.h"

namespace saturate::test {
namespace {

using Call = testhost::ComponentHandler::Call;

// The window and clock as input sees them; nothing is drawn.
class FakeHost final : public InputHost {
public:
    std::uint64_t now() const override { return clock; }
    bool windowOpen() const override { return open; }
    void invalidate() override { ++invalidations; }
    void releasePointer() override { ++releases; }
    void focusWindow() override { ++focusRequests; }
    bool beginResize(int, int) override { return false; }
    bool hostMenu(Param param, int, int) override {
        menuAsked = param;
        return offersMenu;
    }
    void userPreset(bool save) override { userPresetCalls.push_back(save); }

    std::uint64_t clock = 1000;
    bool open = true;
    bool offersMenu = false;
    int invalidations = 0, releases = 0, focusRequests = 0;
    std::optional<Param> menuAsked;
    std::vector<bool> userPresetCalls;
};

class InputTest : public ::testing::Test {
protected:
    InputTest() { controller->setComponentHandler(handler.get()); }

    double value(Param param) const { return controller->currentValues()[static_cast<std::size_t>(param)]; }
    // One left click (press and release) at a base point.
    void click(int x, int y, bool doubleClick = false) {
        input.press(x, y, doubleClick);
        input.endDrag();
    }
    void drag(int x, int y, int toX, int toY, bool shift = false) {
        input.press(x, y, false);
        input.move(toX, toY, shift);
        input.endDrag();
    }
    std::u16string entry() const { return std::u16string(state.entryText.data()); }

    OwnedController controller;
    vst::IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    EditorState state;
    FakeHost host;
    Input input{state, *controller, host};
};

// The centre of a control's rectangle.
std::pair<int, int> centre(Control id) {
    const motion::ui::RectF r = bounds(id);
    return {static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)};
}
std::pair<int, int> centre(Param p) { return centre(control(p)); }

TEST_F(InputTest, HitTestingNamesTheParameterBehindSharedKnobsAndTheAdvancedPanelOnlyWhenOpen) {
    EXPECT_EQ(input.hit(300, 320), boost);  // scope 0
    state.scope = 2;
    EXPECT_EQ(input.hit(300, 320), midMix);
    EXPECT_EQ(input.hit(560, 60), lowCutFrequency);
    setValues(*controller, {{cutoffEditTarget, 0.5}});
    EXPECT_EQ(input.hit(560, 60), highCutFrequency);
    setValues(*controller, {{cutoffEditTarget, 1.0}});  // the legacy "both" setting edits the low cut
    EXPECT_EQ(input.hit(560, 60), lowCutFrequency);
    EXPECT_EQ(input.hit(100, 250), noControl);
    state.advanced = true;
    EXPECT_EQ(input.hit(100, 250), tone);
    EXPECT_EQ(input.hit(621, 443), bypass);  // right and bottom edges exclusive
    EXPECT_EQ(input.hit(622, 443), noControl);
}

TEST_F(InputTest, DragsCountFromTheStartOfTheDragWithFineStepsUnderShift) {
    struct Case {
        Param param;
        int dx, dy;
        bool shift;
        double expected;
    };
    const Case cases[] = {
        {drive, 0, -40, false, 0.22 + 40 * 0.005},
        {drive, 0, -40, true, 0.22 + 40 * 0.001},
        {drive, 30, 10, false, 0.22 - 10 * 0.005},  // only vertical travel counts for the big knobs
        {lowCutFrequency, 10, -4, false, 0.5 + 10 * 0.016},
        {lowCutFrequency, 3, -4, true, 0.5 + 4 * 0.002},  // a tie or less keeps the vertical
    };
    for (const Case& c : cases) {
        setValues(*controller, {{drive, 0.22}, {lowCutFrequency, 0.5}});
        const auto [x, y] = centre(c.param);
        input.press(x, y, false);
        input.move(x + c.dx / 2, y + c.dy / 2, c.shift);  // an intermediate move does not accumulate
        input.move(x + c.dx, y + c.dy, c.shift);
        input.endDrag();
        EXPECT_NEAR(value(c.param), c.expected, 1e-12)
            << "param " << c.param << " by " << c.dx << "," << c.dy;
    }
}

TEST_F(InputTest, EachGestureReachesTheHostAsBeginPerformEndAndMakesOneUndoStep) {
    const int before = controller->historySize();
    drag(100, 350, 100, 330);
    handler->clearCalls();
    drag(100, 350, 100, 340);
    ASSERT_GE(handler->calls().size(), 3u);
    EXPECT_EQ(handler->calls().front().kind, Call::begin);
    EXPECT_EQ(handler->calls().back().kind, Call::end);
    EXPECT_EQ(handler->count(Call::begin), 1);
    EXPECT_EQ(handler->count(Call::end), 1);
    EXPECT_EQ(controller->historySize(), before + 2);
    EXPECT_EQ(state.dragParam, std::nullopt);
}

TEST_F(InputTest, ARefusedBeginMeansNoDragAndTheClickOnlyMovesTheFocus) {
    handler->refuse(Call::begin);
    state.focus = control(output);
    input.press(100, 350, false);
    input.move(100, 300, false);
    input.endDrag();
    EXPECT_EQ(state.focus, drive);
    EXPECT_DOUBLE_EQ(value(drive), defaults[drive]);
    EXPECT_EQ(handler->count(Call::end), 0);
}

TEST_F(InputTest, ClicksOnSwitchesAndSelectorsSetTheirValues) {
    state.advanced = true;
    struct Case {
        int x, y;
        Param param;
        double expected;
    };
    const Case cases[] = {
        {540, 260, oversampling, 2.0 / 3.0},
        {647, 260, oversampling, 1.0},
        {432, 260, oversampling, 0.0},
        {474, 60, cutoffEditTarget, 0.0},
        {476, 60, cutoffEditTarget, 0.5},
        {500, 210, compensate, 1.0},
        {600, 420, bypass, 1.0},
    };
    for (const Case& c : cases) {
        click(c.x, c.y);
        EXPECT_DOUBLE_EQ(value(c.param), c.expected) << "click at " << c.x << "," << c.y;
    }
    click(500, 210);  // the switches toggle back
    click(600, 420);
    EXPECT_EQ(value(compensate), 0.0);
    EXPECT_EQ(value(bypass), 0.0);
    EXPECT_EQ(state.powerTime, host.clock);
}

TEST_F(InputTest, DoubleClickResetsADialAndTurnsTheShownCutOff) {
    setValues(*controller, {{drive, 0.7}, {cutoffEditTarget, 0.5}, {highCutFrequency, 0.4}});
    click(100, 350);
    click(100, 350, true);
    EXPECT_DOUBLE_EQ(value(drive), 0.22);
    click(560, 60, true);
    EXPECT_EQ(value(highCutFrequency), 0.0);
}

TEST_F(InputTest, ColourMenuOpensOnAClickAndADoubleClickDoesNotReopenIt) {
    click(300, 20);
    EXPECT_TRUE(state.colourMenu);
    click(300, 20);  // the first press of a double click lands outside every row: the menu closes
    click(300, 20, true);
    EXPECT_FALSE(state.colourMenu);
    click(300, 20);
    click(300, 51 + 26 * 4 + 3);  // row 4
    EXPECT_FALSE(state.colourMenu);
    EXPECT_DOUBLE_EQ(value(colour), 4.0 / 6.0);
}

TEST_F(InputTest, ViewTabsAndTheScopeSelectorChangeOnlyTheEditor) {
    click(100, 60);
    EXPECT_FALSE(state.signalView);
    EXPECT_EQ(state.viewControl, curveTab);
    EXPECT_EQ(state.viewTime, host.clock);
    click(30, 60);
    EXPECT_TRUE(state.signalView);
    click(216 + 54 * 3 + 5, 380);
    EXPECT_EQ(state.scope, 3);
    EXPECT_EQ(input.hit(300, 320), highMix);
    EXPECT_EQ(handler->count(Call::begin), 0);
}

// The dial under the pointer takes the focus and the notch; where no dial is under the pointer the
// focused dial moves. Each notch is one gesture.
TEST_F(InputTest, WheelAdjustsTheDialUnderThePointerElseTheFocusedOne) {
    state.focus = control(drive);
    const auto [ox, oy] = centre(output);
    input.windowWheel(ox, oy, 1.0);
    EXPECT_NEAR(value(output), 0.5 + 0.024, 1e-12);
    EXPECT_DOUBLE_EQ(value(drive), defaults[drive]);
    EXPECT_EQ(state.focus, output);
    EXPECT_EQ(handler->count(Call::begin), 1);

    input.windowWheel(100, 250, -2.0);  // the display: the focused dial
    EXPECT_NEAR(value(output), 0.5 + 0.024 - 2 * 0.024, 1e-12);
    EXPECT_EQ(handler->count(Call::begin), 2);

    state.focus = advancedButton;  // not a dial; Tone under the pointer still moves
    state.advanced = true;
    const auto [tx, ty] = centre(tone);
    EXPECT_TRUE(input.wheelAt(input.hit(tx, ty), 1.0));
    EXPECT_NEAR(value(tone), 0.5 + 0.024, 1e-12);
    EXPECT_EQ(state.focus, tone);
    state.advanced = false;

    state.focus = control(lowCutFrequency);  // a focused cut does not take a notch over another dial
    setValues(*controller, {{drive, 0.22}});
    const auto [dx, dy] = centre(drive);
    input.windowWheel(dx, dy, 1.0);
    EXPECT_NEAR(value(drive), 0.22 + 0.024, 1e-12);
    EXPECT_EQ(value(lowCutFrequency), 0.0);
    EXPECT_EQ(state.focus, drive);

    state.focus = control(lowCutFrequency);  // ... but does over the display
    input.windowWheel(100, 250, 1.0);
    EXPECT_NEAR(value(lowCutFrequency), cutoffValue(lowCutFrequency, 80.0) + 0.06, 1e-12);
    setValues(*controller, {{lowCutFrequency, 0.0}});
    state.focus = control(drive);

    input.windowWheel(560, 60, 1.0);  // a Low Cut that is off comes on at 80 Hz, then moves a notch
    EXPECT_NEAR(value(lowCutFrequency), cutoffValue(lowCutFrequency, 80.0) + 0.06, 1e-12);
    EXPECT_EQ(state.focus, lowCutFrequency);

    setValues(*controller, {{lowCutFrequency, 0.0}});
    input.windowWheel(560, 60, -1.0);  // down on an off cut leaves it off
    EXPECT_LT(value(lowCutFrequency), 0.025);

    state.focus = control(colour);  // not a dial: nothing to adjust
    EXPECT_FALSE(input.wheelAt(noControl, 1.0));
    state.menuParam = drive;
    EXPECT_FALSE(input.wheelAt(control(drive), 1.0));
}

// The host's wheel follows the same rule with the control under the pointer.
TEST_F(InputTest, HostWheelAdjustsTheHoveredDialElseTheFocusedOne) {
    state.focus = control(drive);
    state.hover = control(output);
    EXPECT_TRUE(input.hostWheel(1.0f));
    EXPECT_NEAR(value(output), 0.5 + 0.024, 1e-12);
    EXPECT_DOUBLE_EQ(value(drive), defaults[drive]);
    EXPECT_EQ(state.focus, output);

    state.hover = signalTab;  // no dial under the pointer
    EXPECT_TRUE(input.hostWheel(-1.0f));
    EXPECT_NEAR(value(output), 0.5, 1e-12);

    state.hover = noControl;
    state.focus = advancedButton;
    EXPECT_FALSE(input.hostWheel(1.0f));
}

TEST_F(InputTest, TabWalksTheFocusOrderOfTheShownControls) {
    struct Case {
        bool advanced;
        Control from;
        bool shift;
        Control to;
    };
    const Case cases[] = {
        {false, control(output), false, advancedButton},
        {false, control(bypass), false, presetsButton},
        {false, presetsButton, true, control(bypass)},
        {false, control(midMix), false, control(output)},
        {false, control(tone), false, presetsButton},
        {true, control(lowCutFrequency), false, control(tone)},
        {true, control(highCutFrequency), false, control(tone)},
        {false, scopeSelector, false, control(boost)},
    };
    for (const Case& c : cases) {
        state.advanced = c.advanced;
        state.focus = c.from;
        EXPECT_TRUE(input.key(vk::tab, c.shift));
        EXPECT_EQ(state.focus, c.to) << "from " << c.from;
    }
}

TEST_F(InputTest, KeysOnTheFocusedControl) {
    struct Case {
        Control focus;
        int key;
        bool shift;
        Param param;
        double expected;
    };
    const Case cases[] = {
        {control(drive), vk::up, false, drive, 0.22 + 0.025},
        {control(drive), vk::left, true, drive, 0.22 - 0.005},
        {control(colour), vk::left, false, colour, 1.0},  // wraps from Round to Edge
        {control(oversampling), vk::right, false, oversampling, 1.0},
        {cutTargetSelector, vk::right, false, cutoffEditTarget, 0.5},
        {control(oversampling), vk::enter, false, oversampling, 1.0},
    };
    for (const Case& c : cases) {
        setValues(*controller,
                  {{drive, 0.22}, {colour, 0.0}, {oversampling, 2.0 / 3.0}, {cutoffEditTarget, 0}});
        state.focus = c.focus;
        EXPECT_TRUE(input.key(c.key, c.shift));
        EXPECT_NEAR(value(c.param), c.expected, 1e-12) << "focus " << c.focus << " key " << c.key;
    }
    state.focus = control(colour);
    EXPECT_FALSE(input.key(vk::up, false));  // Up on a selector is the default handling's
    EXPECT_FALSE(input.key(vk::escape, false));
    EXPECT_FALSE(input.hostKey(hostKeyOf(0, 6, 0)));  // Esc from the host, panel closed: unhandled
    EXPECT_FALSE(input.hostKey(hostKeyOf(u' ', 7, 0)));
}

// Enter on a focused button runs the button's own action, the same as a click on it.
TEST_F(InputTest, EnterOnAFocusedButtonDoesWhatAClickOnItDoes) {
    const auto outcome = [](const EditorState& s) {
        return std::tuple(s.focus, s.advanced, s.advancedTime, s.presetsOpen, s.signalView, s.viewControl,
                          s.viewTime);
    };
    for (const Control button : {advancedButton, presetsButton, signalTab, curveTab}) {
        EditorState clicked, keyed;
        Input clicks{clicked, *controller, host};
        Input keys{keyed, *controller, host};
        const auto [x, y] = centre(button);
        clicks.press(x, y, false);
        clicks.endDrag();
        keyed.focus = button;
        EXPECT_TRUE(keys.key(vk::enter, false)) << button;
        EXPECT_EQ(outcome(keyed), outcome(clicked)) << button;
    }
}

TEST_F(InputTest, TypedEntryCommitsInThePlainUnitOrShowsItIsInvalid) {
    state.focus = control(output);
    ASSERT_TRUE(input.key(vk::enter, false));
    ASSERT_EQ(state.menuParam, output);
    ASSERT_TRUE(state.typing);
    EXPECT_EQ(entry(), u"0.00");
    for (const char16_t c : std::u16string(u"+6,5")) input.typeValue(c);
    EXPECT_EQ(entry(), u"+6.5");
    EXPECT_TRUE(input.hostKey(hostKeyOf(13, 0, 0)));
    EXPECT_EQ(state.menuParam, std::nullopt);
    EXPECT_NEAR(plain(output, value(output)), 6.5, 1e-9);

    state.focus = control(output);
    input.key(vk::enter, false);
    for (const char16_t c : std::u16string(u"1.2.3")) input.typeValue(c);
    input.commitValue();
    EXPECT_TRUE(state.entryInvalid);
    EXPECT_EQ(state.menuParam, output);
    input.typeValue(u'x');  // not accepted: the invalid state stays
    EXPECT_TRUE(state.entryInvalid);
    input.typeValue(8);
    EXPECT_FALSE(state.entryInvalid);
    EXPECT_EQ(entry(), u"1.2.");

    for (int i = 0; i < 30; ++i) input.typeValue(u'9');
    EXPECT_EQ(entry().size(), 23u);
    for (const std::u16string text : {u"", u"-", u"+", u"--"}) {
        input.hostKey(hostKeyOf(u'a', 0, 4));  // Ctrl+A: the next character replaces the text
        input.typeValue(u'1');
        input.typeValue(8);
        for (const char16_t c : text) input.typeValue(c);
        input.commitValue();
        EXPECT_TRUE(state.entryInvalid) << std::string(text.begin(), text.end());
    }
    EXPECT_TRUE(input.hostKey(hostKeyOf(27, 0, 0)));
    EXPECT_EQ(state.menuParam, std::nullopt);
}

TEST_F(InputTest, TheValuePopupOpensWhereTheHostOffersNoMenuAndResetsOrStartsTyping) {
    setValues(*controller, {{drive, 0.6}});
    input.contextMenu(100, 350, false);
    EXPECT_EQ(host.menuAsked, drive);
    ASSERT_EQ(state.menuParam, drive);
    EXPECT_EQ(state.menuRect.x, 100);
    const motion::ui::RectF r = state.menuRect;
    click(static_cast<int>(r.x) + 10, static_cast<int>(r.y) + 40);  // "Reset to default"
    EXPECT_EQ(state.menuParam, std::nullopt);
    EXPECT_DOUBLE_EQ(value(drive), 0.22);

    host.offersMenu = true;
    input.contextMenu(100, 350, false);
    EXPECT_EQ(state.menuParam, std::nullopt);  // the host shows its own

    host.offersMenu = false;
    input.contextMenu(300, 20, false);  // not a dial: nothing
    EXPECT_EQ(state.menuParam, std::nullopt);
    input.contextMenu(640, 430, false);
    EXPECT_EQ(state.menuParam, std::nullopt);
    EXPECT_EQ(popupRect(600, 400).x, 474);
    EXPECT_EQ(popupRect(600, 400).y, 368);
}

TEST_F(InputTest, TheBrowserWrapsItsRowsAndChoosesPresetsAndHistory) {
    click(500, 20);
    ASSERT_TRUE(state.presetsOpen);
    state.presetRow = 21;
    EXPECT_TRUE(input.key(vk::down, false));
    EXPECT_EQ(state.presetRow, 0);
    EXPECT_TRUE(input.key(vk::up, false));
    EXPECT_EQ(state.presetRow, 21);
    EXPECT_TRUE(input.key(vk::pageDown, false));  // no pages on the Factory page
    EXPECT_EQ(state.userPageIndex, 0);
    EXPECT_FALSE(state.userPage);

    input.choosePreset(18);  // Undo with nothing to undo
    EXPECT_FALSE(state.presetsOpen);
    EXPECT_EQ(state.note, u"No safe edit to restore");

    click(500, 20);
    const motion::ui::RectF row3 = presetRowRect(3, 18);
    click(static_cast<int>(row3.x) + 5, static_cast<int>(row3.y) + 5);
    EXPECT_EQ(controller->currentValues()[drive], factoryPresets[3].values[drive]);
    EXPECT_EQ(controller->title(), std::u16string(factoryPresets[3].name));
    EXPECT_EQ(state.note, u"Factory preset loaded");
    EXPECT_EQ(state.noteTime, host.clock);

    input.choosePreset(18);
    EXPECT_EQ(state.note, u"Edit undone");
    EXPECT_EQ(controller->title(), u"Presets");

    click(500, 20);
    click(500, 360);  // Save User Preset
    EXPECT_EQ(host.userPresetCalls, std::vector<bool>{true});
    click(500, 20);
    click(10, 10);  // outside every row: closes
    EXPECT_FALSE(state.presetsOpen);
}

// While the browser or the voicing menu is open the pointer's moves go to their rows; when it closes,
// the hover is the control under the pointer then, not the button that opened the overlay, which
// would otherwise stay lit until the pointer moves. Each case opens, moves, closes.
TEST_F(InputTest, HoverFollowsThePointerWhenAnOverlayCloses) {
    const motion::ui::RectF row3 = presetRowRect(3, 18);
    const int rowX = static_cast<int>(row3.x) + 20, rowY = static_cast<int>(row3.y) + 10;
    struct Case {
        const char* what;
        std::pair<int, int> opener;  // the button clicked to open
        std::pair<int, int> rest;    // where the pointer is when the overlay closes
        std::function<void()> close;
        Control hover;
    };
    const Case cases[] = {
        {"a preset chosen", {500, 20}, {rowX, rowY}, [&] { click(rowX, rowY); }, noControl},
        {"the browser closed with Esc over Advanced",
         {500, 20},
         {520, 420},
         [&] { input.key(vk::escape, false); },
         advancedButton},
        {"the browser closed by a click beside it",
         {500, 20},
         {100, 350},
         [&] { click(100, 350); },
         control(drive)},
        {"the browser closed with its button", {500, 20}, {500, 20}, [&] { click(500, 20); }, presetsButton},
        {"a voicing chosen",
         {300, 20},
         {300, 51 + 26 * 4 + 3},
         [&] { click(300, 51 + 26 * 4 + 3); },
         noControl},
        {"the voicing menu closed with a right click over Output",
         {300, 20},
         {540, 350},
         [&] { input.contextMenu(540, 350, false); },
         control(output)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clock += 1000;
        input.move(c.opener.first, c.opener.second, false);
        click(c.opener.first, c.opener.second);
        ASSERT_TRUE(state.presetsOpen || state.colourMenu);
        input.move(c.rest.first, c.rest.second, false);
        host.clock += 100;
        c.close();
        EXPECT_FALSE(state.presetsOpen || state.colourMenu);
        EXPECT_EQ(state.hover, c.hover);
        EXPECT_EQ(input.hit(c.rest.first, c.rest.second), c.hover);
        if (c.hover != input.hit(c.opener.first, c.opener.second)) {
            EXPECT_EQ(state.hoverTime, host.clock) << "the hover changed when the overlay closed";
        }
    }

    // A pointer that has left the window hovers nothing once the overlay closes.
    click(500, 20);
    input.leave();
    input.key(vk::escape, false);
    EXPECT_EQ(state.hover, noControl);
}

// A host that refuses gestures: the title names a preset only when all of it is in place, the note
// says what the host did, and choosing the preset again sends what is still missing.
TEST_F(InputTest, AChosenPresetIsCalledLoadedOnlyAsFarAsTheHostTookIt) {
    constexpr int forwardRap = 3, roundBus = 8;
    const FactoryPreset& bus = factoryPresets[roundBus];
    input.choosePreset(forwardRap);
    ASSERT_EQ(controller->title(), std::u16string(factoryPresets[forwardRap].name));
    const ParamSet loaded = controller->currentValues();
    const int entries = controller->historySize();

    handler->refuse(Call::begin);  // a host that answers no gesture at all
    input.choosePreset(roundBus);
    EXPECT_EQ(controller->currentValues(), loaded);
    EXPECT_EQ(controller->title(), std::u16string(factoryPresets[forwardRap].name));
    EXPECT_EQ(state.note, u"Not loaded: host refused; try again");
    EXPECT_EQ(controller->historySize(), entries);

    handler->allow();
    handler->refuse(Call::begin, paramId(tone));  // one parameter refused
    input.choosePreset(roundBus);
    EXPECT_EQ(value(drive), bus.values[drive]);
    EXPECT_EQ(value(tone), loaded[tone]);
    EXPECT_EQ(controller->title(), u"Presets");
    EXPECT_EQ(state.note, u"Partly loaded: host refused some; try again");

    handler->allow();
    handler->clearCalls();
    input.choosePreset(roundBus);  // again: only Tone is still missing
    EXPECT_EQ(handler->count(Call::begin), 1);
    EXPECT_EQ(value(tone), bus.values[tone]);
    EXPECT_EQ(controller->title(), std::u16string(bus.name));
    EXPECT_EQ(state.note, u"Factory preset loaded");

    input.choosePreset(roundBus);  // nothing left to change: still the loaded preset
    EXPECT_EQ(controller->title(), std::u16string(bus.name));
    EXPECT_EQ(state.note, u"Factory preset loaded");
}

TEST_F(InputTest, ClosingTheAdvancedPanelMidwaySlidesBackFromTheOpennessReached) {
    host.clock = 10000;
    input.toggle();
    EXPECT_TRUE(state.advanced);
    EXPECT_EQ(state.focus, advancedButton);
    host.clock = 10000 + 285;  // half-way through the opening
    input.toggle();
    EXPECT_FALSE(state.advanced);
    EXPECT_NEAR(state.advancedFrom, 0.5f, 1e-6);
    EXPECT_TRUE(input.key(vk::escape, false) == false);
    input.toggle();
    EXPECT_TRUE(input.key(vk::escape, false));
    EXPECT_FALSE(state.advanced);
}

}  // namespace
}  // namespace saturate::test
