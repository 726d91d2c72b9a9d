// Writing a display text into a caller's UTF-16 buffer: ASCII from a formatter, then a UTF-16 tail
// (a unit or a name). All or nothing, always NUL-terminated when there is room for it.
#pragma once

#include <string_view>

namespace saturate {

// Returns the number of units written, or -1 (leaving an empty string) when the text was not
// formatted at all or does not fit.
inline int writeText(bool formatted, std::string_view ascii, std::u16string_view tail, char16_t* buffer,
                     int capacity) noexcept {
    if (buffer == nullptr || capacity <= 0) return -1;
    buffer[0] = u'\0';
    const std::size_t length = ascii.size() + tail.size();
    if (!formatted || length >= static_cast<std::size_t>(capacity)) return -1;
    char16_t* out = buffer;
    for (const char c : ascii) *out++ = static_cast<unsigned char>(c);
    for (const char16_t c : tail) *out++ = c;
    *out = u'\0';
    return static_cast<int>(length);
}

}  // namespace saturate
