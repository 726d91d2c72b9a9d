// The texts exchanged with the host for one parameter value: the unit-less text a host shows beside
// its own unit, and the reading of a value the user typed in the host's own editor. Pure functions,
// no allocation, no exceptions, independent of the process locale.
#pragma once

#include <optional>
#include <string_view>

#include "params/parameters.h"

namespace saturate {

// Writes the host's text of a normalized value (NUL-terminated, no unit) into buffer.
// Returns the number of characters written, or -1 for an unknown index or a text that does not fit
// (the buffer then holds an empty string when capacity > 0).
int hostValueText(Param param, double value, char16_t* buffer, int capacity) noexcept;

// Normalized value of a text typed for a parameter, or nullopt when the text cannot be read.
// Only the first 127 code units count (up to a NUL); names compare case-insensitively.
std::optional<double> parseTypedValue(Param param, std::u16string_view text) noexcept;

}  // namespace saturate
