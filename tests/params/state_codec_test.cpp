/*
 * Checks the byte layout of a stored parameter block and how blocks of earlier generations are
 * read. A block is a four-byte tag followed by little-endian floats, and the tag's digit decides
 * how many floats there are. The helpers assemble tags and bodies by hand, so the decoder is
 * tested against bytes that did not come from the encoder. Decoding tests start from a sentinel
 * set, which shows both entries wrongly left alone after success and entries wrongly written after
 * a refusal. The last tests run upgradeCuts by itself, the step that turns the old cut switches
 * into frequencies.
 */
#include "params/state_codec.h"
#include "tests/params/param_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace saturate {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Tag = std::array<std::uint8_t, 4>;

// Normalized values whose plain values are exactly 80 Hz (Low Cut Frequency) and 12 kHz (High Cut
// Frequency), written out rather than computed so that a drift in cutoffValue shows up.
constexpr double lowCut80Hz = 0.3324299536396592;
// Both literals must equal cutoffValue to the last bit, since the comparisons in the migration
// tests have no tolerance.
constexpr double highCut12kHz = 0.24130253087594747;

// The reference to an array of 5 accepts just a literal of four characters plus its terminator, so
// a tag of the wrong length does not compile. The terminator is dropped.
constexpr Tag tagOf(const char (&text)[5]) {
    return {static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
            static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3])};
}

// Shifts put the low byte first whatever the byte order of the machine: 0x3F800000, the float 1,
// becomes 00 00 80 3F.
void appendBits(Bytes& out, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Keeps the exact bit pattern of the float, with no tag in front, because decodeParamValues takes
// the tag as a separate argument.
Bytes bodyOf(const std::vector<float>& values) {
    Bytes out;
    for (float f : values) appendBits(out, std::bit_cast<std::uint32_t>(f));
    return out;
}

// First n defaults as stored floats, the body an older writer would have produced.
std::vector<float> storedDefaults(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<float>(defaults[i]));
    return out;
}

// A set no decode produces, to see that a refusal writes nothing.
ParamSet sentinel() {
    ParamSet s{};
    for (int i = 0; i < paramCount; ++i) s[i] = 0.0123 + 0.05 * i;
    return s;
}

// The size is 4 + 18 * 4 = 76 bytes. Spelling out the bytes fixes order, width and rounding at
// once; reordering the table or changing a default shows up here as a change of stored data.
TEST(ParamBlockEncode, DefaultsAreTheTagAndEighteenLittleEndianFloats) {
    const std::array<std::uint8_t, 76> want{
        0x53, 0x41, 0x54, 0x35,  // "SAT5"
        0xAE, 0x47, 0x61, 0x3E,  // 0  Drive 0.22
        0x00, 0x00, 0x80, 0x3F,  // 1  Legacy Wet Blend 1
        0x00, 0x00, 0x00, 0x3F,  // 2  Output 0.5
        0x00, 0x00, 0x00, 0x00,  // 3  Colour 0
        0x00, 0x00, 0x00, 0x3F,  // 4  Tone 0.5
        0x00, 0x00, 0x00, 0x00,  // 5  Low Guard 0
        0x00, 0x00, 0x00, 0x00,  // 6  Compensate 0
        0x00, 0x00, 0x00, 0x00,  // 7  Bypass 0
        0xAB, 0xAA, 0x2A, 0x3F,  // 8  Oversampling 2/3
        0x00, 0x00, 0x00, 0x00,  // 9  Low Cut 0
        0x00, 0x00, 0x00, 0x00,  // 10 High Cut 0
        0x00, 0x00, 0x80, 0x3F,  // 11 Low Mix 1
        0x00, 0x00, 0x80, 0x3F,  // 12 Mid Mix 1
        0x00, 0x00, 0x80, 0x3F,  // 13 High Mix 1
        0x00, 0x00, 0x00, 0x00,  // 14 Boost 0
        0x00, 0x00, 0x00, 0x00,  // 15 Cutoff Edit Target 0
        0x00, 0x00, 0x00, 0x00,  // 16 Low Cut Frequency 0
        0x00, 0x00, 0x00, 0x00,  // 17 High Cut Frequency 0
    };
    EXPECT_EQ(encodeParamBlock(defaults), want);
}

