// A dial's value menu and typed value: the popup opens (or the host's own menu instead), takes
// typed characters, and commits the text as one edit in the dial's own unit.
#pragma once

#include "draw/geometry.h"
#include "editor/input_context.h"

namespace saturate {

// The control characters a key can type, as typeValue and a host's keys bring them.
namespace typed {
inline constexpr char16_t backspace = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B;
}  // namespace typed

class ValueEntry : InputContext {
public:
    explicit ValueEntry(const InputContext& context) noexcept : InputContext(context) {}

    // The value menu of a dial at base point (x, y): the host's when it has one, else the popup.
    void showMenu(Param dial, int x, int y) noexcept;
    void openPopup(Param dial, int x, int y) noexcept;
    void closeMenu() noexcept;

    // Typing starts with the current value in the dial's unit, all of it selected.
    void beginValue() noexcept;
    void typeValue(char16_t c) noexcept;
    // The typed text becomes the value; text that is no number leaves the popup open, marked.
    void commitValue() noexcept;
};

// The popup's rectangle for a click at (x, y), kept inside the frame.
motion::ui::RectF popupRect(int x, int y) noexcept;

}  // namespace saturate
