// A key the host hands the view itself (not through the view's window), in the editor's terms; each
// door maps its host's key codes to it.
#pragma once

#include "platform/editor_window.h"

namespace saturate {

struct HostKey {
    platform::Key key = platform::Key::other;  // the named key; other for a character key or none
    char16_t character = 0;                    // the character the key types, 0 for none
    // What a keypad key types into a value (a digit, '.', '-' or '+'), whatever `character` says; 0
    // for any other key.
    char16_t keypad = 0;
    bool shift = false;
    bool command = false;  // the platform's command modifier (Ctrl): with A, the typed text is replaced
};

}  // namespace saturate