TEST(ParamBlockEncode, WritesValuesVerbatimWithoutClampingBecauseTheyArriveSanitised) {
    ParamSet values = defaults;
    values[boost] = 1.5;
    const auto block = encodeParamBlock(values);
    const Bytes boostBytes(block.begin() + 4 + 4 * slot(boost), block.begin() + 8 + 4 * slot(boost));
    EXPECT_EQ(boostBytes, (Bytes{0x00, 0x00, 0xC0, 0x3F}));
}

// Going through a float loses digits: 0.22 returns as 0.2199999988079071. Expected values must
// therefore be narrowed the same way before an exact comparison, as the loop at the end does.
TEST(ParamBlockRoundTrip, StoresTheNearestFloatSoDriveReadsBackAsTheFloatNearest022) {
    const auto block = encodeParamBlock(defaults);
    const Tag tag{block[0], block[1], block[2], block[3]};
    ParamSet read = sentinel();
    ASSERT_TRUE(decodeParamValues(tag, std::span(block).subspan(4), read));
    EXPECT_EQ(read[drive], 0.2199999988079071);
    EXPECT_NE(read[drive], 0.22);
    for (const Param i : allParams)
        EXPECT_EQ(read[i], static_cast<double>(static_cast<float>(defaults[i]))) << "index " << i;
}

// Uses 1/32 up to 18/32, all different, so two swapped slots cannot go unnoticed. As they are
// exact in a float, the whole set can be compared without narrowing.
TEST(ParamBlockRoundTrip, EveryIndexTravelsInItsOwnSlot) {
    ParamSet values{};
    for (int i = 0; i < paramCount; ++i) values[i] = (i + 1) / 32.0;  // exact in float
    const auto block = encodeParamBlock(values);
    ParamSet read = sentinel();
    ASSERT_TRUE(decodeParamValues(tagOf("SAT5"), std::span(block).subspan(4), read));
    EXPECT_EQ(read, values);
}

// The count fixes the body length at four bytes per value, from 32 bytes for SAT1 to 72 for SAT5;
// 0 means the tag is unknown.
struct TagCase {
    const char* name;
    Tag tag;
    int want;
};

