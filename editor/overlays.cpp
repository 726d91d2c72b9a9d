/*
 * Paints the preset browser, the value popup and the help card from what the Scene holds. Each
 * painter reads the editor state through a const reference and draws with the scene's graphics and
 * faces, largely by way of the small text, box and cell helpers. The browser takes one count of
 * presets and hands it to the row geometry, action and name lookups, so that they agree on where
 * presets end and actions begin. The popup picks its menu or the typed entry by the typing flag,
 * and the help card passes a chain of early returns before it looks up its text.
 */
#include "editor/overlays.h"

#include "editor/browser.h"
#include "editor/frame_state.h"
#include "editor/layout.h"
#include "editor/loaded_preset.h"
#include "presets/factory_presets.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace saturate {

using namespace motion::ui;

namespace {

// Reaches x 635 and y 387, so the open browser covers most of the knob row (292 to 402) as well as
// the display.
constexpr RectF browserRect{184, 47, 451, 340};
constexpr Argb browserOutline = 0xFF668088;
constexpr Argb unavailable = 0xFF53554A;  // Undo or Redo that cannot apply now
constexpr Argb popupOutline = 0xFF7F8F9B;
constexpr Argb entryBox = 0xFF151B1F;
constexpr Argb cardBody = 0xFF1A2027;
constexpr Argb cardOutline = 0xFF6A7E8F;
constexpr Argb cardDivider = 0xFF384F5E;
constexpr Argb loadedMark = 0xFF6AD5C6;  // the bar beside the loaded preset's row
// Must equal the page size in editor/loaded_preset.cpp: rowName turns a page and row into a file
// index with this one, and loadedRow compares places that were worked out with the other.
constexpr int pageSize = 18;

// By BrowserAction.
constexpr std::u16string_view actionNames[] = {u"Undo edit", u"Redo edit", u"Import / Load from File\u2026",
                                               u"Save User Preset\u2026"};

void text(Scene& scene, std::u16string_view s, RectF rect, float size, Argb colour, Align align, bool bold) {
    string(scene.graphics, scene.faces, s, rect, size, colour, align, bold);
}

Path roundedPath(RectF rect, float radius) {
    Path path;
    bifrost::roundPath(path, rect, radius);
    return path;
}

void roundedBox(Graphics& g, RectF rect, float radius, Argb body, const Pen& outline) {
    const Path path = roundedPath(rect, radius);
    // Body first, then the outline from the same path, so the fill cannot cover the line.
    g.fill(SolidBrush{body}, path);
    g.stroke(outline, path);
}

// A straight one-unit line on whole device pixels.
Pen hairline(Argb colour) { return Pen{colour, 1.0f, false, false, true}; }

// The parts joined into a buffer of N units; empty when they do not fit, as a formatted text would be.
template <std::size_t N>
TextBuffer<N> joined(std::initializer_list<std::u16string_view> parts) noexcept {
    std::size_t total = 0;
    for (const auto part : parts) total += part.size();
    // The sizes are added up before anything is copied, so a text that is too long comes out
    // empty, never cut. One unit always stays free: a buffer of 28 takes at most 27.
    if (total >= N) return {};
    TextBuffer<N> out;
    for (const auto part : parts) {
        part.copy(out.units.data() + out.length, part.size());
        out.length += static_cast<int>(part.size());
    }
    return out;
}

// A small non-negative count as decimal digits.
TextBuffer<12> decimal(int n) noexcept {
    TextBuffer<12> out;
    // A negative count is written as 0. The largest int has ten digits, so the twelve units are
    // enough.
    const std::string digits = std::to_string(std::max(n, 0));
    for (const char c : digits) out.units[static_cast<std::size_t>(out.length++)] = static_cast<char16_t>(c);
    return out;
}

// A browser or menu cell, lit and active when highlighted, its face at rest otherwise.
void rowCell(Scene& scene, RectF rect, bool lit) {
    bifrost::Transition face = steadyFace(lit ? 1.0f : 0.0f, lit, scene.phase);
    // An unlit row gets zero progress whatever steadyFace returned, while the tabs keep its result
    // in both cases.
    if (!lit) face.progress = 0.0f;
    fillCell(scene.graphics, rect, palette::background, true, lit, false, face);
}

void tabs(Scene& scene) {
    for (const BrowserButton tab : {BrowserButton::factoryTab, BrowserButton::userTab}) {
        // Comparing the two truths lights exactly one tab: with userPage false, the Factory tab
        // gives false == false and is the shown one.
        const bool shown = (tab == BrowserButton::userTab) == scene.state.userPage;
        const RectF rect = browserButtonRect(tab);
        fillCell(scene.graphics, rect, palette::background, true, shown, false,
                 steadyFace(shown ? 1.0f : 0.0f, shown, scene.phase));
        text(scene, tab == BrowserButton::factoryTab ? u"Factory" : u"User", rect, 11,
             shown ? palette::primary : palette::secondary, Align::centre, true);
    }
}

void pageControls(Scene& scene) {
    const EditorState& state = scene.state;
    // One resting face serves both arrows, which look the same on the first and last page as on
    // those between.
    bifrost::Transition idle;
    idle.progress = 0.0f;
    for (const BrowserButton turn : {BrowserButton::previousPage, BrowserButton::nextPage}) {
        const RectF rect = browserButtonRect(turn);
        fillCell(scene.graphics, rect, palette::background, true, false, false, idle);
        text(scene, turn == BrowserButton::previousPage ? u"\u2039" : u"\u203A", rect, 16, palette::secondary,
             Align::centre, true);
    }
    // The index counts from 0 and the label from 1, so index 0 of three pages reads "1 / 3". Even
    // two ten-digit numbers with the separator make 23 units, which joined<28> can hold.
    const auto page = decimal(state.userPageIndex + 1);
    const auto pages = decimal(userPageCount(state.userFiles.size()));
    text(scene, joined<28>({page.view(), u" / ", pages.view()}).view(), {533, 50, 59, 21}, 11,
         palette::secondary, Align::centre, false);
    if (state.userFiles.empty())
        text(scene, u"No user presets yet. Save or import one below.", {201, 94, 417, 35}, 12,
             palette::secondary, Align::near, false);
}

// The typed text, up to its terminating NUL.
std::u16string_view entryOf(const EditorState& state) noexcept {
    const std::u16string_view all(state.entryText.data(), state.entryText.size());
    // Without a NUL, find gives npos and the whole array is taken. The view points into the
    // state's own array, so it is good only while that text stays unchanged.
    return all.substr(0, all.find(u'\0'));
}

std::u16string rowName(const EditorState& state, int row, int presets) {
    // Actions are tested first, because a row past the last preset has no entry in either list to
    // index.
    if (const std::optional<BrowserAction> action = rowAction(row, presets))
        return std::u16string(actionNames[static_cast<std::size_t>(*action)]);
    // The factory list has a single page, so the row is the index itself.
    if (!state.userPage) return std::u16string(factoryPresets[static_cast<std::size_t>(row)].name);
    // Row 2 of page 1 is file 18 * 1 + 2 = 20. This shortened name is for display only; the loaded
    // preset is found by its title, not by this text.
    return displayPresetName(state.userFiles[static_cast<std::size_t>(pageSize * state.userPageIndex + row)],
                             30);
}

// The help of one control: its title (a parameter's also shows the live value) and two lines.
struct Help {
    Control id;
    std::u16string_view name;  // for the controls without a parameter; parameters use their label
    std::u16string_view first, second;
};

// An entry with an empty name takes its heading from the parameter's label and value. centreKnob
// itself (id 1) has no entry, so the centre knob gets a card only when helpControl is the control
// of the parameter it shows, such as Boost or Low Mix.
constexpr Help helps[] = {
    {control(drive),
     {},
     u"Pushes the signal into the selected saturation curve.",
     u"0 to +30 dB. At 0 dB, no saturation is added."},
    {control(output),
     {},
     u"Trims the final output level, including the dry signal.",
     u"-18 to +18 dB in fractional steps. No limiter."},
    {control(colour),
     {},
     u"Chooses the character of the saturation.",
     u"Seven original voicings. Open the menu to switch."},
    {control(tone),
     {},
     u"Darkens or brightens the saturation added to the track.",
     u"0% is neutral. This is not an EQ on the dry signal."},
    {control(lowGuard),
     {},
     u"Reduces how much bass drives the saturation.",
     u"0% no guard   |   100% strongest protection"},
    {control(compensate),
     {},
     u"Turns down the finished output based on Drive.",
     u"Does not change saturation or measure loudness."},
    {control(bypass),
     {},
     u"Passes the dry signal through without saturation.",
     u"Your settings and reported latency are preserved."},
    {control(oversampling),
     {},
     u"Runs saturation at a higher internal sample rate.",
     u"1\u00D7, 2\u00D7, 4\u00D7 or 8\u00D7. Higher settings cost more CPU."},
    {control(lowMix),
     {},
     u"Blends the added low-band saturation below 220 Hz.",
     u"0% no low-band saturation   |   100% full contribution"},
    {control(midMix),
     {},
     u"Blends the added mid-band saturation from 220 Hz to 3 kHz.",
     u"0% no mid-band saturation   |   100% full contribution"},
    {control(highMix),
     {},
     u"Blends the added high-band saturation above 3 kHz.",
     u"0% no high-band saturation   |   100% full contribution"},
    {control(boost),
     {},
     u"Raises the added saturation without raising the dry signal.",
     u"0 to +12 dB. Low, Mid and High keep their own settings."},
    {control(lowCutFrequency),
     {},
     u"Removes lows from the added saturation only.",
     u"25 Hz to 1 kHz. Right-click for exact Hz; double-click off."},
    {control(highCutFrequency),
     {},
     u"Removes highs from the added saturation only.",
     u"20 kHz to 2 kHz. Right-click for exact Hz; double-click off."},
    {advancedButton, u"Advanced", u"Shows or hides the advanced tone and quality controls.",
     u"Tone, Low Guard, Compensate and Oversampling."},
    {presetsButton, u"Presets", u"Browses factory presets and your saved presets.",
     u"Save or import presets from this menu."},
    {signalTab, u"Signal", u"Shows measured input (teal) and output (amber).",
     u"The envelopes line up in time for comparison."},
    {curveTab, u"Curve", u"Shows how the saturation changes input amplitude.",
     u"The diagonal is unchanged gain. Filters are not shown."},
    {scopeSelector, u"Boost / Low / Mid / High", u"Chooses what the center knob controls.",
     u"Boost and all three wet-band mixes keep independent values."},
    {cutTargetSelector, u"Low Cut / High Cut", u"Chooses which frequency the knob edits.",
     u"Both cuts stay on when set. Teal underline means active."},
};

const Help* helpOf(Control id) noexcept {
    const auto found =
        std::find_if(std::begin(helps), std::end(helps), [id](const Help& h) { return h.id == id; });
    // The pointer leads into the constant table, so it stays valid; null means the control has no
    // help.
    return found == std::end(helps) ? nullptr : found;
}

// A factor as the editor writes it everywhere: the host's "4x" becomes "4×".
void timesSign(TextBuffer<32>& text) noexcept {
    // Starts at 1 because each x is judged by the unit before it: only one that follows a digit
    // changes. One unit replaces one, so the length stays right.
    for (int i = 1; i < text.length; ++i) {
        char16_t& c = text.units[static_cast<std::size_t>(i)];
        const char16_t before = text.units[static_cast<std::size_t>(i - 1)];
        if (c == u'x' && before >= u'0' && before <= u'9') c = u'\u00D7';
    }
}

// The Advanced panel's controls, which are off screen while it is closed.
bool onAdvancedPanel(Control id) noexcept {
    return std::ranges::find(advancedControls, id) != advancedControls.end();
}

}  // namespace

