// The trace snapshot that travels from the processor to the controller: a count, the duration of one
// point and up to 108 packed trace points, oldest first, as an 872-byte little-endian record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace saturate {

inline constexpr std::size_t scopePoints = 108;
inline constexpr std::size_t scopeBlockBytes = 8 + 8 * scopePoints;  // 872
// A receiver accepts only point durations within this range (microseconds).
inline constexpr std::uint32_t scopeMinMicros = 1000;
inline constexpr std::uint32_t scopeMaxMicros = 3000;

struct ScopeBlock {
    std::uint32_t count = 0;                          // valid points, 0..108
    std::uint32_t bucketMicros = 0;                   // duration of one point
    std::array<std::uint64_t, scopePoints> points{};  // oldest first; beyond count: 0

    // Little-endian record: count, bucketMicros, then the 108 points.
    std::array<std::uint8_t, scopeBlockBytes> bytes() const noexcept;

    friend bool operator==(const ScopeBlock&, const ScopeBlock&) = default;
};

// Reads a record. Accepts exactly 872 bytes with count <= 108 and bucketMicros within 1000..3000;
// anything else is refused as a whole and out becomes the all-zero block.
bool parseScopeBlock(std::span<const std::uint8_t> bytes, ScopeBlock& out) noexcept;

}  // namespace saturate
