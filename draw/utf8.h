// UTF-16 to UTF-8, the one conversion of the system's text: for the libraries that take UTF-8 (Cairo,
// FreeType, fontconfig), the preset files' XML and the plug-in's metadata. An unpaired surrogate
// becomes U+FFFD, so the result is always valid UTF-8. The two steps are kept apart for callers that
// write into fixed storage and must not allocate.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace motion::ui {

// The code point at text[at], moving `at` past it: a surrogate pair joined, an unpaired surrogate
// read as U+FFFD. `at` must lie within the text.
constexpr char32_t nextCodePoint(std::u16string_view text, std::size_t& at) noexcept {
    const char32_t c = text[at++];
    if (c >= 0xD800 && c <= 0xDBFF && at < text.size() && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
    return c >= 0xD800 && c <= 0xDFFF ? char32_t{0xFFFD} : c;
}

// Writes a code point (at most U+10FFFF, not a surrogate) as UTF-8 into `out`, which has room for
// four bytes; returns how many it wrote.
constexpr std::size_t encodeUtf8(char32_t c, char* out) noexcept {
    const auto byte = [](char32_t v) { return static_cast<char>(static_cast<unsigned char>(v)); };
    if (c < 0x80) {
        out[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte(0x80 | (c & 0x3F));
    return 4;
}

inline std::string utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char bytes[4];
        out.append(bytes, encodeUtf8(nextCodePoint(text, at), bytes));
    }
    return out;
}

}  // namespace motion::ui