PointF helpCardOrigin(Control id) noexcept {
    const RectF b = bounds(id);
    // The right limit keeps the card in the frame: 275 + 365 = 640 of 648. The Presets button, at
    // x 467, would ask for 479 and gets 275.
    const float x = std::clamp(b.x + 12, 8.0f, 275.0f);
    const float above = b.y - 77;
    // Above, the 70-unit card leaves a gap of 7: Drive at y 292 puts it at 215. The Presets button
    // at y 0 would give -77, which is under 54, so its card goes below at 0 + 51 + 9 = 60. The cap
    // of 366 ends a card at 436, inside the 444 of the frame.
    return {x, above >= 54 ? above : std::min(b.y + b.height + 9, 366.0f)};
}

// The row of the loaded preset on the shown page, or -1.
int loadedRow(const Scene& scene) {
    const EditorState& state = scene.state;
    const std::optional<PresetPlace> place = loadedPresetPlace(scene.title, state.userFiles);
    // The page index counts only on the User page; a factory place matches whenever the Factory
    // tab is shown.
    if (!place || place->userPage != state.userPage ||
        (state.userPage && place->pageIndex != state.userPageIndex))
        return -1;
    // A row at or past the page's preset count would put the mark on an action, so it counts as
    // not shown.
    return place->row < presetsOnPage(state) ? place->row : -1;
}

