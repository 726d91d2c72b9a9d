// The saved parameter block as bytes: the tag "SAT5" and the eighteen values as little-endian IEEE
// single-precision floats, 76 bytes. Older blocks ("SAT1".."SAT4") carry fewer values.
//
// The codec performs no stream calls. The plug-in adapter reads the 4-byte tag, asks
// paramBlockValueCount how many values follow, reads 4n bytes in one call and hands them to
// decodeParamValues; on writing it writes the 76 bytes of encodeParamBlock in one call. The
// controller's state then continues with the title block of title_block.h.
#pragma once

#include "params/parameters.h"
#include "params/title_block.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace saturate {

inline constexpr std::size_t paramBlockSize = 76;
inline constexpr std::size_t paramTagSize = 4;

// "SAT5" followed by the eighteen values, each rounded to the nearest float. No clamping or
// checking: the values are expected to be sanitised already.
std::array<std::uint8_t, paramBlockSize> encodeParamBlock(const ParamSet& values) noexcept;

// Number of values that follow a tag: 8, 9, 11, 14, 18 for "SAT1".."SAT5", 0 for any other tag.
int paramBlockValueCount(std::span<const std::uint8_t, paramTagSize> tag) noexcept;

// Decodes the values that follow `tag`. `body` must hold exactly 4n bytes for that tag and every
// value must be finite and within 0..1 (a -0.0 is read as 0). Values missing from an older block
// take their defaults, and older blocks get upgradeCuts. On success all eighteen entries of
// `values` are overwritten; on any failure it returns false and `values` is untouched.
bool decodeParamValues(std::span<const std::uint8_t, paramTagSize> tag, std::span<const std::uint8_t> body,
                       ParamSet& values) noexcept;

// Turns the legacy Low Cut and High Cut switches into Cutoff Edit Target and the two cut
// frequencies (80 Hz, 12 kHz), then clears both switches. Nothing else is touched.
// One value as every saved record stores it: a little-endian IEEE single, rounded to nearest.
void encodeValue(double value, std::uint8_t* at) noexcept;

// The body.size() / 4 stored values into working, from index 0 on. False at the first value that is
// not finite within 0..1 (then working may be partly written); a stored -0.0 reads as 0.
bool decodeValues(std::span<const std::uint8_t> body, ParamSet& working) noexcept;

void upgradeCuts(ParamSet& values) noexcept;

}  // namespace saturate
