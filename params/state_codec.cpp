#include "params/state_codec.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace saturate {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "blocks hold IEEE singles");
static_assert(paramBlockSize == paramTagSize + 4 * paramCount);

constexpr std::array<std::uint8_t, 3> tagPrefix{'S', 'A', 'T'};
// Values carried by generations 1..5; each added parameters at the end of the list.
constexpr std::array<int, 5> generationCounts{8, 9, 11, 14, 18};
constexpr std::uint8_t currentGeneration = '5';

void putFloat(std::uint8_t* at, float f) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float getFloat(const std::uint8_t* at) noexcept {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{at[i]} << (8 * i);
    return std::bit_cast<float>(bits);
}

// Finite and within 0..1; NaN fails both comparisons.
bool storable(float f) noexcept { return f >= 0.0f && f <= 1.0f; }

}  // namespace

std::array<std::uint8_t, paramBlockSize> encodeParamBlock(const ParamSet& values) noexcept {
    std::array<std::uint8_t, paramBlockSize> block{};
    std::copy(tagPrefix.begin(), tagPrefix.end(), block.begin());
    block[3] = currentGeneration;
    for (int i = 0; i < paramCount; ++i)
        putFloat(block.data() + paramTagSize + 4 * i, static_cast<float>(values[i]));
    return block;
}

int paramBlockValueCount(std::span<const std::uint8_t, paramTagSize> tag) noexcept {
    if (!std::equal(tagPrefix.begin(), tagPrefix.end(), tag.begin())) return 0;
    if (tag[3] < '1' || tag[3] > '5') return 0;
    return generationCounts[tag[3] - '1'];
}

bool decodeParamValues(std::span<const std::uint8_t, paramTagSize> tag, std::span<const std::uint8_t> body,
                       ParamSet& values) noexcept {
    const int n = paramBlockValueCount(tag);
    if (n == 0 || body.size() != 4 * static_cast<std::size_t>(n)) return false;

    ParamSet working = defaults;
    for (int i = 0; i < n; ++i) {
        const float f = getFloat(body.data() + 4 * i);
        if (!storable(f)) return false;
        // A stored -0.0 would otherwise print as "-0" in readouts.
        working[i] = f == 0.0f ? 0.0 : static_cast<double>(f);
    }
    if (tag[3] != currentGeneration) upgradeCuts(working);
    values = working;
    return true;
}

void upgradeCuts(ParamSet& values) noexcept {
    const bool low = values[lowCut] >= 0.5;
    const bool high = values[highCut] >= 0.5;
    values[cutoffEditTarget] = low && high ? 1.0 : high ? 0.5 : 0.0;
    values[lowCutFrequency] = low ? cutoffValue(lowCutFrequency, 80.0) : 0.0;
    values[highCutFrequency] = high ? cutoffValue(highCutFrequency, 12000.0) : 0.0;
    values[lowCut] = 0.0;
    values[highCut] = 0.0;
}

}  // namespace saturate
