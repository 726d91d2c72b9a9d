/*
 * Sends each key to whichever overlay is open, or to the normal frame, and turns wheel notches
 * into edits of a dial. The colour menu is asked first, then the preset browser, then the value
 * popup, and the first one open decides what the key does. Keys from the host are either typed
 * into an open value entry or translated to virtual keys that take the same path. Parameter
 * changes made here go through adjust, so a key or notch leaves no gesture open.
 */
#include "editor/keys.h"

#include <algorithm>
#include <array>

#include "editor/layout.h"

namespace saturate {

namespace {

// Steps are added to the parameter's value: from 0 to 1 takes 40 arrow presses, or 200 with Shift.
constexpr double arrowStep = 0.025, arrowFineStep = 0.005;
constexpr double wheelStep = 0.024, cutWheelStep = 0.06;

}  // namespace

bool Keys::key(int vkCode, bool shift) noexcept {
    // Tested ahead of the modes, so an open overlay cannot use it up.
    if (vkCode == vk::space) return false;
    if (state.colourMenu) {
        switch (vkCode) {
        case vk::tab:
        case vk::escape:
            toggles.toggleColour();
            return true;
        case vk::enter:
            toggles.chooseVoicing(state.colourRow);
            return true;
        case vk::up:
            // Adding 6 modulo 7 is one step back without a negative remainder: row 0 gives 6, row
            // 3 gives 2.
            state.colourRow = (state.colourRow + 6) % 7;
            break;
        case vk::down:
            state.colourRow = (state.colourRow + 1) % 7;
            break;
        default:
            return false;
        }
        invalidate();
        return true;
    }
    if (state.presetsOpen) {
        const int rows = browser.presetRows();
        switch (vkCode) {
        case vk::tab:
        case vk::escape:
            browser.togglePresets();
            return true;
        case vk::enter:
            browser.choosePreset(state.presetRow);
            return true;
        case vk::left:
            browser.pressBrowser(BrowserButton::factoryTab);
            return true;
        case vk::right:
            browser.pressBrowser(BrowserButton::userTab);
            return true;
        case vk::pageUp:
        case vk::pageDown:
            // On the factory tab the paging keys do nothing but still count as used.
            if (state.userPage)
                browser.pressBrowser(vkCode == vk::pageUp ? BrowserButton::previousPage
                                                          : BrowserButton::nextPage);
            return true;
        case vk::up:
            // With no row lit, Up starts from the last row as Down starts from the first.
            state.presetRow = state.presetRow < 0 ? rows - 1 : (state.presetRow - 1 + rows) % rows;
            break;
        case vk::down:
            // With 5 rows and none lit, (-1 + 1 + 5) % 5 gives row 0; from row 4 the sum is 10 and
            // wraps to 0 as well.
            state.presetRow = (state.presetRow + 1 + rows) % rows;
            break;
        default:
            return false;
        }
        invalidate();
        return true;
    }
    // While the popup is open, keys it has no use for are still reported as used, so an arrow
    // cannot edit a dial behind it.
    if (state.menuParam) {
        if (vkCode == vk::escape) {
            entry.closeMenu();
        } else if (vkCode == vk::enter) {
            if (state.typing)
                entry.commitValue();
            else
                entry.beginValue();
        } else if (vkCode == vk::tab) {
            // Tab closes the popup and then still moves the focus, as it would with no popup open.
            entry.closeMenu();
            return normalKey(vkCode, shift);
        }
        return true;
    }
    return normalKey(vkCode, shift);
}

void Keys::focusNext(bool backwards) noexcept {
    const bool detail = state.advanced;
    const Control* order = detail ? detailOrder.data() : basicOrder.data();
    const int n = detail ? static_cast<int>(detailOrder.size()) : static_cast<int>(basicOrder.size());
    Control current = state.focus;
    // The focus holds the parameter a knob shows, but the order lists the knob itself. A focused
    // mix parameter is therefore turned back into centreKnob before the search, or it would not be
    // found.
    if (const std::optional<Param> p = paramOf(current);
        p && std::ranges::find(mixParams, *p) != mixParams.end())
        current = centreKnob;
    if (current == highCutFrequency) current = cutKnob;
    const Control* at = std::find(order, order + n, current);
    // A focus that is not in the current order restarts at the presets button, whichever way Tab
    // was going.
    if (at == order + n) {
        state.focus = presetsButton;
        return;
    }
    const int i = static_cast<int>(at - order);
    // Both directions wrap: with n stops, going back from 0 gives n - 1, and going forward from n
    // - 1 gives 0.
    const Control next = order[backwards ? (i + n - 1) % n : (i + 1) % n];
    // The reverse of the mapping above: the focus stores the parameter the knob shows now, so
    // normalKey can read and edit it directly.
    state.focus = next == centreKnob ? control(mixParam(state.scope))
                  : next == cutKnob  ? control(cutoffParam())
                                     : next;
}

bool Keys::normalKey(int vkCode, bool shift) noexcept {
    const Control f = state.focus;
    // The focused dial's parameter; none for the other controls.
    const std::optional<Param> dial = dialOf(f);
    const std::optional<Param> param = paramOf(f);
    // Stays 0 for a control without a parameter; the branches for such controls do not read it.
    const double v = param ? value(*param) : 0.0;
    switch (vkCode) {
    case vk::apps: {
        if (!dial) return false;
        const motion::ui::RectF r = bounds(f);
        entry.showMenu(*dial, static_cast<int>(r.x) + 20, static_cast<int>(r.y));
        break;
    }
    case vk::enter:
        if (dial) {
            const motion::ui::RectF r = bounds(f);
            entry.openPopup(*dial, static_cast<int>(r.x) + 20, static_cast<int>(r.y));
            // The popup must be open for this dial before typing starts, so one Enter on a dial
            // leads straight to entry.
            entry.beginValue();
        } else if (f == colour) {
            toggles.toggleColour();
        } else if (f == compensate) {
            adjust(compensate, v < 0.5 ? 1.0 : 0.0);
        } else if (f == bypass) {
            toggles.togglePower();
        } else if (f == oversampling) {
            // Four settings sit at thirds of the range: index 1 moves to 2 and stores 2/3, and
            // index 3 wraps to 0 and stores 0.
            adjust(oversampling, ((qualityIndex(v) + 1) % 4) / 3.0);
        } else if (f == advancedButton) {
            toggles.toggle();
        } else if (f == presetsButton) {
            browser.togglePresets();
        } else if (f == signalTab || f == curveTab) {
            toggles.chooseView(f);
        } else if (f == scopeSelector) {
            // Enter on a selector changes no value; it moves the focus on to the dial that the
            // selector governs.
            state.focus = control(mixParam(state.scope));
        } else if (f == cutTargetSelector) {
            state.focus = control(cutoffParam());
        } else {
            return false;
        }
        break;
    case vk::tab:
        focusNext(shift);
        break;
    case vk::escape:
        // With the advanced view closed, Escape is reported as unused, so the caller can act on
        // it.
        if (!state.advanced) return false;
        toggles.toggle();
        break;
    case vk::home:
        if (!dial) return false;
        adjust(*dial, defaults[*dial]);
        break;
    case vk::left:
    case vk::right: {
        const bool right = vkCode == vk::right;
        if (f == colour) {
            // Seven voicings are spaced a sixth apart. Left adds 6, one step back modulo 7, so
            // style 0 goes to 6 and stores 1.0.
            adjust(colour, ((style(v) + (right ? 1 : 6)) % 7) / 6.0);
        } else if (f == oversampling) {
            adjust(oversampling, ((qualityIndex(v) + (right ? 1 : 3)) % 4) / 3.0);
        } else if (f == scopeSelector) {
            // Adding 3 modulo 4 is one step back, so scope 0 goes to 3.
            state.scope = (state.scope + (right ? 1 : 3)) % 4;
        } else if (f == cutTargetSelector) {
            // Sets a fixed side for each arrow instead of stepping, so pressing the same arrow
            // again keeps the choice.
            adjust(cutoffEditTarget, right ? 0.5 : 0.0);
        } else if (dial) {
            const double step = shift ? arrowFineStep : arrowStep;
            // From 0.5, Right gives 0.525, or 0.505 with Shift.
            adjust(*dial, right ? v + step : v - step);
        } else {
            return false;
        }
        break;
    }
    case vk::up:
    case vk::down:
        if (!dial) return false;
        adjust(*dial, v + (vkCode == vk::up ? 1 : -1) * (shift ? arrowFineStep : arrowStep));
        break;
    default:
        return false;
    }
    invalidate();
    return true;
}

int virtualKey(platform::Key key) noexcept {
    // Indexed by the numeric value of platform::Key, so the entries must stay in the order of that
    // enumeration.
    static constexpr std::array<int, 16> codes{
        0,         vk::space, vk::tab,  vk::enter, vk::escape, vk::back,   vk::del,      vk::left,
        vk::right, vk::up,    vk::down, vk::home,  vk::end,    vk::pageUp, vk::pageDown, vk::apps};
    const auto k = static_cast<std::size_t>(key);
    // A key beyond the table gives 0, the same as an unnamed key.
    return k < codes.size() ? codes[k] : 0;
}

bool Keys::hostKey(const HostKey& k) noexcept {
    using platform::Key;
    const char16_t c = k.character;
    if (!host.windowOpen() || c == u' ' || k.key == Key::space) return false;
    const bool shift = k.shift;
    // During entry, characters go to the text before any mode sees them. The named keys are tested
    // first, so Enter commits and Escape closes whether the host reports them as a key or as a
    // character.
    if (state.typing) {
        if (k.key == Key::enter || c == typed::enter) {
            entry.commitValue();
        } else if (c == typed::escape || k.key == Key::escape) {
            entry.closeMenu();
        } else if (c == typed::backspace || k.key == Key::backspace) {
            entry.typeValue(typed::backspace);
        } else if (k.command && (c == u'A' || c == u'a')) {
            // Sets the flag and leaves the text itself untouched here.
            state.replaceEntry = true;
        } else if (k.keypad != 0) {
            entry.typeValue(k.keypad);
        } else if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.' || c == u'+') {
            entry.typeValue(c);
        } else if (c == typed::tab || k.key == Key::tab) {
            return key(vk::tab, shift);
        } else {
            return key(virtualKey(k.key), shift);
        }
        return true;
    }
    // Enter, Escape and Tab may arrive as a control character, so the character can override the
    // code found in the table.
    int code = virtualKey(k.key);
    if (c == typed::enter)
        code = vk::enter;
    else if (c == typed::escape)
        code = vk::escape;
    else if (c == typed::tab || k.key == Key::tab)
        code = vk::tab;
    return key(code, shift);
}