// The rows are clipped to the panel's rounded outline, which is drawn over them. A dimmed row
// (Undo or Redo that cannot apply) is never lit: its dark text is unreadable on a lit face. The
// loaded preset carries a bar at its left edge, apart from the lit row under the cursor.
void paintPresets(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    const Pen outline{browserOutline, 1.0f};
    const Path panel = roundedPath(browserRect, 8);
    g.fill(SolidBrush{palette::background}, panel);
    // The clip set next must not outlive the rows, so the state before it is kept for the restore
    // below.
    const GraphicsState inside = g.save();
    g.clip(panel);
    tabs(scene);
    if (state.userPage) pageControls(scene);

    const int presets = presetsOnPage(state);
    const int loaded = loadedRow(scene);
    // Presets take the first rows and the actions follow straight on, in one numbering that
    // presetRow shares.
    for (int row = 0; row < presets + browserActions; ++row) {
        const RectF rect = presetRowRect(row, presets);
        const std::optional<BrowserAction> action = rowAction(row, presets);
        // On a preset row action is empty, and an empty optional equals no action, so only Undo
        // and Redo can be dimmed.
        const bool dimmed = (action == BrowserAction::undo && !scene.canUndo) ||
                            (action == BrowserAction::redo && !scene.canRedo);
        rowCell(scene, rect, row == state.presetRow && !dimmed);
        // The bar covers x + 3 to x + 6 and the name starts at x + 8, so they do not touch.
        if (row == loaded) rectangle(g, {rect.x + 3, rect.y + 6, 3, rect.height - 12}, loadedMark);
        text(scene, rowName(state, row, presets), {rect.x + 8, rect.y, rect.width - 16, rect.height}, 12,
             dimmed ? unavailable : palette::primary, Align::near, row >= presets || row == loaded);
    }
    // The clip is lifted before the outline is stroked; otherwise the panel's own edge would cut
    // into the line.
    g.restore(inside);
    g.stroke(outline, panel);
    // Drawn after the rows, so that no cell face covers it, and 8 units short of the panel on both
    // sides.
    g.drawLine(hairline(browserOutline), {192, 344}, {627, 344});
}

