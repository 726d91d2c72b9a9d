/*
 * Checks the 256-byte title block in both directions: encodeTitleBlock writes a four-byte magic, a
 * little-endian unit count and UTF-16 units, and decodeTitleBlock accepts or refuses such bytes.
 * The encoder tests read their blocks back through decoded, so the reader judges what the encoder
 * wrote. The refusal tests build their bytes with blockOf, which stores malformed units as given
 * where the encoder would repair them. Titles passed to the decoder start as sentinelTitle, so a
 * refusal that touches its output shows up.
 */
#include "params/title_block.h"

#include "tests/params/failing_allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace saturate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 0x1F3B8 - 0x10000 is 0xF3B8; its upper ten bits 0x3C are added to 0xD800 and its lower ten bits
// 0x3B8 to 0xDC00.
constexpr char16_t high = 0xD83C;  // with `low`: U+1F3B8
constexpr char16_t low = 0xDFB8;
// No successful decode is expected to give this text, so reporting success without assigning the
// title fails too.
const std::u16string sentinelTitle = u"Title before the read";

// A block built by hand: magic, count, the given units, zero up to 256 bytes.
Bytes blockOf(std::uint16_t n, std::u16string_view units, const char* magic = "VLT1") {
    // n is written as given and not compared with the number of units, so a case can claim more or
    // fewer units than it supplies.
    Bytes out{static_cast<std::uint8_t>(magic[0]), static_cast<std::uint8_t>(magic[1]),
              static_cast<std::uint8_t>(magic[2]), static_cast<std::uint8_t>(magic[3]),
              static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)};
    for (char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    // 124 units end at byte 6 + 2 * 124 = 254, so even a full title leaves two zero bytes.
    out.resize(256, 0);
    return out;
}

std::u16string units(std::size_t count, char16_t fill = u'a') { return std::u16string(count, fill); }

// EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function with a result. After a
// refusal the caller still compares the title and reports its own case name.
std::u16string decoded(std::span<const std::uint8_t> block) {
    std::u16string title = sentinelTitle;
    EXPECT_TRUE(decodeTitleBlock(block, title));
    return title;
}

TEST(TitleBlockEncode, LaysOutMagicCountLittleEndianUnitsAndZeroes) {
    const auto block = encodeTitleBlock(u"W\u00E9 \u20AC");
    // The count is stored as 4, 0 and U+20AC as AC 20, so big-endian output would differ in both
    // places.
    Bytes want{'V', 'L', 'T', '1', 4, 0, 'W', 0, 0xE9, 0, ' ', 0, 0xAC, 0x20};
    want.resize(256, 0);
    EXPECT_EQ(Bytes(block.begin(), block.end()), want);
}

struct EncodeCase {
    const char* name;
    std::u16string title;
    std::u16string stored;  // what the block holds, and what a read gives back
};

TEST(TitleBlockEncode, KeepsAtMost124UnitsAndNeverCutsAPair) {
    // After 123 plain units the high half would be unit 124 and its low half unit 125, past the
    // limit, so both go. After 122 the pair fills units 123 and 124 and stays.
    const EncodeCase cases[] = {
        {"130 units keep the first 124", units(130), units(124)},
        {"exactly 124 units are kept whole", units(124), units(124)},
        {"a pair cut by the limit drops its high half: 123 units", units(123) + high + low + units(5),
         units(123)},
        {"a pair that ends at the limit is kept whole", units(122) + high + low + units(5),
         units(122) + high + low},
        {"a lone high surrogate at the end of a short title is dropped", std::u16string{u'a', u'b', high},
         u"ab"},
        {"an empty title stores no unit", u"", u""},
        {"a title of only a lone high surrogate becomes empty", std::u16string(1, high), u""},
    };
    for (const auto& c : cases) {
        const auto block = encodeTitleBlock(c.title);
        EXPECT_EQ(block[4] | (block[5] << 8), static_cast<int>(c.stored.size())) << c.name;
        // Starts right behind the last stored unit: byte 6 for an empty title, 254 for a full one.
        // ASSERT stops at the first stray byte instead of reporting each one.
        for (std::size_t i = 6 + 2 * c.stored.size(); i < block.size(); ++i)
            ASSERT_EQ(block[i], 0) << c.name << ", byte " << i << " after the title";
        EXPECT_EQ(decoded(block), c.stored) << c.name;
    }
}

TEST(TitleBlockEncode, TurnsTitlesTheReaderWouldRefuseIntoReadableBlocks) {
    const char16_t lone = 0xFFFD;
    // The explicit length 5 carries the embedded zero and the text after it into the string; from
    // the literal alone it would end at "ab".
    const EncodeCase cases[] = {
        {"a zero unit ends the title", std::u16string(u"ab\0cd", 5), u"ab"},
        {"a zero unit right after a high surrogate drops both", std::u16string(u"ab") + high + u'\0', u"ab"},
        {"a lone low surrogate becomes U+FFFD", std::u16string{u'a', low, u'b'},
         std::u16string{u'a', lone, u'b'}},
        {"a high surrogate followed by a letter becomes U+FFFD", std::u16string{u'a', high, u'b'},
         std::u16string{u'a', lone, u'b'}},
        {"of two highs before a low only the second pairs", std::u16string{u'a', high, high, low},
         std::u16string{u'a', lone, high, low}},
        {"of a pair followed by a second low the second is lone", std::u16string{high, low, low},
         std::u16string{high, low, lone}},
        {"a high before a cut pair is lone and the cut high is dropped", units(122) + high + high + low,
         units(122) + lone},
    };
    for (const auto& c : cases) EXPECT_EQ(decoded(encodeTitleBlock(c.title)), c.stored) << c.name;
}

