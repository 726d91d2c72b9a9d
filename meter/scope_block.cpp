/*
 * Converts a trace snapshot to its fixed-size byte record and back. Both directions place bytes by
 * shifting, so the layout does not depend on the machine's byte order, and the reader checks size
 * and header before it copies a point.
 */
#include "meter/scope_block.h"

namespace saturate {
namespace {

template <typename T>
void putLittle(std::uint8_t* at, T value) noexcept {
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename T>
T getLittle(const std::uint8_t* at) noexcept {
    T value = 0;
    // Each byte is widened to T before the shift: a promoted int could not take the shifts of 32
    // to 56 that a 64-bit point needs.
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
    return value;
}

}  // namespace

std::array<std::uint8_t, scopeBlockBytes> ScopeBlock::bytes() const noexcept {
    std::array<std::uint8_t, scopeBlockBytes> out{};
    putLittle(out.data(), count);
    putLittle(out.data() + 4, bucketMicros);
    for (std::size_t k = 0; k < scopePoints; ++k) putLittle(out.data() + 8 + 8 * k, points[k]);
    return out;
}

bool parseScopeBlock(std::span<const std::uint8_t> bytes, ScopeBlock& out) noexcept {
    out = ScopeBlock{};
    if (bytes.size() != scopeBlockBytes) return false;
    const auto count = getLittle<std::uint32_t>(bytes.data());
    const auto micros = getLittle<std::uint32_t>(bytes.data() + 4);
    // The count check bounds the copy loop below; out is already zero here, so a refusal leaves no
    // partial data.
    if (count > scopePoints || micros < scopeMinMicros || micros > scopeMaxMicros) return false;
    out.count = count;
    out.bucketMicros = micros;
    // Points beyond the count stay 0, whatever the record carries there.
    for (std::size_t k = 0; k < count; ++k)
        out.points[k] = getLittle<std::uint64_t>(bytes.data() + 8 + 8 * k);
    return true;
}

}  // namespace saturate
