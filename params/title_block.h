// The preset-title block that the controller appends to its saved parameter block: 256 bytes,
// "VLT1", a little-endian 16-bit unit count n <= 124, then 124 UTF-16 code units (little-endian)
// of which the first n hold the title and the rest are zero, then two zero bytes.
//
// The codec works on bytes only; the stream calls belong to the plug-in adapter. The adapter also
// owns two rules that are not about bytes: a title of exactly "Presets" (no preset) writes no block,
// and a controller state that ends right after the parameter block (no title byte delivered at all)
// restores the title "Presets".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace saturate {

// The title that means "no preset": with it the controller state carries no title block.
inline constexpr std::u16string_view noPresetTitle = u"Presets";

inline constexpr std::size_t titleBlockSize = 256;
inline constexpr std::size_t maxTitleUnits = 124;

// Block of the first n = min(length, 124) units of `title`. Whatever it is given, the result is a
// block that decodeTitleBlock accepts:
// - a zero unit ends the title there;
// - a high surrogate that would end the n units (a pair cut by the limit, or a lone one at the end)
//   is dropped;
// - any other unpaired surrogate is replaced by U+FFFD, keeping the units around it.
// A well-formed title without zero units of at most 124 units round-trips exactly.
std::array<std::uint8_t, titleBlockSize> encodeTitleBlock(std::u16string_view title) noexcept;

// Reads a title block. Valid only if `block` is exactly 256 bytes, starts with "VLT1", has
// n <= 124, no zero unit among the n units, every high surrogate followed by a low one within the
// n units and no low surrogate without a high one before it. Bytes after the n units are ignored.
// On success `title` holds the n units; on any failure, including an allocation failure, returns
// false and leaves `title` untouched. Never throws.
bool decodeTitleBlock(std::span<const std::uint8_t> block, std::u16string& title) noexcept;

}  // namespace saturate
