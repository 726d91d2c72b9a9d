#include "editor/toggles.h"

#include <algorithm>

#include "editor/layout.h"

namespace saturate {

void Toggles::togglePower() noexcept {
    state.powerTime = host.now();
    adjust(bypass, value(bypass) < 0.5 ? 1.0 : 0.0);
}

void Toggles::toggleColour() noexcept {
    state.colourMenu = !state.colourMenu;
    state.colourRow = style(value(colour));
    if (!state.colourMenu) followPointer();
    invalidate();
}

void Toggles::chooseVoicing(int row) noexcept {
    state.colourMenu = false;
    followPointer();
    adjust(colour, row / 6.0);
}

void Toggles::toggle() noexcept {
    if (state.dragParam) endDrag();
    host.releasePointer();
    state.menuParam.reset();
    state.typing = false;
    state.entryInvalid = false;
    const std::uint64_t now = host.now();
    const double f = state.animate && state.advancedTime != 0
                         ? std::min(static_cast<double>(now - state.advancedTime) / 570.0, 1.0)
                         : 1.0;
    const double target = state.advanced ? 1.0 : 0.0;
    state.advancedFrom = static_cast<float>((target - state.advancedFrom) * f + state.advancedFrom);
    state.advanced = !state.advanced;
    state.advancedTime = now;
    state.focus = advancedButton;
    invalidate();
}

void Toggles::chooseView(Control tab) noexcept {
    state.viewControl = tab;
    state.signalView = tab == signalTab;
    state.viewTime = host.now();
}

}  // namespace saturate
