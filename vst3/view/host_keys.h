// The keys a VST 3 host hands the view (IPlugView::onKeyDown), in the editor's terms.
#pragma once

#include <cstdint>

#include "editor/host_key.h"

namespace saturate {

// The host's character, virtual key code and modifier bits as a HostKey. Only the keys the editor
// answers are named; every other code is a character key (or none).
HostKey hostKeyOf(char16_t character, std::int16_t keyCode, std::int16_t modifiers) noexcept;

}  // namespace saturate
