// Keys: the modes of the voicing menu, the browser, the value popup and the normal frame, the focus
// order (Tab), and the keys and wheel a host delivers itself. The wheel lives here because a notch
// away from any dial moves the focused one.
#pragma once

#include "editor/browser.h"
#include "editor/host_key.h"
#include "editor/input_context.h"
#include "editor/toggles.h"
#include "editor/value_entry.h"

namespace saturate {

// Windows virtual-key codes: the key language of `key`, whatever window system the keys came from.
namespace vk {
inline constexpr int back = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B, space = 0x20;
inline constexpr int pageUp = 0x21, pageDown = 0x22, end = 0x23, home = 0x24;
inline constexpr int left = 0x25, up = 0x26, right = 0x27, down = 0x28, del = 0x2E, apps = 0x5D;
}  // namespace vk

// The virtual key of a named key; 0 for Key::other.
int virtualKey(platform::Key key) noexcept;

class Keys : InputContext {
public:
    Keys(const InputContext& context, Toggles& switches, ValueEntry& valueEntry, Browser& presets) noexcept
        : InputContext(context), toggles(switches), entry(valueEntry), browser(presets) {}

    // A key in the mode the editor is in; true when it was used. Space is always the host's.
    bool key(int vkCode, bool shift) noexcept;
    // Wheel notches over control `id` (noControl for none); true when a dial moved.
    bool wheelAt(Control id, double notches) noexcept;
    // The wheel and keys the host delivers itself (not through the window); true when handled.
    bool hostWheel(float distance) noexcept;
    bool hostKey(const HostKey& key) noexcept;

private:
    void focusNext(bool backwards) noexcept;
    bool normalKey(int vkCode, bool shift) noexcept;

    Toggles& toggles;
    ValueEntry& entry;
    Browser& browser;
};

}  // namespace saturate