void paintMenu(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    const RectF r = state.menuRect;
    const Pen outline{popupOutline, 1.0f};
    roundedBox(g, r, 7, palette::background, outline);

    if (!state.typing) {
        // Only a dial's value can be typed. Other controls get the reset row alone, which then
        // moves up from 31 to 2 to take the first place.
        const bool dial = state.menuParam && dialParam(*state.menuParam);
        if (dial) {
            text(scene, u"Enter value", {r.x + 12, r.y + 2, r.width - 24, 27}, 12, palette::primary,
                 Align::near, true);
            g.drawLine(hairline(popupOutline), {r.x + 9, r.y + 30}, {r.x + r.width - 9, r.y + 30});
        }
        text(scene, u"Reset to default", {r.x + 12, r.y + (dial ? 31.0f : 2.0f), r.width - 24, 29}, 12,
             palette::primary, Align::near, true);
        return;
    }

    const std::u16string_view title = state.menuParam ? labels[*state.menuParam] : u"";
    text(scene, title, {r.x + 9, r.y + 3, r.width - 18, 16}, 10, palette::secondary, Align::near, false);
    rectangle(g, {r.x + 9, r.y + 20, r.width - 18, 23}, entryBox);
    // The bar after the text stands for the caret, which is therefore always at the end. An entry
    // of up to 26 units fits with it; a longer one would leave the box blank, caret included.
    readout(g, scene.faces, joined<28>({entryOf(state), u"|"}).view(), {r.x + 13, r.y + 19, r.width - 26, 24},
            14, Align::near);
    // The hint and the error share one line, so the popup keeps its size when an entry is refused.
    text(scene, state.entryInvalid ? u"Enter a number" : u"Apply  /  Enter",
         {r.x + 9, r.y + 44, r.width - 18, 20}, 11, palette::secondary, Align::centre, true);
}

