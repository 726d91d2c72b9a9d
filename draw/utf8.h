// UTF-16 to UTF-8 and back, the one conversion of the system's text: for the libraries that take
// UTF-8 (Cairo, FreeType, fontconfig), the preset files' XML, the plug-in's metadata, file names,
// the LV2 title messages and the command line. An unpaired surrogate becomes U+FFFD, so UTF-8
// written here is always valid; malformed UTF-8 is told apart, for callers that refuse it and for
// callers that read it as U+FFFD. The steps are kept apart for callers that write into fixed
// storage and must not allocate.
#pragma once

#include <cstddef>
#include <optional>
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

// The code point of the UTF-8 sequence at text[at], moving `at` past it; none for a malformed,
// overlong, cut or surrogate sequence, moving `at` past its first byte only. `at` must lie within
// the text.
constexpr std::optional<char32_t> nextUtf8CodePoint(std::string_view text, std::size_t& at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length = 0;
    char32_t point = 0, least = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, point = lead & 0x1Fu, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, point = lead & 0x0Fu, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, point = lead & 0x07u, least = 0x10000;
    bool valid = length != 0 && text.size() - at >= length;
    for (std::size_t i = 1; valid && i < length; ++i) {
        valid = (byte(at + i) & 0xC0) == 0x80;
        point = (point << 6) | (byte(at + i) & 0x3Fu);
    }
    valid = valid && point >= least && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    at += valid ? length : 1;
    return valid ? std::optional<char32_t>(point) : std::nullopt;
}

// Writes a code point (at most U+10FFFF, not a surrogate) as UTF-16 into `out`, which has room for
// two units; returns how many it wrote.
constexpr std::size_t encodeUtf16(char32_t c, char16_t* out) noexcept {
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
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

// UTF-8 as UTF-16, each malformed sequence's first byte read as U+FFFD.
inline std::u16string utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char16_t units[2];
        out.append(units, encodeUtf16(nextUtf8CodePoint(text, at).value_or(U'\uFFFD'), units));
    }
    return out;
}

}  // namespace motion::ui
