/*
 * Finds the control at a point and wraps parameter edits in model gestures, so the parts of input
 * share one hit test, one way to edit and one hover update.
 */
#include "editor/input_context.h"

#include "editor/layout.h"

namespace saturate {

double InputContext::value(Param param) const noexcept { return model.currentValues()[param]; }

Param InputContext::cutoffParam() const noexcept { return saturate::cutoffParam(model.currentValues()); }

Control InputContext::hit(int x, int y) const noexcept {
    Control found = noControl;
    // Basic controls are tried first and win where an advanced one overlaps them.
    for (const Control id : basicOrder)
        if (has(bounds(id), x, y)) {
            found = id;
            break;
        }
    if (found == noControl && state.advanced)
        for (const Control id : advancedControls)
            if (has(bounds(id), x, y)) {
                found = id;
                break;
            }
    if (found == centreKnob) return control(mixParam(state.scope));
    if (found == cutKnob) return control(cutoffParam());
    return found;
}

void InputContext::adjust(Param param, double v) noexcept {
    if (model.start(param)) {
        model.edit(param, v);
        model.end(param);
    }
    invalidate();
}

void InputContext::endDrag() noexcept {
    state.resizing = false;
    if (state.dragParam) {
        const Param param = *state.dragParam;
        // Cleared before the gesture ends, so a second endDrag, even one reached from within
        // model.end, finds nothing left to close.
        state.dragParam.reset();
        model.end(param);
    }
    invalidate();
}

void InputContext::clearHelp() noexcept {
    state.helpControl = noControl;
    state.helpTime = 0;
}

void InputContext::followPointer() noexcept {
    const Control over = state.pointerIn ? hit(state.pointerX, state.pointerY) : noControl;
    // Moving within one control leaves hoverTime alone, so it keeps the moment the pointer arrived
    // there.
    if (over == state.hover) return;
    state.hover = over;
    state.hoverTime = host.now();
}

}  // namespace saturate
