#include "vst3/view/host_keys.h"

namespace saturate {

namespace {

// The virtual key codes of the VST 3 key list that the editor answers, and the modifier bits.
constexpr std::int16_t keyBack = 1, keyTab = 2, keyReturn = 4, keyEscape = 6, keySpace = 7, keyHome = 10;
constexpr std::int16_t keyLeft = 11, keyUp = 12, keyRight = 13, keyDown = 14, keyEnter = 19;
constexpr std::int16_t keyNumpad0 = 24, keyNumpad9 = 33, keyAdd = 35, keySubtract = 37, keyDecimal = 38;
constexpr std::int16_t keyContextMenu = 58;
constexpr std::int16_t shiftBit = 1, commandBit = 4;

platform::Key namedKey(std::int16_t keyCode) noexcept {
    using platform::Key;
    switch (keyCode) {
    case keyBack:
        return Key::backspace;
    case keyTab:
        return Key::tab;
    case keyReturn:
    case keyEnter:
        return Key::enter;
    case keyEscape:
        return Key::escape;
    case keySpace:
        return Key::space;
    case keyHome:
        return Key::home;
    case keyLeft:
        return Key::left;
    case keyUp:
        return Key::up;
    case keyRight:
        return Key::right;
    case keyDown:
        return Key::down;
    case keyContextMenu:
        return Key::contextMenu;
    default:
        return Key::other;
    }
}

// A keypad digit types its digit; the keypad's point, minus and plus only when the host gives no
// character of its own.
char16_t keypadText(char16_t character, std::int16_t keyCode) noexcept {
    if (keyCode >= keyNumpad0 && keyCode <= keyNumpad9)
        return static_cast<char16_t>(u'0' + (keyCode - keyNumpad0));
    if (character != 0) return 0;
    return keyCode == keyDecimal ? u'.' : keyCode == keySubtract ? u'-' : keyCode == keyAdd ? u'+' : 0;
}

}  // namespace

HostKey hostKeyOf(char16_t character, std::int16_t keyCode, std::int16_t modifiers) noexcept {
    return {namedKey(keyCode), character, keypadText(character, keyCode), (modifiers & shiftBit) != 0,
            (modifiers & commandBit) != 0};
}

}  // namespace saturate
