// The pointer: moves, presses, double clicks, right clicks, the window's wheel and the pointer
// leaving, and the drag of a dial it starts. Every event with a position tells where the pointer is;
// an open menu or browser takes the pointer for its rows.
#pragma once

#include "editor/browser.h"
#include "editor/input_context.h"
#include "editor/keys.h"
#include "editor/toggles.h"
#include "editor/value_entry.h"

namespace saturate {

class Pointer : InputContext {
public:
    Pointer(const InputContext& context, Toggles& switches, ValueEntry& valueEntry, Browser& presets,
            Keys& keyboard) noexcept
        : InputContext(context), toggles(switches), entry(valueEntry), browser(presets), keys(keyboard) {}

    void move(int x, int y, bool shift) noexcept;
    void press(int x, int y, bool doubleClick) noexcept;
    // A right click at (x, y), or the keyboard's menu key when `keyboard`.
    void contextMenu(int x, int y, bool keyboard) noexcept;
    void windowWheel(int x, int y, double notches) noexcept;
    void leave() noexcept;

private:
    void clickControl(Control id, int x, int y, bool doubleClick) noexcept;

    Toggles& toggles;
    ValueEntry& entry;
    Browser& browser;
    Keys& keys;
};

}  // namespace saturate
