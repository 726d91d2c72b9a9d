/*
 * Converts a preset title to a fixed-size byte block and back. Encoding shortens or repairs the
 * title until it is well-formed UTF-16, while decoding repairs nothing and rejects a block that
 * breaks the same rules. Both directions share the offsets and the little-endian unit helpers, so
 * a layout change has to keep them in step.
 */
#include "params/title_block.h"

#include <algorithm>
#include <new>

namespace saturate {
namespace {

constexpr std::array<std::uint8_t, 4> titleMagic{'V', 'L', 'T', '1'};
constexpr std::size_t countOffset = 4;
constexpr std::size_t unitsOffset = 6;
constexpr char16_t replacementUnit = 0xFFFD;

// 6 + 2 * 124 + 2 = 256.
static_assert(unitsOffset + 2 * maxTitleUnits + 2 == titleBlockSize, "two zero bytes close the block");

constexpr bool isHigh(char16_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLow(char16_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }

void putUnit(std::uint8_t* at, char16_t u) noexcept {
    at[0] = static_cast<std::uint8_t>(u & 0xFFu);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

char16_t getUnit(const std::uint8_t* at) noexcept { return static_cast<char16_t>(at[0] | (at[1] << 8)); }

}  // namespace

std::array<std::uint8_t, titleBlockSize> encodeTitleBlock(std::u16string_view title) noexcept {
    std::size_t n = std::min(title.size(), maxTitleUnits);
    // Without a zero unit, find returns npos, the largest size_t, and the minimum leaves n as it
    // was.
    n = std::min(n, title.substr(0, n).find(u'\0'));
    // Never cut a pair in half; a lone high surrogate at the end goes the same way.
    if (n > 0 && isHigh(title[n - 1])) --n;

    std::array<std::uint8_t, titleBlockSize> block{};
    std::copy(titleMagic.begin(), titleMagic.end(), block.begin());
    putUnit(block.data() + countOffset, static_cast<char16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = title[i];
        // Neighbours are looked up within the n kept units only. In D83D D83D DE00 the first unit
        // is replaced, and the other two stay as a pair.
        const bool opensPair = isHigh(u) && i + 1 < n && isLow(title[i + 1]);
        const bool closesPair = isLow(u) && i > 0 && isHigh(title[i - 1]);
        const bool unpaired = (isHigh(u) && !opensPair) || (isLow(u) && !closesPair);
        putUnit(block.data() + unitsOffset + 2 * i, unpaired ? replacementUnit : u);
    }
    return block;
}

bool decodeTitleBlock(std::span<const std::uint8_t> block, std::u16string& title) noexcept {
    if (block.size() != titleBlockSize) return false;
    if (!std::equal(titleMagic.begin(), titleMagic.end(), block.begin())) return false;
    const std::size_t n = getUnit(block.data() + countOffset);
    // The count comes from the input, so it is checked before it bounds the loops over the
    // 124-unit array.
    if (n > maxTitleUnits) return false;

    std::array<char16_t, maxTitleUnits> units{};
    for (std::size_t i = 0; i < n; ++i) units[i] = getUnit(block.data() + unitsOffset + 2 * i);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = units[i];
        // Pairs are skipped whole below, so a low surrogate met here has no high one before it.
        if (u == 0 || isLow(u)) return false;
        if (isHigh(u)) {
            // The end test comes first, so that a high surrogate in the last of 124 units does not
            // cause a read past the array.
            if (i + 1 == n || !isLow(units[i + 1])) return false;
            ++i;  // the pair is taken whole
        }
    }

    // Built aside and swapped in, so an allocation failure leaves `title` as it was.
    try {
        std::u16string decoded(units.data(), n);
        title.swap(decoded);
    } catch (const std::bad_alloc&) { return false; }
    return true;
}

}  // namespace saturate