// The last two rows aim at the generation byte. A zero byte must not turn into a negative index,
// and 0xB5, which is '5' with its top bit set, must not match through masking or a signed
// character.
TEST(ParamBlockTag, KnowsFiveGenerationsAndNothingElse) {
    const TagCase cases[] = {
        {"SAT1 holds Drive to Bypass", tagOf("SAT1"), 8},
        {"SAT2 adds Oversampling", tagOf("SAT2"), 9},
        {"SAT3 adds the cut switches", tagOf("SAT3"), 11},
        {"SAT4 adds the band mixes", tagOf("SAT4"), 14},
        {"SAT5 holds all eighteen", tagOf("SAT5"), 18},
        {"digit 0 is before the first generation", tagOf("SAT0"), 0},
        {"digit 6 is a generation that does not exist", tagOf("SAT6"), 0},
        {"digit 9 is a generation that does not exist", tagOf("SAT9"), 0},
        {"a wrong letter is no tag", tagOf("SBT5"), 0},
        {"lower case is no tag", tagOf("sat5"), 0},
        {"the tag read big-endian is no tag", tagOf("5TAS"), 0},
        {"a zero generation byte is no tag", Tag{'S', 'A', 'T', 0}, 0},
        {"a generation byte 0x35 + 0x80 is no tag", Tag{'S', 'A', 'T', 0xB5}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(paramBlockValueCount(c.tag), c.want) << c.name;
}

// Stored holds only what that generation wrote, so its length has to fit the tag.
struct MigrationCase {
    const char* name;
    Tag tag;
    std::vector<float> stored;
    std::vector<std::pair<Param, double>> want;  // entries that differ from defaults
};

// Takes the values by copy and indexes by slot, so each changed parameter must lie within the
// length already given: bypass, slot 7, is the last one a SAT1 body has.
std::vector<float> with(std::vector<float> values, std::vector<std::pair<Param, float>> changes) {
    for (const auto& [p, v] : changes) values[slot(p)] = v;
    return values;
}

// The expectations differ in precision on purpose. Oversampling is absent from SAT1 and comes from
// the defaults as the double 2/3, but from SAT2 on it was stored and comes back as the float
// nearest 2/3. For SAT3 and SAT4 the switches are turned into frequencies and end at 0, which is
// why the rows do not list them. SAT5 keeps them as stored, and its Low Cut Frequency of 0.5 is
// not replaced by 80 Hz.
TEST(ParamBlockDecode, OlderGenerationsTakeDefaultsAndMigrateTheirCutSwitches) {
    const MigrationCase cases[] = {
        {"SAT1 keeps Oversampling at its default and leaves every cut off",
         tagOf("SAT1"),
         with(storedDefaults(8), {{drive, 0.5f}, {bypass, 1.0f}}),
         {{drive, 0.5}, {bypass, 1.0}, {oversampling, 2.0 / 3.0}}},
        {"SAT2 reads Oversampling and leaves every cut off",
         tagOf("SAT2"),
         with(storedDefaults(9), {{oversampling, 0.0f}}),
         {{drive, 0.2199999988079071}, {oversampling, 0.0}}},
        {"SAT3 with Low Cut on becomes an 80 Hz low cut",
         tagOf("SAT3"),
         with(storedDefaults(11), {{lowCut, 1.0f}}),
         {{drive, 0.2199999988079071},
          {oversampling, static_cast<float>(2.0 / 3.0)},
          {cutoffEditTarget, 0.0},
          {lowCutFrequency, lowCut80Hz}}},
        {"SAT3 with High Cut on becomes a 12 kHz high cut targeted by the cut control",
         tagOf("SAT3"),
         with(storedDefaults(11), {{highCut, 1.0f}}),
         {{drive, 0.2199999988079071},
          {oversampling, static_cast<float>(2.0 / 3.0)},
          {cutoffEditTarget, 0.5},
          {highCutFrequency, highCut12kHz}}},
        {"SAT3 with both switches off leaves both cuts off",
         tagOf("SAT3"),
         storedDefaults(11),
         {{drive, 0.2199999988079071}, {oversampling, static_cast<float>(2.0 / 3.0)}}},
        {"SAT4 with both switches on sets both frequencies and the legacy target",
         tagOf("SAT4"),
         with(storedDefaults(14), {{lowCut, 1.0f}, {highCut, 1.0f}, {midMix, 0.25f}}),
         {{drive, 0.2199999988079071},
          {oversampling, static_cast<float>(2.0 / 3.0)},
          {midMix, 0.25},
          {cutoffEditTarget, 1.0},
          {lowCutFrequency, lowCut80Hz},
          {highCutFrequency, highCut12kHz}}},
        {"SAT5 with Low Cut on is the current format: no migration, the switch stays",
         tagOf("SAT5"),
         with(storedDefaults(18), {{lowCut, 1.0f}, {highCut, 1.0f}, {lowCutFrequency, 0.5f}}),
         {{drive, 0.2199999988079071},
          {oversampling, static_cast<float>(2.0 / 3.0)},
          {lowCut, 1.0},
          {highCut, 1.0},
          {lowCutFrequency, 0.5}}},
    };
    for (const auto& c : cases) {
        // Starts from the defaults and overlays the listed entries, so an entry that a row leaves
        // out must equal its default exactly.
        ParamSet want = defaults;
        for (const auto& [i, v] : c.want) want[i] = v;
        ParamSet read = sentinel();
        ASSERT_TRUE(decodeParamValues(c.tag, bodyOf(c.stored), read)) << c.name;
        for (const Param i : allParams) EXPECT_EQ(read[i], want[i]) << c.name << ", index " << i;
    }
}

struct RefusalCase {
    const char* name;
    Tag tag;
    Bytes body;
};

// A SAT5 body of defaults with the raw float bits `bits` at `index`.
Bytes withBits(Param param, std::uint32_t bits) {
    Bytes body = bodyOf(storedDefaults(18));
    Bytes patch;
    appendBits(patch, bits);
    std::copy(patch.begin(), patch.end(), body.begin() + 4 * slot(param));
    return body;
}

// Also shortens: a size below the current one cuts the body, a larger one appends zero bytes.
Bytes padded(Bytes body, std::size_t size) {
    body.resize(size, 0);
    return body;
}

// Putting the bad value in the last slot demands that the whole body be checked before anything is
// written. Range checks are made on the exact value: 0x3F800001 is just 2^-23 above 1, and
// 0x80000001 is -2^-149, still below 0. The length must match the tag exactly, so a SAT4 tag, with
// 56 bytes due, does not accept the first part of a 72-byte SAT5 body.
TEST(ParamBlockDecode, RefusesTheWholeBlockAndWritesNothing) {
    const Bytes good = bodyOf(storedDefaults(18));
    const RefusalCase cases[] = {
        {"1.0000001 (the float after 1) is above the range", tagOf("SAT5"), withBits(drive, 0x3F800001u)},
        {"a bad last value still refuses the values read before it", tagOf("SAT5"),
         withBits(highCutFrequency, 0x3F800001u)},
        {"-0.5 is below the range", tagOf("SAT5"), withBits(output, 0xBF000000u)},
        {"the smallest negative subnormal is below the range", tagOf("SAT5"), withBits(tone, 0x80000001u)},
        {"a quiet NaN is not a value", tagOf("SAT5"), withBits(colour, 0x7FC00000u)},
        {"a negative NaN is not a value", tagOf("SAT5"), withBits(colour, 0xFFC00000u)},
        {"a signalling NaN is not a value", tagOf("SAT5"), withBits(colour, 0x7F800001u)},
        {"+inf is not a value", tagOf("SAT5"), withBits(boost, 0x7F800000u)},
        {"-inf is not a value", tagOf("SAT5"), withBits(boost, 0xFF800000u)},
        {"an old block is checked as strictly as a new one", tagOf("SAT1"),
         bodyOf(with(storedDefaults(8), {{bypass, 2.0f}}))},
        {"tag digit 0", tagOf("SAT0"), good},
        {"tag digit 6", tagOf("SAT6"), good},
        {"tag digit 9", tagOf("SAT9"), good},
        {"wrong letter in the tag", tagOf("SAX5"), good},
        {"SAT5 with 40 bytes instead of 72", tagOf("SAT5"), padded(good, 40)},
        {"SAT5 with one byte missing", tagOf("SAT5"), padded(good, 71)},
        {"SAT5 with one byte too many", tagOf("SAT5"), padded(good, 73)},
        {"SAT5 with an empty body", tagOf("SAT5"), Bytes{}},
        {"SAT4 tag with a SAT5 body", tagOf("SAT4"), good},
        {"SAT1 tag with a SAT2 body", tagOf("SAT1"), bodyOf(storedDefaults(9))},
        {"SAT3 tag with a SAT2 body", tagOf("SAT3"), bodyOf(storedDefaults(9))},
    };
    for (const auto& c : cases) {
        ParamSet values = sentinel();
        EXPECT_FALSE(decodeParamValues(c.tag, c.body, values)) << c.name;
        // Compares the whole set, so one changed entry is enough to fail.
        EXPECT_EQ(values, sentinel()) << c.name;
    }
}

struct BoundCase {
    const char* name;
    std::uint32_t bits;
    double want;
};

// The counterpart to the refusals: the limits themselves are valid. 0x80000000 is -0.0, which
// compares equal to 0 and so passes the range check, but has to lose its sign. The subnormal
// 2^-149 must survive, which it would not if small values were flushed to zero.
TEST(ParamBlockDecode, AcceptsBothEndsOfTheRangeAndReadsNegativeZeroAsZero) {
    const BoundCase cases[] = {
        {"exactly 0", 0x00000000u, 0.0},
        {"exactly 1", 0x3F800000u, 1.0},
        {"-0.0 is within 0..1", 0x80000000u, 0.0},
        {"the smallest positive subnormal", 0x00000001u, 0x1p-149},
        {"the float just below 1", 0x3F7FFFFFu, 0x1.fffffep-1},
    };
    for (const auto& c : cases) {
        // Covers the first slot, a legacy switch and the last slot. The switch is safe to use here
        // because a SAT5 block is not migrated, so its value 1 comes back as 1.
        for (const Param param : {drive, lowCut, highCutFrequency}) {
            const std::size_t index = slot(param);
            ParamSet values = sentinel();
            ASSERT_TRUE(decodeParamValues(tagOf("SAT5"), withBits(param, c.bits), values))
                << c.name << ", index " << index;
            EXPECT_EQ(values[index], c.want) << c.name << ", index " << index;
            // A -0.0 kept as such would print as "-0" in the readouts.
            EXPECT_FALSE(std::signbit(values[index])) << c.name << ", index " << index;
        }
    }
}

// Slots 8 to 17 have no bytes in a SAT1 body. A caller may pass a set that holds earlier settings,
// and none of them may show through.
TEST(ParamBlockDecode, AMinimalOldBlockStillOverwritesAllEighteenEntries) {
    ParamSet values = sentinel();
    ASSERT_TRUE(decodeParamValues(tagOf("SAT1"), bodyOf(storedDefaults(8)), values));
    for (int i = 8; i < paramCount; ++i) EXPECT_EQ(values[i], defaults[i]) << "index " << i;
}

// If the curve in cutoffValue changes, this fails first and separates a changed curve from a
// faulty migration.
TEST(UpgradeCuts, LegacyFrequenciesAreTheNormalizedValuesOf80HzAnd12kHz) {
    EXPECT_EQ(cutoffValue(lowCutFrequency, 80.0), lowCut80Hz);
    EXPECT_EQ(cutoffValue(highCutFrequency, 12000.0), highCut12kHz);
}

// The first two numbers are the switches going in, the other three are the entries expected
// afterwards.
struct UpgradeCase {
    const char* name;
    double low;
    double high;
    double target;
    double lowFrequency;
    double highFrequency;
};

// The target is a stepped value: 0, 0.5 and 1 select Low Cut, High Cut and Legacy Both. The last
// row depends on comparing in double: 0.49999999 narrowed to a float becomes 0.5 and would count
// as on.
TEST(UpgradeCuts, MapsEachSwitchPairAndClearsTheSwitchesTouchingNothingElse) {
    const UpgradeCase cases[] = {
        {"both off: both cuts off, target Low Cut", 0.0, 0.0, 0.0, 0.0, 0.0},
        {"low on: 80 Hz, target Low Cut", 1.0, 0.0, 0.0, lowCut80Hz, 0.0},
        {"high on: 12 kHz, target High Cut", 0.0, 1.0, 0.5, 0.0, highCut12kHz},
        {"both on: both frequencies, target Legacy Both", 1.0, 1.0, 1.0, lowCut80Hz, highCut12kHz},
        {"0.5 is on", 0.5, 0.5, 1.0, lowCut80Hz, highCut12kHz},
        {"just below 0.5 is off", 0.49999999, 0.49999999, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        ParamSet values = sentinel();
        values[lowCut] = c.low;
        values[highCut] = c.high;
        // Five entries are replaced and the other thirteen keep their sentinel values, which all
        // differ, so a write to the wrong slot is seen.
        ParamSet want = sentinel();
        want[lowCut] = 0.0;
        want[highCut] = 0.0;
        want[cutoffEditTarget] = c.target;
        want[lowCutFrequency] = c.lowFrequency;
        want[highCutFrequency] = c.highFrequency;
        upgradeCuts(values);
        for (const Param i : allParams) EXPECT_EQ(values[i], want[i]) << c.name << ", index " << i;
    }
}

}  // namespace
}  // namespace saturate
