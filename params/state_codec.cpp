/*
 * Turns a ParamSet into a tagged byte block and back. Decoding finds the expected value count from
 * the tag, checks the body length against it and fills a local copy that starts from the defaults.
 * Blocks with an older tag then pass through upgradeCuts, and the caller's set is assigned last,
 * so a failed decode never reaches it.
 */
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

}  // namespace

void encodeValue(double value, std::uint8_t* at) noexcept {
    // Shifting the bits out keeps the byte order independent of the machine: 1.0 is 0x3F800000 and
    // is stored as 00 00 80 3F.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

bool decodeValues(std::span<const std::uint8_t> body, ParamSet& working) noexcept {
    // Leftover bytes short of a full float are ignored, and values past paramCount are dropped so
    // that the index stays inside the set.
    const std::size_t n = std::min<std::size_t>(body.size() / 4, paramCount);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b) bits |= std::uint32_t{body[4 * i + b]} << (8 * b);
        const auto f = std::bit_cast<float>(bits);
        if (!(f >= 0.0f && f <= 1.0f)) return false;  // NaN fails both comparisons
        // A stored -0.0 would otherwise print as "-0" in readouts.
        working[i] = f == 0.0f ? 0.0 : static_cast<double>(f);
    }
    return true;
}

std::array<std::uint8_t, paramBlockSize> encodeParamBlock(const ParamSet& values) noexcept {
    std::array<std::uint8_t, paramBlockSize> block{};
    std::copy(tagPrefix.begin(), tagPrefix.end(), block.begin());
    block[3] = currentGeneration;
    for (int i = 0; i < paramCount; ++i) encodeValue(values[i], block.data() + paramTagSize + 4 * i);
    return block;
}

int paramBlockValueCount(std::span<const std::uint8_t, paramTagSize> tag) noexcept {
    if (!std::equal(tagPrefix.begin(), tagPrefix.end(), tag.begin())) return 0;
    // This range keeps the subscript below within 0..4; '3' gives index 2, hence 11 values.
    if (tag[3] < '1' || tag[3] > '5') return 0;
    return generationCounts[tag[3] - '1'];
}

bool decodeParamValues(std::span<const std::uint8_t, paramTagSize> tag, std::span<const std::uint8_t> body,
                       ParamSet& values) noexcept {
    const int n = paramBlockValueCount(tag);
    // An unknown tag needs its own test, since with an empty body the lengths would match at zero.
    if (n == 0 || body.size() != 4 * static_cast<std::size_t>(n)) return false;

    ParamSet working = defaults;
    if (!decodeValues(body, working)) return false;
    // Must follow decoding, because it reads the stored switches; run on a current block, it would
    // overwrite the stored frequencies.
    if (tag[3] != currentGeneration) upgradeCuts(working);
    values = working;
    return true;
}

void upgradeCuts(ParamSet& values) noexcept {
    const bool low = values[lowCut] >= 0.5;
    const bool high = values[highCut] >= 0.5;
    // Steps 2, 1 and 0 of the target; with neither switch on it stays at 0.
    values[cutoffEditTarget] = low && high ? 1.0 : high ? 0.5 : 0.0;
    values[lowCutFrequency] = low ? cutoffValue(lowCutFrequency, 80.0) : 0.0;
    values[highCutFrequency] = high ? cutoffValue(highCutFrequency, 12000.0) : 0.0;
    values[lowCut] = 0.0;
    values[highCut] = 0.0;
}

}  // namespace saturate
