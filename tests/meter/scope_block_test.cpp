// The 872-byte trace snapshot record: byte layout, round trip and the receiver's acceptance rule.
#include "meter/scope_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace saturate {
namespace {

// Every byte of point k is k + 1, with the top bit of the word set as well, so no point is zero,
// no two are equal and a point in the wrong slot shows. Point 0 is 0x8101010101010101. The count
// must be at most 108, or the loop would index past the points.
ScopeBlock sample(std::uint32_t count, std::uint32_t micros) {
    ScopeBlock block;
    block.count = count;
    block.bucketMicros = micros;
    for (std::uint32_t k = 0; k < count; ++k)
        block.points[k] = 0x0101'0101'0101'0101ull * (k + 1) ^ (1ull << 63);
    return block;
}

// A target for parseScopeBlock to overwrite. No field holds its default, so one that the parser
// leaves alone fails the comparison afterwards, whether the record was accepted or refused.
ScopeBlock garbage() {
    ScopeBlock block;
    block.count = 7;
    block.bucketMicros = 1234;
    block.points.fill(0xDEADBEEFull);
    return block;
}

// Patches the header of an empty record in byte form, since sample(109, ...) would write past the
// points. The points stay zero, so the header alone decides acceptance. Both fields go in low byte
// first: 2000 is 0x07D0 and becomes D0 07 00 00.
std::vector<std::uint8_t> withHeader(std::uint32_t count, std::uint32_t micros) {
    const auto bytes = sample(0, 2000).bytes();
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(micros >> (8 * i));
    }
    return out;
}

TEST(ScopeBlock, RecordIs872LittleEndianBytesCountMicrosThenPointsOldestFirst) {
    ScopeBlock block;
    block.count = 0x0000006C;         // 108
    block.bucketMicros = 0x000007CB;  // 1995
    block.points[0] = 0x0807'0605'0403'0201ull;
    // Point k starts at byte 8 + 8 * k, so the last one, 107, fills bytes 864 to 871.
    block.points[107] = 0xF0E0'D0C0'B0A0'9080ull;
    const auto bytes = block.bytes();
    ASSERT_EQ(bytes.size(), 872u);
    const std::uint8_t header[] = {0x6C, 0, 0, 0, 0xCB, 0x07, 0, 0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], header[i]) << i;
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[8 + i], i + 1) << i;
    const std::uint8_t last[] = {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[864 + i], last[i]) << i;
    // These bytes are points 1 to 106, which were not set above and must read as zero.
    for (std::size_t i = 16; i < 864; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(ScopeBlock, EveryAcceptableBlockSurvivesTheRoundTrip) {
    for (const std::uint32_t count : {0u, 1u, 54u, 107u, 108u}) {
        for (const std::uint32_t micros : {1000u, 1995u, 2000u, 2001u, 3000u}) {
            const ScopeBlock block = sample(count, micros);
            const auto bytes = block.bytes();
            ScopeBlock parsed = garbage();
            ASSERT_TRUE(parseScopeBlock(bytes, parsed)) << count << " " << micros;
            EXPECT_EQ(parsed, block) << count << " " << micros;
        }
    }
}

struct RefusalCase {
    const char* fault;
    std::vector<std::uint8_t> bytes;
};

TEST(ScopeBlock, ARecordOutsideTheAcceptanceRuleIsRefusedWholeAndLeavesAZeroBlock) {
    const auto good = withHeader(3, 2000);
    const std::vector<std::uint8_t> shortByOne(good.begin(), good.end() - 1);
    // The first 872 bytes are an acceptable record, so only the extra byte can cause the refusal.
    std::vector<std::uint8_t> longByOne(good.size() + 1, 0);
    std::copy(good.begin(), good.end(), longByOne.begin());
    // The last duration is 67536: cut to 16 bits it would read 2000 and pass, so the range check
    // has to see all 32 bits.
    const RefusalCase cases[] = {
        {"871 bytes", shortByOne},
        {"873 bytes", longByOne},
        {"empty", {}},
        {"only a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
        {"count 109", withHeader(109, 2000)},
        {"count far beyond the points", withHeader(0xFFFFFFFFu, 2000)},
        {"point duration 999", withHeader(3, 999)},
        {"point duration 3001", withHeader(3, 3001)},
        {"point duration 0", withHeader(0, 0)},
        {"a duration whose low 16 bits are in range", withHeader(3, 0x10000u + 2000u)},
    };
    for (const auto& c : cases) {
        ScopeBlock parsed = garbage();
        EXPECT_FALSE(parseScopeBlock(c.bytes, parsed)) << c.fault;
        EXPECT_EQ(parsed, ScopeBlock{}) << c.fault;
    }
}

// Two pairs reach all four edges: the highest count with the shortest duration, then the lowest
// count with the longest.
TEST(ScopeBlock, TheEdgesOfTheAcceptanceRuleAreAccepted) {
    for (const auto& [count, micros] : {std::pair{108u, 1000u}, std::pair{0u, 3000u}}) {
        ScopeBlock parsed;
        EXPECT_TRUE(parseScopeBlock(withHeader(count, micros), parsed)) << count << " " << micros;
        EXPECT_EQ(parsed.count, count);
        EXPECT_EQ(parsed.bucketMicros, micros);
    }
}

// A record may carry non-zero words past its count; what is kept must still read 0 there, as every
// reader of a block is promised.
TEST(ScopeBlock, PointsBeyondTheCountAreKeptAsZero) {
    const auto full = sample(108, 2000).bytes();
    std::vector<std::uint8_t> bytes(full.begin(), full.end());
    // 108 fits in one byte, so the other three count bytes are already 0 and this single write
    // makes the count 5.
    bytes[0] = 5;  // count 5, with 108 points present
    ScopeBlock parsed;
    ASSERT_TRUE(parseScopeBlock(bytes, parsed));
    EXPECT_EQ(parsed.count, 5u);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(parsed.points[k], sample(108, 2000).points[k]);
    for (std::size_t k = 5; k < parsed.points.size(); ++k) EXPECT_EQ(parsed.points[k], 0u) << k;
}

}  // namespace
}  // namespace saturate