// The dial under the pointer takes the focus and the notch; only where no dial is under the pointer
// does the focused one move, so a notch never edits a control the user is not pointing at.
bool Keys::wheelAt(Control id, double notches) noexcept {
    if (state.colourMenu || state.presetsOpen || state.menuParam) return false;
    const bool overDial = dialOf(id) || id == cutTargetSelector;
    // Cuts are handled apart: the pointer is over a cut dial or its selector, or it is over no
    // dial while a cut has the focus. The edit goes to the cut now shown, which may differ from
    // id.
    if (isCut(id) || id == cutTargetSelector || (!overDial && isCut(state.focus))) {
        const Param cut = cutoffParam();
        state.focus = control(cut);
        double base = value(cut);
        // Turning up from below 0.025 starts at the position cutoffValue gives for 80 (low cut) or
        // 12000 (high cut), and the notch is added to that. Turning down carries on from the value
        // as it is.
        if (base < 0.025 && notches > 0) base = cutoffValue(cut, cut == lowCutFrequency ? 80.0 : 12000.0);
        adjust(cut, base + notches * cutWheelStep);
        return true;
    }
    if (overDial) state.focus = id;
    const std::optional<Param> dial = dialOf(state.focus);
    if (!dial) return false;
    // Notches may be fractions: half a notch moves the dial by 0.012.
    adjust(*dial, value(*dial) + notches * wheelStep);
    return true;
}

bool Keys::hostWheel(float distance) noexcept {
    if (!host.windowOpen() || state.colourMenu || state.presetsOpen || state.menuParam) return false;
    return wheelAt(state.hover, distance);
}

}  // namespace saturate
