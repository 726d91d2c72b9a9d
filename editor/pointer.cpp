/*
 * Turns pointer events into changes of the shared editor state and calls to the toggles, value
 * entry, browser and keys. An open colour menu or preset browser gets moves, presses and context
 * menus before the controls do; after those, an open value menu takes presses. What remains goes
 * to the control that hit() finds. Pressing a dial stores the start of a drag in the state, and
 * later moves work out the value from that start.
 */
#include "editor/pointer.h"

#include <cmath>
#include <cstdlib>

#include "editor/layout.h"

namespace saturate {

namespace {

// Value change per unit of travel: 200 units cover a change of 1, or 1000 in fine mode. For the
// cut dials below it is 62.5 and 500.
constexpr double dragStep = 0.005, dragFineStep = 0.001;
constexpr double cutDragStep = 0.016, cutDragFineStep = 0.002;

}  // namespace

// Every event with a position tells where the pointer is; an open menu or browser takes the moves
// for its rows, and the hover catches up when it closes.
void Pointer::move(int x, int y, bool shift) noexcept {
    pointerAt(x, y);
    if (state.colourMenu) {
        // A position outside the rows keeps the last lit row.
        for (int i = 0; i < static_cast<int>(styles.size()); ++i)
            if (has(voicingRow(i), x, y)) state.colourRow = i;
        invalidate();
        return;
    }
    if (state.presetsOpen) {
        if (const std::optional<int> row = browser.presetAt(x, y).row) state.presetRow = *row;
        invalidate();
        return;
    }
    const Control over = hit(x, y);
    // The time restarts only when the control changes, or each move would begin the fade again.
    if (over != state.hover) {
        state.hover = over;
        state.hoverTime = host.now();
    }
    if (state.dragParam) {
        const Param dragged = *state.dragParam;
        const bool cut = isCut(control(dragged));
        // y grows downwards, so the subtraction makes an upward drag raise the value.
        double travel = state.dragY - y;
        const double across = x - state.dragX;
        // Cut dials follow the longer axis, and a tie stays vertical. Moving 30 right and 10 up
        // gives a travel of 30, so 30 * 0.016 = 0.48.
        if (cut && std::abs(across) > std::abs(travel)) travel = across;
        const double step = cut ? (shift ? cutDragFineStep : cutDragStep) : (shift ? dragFineStep : dragStep);
        // Counted from the value at the press, so rounding does not add up over many moves.
        model.edit(dragged, state.dragStartValue + travel * step);
    } else if (!state.menuParam && over != state.helpControl) {
        state.helpControl = over;
        state.helpTime = over != noControl ? host.now() : 0;
    }
    invalidate();
}

void Pointer::press(int x, int y, bool doubleClick) noexcept {
    pointerAt(x, y);
    clearHelp();
    host.focusWindow();
    if (state.colourMenu) {
        for (int i = 0; i < static_cast<int>(styles.size()); ++i)
            if (has(voicingRow(i), x, y)) {
                toggles.chooseVoicing(i);
                return;
            }
        // A press beside the rows only closes the menu; the control beneath does not receive it.
        toggles.toggleColour();
        return;
    }
    if (state.presetsOpen) {
        const BrowserPlace place = browser.presetAt(x, y);
        if (place.button)
            browser.pressBrowser(*place.button);
        else if (place.row)
            browser.choosePreset(*place.row);
        else
            browser.togglePresets();
        return;
    }
    if (state.menuParam) {
        // With r.y = 100, a press at y up to 128 starts typing, and from 129 it resets the dial.
        // While typing, only a press below 143 commits.
        const motion::ui::RectF r = state.menuRect;
        if (!has(r, x, y))
            entry.closeMenu();
        else if (!state.typing && static_cast<float>(y) < r.y + 29) {
            entry.beginValue();
        } else if (!state.typing) {
            // Copied first, so the reset does not depend on menuParam after the menu has closed.
            const Param dial = *state.menuParam;
            entry.closeMenu();
            adjust(dial, defaults[dial]);
        } else if (static_cast<float>(y) > r.y + 43) {
            entry.commitValue();
        }
        return;
    }
    // Asked before hit(), so resizing wins over a control at the same place.
    if (host.beginResize(x, y)) return;
    const Control id = hit(x, y);
    if (id == noControl) return;
    state.focus = id;
    clickControl(id, x, y, doubleClick);
    invalidate();
}

void Pointer::clickControl(Control id, int x, int y, bool doubleClick) noexcept {
    switch (id) {
    case advancedButton:
        toggles.toggle();
        return;
    case presetsButton:
        browser.togglePresets();
        return;
    case signalTab:
    case curveTab:
        toggles.chooseView(id);
        return;
    case scopeSelector:
        state.scope = segmentAt(bounds(scopeSelector), 4, x);
        return;
    case cutTargetSelector:
        // The left half stores 0.0 and the right half 0.5.
        adjust(cutoffEditTarget, 0.5 * segmentAt(bounds(cutTargetSelector), 2, x));
        return;
    default:
        break;
    }
    const std::optional<Param> param = paramOf(id);
    if (!param) return;
    switch (*param) {
    case colour:
        // The first press of a double click closes an open menu in press(); ignoring the second
        // keeps it closed.
        if (!doubleClick) toggles.toggleColour();
        return;
    case compensate:
        adjust(compensate, value(compensate) < 0.5 ? 1.0 : 0.0);
        return;
    case bypass:
        toggles.togglePower();
        return;
    case oversampling:
        // Cells 0 to 3 store 0, 1/3, 2/3 and 1.
        adjust(oversampling, segmentAt(bounds(oversampling), 4, x) / 3.0);
        return;
    default:
        break;
    }
    if (!dialParam(*param)) return;
    const Param dial = *param;
    if (doubleClick) {
        adjust(dial, defaults[dial]);
    } else if (model.start(dial)) {
        // Set only after the model has accepted the edit, since move() edits whenever dragParam is
        // set.
        state.dragParam = dial;
        state.dragX = x;
        state.dragY = y;
        state.dragStartValue = value(dial);
        state.dragTime = host.now();
    }
}

void Pointer::contextMenu(int x, int y, bool keyboard) noexcept {
    // From the keyboard, x and y do not tell where the pointer is.
    if (!keyboard) pointerAt(x, y);
    if (state.colourMenu) {
        toggles.toggleColour();
        return;
    }
    if (state.presetsOpen) {
        browser.togglePresets();
        return;
    }
    if (keyboard) {
        keys.key(vk::apps, false);
        return;
    }
    if (const std::optional<Param> dial = dialOf(hit(x, y))) entry.showMenu(*dial, x, y);
}

void Pointer::windowWheel(int x, int y, double notches) noexcept {
    pointerAt(x, y);
    clearHelp();
    // The wheel turns pages only on the user page; upwards goes back.
    if (state.presetsOpen && state.userPage) {
        browser.pressBrowser(notches > 0 ? BrowserButton::previousPage : BrowserButton::nextPage);
        return;
    }
    keys.wheelAt(hit(x, y), notches);
}

// Leaves dragParam alone, so a drag is not ended by crossing the window's edge.
void Pointer::leave() noexcept {
    state.pointerIn = false;
    state.hover = noControl;
    clearHelp();
    invalidate();
}

}  // namespace saturate
