// The controls that switch rather than turn: power, the voicing menu and its rows, the advanced
// panel and the display's view tabs, whether a press or a key asked.
#pragma once

#include "editor/input_context.h"

namespace saturate {

class Toggles : InputContext {
public:
    explicit Toggles(const InputContext& context) noexcept : InputContext(context) {}

    void togglePower() noexcept;
    void toggleColour() noexcept;
    // A row of the open voicing menu chosen: the menu closes and the voicing is set.
    void chooseVoicing(int row) noexcept;
    // The advanced panel opens or closes, animated from wherever it stands.
    void toggle() noexcept;
    // The signal or curve tab chosen.
    void chooseView(Control tab) noexcept;
};

}  // namespace saturate
