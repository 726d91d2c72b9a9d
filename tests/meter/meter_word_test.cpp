// Packing of levels, trace points and the route word: exact bit layouts and the rounding rules a
// receiver depends on.
#include "meter/meter_word.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace saturate {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

// Sets the input level alone, so the other three fields pack to zero and the whole word equals the
// input's 16-bit code. This lets a test compare it with a bare number.
std::uint64_t levelWord(float level) { return packMeterWord(VoiceMeter{level, 0.0f, 0.0f, 0.0f, 0.0f}); }

// One level and the code it must pack to. The text names what the row guards and is printed when
// the row fails.
struct LevelCase {
    const char* fault;
    float level;
    std::uint64_t quantum;
};

// The factor 16383.75 is 65535 / 4, which spreads levels 0 to 4 over all 16-bit codes. Level 3
// gives 49151.25, plus 0.5 is 49151.75, truncated to 49151. Level 5 would give 81919, which wraps
// to 16383 in 16 bits, so the code has to be clamped first. The two hexadecimal rows pin the
// arithmetic to float: the first sums to just under 1 in double, but float rounds that sum up to
// 1.
TEST(MeterWord, EachLevelIsQuantizedAsLevelTimes16383Point75PlusHalfTruncated) {
    const LevelCase cases[] = {
        {"zero is not rounded up", 0.0f, 0},
        {"full scale 4 must reach the top code", 4.0f, 65535},
        {"unity lands one above 16383", 1.0f, 16384},
        {"a half adds up exactly to the next code", 2.0f, 32768},
        {"truncation, not rounding to nearest", 3.0f, 49151},
        {"0.5 rounds 8192.375 down", 0.5f, 8192},
        {"single precision: 0x1.0001p-15 gives 1 where double arithmetic gives 0", 0x1.0001p-15f, 1},
        {"single precision: 0x1.80018p-14 gives 2 where double arithmetic gives 1", 0x1.80018p-14f, 2},
        {"above 4 must not wrap around 16 bits", 5.0f, 65535},
        {"infinity holds at the top code", infinity, 65535},
        {"a negative level is no level", -1.0f, 0},
        {"NaN is no level", quietNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(levelWord(c.level), c.quantum) << c.fault;
}

TEST(MeterWord, InputTakesTheLowestBitsThenOutputDifferenceOverloadAndTheDecayIsNotPacked) {
    // Each field gets a different level, so swapped fields change the word. The decay is nonzero,
    // so packing it by mistake would show as well.
    const VoiceMeter meter{1.0f, 2.0f, 3.0f, 4.0f, 0.75f};
    const std::uint64_t expected = 16384ull | 32768ull << 16 | 49151ull << 32 | 65535ull << 48;
    EXPECT_EQ(packMeterWord(meter), expected);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(meterQuantum(expected, m), static_cast<std::uint16_t>(expected >> (16 * m))) << m;
}

TEST(MeterWord, FullScaleArrivesAsExactlyFourAndUnityAsTheNextCodeAbove) {
    const VoiceMeter meter{4.0f, 1.0f, 0.0f, 4.0f, 0.0f};
    const std::uint64_t word = packMeterWord(meter);
    EXPECT_EQ(meterLevel(word, 0), 4.0);
    // Unity packs to 16384, not to the unreachable 16383.75, and reads back as 16384 * 4 / 65535.
    // A receiver must therefore not expect exactly 1.0 for a unity level.
    EXPECT_EQ(meterLevel(word, 1), 1.0000152590218967);
    EXPECT_EQ(meterLevel(word, 2), 0.0);
    EXPECT_EQ(meterLevel(word, 3), 4.0);
}

TEST(MeterWord, LevelIndexOutsideZeroToThreeReadsZeroInsteadOfShiftingPastTheWord) {
    // With every bit set, a read from any real field would be nonzero, so a zero can only come
    // from the range check. Without that check index 4 would shift a 64-bit word by 64, and index
    // -1 by a negative count; both are undefined in C++.
    const std::uint64_t word = ~0ull;
    for (const int m : {-1, 4, 100}) {
        EXPECT_EQ(meterQuantum(word, m), 0) << m;
        EXPECT_EQ(meterLevel(word, m), 0.0) << m;
    }
}

TEST(MeterWord, EveryCodeDecodesWithinZeroToFourAndPacksBackToItself) {
    // The counter is wider than 16 bits because a 16-bit one would wrap at 0xFFFF and the loop
    // would never end. A bare code serves as a word here, since field 0 is the lowest 16 bits.
    for (std::uint32_t q = 0; q <= 0xFFFF; ++q) {
        const double level = meterLevel(q, 0);
        ASSERT_EQ(level, static_cast<double>(q) * 4.0 / 65535.0) << q;
        ASSERT_GE(level, 0.0);
        ASSERT_LE(level, 4.0);
        // The decoded double is narrowed to float before packing, so the round trip covers that
        // loss too. The added half keeps it stable: code 1 comes back as about 1.5 before
        // truncation, well away from both neighbours.
        ASSERT_EQ(levelWord(static_cast<float>(level)), q) << "decode then encode drifts at " << q;
    }
}

// The position of a key is the field index that meterLevel takes, so reordering the names would
// label the levels wrongly without changing any packed bit.
TEST(MeterKeys, LevelsAreNamedInTheOrderOfTheMeterWord) {
    ASSERT_EQ(meterKeys.size(), 4u);
    EXPECT_EQ(std::string_view(meterKeys[0]), "input");
    EXPECT_EQ(std::string_view(meterKeys[1]), "output");
    EXPECT_EQ(std::string_view(meterKeys[2]), "difference");
    EXPECT_EQ(std::string_view(meterKeys[3]), "overload");
}

// As LevelCase, but with a signed code, because trace values lie on both sides of zero.
struct TraceCase {
    const char* fault;
    float value;
    std::int16_t quantum;
};

// The factor 8191.75 is 32767 / 4. Value 2 gives 16383.5 and becomes 16384, and -2 becomes -16384.
// Unlike the level codes, the product must be exact enough to keep 0.4999999995 below a half, so
// float arithmetic fails here. Infinity also differs: a level holds at the top code, while a trace
// value becomes 0.
TEST(TracePoint, ValuesRoundToTheNearestStepOf1Over8191Point75WithHalvesAwayFromZero) {
    const TraceCase cases[] = {
        {"zero", 0.0f, 0},
        {"full scale 4 is the top code", 4.0f, 32767},
        {"-4 is the bottom code, symmetric with 4", -4.0f, -32767},
        {"unity: 8191.75 rounds up", 1.0f, 8192},
        {"-1: rounding is symmetric", -1.0f, -8192},
        {"2 is an exact half (16383.5) and goes away from zero", 2.0f, 16384},
        {"-2 is an exact half and goes away from zero, not up", -2.0f, -16384},
        {"just below a half: the exact product 0.4999999995 rounds to 0 (a float product gives 1)",
         0x1.0002p-14f, 0},
        {"the same below a negative half", -0x1.0002p-14f, 0},
        {"just above a half rounds up", 0x1.000202p-14f, 1},
        {"just above a negative half rounds down", -0x1.000202p-14f, -1},
        {"just below 32766.5 near the top", 0x1.fffdfep+1f, 32766},
        {"just above 32766.5 near the top", 0x1.fffep+1f, 32767},
        {"above 4 clamps instead of overflowing 16 bits", 5.0f, 32767},
        {"below -4 clamps", -5.0f, -32767},
        {"infinity is no value", infinity, 0},
        {"NaN is no value", quietNaN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(traceQuantum(c.value), c.quantum) << c.fault;
}

// Growing v by a factor instead of a fixed step samples tiny values as densely, in proportion, as
// those near 4. For comparison, floor(x + 0.5) takes 16383.5 to 16384 but -16383.5 to -16383.
TEST(TracePoint, NegatingAValueNegatesItsCode) {
    // Rounding with floor(x + 0.5) or by truncation breaks this symmetry.
    for (float v = 1e-6f; v <= 4.0f; v *= 1.0007f) ASSERT_EQ(traceQuantum(-v), -traceQuantum(v)) << v;
}

TEST(TracePoint, FieldsAreSigned16BitValuesDryLowInTheLowestBits) {
    // Negative values sit below positive ones on purpose: each code must be cut to its 16 bits
    // before it is shifted, or the sign bits of dryLow would overwrite the three fields above it.
    const std::uint64_t point = packTracePoint(-1.0f, 1.0f, -0.5f, 4.0f);
    // -8192 = 0xE000, 8192 = 0x2000, -4096 = 0xF000, 32767 = 0x7FFF
    EXPECT_EQ(point, 0x7FFF'F000'2000'E000ull);
    // Unpacking has to restore the sign: 0xE000 must read as -8192, not as 57344.
    EXPECT_EQ(unpackTracePoint(point), (TracePoint{-8192, 8192, -4096, 32767}));
}

TEST(TracePoint, UnpackRecoversEveryFieldIncludingTheExtremes) {
    const TracePoint cases[] = {
        {0, 0, 0, 0},
        {-32767, 32767, -32767, 32767},
        {-1, 1, -2, 2},
        {12345, -12345, 32767, -32767},
    };
    for (const auto& c : cases) {
        // The codes pass through traceValue and a float before they are packed, so this also
        // checks that traceQuantum inverts traceValue for these codes.
        const std::uint64_t point = packTracePoint(
            static_cast<float>(traceValue(c.dryLow)), static_cast<float>(traceValue(c.dryHigh)),
            static_cast<float>(traceValue(c.outLow)), static_cast<float>(traceValue(c.outHigh)));
        EXPECT_EQ(unpackTracePoint(point), c)
            << c.dryLow << " " << c.dryHigh << " " << c.outLow << " " << c.outHigh;
    }
}

TEST(TracePoint, TopCodeReadsBackAsExactlyFour) {
    EXPECT_EQ(traceValue(32767), 4.0);
    EXPECT_EQ(traceValue(-32767), -4.0);
    EXPECT_EQ(traceValue(0), 0.0);
}

// Changes one parameter and leaves the rest at their defaults, so a differing route bit can be
// traced to it. The value is stored unchecked, which lets the route cases pass 1.5 or NaN.
ParamSet withValue(Param param, double value) {
    ParamSet values = defaults;
    values[static_cast<std::size_t>(param)] = value;
    return values;
}

// Sets the three mixes together, since the route's residual bit depends on all of them being below
// 0.001.
ParamSet quiet(double lowValue, double midValue, double highValue) {
    ParamSet values = defaults;
    values[lowMix] = lowValue;
    values[midMix] = midValue;
    values[highMix] = highValue;
    return values;
}

struct RouteCase {
    const char* fault;
    ParamSet applied;
    int inputChannels;
    bool monoOutput;
    std::uint64_t route;
};

// Expected bits are written as plain shifts, not taken from the header's route constants, so a
// changed layout fails the test. Bits 19 and 20 hold the input channel count as a number, while
// bits 21 and 22 are separate flags for mono and stereo output.
constexpr std::uint64_t stereoIn = 2ull << 19;
constexpr std::uint64_t monoIn = 1ull << 19;
constexpr std::uint64_t stereoOut = 1ull << 22;
constexpr std::uint64_t monoOut = 1ull << 21;
constexpr std::uint64_t defaultDrive = 14418;  // trunc(65535 * 0.22 + 0.5) = trunc(14418.2)

// Drive fills bits 0 to 15, and bits 16 to 18 flag bypass, a silent wet blend and three silent
// mixes. Drive 1.5 unclamped would give 98303, which is 65536 + 32767 and so would set the bypass
// bit. Channel counts are held to 0 to 2: 3 counts as 2, and -1 as 0.
TEST(RouteWord, BitsFollowTheAppliedValuesChannelsAndOutputLayout) {
    const RouteCase cases[] = {
        {"defaults, stereo in and out", defaults, 2, false, defaultDrive | stereoIn | stereoOut},
        {"drive 1 is the top 16-bit code", withValue(drive, 1.0), 2, false, 65535 | stereoIn | stereoOut},
        {"drive 0", withValue(drive, 0.0), 2, false, stereoIn | stereoOut},
        {"drive 0.5 rounds 32767.5 up", withValue(drive, 0.5), 2, false, 32768 | stereoIn | stereoOut},
        {"drive rounds halves up: 19660.5 becomes 19661", withValue(drive, 0.3), 2, false,
         19661 | stereoIn | stereoOut},
        {"bypass at exactly 0.5 counts", withValue(bypass, 0.5), 2, false,
         defaultDrive | 1ull << 16 | stereoIn | stereoOut},
        {"bypass just below 0.5 does not", withValue(bypass, 0.4999), 2, false,
         defaultDrive | stereoIn | stereoOut},
        {"wet blend below 0.001 is silent", withValue(legacyWetBlend, 0.000999), 2, false,
         defaultDrive | 1ull << 17 | stereoIn | stereoOut},
        {"wet blend of exactly 0.001 is not", withValue(legacyWetBlend, 0.001), 2, false,
         defaultDrive | stereoIn | stereoOut},
        {"all three mixes below 0.001", quiet(0.0, 0.0009, 0.0), 2, false,
         defaultDrive | 1ull << 18 | stereoIn | stereoOut},
        {"one mix at 0.001 keeps the residual", quiet(0.0, 0.0, 0.001), 2, false,
         defaultDrive | stereoIn | stereoOut},
        {"only the low mix silent", quiet(0.0, 1.0, 1.0), 2, false, defaultDrive | stereoIn | stereoOut},
        {"no input", defaults, 0, false, defaultDrive | stereoOut},
        {"mono input to stereo output", defaults, 1, false, defaultDrive | monoIn | stereoOut},
        {"stereo input folded to a mono output", defaults, 2, true, defaultDrive | stereoIn | monoOut},
        {"mono in and out", defaults, 1, true, defaultDrive | monoIn | monoOut},
        {"a channel count above 2 must not spill into the output bits", defaults, 3, true,
         defaultDrive | stereoIn | monoOut},
        {"a negative channel count counts as none", defaults, -1, false, defaultDrive | stereoOut},
        {"drive above 1 must not spill into the bypass bit", withValue(drive, 1.5), 1, false,
         65535 | monoIn | stereoOut},
        {"NaN drive is sanitised to 0", withValue(drive, std::nan("")), 1, false, monoIn | stereoOut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(routeWord(c.applied, c.inputChannels, c.monoOutput), c.route) << c.fault;
}

TEST(RouteWord, AProcessedBlockIsNeverZeroAndStaysWithin23Bits) {
    // Zero means "nothing processed since the reset", so every block must set an output bit.
    for (const int channels : {0, 1, 2}) {
        for (const bool mono : {false, true}) {
            ParamSet all{};
            all.fill(1.0);
            // All zeros silences the wet blend and the mixes, and all ones gives full drive with
            // bypass, so between them the sets reach both ends of the flags.
            for (const ParamSet& values : {ParamSet{}, all, defaults}) {
                const std::uint64_t route = routeWord(values, channels, mono);
                EXPECT_NE(route, 0u);
                EXPECT_EQ(route & ~routeMask, 0u);
                EXPECT_NE(route & (mono ? routeMonoOutput : routeStereoOutput), 0u);
                // Together with the check before it, this requires exactly one output bit,
                // matching the layout asked for.
                EXPECT_EQ(route & (mono ? routeStereoOutput : routeMonoOutput), 0u);
            }
        }
    }
}

}  // namespace
}  // namespace saturate