void paintHelp(Scene& scene) {
    const EditorState& state = scene.state;
    if (state.menuParam || state.dragParam || state.resizing) return;
    // A helpTime of 0 means no rest is being timed. A time later than now is turned away before
    // the subtraction, so it cannot pass for a long rest. The card appears once the full delay is
    // reached, not a moment after it.
    if (state.helpTime == 0 || scene.now < state.helpTime || scene.now - state.helpTime < helpDelay) return;
    const Control id = state.helpControl;
    // bounds() gives these controls their rectangles even while the panel is closed, so without
    // this test a card could point at a control that is not there.
    if (!state.advanced && onAdvancedPanel(id)) return;
    const Help* help = helpOf(id);
    if (help == nullptr) return;

    TextBuffer<96> title = fixedText<96>(help->name);
    // The fixed name is only the starting title. A parameter's is built anew at each paint from
    // the current value, so the card follows changes made while it is up.
    if (const std::optional<Param> p = paramOf(id); p && help->name.empty()) {
        auto value = valueTextOf<32>(*p, scene.values[*p]);
        if (p == oversampling) timesSign(value);
        title = joined<96>({labels[*p], u"  |  ", value.view()});
    }

    Graphics& g = scene.graphics;
    const PointF at = helpCardOrigin(id);
    // The inner measures follow from the width of 365 with margins of 11: the texts are 343 wide
    // and the divider ends at 354. A change of size here must also reach the limits in
    // helpCardOrigin.
    roundedBox(g, {at.x, at.y, 365, 70}, 7, cardBody, Pen{cardOutline, 1.0f});
    g.drawLine(hairline(cardDivider), {at.x + 11, at.y + 25}, {at.x + 354, at.y + 25});
    text(scene, title.view(), {at.x + 11, at.y + 2, 343, 23}, 13, palette::primary, Align::near, true);
    text(scene, help->first, {at.x + 11, at.y + 29, 343, 17}, 11, palette::primary, Align::near, false);
    text(scene, help->second, {at.x + 11, at.y + 47, 343, 17}, 11, palette::secondary, Align::near, false);
}

}  // namespace saturate