TEST(TitleBlockRoundTrip, WellFormedTitlesComeBackUnchanged) {
    // U+D7FF and U+E000 lie directly on either side of the surrogate range, so a range check that
    // is off by one fails here. U+FFFD must also survive as ordinary title text.
    const std::u16string titles[] = {
        u"",
        u"Presets are just a name here",
        u"Bass \u00B7 Warm Lead",
        std::u16string{u'G', high, low, u'!'},
        std::u16string{high, low},
        std::u16string(1, u'\uFFFF'),
        std::u16string(1, u'\uFFFD') + u"\uE000\uD7FF",
        units(124, u'z'),
        units(122) + high + low,
    };
    for (const auto& title : titles) {
        const auto block = encodeTitleBlock(title);
        EXPECT_EQ(decoded(block), title) << "length " << title.size();
    }
}

TEST(TitleBlockDecode, IgnoresBytesAfterTheCountedUnits) {
    // Everything after "hi" would be refused if it were counted: a zero unit and surrogates
    // without partners.
    Bytes block = blockOf(2, std::u16string{u'h', u'i', u'\0', high, u'n', low, u'\0'} + u"never read");
    // The last two bytes lie beyond even a full title and must not matter either.
    block[254] = 0xFF;
    block[255] = 0xFF;
    EXPECT_EQ(decoded(block), u"hi");
}

TEST(TitleBlockDecode, AcceptsTheFullCountOf124) {
    EXPECT_EQ(decoded(blockOf(124, units(124, u'q'))), units(124, u'q'));
}

struct RefusalCase {
    const char* name;
    Bytes block;
};

// The block is taken by value, so `good` stays intact for the next case. Cutting it to 255 bytes
// removes only a trailing zero, which leaves the size as the sole reason to refuse.
Bytes resized(Bytes block, std::size_t size) {
    block.resize(size, 0);
    return block;
}

TEST(TitleBlockDecode, RefusesBadBlocksAndLeavesTheTitleAlone) {
    const Bytes good = blockOf(3, u"abc");
    const RefusalCase cases[] = {
        {"255 bytes: the stream ended inside the block", resized(good, 255)},
        {"257 bytes is not a block", resized(good, 257)},
        {"4 bytes is not a block", resized(good, 4)},
        {"no bytes at all", Bytes{}},
        {"magic VLT2", blockOf(3, u"abc", "VLT2")},
        {"magic in lower case", blockOf(3, u"abc", "vlt1")},
        {"n = 125 is beyond the 124 units", blockOf(125, units(124))},
        {"n = 0xFFFF", blockOf(0xFFFF, units(124))},
        {"n = 0x0100 (the count read big-endian would be 1)", blockOf(0x0100, u"a")},
        {"a zero unit within the counted units", blockOf(3, std::u16string(u"a\0c", 3))},
        {"a zero unit as the first counted unit", blockOf(1, std::u16string(1, u'\0'))},
        {"the counted units end on a high surrogate", blockOf(2, std::u16string{u'a', high})},
        {"the counted units end on a high surrogate whose low lies beyond n",
         blockOf(2, std::u16string{u'a', high, low})},
        {"a high surrogate followed by a letter", blockOf(3, std::u16string{high, u'a', u'b'})},
        {"two high surrogates before a low", blockOf(3, std::u16string{high, high, low})},
        {"a lone low surrogate", blockOf(2, std::u16string{u'a', low})},
        {"a low surrogate before a high one", blockOf(2, std::u16string{low, high})},
        {"a pair followed by a second low", blockOf(3, std::u16string{high, low, low})},
    };
    for (const auto& c : cases) {
        std::u16string title = sentinelTitle;
        EXPECT_FALSE(decodeTitleBlock(c.block, title)) << c.name;
        EXPECT_EQ(title, sentinelTitle) << c.name;
    }
}

TEST(TitleBlockDecode, AnAllocationFailureRefusesWithoutThrowingAndLeavesTheTitleAlone) {
    const Bytes block = blockOf(40, units(40, u'x'));  // too long for the small-string buffer
    std::u16string title = sentinelTitle;
    bool ok = true;
    {
        // The guard lives only around the decode, so the checks below run after it is gone.
        const test::FailingAllocation failing;
        ok = decodeTitleBlock(block, title);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(title, sentinelTitle);
    // The same bytes now decode, which shows that the refusal came from the allocation and not
    // from the block.
    EXPECT_TRUE(decodeTitleBlock(block, title));
    EXPECT_EQ(title, units(40, u'x'));
}

}  // namespace
}  // namespace saturate
