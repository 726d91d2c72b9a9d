/*
 * Turns pointer and wheel events in base units into parameter edits and changes to the shared
 * EditorState. Positioned events record the pointer first; an open colour list, preset browser or
 * value popup then takes a press before hit() looks for a control. Edits reach the model as start,
 * edit, end: adjust() does all three in one call, while a drag starts in clickControl(), edits in
 * move() and ends in endDrag(). The clock, the window and the host are reached through `host`.
 */
#include "editor/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "editor/layout.h"

namespace saturate {

namespace {

constexpr double dragStep = 0.005, dragFineStep = 0.001;
constexpr double cutDragStep = 0.016, cutDragFineStep = 0.002;

constexpr double wheelStep = 0.024, cutWheelStep = 0.06;

bool isCut(int id) noexcept { return id == lowCutFrequency || id == highCutFrequency; }

}  // namespace

// The popup keeps 4 units from the frame's sides, stays below the header and clear of the status
// strip's text line.
motion::ui::RectF popupRect(int x, int y) noexcept {
    // The upper limits subtract the popup's own size, so the whole rectangle stays in the frame,
    // not just its corner. A click at x = 0 puts the left edge at 4.
    constexpr int width = 170, height = 68;
    return {static_cast<float>(std::clamp(x, 4, baseWidth - width - 4)),
            static_cast<float>(std::clamp(y, static_cast<int>(headerBottom) + 1, baseHeight - height - 8)),
            width, height};
}

// An id outside the parameter range reads as 0, so callers may pass a control that is not a
// parameter.
double Input::value(int param) const noexcept {
    return param >= 0 && param < paramCount ? model.currentValues()[static_cast<std::size_t>(param)] : 0.0;
}

int Input::cutoffParam() const noexcept { return saturate::cutoffParam(model.currentValues()); }

// The first match in list order wins, and the advanced controls are tried only while their panel
// is open. The two shared knobs are resolved to the parameter they currently stand for, so hover,
// focus and drags hold that parameter's id, not the knob's.
int Input::hit(int x, int y) const noexcept {
    int found = noControl;
    for (const int id : basicOrder)
        if (has(bounds(id), x, y)) {
            found = id;
            break;
        }
    if (found == noControl && state.advanced)
        for (const int id : advancedControls)
            if (has(bounds(id), x, y)) {
                found = id;
                break;
            }
    if (found == centreKnob) return mixParam(state.scope);
    if (found == cutKnob) return cutoffParam();
    return found;
}

// Makes one complete gesture. If the model refuses the start, neither edit nor end is sent, which
// keeps starts and ends paired.
void Input::adjust(int param, double v) noexcept {
    if (param >= 0 && param < paramCount && model.start(param)) {
        model.edit(param, v);
        model.end(param);
    }
    invalidate();
}

void Input::clearHelp() noexcept {
    state.helpControl = noControl;
    state.helpTime = 0;
}

// Hit-tests the last recorded position again, for use when a list closes without the pointer
// moving. The hover animation restarts only if the control differs.
void Input::followPointer() noexcept {
    const int over = state.pointerIn ? hit(state.pointerX, state.pointerY) : noControl;
    if (over == state.hover) return;
    state.hover = over;
    state.hoverTime = host.now();
}

void Input::endDrag() noexcept {
    state.resizing = false;
    if (state.dragParam >= 0) {
        const int param = state.dragParam;
        // Cleared before model.end(), so a nested endDrag() finds no drag and cannot end the
        // gesture twice.
        state.dragParam = noControl;
        model.end(param);
    }
    invalidate();
}

// ---- pointer --------------------------------------------------------------------------------------

// Every event with a position tells where the pointer is; an open menu or browser takes the moves
// for its rows, and the hover catches up when it closes.
void Input::move(int x, int y, bool shift) noexcept {
    pointerAt(x, y);
    if (state.colourMenu) {
        for (int i = 0; i < static_cast<int>(styles.size()); ++i)
            if (has(voicingRow(i), x, y)) state.colourRow = i;
        invalidate();
        return;
    }
    if (state.presetsOpen) {
        if (const std::optional<int> row = presetAt(x, y).row) state.presetRow = *row;
        invalidate();
        return;
    }
    const int over = hit(x, y);
    if (over != state.hover) {
        state.hover = over;
        state.hoverTime = host.now();
    }
    if (state.dragParam >= 0) {
        const bool cut = isCut(state.dragParam);
        // Travel is measured from the press point, not the previous move, so rounding does not
        // build up. Upward is positive.
        double travel = state.dragY - y;
        const double across = x - state.dragX;
        // A cut dial follows the longer axis, vertical on a tie: 10 units up and 30 to the right
        // count as 30, a change of 0.48 without shift.
        if (cut && std::abs(across) > std::abs(travel)) travel = across;
        const double step = cut ? (shift ? cutDragFineStep : cutDragStep) : (shift ? dragFineStep : dragStep);
        model.edit(state.dragParam, state.dragStartValue + travel * step);
    } else if (state.menuControl < 0 && over != state.helpControl) {
        state.helpControl = over;
        // The rest time restarts whenever the control under the pointer changes; 0 over empty
        // space means no help is due.
        state.helpTime = over >= 0 ? host.now() : 0;
    }
    invalidate();
}

void Input::press(int x, int y, bool doubleClick) noexcept {
    pointerAt(x, y);
    clearHelp();
    host.focusWindow();
    if (state.colourMenu) {
        for (int i = 0; i < static_cast<int>(styles.size()); ++i)
            if (has(voicingRow(i), x, y)) {
                chooseVoicing(i);
                return;
            }
        // A press outside the rows only closes the list; it does not also reach the control
        // underneath.
        toggleColour();
        return;
    }
    if (state.presetsOpen) {
        const BrowserPlace place = presetAt(x, y);
        if (place.button)
            pressBrowser(*place.button);
        else if (place.row)
            choosePreset(*place.row);
        else
            togglePresets();
        return;
    }
    if (state.menuControl >= 0) {
        const motion::ui::RectF r = state.menuRect;
        // Until typing starts, the top 29 units begin the entry and the rest resets to the
        // default. While typing, only a press below 43 units commits; one higher up in the popup
        // does nothing.
        if (!has(r, x, y))
            closeMenu();
        else if (!state.typing && static_cast<float>(y) < r.y + 29) {
            beginValue();
        } else if (!state.typing) {
            // Copied first, because the reset still needs the control after the menu has closed.
            const int control = state.menuControl;
            closeMenu();
            adjust(control, defaults[static_cast<std::size_t>(control)]);
        } else if (static_cast<float>(y) > r.y + 43) {
            commitValue();
        }
        return;
    }
    // The resize grip is asked before the controls, so it wins where they overlap.
    if (host.beginResize(x, y)) return;
    const int id = hit(x, y);
    if (id < 0) return;
    state.focus = id;
    clickControl(id, x, y, doubleClick);
    invalidate();
}

void Input::clickControl(int id, int x, int y, bool doubleClick) noexcept {
    switch (id) {
    case colour:
        // If the first press closed an open list, the second press of a double click lands here
        // and would otherwise open it again.
        if (!doubleClick) toggleColour();
        return;
    case compensate:
        adjust(compensate, value(compensate) < 0.5 ? 1.0 : 0.0);
        return;
    case bypass:
        togglePower();
        return;
    case oversampling:
        // Four segments map to evenly spaced values from 0 to 1: index 2 gives 2/3.
        adjust(oversampling, segmentAt(bounds(oversampling), 4, x) / 3.0);
        return;
    case advancedButton:
        toggle();
        return;
    case presetsButton:
        togglePresets();
        return;
    case signalTab:
    case curveTab:
        state.viewControl = id;
        state.signalView = id == signalTab;
        state.viewTime = host.now();
        return;
    case scopeSelector:
        state.scope = segmentAt(bounds(scopeSelector), 4, x);
        return;
    case cutTargetSelector:
        adjust(cutoffEditTarget, 0.5 * segmentAt(bounds(cutTargetSelector), 2, x));
        return;
    default:
        break;
    }
    if (!dialParam(id)) return;
    if (doubleClick) {
        adjust(id, defaults[static_cast<std::size_t>(id)]);
    } else if (model.start(id)) {
        state.dragParam = id;
        state.dragX = x;
        state.dragY = y;
        state.dragStartValue = value(id);
        state.dragTime = host.now();
    }
}

void Input::contextMenu(int x, int y, bool keyboard) noexcept {
    // A keyboard request carries no real position (the view passes 0, 0), so it must not overwrite
    // the pointer's.
    if (!keyboard) pointerAt(x, y);
    if (state.colourMenu) {
        toggleColour();
        return;
    }
    if (state.presetsOpen) {
        togglePresets();
        return;
    }
    if (keyboard) {
        key(vk::apps, false);
        return;
    }
    const int id = hit(x, y);
    if (dialParam(id)) showMenu(id, x, y);
}

void Input::windowWheel(int x, int y, double notches) noexcept {
    pointerAt(x, y);
    clearHelp();
    if (state.presetsOpen && state.userPage) {
        pressBrowser(notches > 0 ? BrowserButton::previousPage : BrowserButton::nextPage);
        return;
    }
    wheelAt(hit(x, y), notches);
}

void Input::leave() noexcept {
    state.pointerIn = false;
    state.hover = noControl;
    clearHelp();
    invalidate();
}

// The dial under the pointer takes the focus and the notch; only where no dial is under the pointer
// does the focused one move, so a notch never edits a control the user is not pointing at.
bool Input::wheelAt(int id, double notches) noexcept {
    if (state.colourMenu || state.presetsOpen || state.menuControl >= 0) return false;
    const bool overDial = dialParam(id) || id == cutTargetSelector;
    // The cut branch also serves the target selector, and a focused cut dial when the pointer is
    // over no dial. It edits whichever cutoff is current and moves the focus there.
    if (isCut(id) || id == cutTargetSelector || (!overDial && isCut(state.focus))) {
        const int cut = cutoffParam();
        state.focus = cut;
        double base = value(cut);
        // From the bottom of the range, an upward notch starts at the position for 80 or 12000
        // instead of creeping up from zero; the notch is then added on top.
        if (base < 0.025 && notches > 0) base = cutoffValue(cut, cut == lowCutFrequency ? 80.0 : 12000.0);
        adjust(cut, base + notches * cutWheelStep);
        return true;
    }
    if (overDial) state.focus = id;
    // When the focus is not on a dial either, the notch is reported as unused.
    if (!dialParam(state.focus)) return false;
    adjust(state.focus, value(state.focus) + notches * wheelStep);
    return true;
}

bool Input::hostWheel(float distance) noexcept {
    if (!host.windowOpen() || state.colourMenu || state.presetsOpen || state.menuControl >= 0) return false;
    // The host gives no position, so the last hovered control stands in for it.
    return wheelAt(state.hover, distance);
}

// ---- toggles --------------------------------------------------------------------------------------

void Input::togglePower() noexcept {
    state.powerTime = host.now();
    adjust(bypass, value(bypass) < 0.5 ? 1.0 : 0.0);
}

void Input::toggleColour() noexcept {
    state.colourMenu = !state.colourMenu;
    state.colourRow = style(value(colour));
    // While the list was open, moves went to its rows, so the hover may be out of date.
    if (!state.colourMenu) followPointer();
    invalidate();
}

void Input::chooseVoicing(int row) noexcept {
    state.colourMenu = false;
    followPointer();
    // Rows are a sixth apart in value: row 3 stores 0.5.
    adjust(colour, row / 6.0);
}

void Input::toggle() noexcept {
    // A running gesture is closed with the model before the panel changes which controls can be
    // hit.
    if (state.dragParam >= 0) endDrag();
    host.releasePointer();
    state.menuControl = noControl;
    state.typing = false;
    state.entryInvalid = false;
    const std::uint64_t now = host.now();
    const double f = state.animate && state.advancedTime != 0
                         ? std::min(static_cast<double>(now - state.advancedTime) / 570.0, 1.0)
                         : 1.0;
    const double target = state.advanced ? 1.0 : 0.0;
    // Stores the panel's present position before the direction flips, so a reversal continues
    // without a jump. Toggled 285 ms into opening from 0, f is 0.5 and closing starts at 0.5.
    state.advancedFrom = static_cast<float>((target - state.advancedFrom) * f + state.advancedFrom);
    state.advanced = !state.advanced;
    state.advancedTime = now;
    state.focus = advancedButton;
    invalidate();
}

}  // namespace saturate
