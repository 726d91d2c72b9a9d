// The preset title an instance keeps, in fixed storage so the audio thread can take a new one from
// the editor's message without allocating: at most 124 UTF-16 code units, the title block's limit
// (params/title_block.h), cut by the same rules. The editor's messages carry it as UTF-8.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "params/title_block.h"

namespace saturate::lv2 {

struct Title {
    std::array<char16_t, maxTitleUnits> units{};
    std::uint32_t length = 0;

    std::u16string_view view() const noexcept { return {units.data(), length}; }
    friend bool operator==(const Title& a, const Title& b) noexcept { return a.view() == b.view(); }
};

// The first units of text as a title: a zero unit ends it, and a high surrogate that the limit
// would part from its low one is dropped.
Title titleOf(std::u16string_view text) noexcept;

// Reads UTF-8 text into a title (cut as titleOf cuts). False, leaving out untouched, for text that
// is not UTF-8: a stray or missing continuation byte, an overlong form, an encoded surrogate or a
// code point above U+10FFFF.
bool titleFromUtf8(std::string_view text, Title& out) noexcept;

// The title as UTF-8 (no terminator); an unpaired surrogate becomes U+FFFD. Returns the byte count.
inline constexpr std::size_t maxTitleUtf8 = 3 * maxTitleUnits;
std::size_t titleUtf8(const Title& title, std::span<char, maxTitleUtf8> out) noexcept;

// A title written by one thread at a time and read by any, without locks: a reader copies it and
// retries when a write ran meanwhile (a sequence count, odd while writing).
class SharedTitle {
public:
    SharedTitle() noexcept { set(titleOf(noPresetTitle)); }
    void set(const Title& title) noexcept;
    Title get() const noexcept;

private:
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uint32_t> length{0};
    std::array<std::atomic<char16_t>, maxTitleUnits> units{};
};

}  // namespace saturate::lv2
