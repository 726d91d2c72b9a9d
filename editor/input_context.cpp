#include "editor/input_context.h"

#include "editor/layout.h"

namespace saturate {

double InputContext::value(int param) const noexcept {
    return param >= 0 && param < paramCount ? model.currentValues()[static_cast<std::size_t>(param)] : 0.0;
}

int InputContext::cutoffParam() const noexcept { return saturate::cutoffParam(model.currentValues()); }

int InputContext::hit(int x, int y) const noexcept {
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

void InputContext::adjust(int param, double v) noexcept {
    if (param >= 0 && param < paramCount && model.start(param)) {
        model.edit(param, v);
        model.end(param);
    }
    invalidate();
}

void InputContext::endDrag() noexcept {
    state.resizing = false;
    if (state.dragParam >= 0) {
        const int param = state.dragParam;
        state.dragParam = noControl;
        model.end(param);
    }
    invalidate();
}

void InputContext::clearHelp() noexcept {
    state.helpControl = noControl;
    state.helpTime = 0;
}

void InputContext::followPointer() noexcept {
    const int over = state.pointerIn ? hit(state.pointerX, state.pointerY) : noControl;
    if (over == state.hover) return;
    state.hover = over;
    state.hoverTime = host.now();
}

}  // namespace saturate
