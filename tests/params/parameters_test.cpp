/*
 * Pins down how parameter ids, table positions, normalized values and plain values map onto one
 * another. Tables of named rows run through one function at a time: ids and positions first, then
 * the cleaning of raw input, then the conversions, and last the constant tables for steps, units,
 * flags and defaults. The conversions are tested from both sides, plain one way and normalized or
 * cutoffValue the other, and the round-trip tests chain them. Rows with a zero tolerance demand
 * equality, so a reworked formula that shifts a last digit fails. The tests share constants but no
 * mutable state, so their order does not matter.
 */
#include "params/parameters.h"
#include "tests/params/param_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace saturate {
namespace {

// Serves as an input only. NaN compares unequal to itself, so a row that expected NaN could not
// pass EXPECT_EQ or EXPECT_NEAR.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Used with both signs. It separates a real finiteness check from a plain clamp, which would turn
// +inf into 1 where normal has to give 0.
constexpr double inf = std::numeric_limits<double>::infinity();

// One id lookup. An empty want means the id must be refused, which differs from finding the
// parameter in slot 0.
struct IndexCase {
    const char* name;
    std::uint32_t id;
    std::optional<Param> want;
};

// Rows written relative to paramIdBase would still pass if the base itself moved; the literal
// 0x56530111 is the row that pins it, since 0x56530111 - 17 gives a base of 0x56530100. Ids below
// the base rely on unsigned arithmetic: base - 1 less the base is 0xFFFFFFFF, so a single
// upper-bound comparison is enough to reject it.
TEST(ParamIndex, RejectsIdsOutsideTheEighteenAndWrapsBelowTheBase) {
    const IndexCase cases[] = {
        {"base - 1 wraps to a huge offset, not to -1 as an index", paramIdBase - 1u, std::nullopt},
        {"base is Drive", paramIdBase, drive},
        {"base + 17 is the last parameter", paramIdBase + 17u, highCutFrequency},
        {"0x56530111 is High Cut Frequency", 0x56530111u, highCutFrequency},
        {"base + 18 is one past the table", paramIdBase + 18u, std::nullopt},
        {"id 0 is no parameter", 0u, std::nullopt},
        {"largest id is no parameter", 0xFFFFFFFFu, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(paramOf(c.id), c.want) << c.name;
    // Walks the table in the other direction, so that paramId and paramOf cannot drift apart for
    // entries the rows above do not name.
    for (const Param p : allParams) EXPECT_EQ(paramOf(paramId(p)), p);
}

// Table positions name a parameter only inside the table, and every parameter once, in order.
TEST(ParamIndex, PositionsNameTheParametersInTableOrderAndNothingOutside) {
    // A wrong or empty position ends the test at once through ASSERT_EQ, while a wrong slot is
    // reported and the loop goes on.
    for (int i = 0; i < paramCount; ++i) {
        ASSERT_EQ(paramAt(i), allParams[static_cast<std::size_t>(i)]);
        EXPECT_EQ(slot(allParams[static_cast<std::size_t>(i)]), static_cast<std::size_t>(i));
    }
    // The extreme ints catch a bounds check that narrows the position or does arithmetic on it
    // before comparing; -1 and paramCount catch one that is off by one at either end.
    for (const int outside :
         {-1, paramCount, paramCount + 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(paramAt(outside), std::nullopt) << outside;
}

// A row for a function from one double to another, compared exactly. That works because the
// results are either the input itself or the constants 0 and 1.
struct UnaryCase {
    const char* name;
    double x;
    double want;
};

// The finiteness test has to come before the clamp. Clamping first would send +inf to 1, which for
// Drive means the full 30 dB, whereas a broken value should land at the bottom of the range.
TEST(ParamNormal, SendsEveryNonFiniteValueToZeroAndClampsTheRest) {
    const UnaryCase cases[] = {
        {"NaN is 0", nan, 0.0},           {"+inf is 0, not 1", inf, 0.0},
        {"-inf is 0", -inf, 0.0},         {"-0.2 is 0", -0.2, 0.0},
        {"1.5 is 1", 1.5, 1.0},           {"in-range value passes unchanged", 0.37, 0.37},
        {"lower bound passes", 0.0, 0.0}, {"upper bound passes", 1.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_EQ(normal(c.x), c.want) << c.name;
}

// EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check. The two readouts then
// show the effect on text: Boost prints a sign in front of its number, where a surviving minus
// would be visible, and Low Guard prints none for zero.
TEST(ParamNormal, NegativeZeroBecomesPositiveSoNoReadoutShowsMinusZero) {
    EXPECT_FALSE(std::signbit(normal(-0.0)));
    char16_t text[32];
    valueText(boost, -0.0, text, 32);
    // Building the string from the bare pointer reads up to the first zero character, so this also
    // requires valueText to terminate what it writes.
    EXPECT_EQ(std::u16string(text), u"+0.0 dB");
    valueText(lowGuard, -0.0, text, 32);
    EXPECT_EQ(std::u16string(text), u"0%");
}

// A row for a function that picks a step index from a normalized value; shared by the style and
// qualityIndex tests.
struct StepCase {
    const char* name;
    double a;
    int want;
};

// Seven voicings lie on 0..1, so the index is 6a rounded with halves going up. For 0.75 that is
// 4.5 and gives 5, where a round-half-to-even function would give 4. The end voicings own only
// half a step each: 0.08 gives 0.48 and stays at 0, while 1/12 gives 0.5 and moves to 1.
TEST(ParamStyle, RoundsHalvesUpAndSanitisesBeforeRounding) {
    const StepCase cases[] = {
        {"0.5 is Warm", 0.5, 3},
        {"1/12 is Tube: the half rounds up", 1.0 / 12.0, 1},
        {"0.75 is Diode: 4.5 rounds up, not to even", 0.75, 5},
        {"0.08 is Round: 0.48 rounds down", 0.08, 0},
        {"1 is Edge", 1.0, 6},
        {"1.2 is Edge", 1.2, 6},
        {"-0.1 is Round", -0.1, 0},
        {"NaN is Round", nan, 0},
        {"+inf is Round, as for every non-finite value", inf, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(style(c.a), c.want) << c.name;
}

// The same rule with four paths, so the index is 3a rounded half up. 5/6 gives 2.5 and must become
// 3; rounding to even would pick 2. The default 2/3 lands on 2 without rounding, which leaves it
// far from both neighbouring paths.
TEST(ParamQualityIndex, RoundsHalvesUpAndSanitisesBeforeRounding) {
    const StepCase cases[] = {
        {"0.5 is path 2: 1.5 rounds up", 0.5, 2},
        {"1/6 is path 1: 0.5 rounds up", 1.0 / 6.0, 1},
        {"5/6 is path 3: 2.5 rounds up, not to even", 5.0 / 6.0, 3},
        {"0.1 is path 0", 0.1, 0},
        {"default 2/3 is path 2", 2.0 / 3.0, 2},
        {"1 is path 3", 1.0, 3},
        {"1.5 is path 3", 1.5, 3},
        {"-0.5 is path 0", -0.5, 0},
        {"NaN is path 0", nan, 0},
        {"+inf is path 0", inf, 0},
        {"-inf is path 0", -inf, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(qualityIndex(c.a), c.want) << c.name;
}

// Used in both directions: x is in the unit the tested function takes and want in the unit it
// returns. For plain x is normalized, for normalized and cutoffValue it is a plain value, and in
// the round trip both are normalized.
struct MappingCase {
    const char* name;
    Param param;
    double x;
    double want;
    double tolerance;  // 0 where the value must be exact
};

// The linear kinds can be checked by hand: Drive is 30x dB, Output is 36x - 18 dB, so 0.75 gives
// 27 - 18 = +9, and Tone is 200x - 100 %. Oversampling doubles per path, so 0.5 gives path 2 and
// 4x. The two cut frequencies are off below 0.025 and exponential from there to 1: at 0.5125, half
// of the remaining 0.975, Low Cut gives 25 * 40^0.5 Hz and High Cut, which falls as x rises, gives
// 20000 * 0.1^0.5 Hz.
TEST(ParamPlain, MapsEachKindAndSanitisesTheInputFirst) {
    const MappingCase cases[] = {
        {"Drive 0 is 0 dB", drive, 0.0, 0.0, 0.0},
        {"Drive 0.22 is 6.6 dB", drive, 0.22, 6.6, 1e-12},
        {"Drive 1 is 30 dB", drive, 1.0, 30.0, 0.0},
        {"Drive 1.5 is clamped to 30 dB", drive, 1.5, 30.0, 0.0},
        {"Drive NaN is 0 dB", drive, nan, 0.0, 0.0},
        {"Legacy Wet Blend 0.37 is 37 %", legacyWetBlend, 0.37, 37.0, 1e-12},
        {"Output 0 is -18 dB", output, 0.0, -18.0, 0.0},
        {"Output 0.5 is 0 dB", output, 0.5, 0.0, 0.0},
        {"Output 0.75 is +9 dB", output, 0.75, 9.0, 0.0},
        {"Output 1 is +18 dB", output, 1.0, 18.0, 0.0},
        {"Output +inf is sanitised to 0, so -18 dB", output, inf, -18.0, 0.0},
        {"Colour 1/12 is voicing 1", colour, 1.0 / 12.0, 1.0, 0.0},
        {"Colour 0.5 is voicing 3", colour, 0.5, 3.0, 0.0},
        {"Colour 1.2 is voicing 6", colour, 1.2, 6.0, 0.0},
        {"Tone 0 is -100 %", tone, 0.0, -100.0, 0.0},
        {"Tone 0.25 is -50 %", tone, 0.25, -50.0, 0.0},
        {"Tone 1 is +100 %", tone, 1.0, 100.0, 0.0},
        {"Low Guard 0.4 is 40 %", lowGuard, 0.4, 40.0, 1e-12},
        {"Compensate 0.5 is on", compensate, 0.5, 1.0, 0.0},
        {"Compensate 0.4999 is off", compensate, 0.4999, 0.0, 0.0},
        {"Compensate NaN is off", compensate, nan, 0.0, 0.0},
        {"Bypass 1 is on", bypass, 1.0, 1.0, 0.0},
        {"Oversampling 0.5 is 4x: round(1.5) is 2", oversampling, 0.5, 4.0, 0.0},
        {"Oversampling 0.1 is 1x", oversampling, 0.1, 1.0, 0.0},
        {"Oversampling 1/3 is 2x", oversampling, 1.0 / 3.0, 2.0, 0.0},
        {"Oversampling 1 is 8x", oversampling, 1.0, 8.0, 0.0},
        {"Oversampling NaN is 1x", oversampling, nan, 1.0, 0.0},
        {"Low Cut switch 0.5 is on", lowCut, 0.5, 1.0, 0.0},
        {"High Cut switch 0.2 is off", highCut, 0.2, 0.0, 0.0},
        {"Low Mix 0.3 is 30 %", lowMix, 0.3, 30.0, 1e-12},
        {"Mid Mix 1 is 100 %", midMix, 1.0, 100.0, 0.0},
        {"High Mix 0 is 0 %", highMix, 0.0, 0.0, 0.0},
        {"Boost 0.5 is 6 dB", boost, 0.5, 6.0, 0.0},
        {"Boost 1 is 12 dB", boost, 1.0, 12.0, 0.0},
        {"Cutoff Edit Target 0.2 is 0", cutoffEditTarget, 0.2, 0.0, 0.0},
        {"Cutoff Edit Target 0.25 is 1: the half rounds up", cutoffEditTarget, 0.25, 1.0, 0.0},
        {"Cutoff Edit Target 0.75 is 2: 1.5 rounds up", cutoffEditTarget, 0.75, 2.0, 0.0},
        {"Low Cut Frequency 0.0249 is off", lowCutFrequency, 0.0249, 0.0, 0.0},
        {"Low Cut Frequency 0.025 is 25 Hz, not off", lowCutFrequency, 0.025, 25.0, 0.0},
        {"Low Cut Frequency half way up the curve is 25*sqrt(40) Hz", lowCutFrequency, 0.5125,
         158.11388300841898, 1e-9},
        {"Low Cut Frequency 1 is 1000 Hz", lowCutFrequency, 1.0, 1000.0, 1e-9},
        {"Low Cut Frequency +inf is sanitised to off", lowCutFrequency, inf, 0.0, 0.0},
        {"High Cut Frequency 0.0249 is off", highCutFrequency, 0.0249, 0.0, 0.0},
        {"High Cut Frequency 0.025 is 20000 Hz: it runs backwards", highCutFrequency, 0.025, 20000.0, 0.0},
        {"High Cut Frequency half way down the curve is 20000/sqrt(10) Hz", highCutFrequency, 0.5125,
         6324.5553203367588, 1e-8},
        {"High Cut Frequency 1 is 2000 Hz", highCutFrequency, 1.0, 2000.0, 1e-9},
    };
    // With a tolerance of 0 EXPECT_NEAR passes only when the difference is exactly zero, and a NaN
    // result fails at any tolerance.
    for (const auto& c : cases) EXPECT_NEAR(plain(c.param, c.x), c.want, c.tolerance) << c.name;
}

// Stepped kinds snap before they are scaled back, so 2.5 for Colour becomes voicing 3 and then 3/6
// = 0.5. Oversampling picks the nearest of 1, 2, 4 and 8, with the midpoints 1.5, 3 and 6 going
// up: 2.9 is still 2x and returns 1/3, 3 is already 4x and returns 2/3. Values beyond either end
// stop at 0 or 1, but a non-finite input gives 0, so an infinite Tone does not become +100 %.
TEST(ParamNormalized, InvertsEachKindSnapsStepsAndSanitisesTheResult) {
    const MappingCase cases[] = {
        {"Drive 15 dB is 0.5", drive, 15.0, 0.5, 0.0},
        {"Drive 60 dB is clamped to 1", drive, 60.0, 1.0, 0.0},
        {"Drive -3 dB is clamped to 0", drive, -3.0, 0.0, 0.0},
        {"Drive NaN is 0", drive, nan, 0.0, 0.0},
        {"Output 0 dB is 0.5", output, 0.0, 0.5, 0.0},
        {"Output -18 dB is 0", output, -18.0, 0.0, 0.0},
        {"Output +18 dB is 1", output, 18.0, 1.0, 0.0},
        {"Tone -50 % is 0.25", tone, -50.0, 0.25, 0.0},
        {"Tone +inf is sanitised to 0 like any non-finite value", tone, inf, 0.0, 0.0},
        {"Boost 6 dB is 0.5", boost, 6.0, 0.5, 0.0},
        {"Legacy Wet Blend 50 % is 0.5", legacyWetBlend, 50.0, 0.5, 0.0},
        {"Low Guard 25 % is 0.25", lowGuard, 25.0, 0.25, 0.0},
        {"Low Mix 100 % is 1", lowMix, 100.0, 1.0, 0.0},
        {"Mid Mix 150 % is clamped to 1", midMix, 150.0, 1.0, 0.0},
        {"High Mix 10 % is 0.1", highMix, 10.0, 0.1, 1e-15},
        {"Colour 3 is 0.5", colour, 3.0, 0.5, 0.0},
        {"Colour 2.5 snaps up to voicing 3", colour, 2.5, 0.5, 0.0},
        {"Colour 1.49 snaps to voicing 1", colour, 1.49, 1.0 / 6.0, 0.0},
        {"Colour 7 is clamped to voicing 6", colour, 7.0, 1.0, 0.0},
        {"Colour -2 is clamped to voicing 0", colour, -2.0, 0.0, 0.0},
        {"Colour NaN is 0", colour, nan, 0.0, 0.0},
        {"Oversampling 1 is 0", oversampling, 1.0, 0.0, 0.0},
        {"Oversampling 1.49 is still 0", oversampling, 1.49, 0.0, 0.0},
        {"Oversampling 1.5 is 1/3", oversampling, 1.5, 1.0 / 3.0, 0.0},
        {"Oversampling 2.9 is 1/3", oversampling, 2.9, 1.0 / 3.0, 0.0},
        {"Oversampling 3 is 2/3", oversampling, 3.0, 2.0 / 3.0, 0.0},
        {"Oversampling 5.9 is 2/3", oversampling, 5.9, 2.0 / 3.0, 0.0},
        {"Oversampling 6 is 1", oversampling, 6.0, 1.0, 0.0},
        {"Oversampling 16 is 1", oversampling, 16.0, 1.0, 0.0},
        {"Oversampling NaN is 0 (1x), not the dearest path", oversampling, nan, 0.0, 0.0},
        {"Oversampling -inf is 0", oversampling, -inf, 0.0, 0.0},
        {"Compensate 0.5 is on", compensate, 0.5, 1.0, 0.0},
        {"Compensate 0.4999 is off", compensate, 0.4999, 0.0, 0.0},
        {"Bypass NaN is off", bypass, nan, 0.0, 0.0},
        {"Low Cut switch 1 is on", lowCut, 1.0, 1.0, 0.0},
        {"High Cut switch 0 is off", highCut, 0.0, 0.0, 0.0},
        {"Cutoff Edit Target 1 is 0.5", cutoffEditTarget, 1.0, 0.5, 0.0},
        {"Cutoff Edit Target 0.5 rounds up to 1, so 0.5", cutoffEditTarget, 0.5, 0.5, 0.0},
        {"Cutoff Edit Target 1.4 rounds to 1, so 0.5", cutoffEditTarget, 1.4, 0.5, 0.0},
        {"Cutoff Edit Target 2 is 1", cutoffEditTarget, 2.0, 1.0, 0.0},
        {"Cutoff Edit Target 3 is clamped to 1", cutoffEditTarget, 3.0, 1.0, 0.0},
        {"Cutoff Edit Target -1 is clamped to 0", cutoffEditTarget, -1.0, 0.0, 0.0},
        {"Low Cut Frequency 1000 Hz is 1", lowCutFrequency, 1000.0, 1.0, 0.0},
        {"Low Cut Frequency 0 Hz is off", lowCutFrequency, 0.0, 0.0, 0.0},
        {"High Cut Frequency 20000 Hz is 0.025", highCutFrequency, 20000.0, 0.025, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(normalized(c.param, c.x), c.want, c.tolerance) << c.name;
}

// 0 is reserved for off, and a positive frequency must land in 0.025..1 even when it is below the
// audible end of the control: 10 Hz on Low Cut becomes 25 Hz, not off. For 80 Hz the value is
// 0.025 + 0.975 * ln(80/25) / ln(40), about 0.3324. Unlike in normalized for Tone, +inf here is
// clamped as a very high frequency, giving 1 on Low Cut and 0.025 on the reversed High Cut. NaN
// counts as not positive and is off. Other parameters yield 0.
TEST(ParamCutoffValue, MapsEveryPositiveFrequencyIntoTheOnRangeAndNothingElse) {
    const MappingCase cases[] = {
        {"low 10 Hz is clamped up to 25 Hz: 0.025", lowCutFrequency, 10.0, 0.025, 0.0},
        {"low 25 Hz is 0.025", lowCutFrequency, 25.0, 0.025, 0.0},
        {"low 80 Hz is the legacy switch value", lowCutFrequency, 80.0, 0.3324299536396592, 1e-15},
        {"low 1000 Hz is exactly 1", lowCutFrequency, 1000.0, 1.0, 0.0},
        {"low 1500 Hz is clamped to 1", lowCutFrequency, 1500.0, 1.0, 0.0},
        {"low 25*sqrt(40) Hz is half way: 0.5125", lowCutFrequency, 158.11388300841898, 0.5125, 1e-12},
        {"low 0 Hz is off", lowCutFrequency, 0.0, 0.0, 0.0},
        {"low -5 Hz is off", lowCutFrequency, -5.0, 0.0, 0.0},
        {"low +inf Hz is clamped to 1", lowCutFrequency, inf, 1.0, 0.0},
        {"low NaN Hz is off, not 25 Hz", lowCutFrequency, nan, 0.0, 0.0},
        {"high 25000 Hz is clamped to 20000 Hz: 0.025", highCutFrequency, 25000.0, 0.025, 0.0},
        {"high 20000 Hz is 0.025", highCutFrequency, 20000.0, 0.025, 0.0},
        {"high 12000 Hz is the legacy switch value", highCutFrequency, 12000.0, 0.24130253087594747, 1e-15},
        {"high 2000 Hz is exactly 1", highCutFrequency, 2000.0, 1.0, 0.0},
        {"high 1000 Hz is clamped to 1", highCutFrequency, 1000.0, 1.0, 0.0},
        {"high 20000/sqrt(10) Hz is half way: 0.5125", highCutFrequency, 6324.5553203367588, 0.5125, 1e-12},
        {"high 0 Hz is off", highCutFrequency, 0.0, 0.0, 0.0},
        {"high +inf Hz is clamped to 20000 Hz: 0.025", highCutFrequency, inf, 0.025, 0.0},
        {"high NaN Hz is off, not the 2 kHz cut", highCutFrequency, nan, 0.0, 0.0},
        {"Cutoff Edit Target is not a cut frequency: 0", cutoffEditTarget, 500.0, 0.0, 0.0},
        {"Drive is not a cut frequency: 0", drive, 500.0, 0.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(cutoffValue(c.param, c.x), c.want, c.tolerance) << c.name;
}

// A trip through the plain value may lose the position inside a step but must keep the step.
// Colour 0.09 is 0.54 of a step, rounds to voicing 1 and returns as 1/6. A cut at 0.01 lies in the
// off range, so it returns as 0 and not as 0.01.
TEST(ParamRoundTrip, SteppedParametersComeBackAsTheirStepValue) {
    const MappingCase cases[] = {
        {"Colour 0.09 comes back as voicing 1", colour, 0.09, 1.0 / 6.0, 0.0},
        {"Colour 0.95 comes back as voicing 6", colour, 0.95, 1.0, 0.0},
        {"Oversampling 0.1 comes back as 1x", oversampling, 0.1, 0.0, 0.0},
        {"Oversampling 0.2 comes back as 2x", oversampling, 0.2, 1.0 / 3.0, 0.0},
        {"Oversampling 0.5 comes back as 4x", oversampling, 0.5, 2.0 / 3.0, 0.0},
        {"Oversampling 0.9 comes back as 8x", oversampling, 0.9, 1.0, 0.0},
        {"Compensate 0.7 comes back on", compensate, 0.7, 1.0, 0.0},
        {"Bypass 0.3 comes back off", bypass, 0.3, 0.0, 0.0},
        {"Low Cut switch 0.5 comes back on", lowCut, 0.5, 1.0, 0.0},
        {"High Cut switch 0.49 comes back off", highCut, 0.49, 0.0, 0.0},
        {"Cutoff Edit Target 0.3 comes back as 0.5", cutoffEditTarget, 0.3, 0.5, 0.0},
        {"Cutoff Edit Target 0.8 comes back as 1", cutoffEditTarget, 0.8, 1.0, 0.0},
        {"Cutoff Edit Target 0.1 comes back as 0", cutoffEditTarget, 0.1, 0.0, 0.0},
        {"Low Cut Frequency off comes back off", lowCutFrequency, 0.01, 0.0, 0.0},
        {"Low Cut Frequency 0.4 comes back as itself", lowCutFrequency, 0.4, 0.4, 1e-12},
        {"High Cut Frequency 0.7 comes back as itself", highCutFrequency, 0.7, 0.7, 1e-12},
        {"Drive 0.22 comes back as itself", drive, 0.22, 0.22, 1e-15},
        {"Output 0.4999 comes back as itself", output, 0.4999, 0.4999, 1e-15},
        {"Tone 0.3 comes back as itself", tone, 0.3, 0.3, 1e-15},
        {"Boost 0.9 comes back as itself", boost, 0.9, 0.9, 1e-15},
    };
    // The inner call supplies the plain value, so the pair has to agree on units and rounding; an
    // error made alike in both would pass here and is left to the one-way tests.
    for (const auto& c : cases)
        EXPECT_NEAR(normalized(c.param, plain(c.param, c.x)), c.want, c.tolerance) << c.name;
}

// Compares bits in effect, with no tolerance. If normalized multiplied by a rounded 1/6 in place
// of dividing by 6, some voicings could come back one last digit off and look like a changed
// value.
TEST(ParamRoundTrip, EveryVoicingStepIsExact) {
    for (int k = 0; k <= 6; ++k) {
        const double a = k / 6.0;
        EXPECT_EQ(normalized(colour, plain(colour, a)), a) << "voicing " << k;
    }
}

// A stepped parameter must take exactly stepCounts + 1 distinct plain values over its whole range.
TEST(ParamTable, StepCountsMatchTheDistinctPlainValues) {
    for (const Param p : allParams) {
        // A count of 0 stands for a continuous parameter, which has no fixed number of plain
        // values to compare.
        if (stepCounts[p] == 0) continue;
        std::set<double> seen;
        // A grid of 1001 points is fine enough for the narrowest step: the two end voicings of
        // Colour are 1/12 wide and still get over 80 points each. The set removes repeats, leaving
        // one entry per step.
        for (int i = 0; i <= 1000; ++i) seen.insert(plain(p, i / 1000.0));
        // A count is the number of moves between values, one less than the values themselves:
        // seven voicings make 6 steps and the four oversampling factors make 3.
        EXPECT_EQ(static_cast<int>(seen.size()), stepCounts[p] + 1) << "index " << p;
    }
}

// The unit is compared as a whole string, so a missing or doubled space counts as a difference.
struct UnitCase {
    const char* name;
    Param param;
    std::u16string_view want;
};

TEST(ParamTable, UnitTextsCarryTheirExactSpacing) {
    const UnitCase cases[] = {
        {"Drive unit has a leading space", drive, u" dB"},
        {"Legacy Wet Blend unit has no space", legacyWetBlend, u"%"},
        {"Output unit has a leading space", output, u" dB"},
        {"Colour has no unit", colour, u""},
        {"Tone unit has no space", tone, u"%"},
        {"Low Guard unit has no space", lowGuard, u"%"},
        {"Compensate has no unit", compensate, u""},
        {"Bypass has no unit", bypass, u""},
        {"Oversampling unit is a bare x", oversampling, u"x"},
        {"Low Cut switch has no unit", lowCut, u""},
        {"High Cut switch has no unit", highCut, u""},
        {"Low Mix unit has no space", lowMix, u"%"},
        {"Mid Mix unit has no space", midMix, u"%"},
        {"High Mix unit has no space", highMix, u"%"},
        {"Boost unit has a leading space", boost, u" dB"},
        {"Cutoff Edit Target has no unit", cutoffEditTarget, u""},
        {"Low Cut Frequency unit has a leading space", lowCutFrequency, u" Hz"},
        {"High Cut Frequency unit has a leading space", highCutFrequency, u" Hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(units[c.param], c.want) << c.name;
}

// The expected word is given as a number rather than built from named flags, so a redefined flag
// cannot change both sides together.
struct FlagCase {
    const char* name;
    Param param;
    std::int32_t want;
};

// The words are sums of bits: 9 is the automatable bit 1 plus the list bit 8, 0x10001 is bit 1
// plus the bypass bit, and 18 is 16 + 2 for hidden and read-only. The automatable bit is absent
// from 18. The three entries with 18 keep their table positions, because ids and stored blocks
// count on them.
TEST(ParamTable, HostFlagWordsHideOnlyTheLegacyParameters) {
    const FlagCase cases[] = {
        {"Drive is automatable", drive, 1},
        {"Legacy Wet Blend is read-only and hidden", legacyWetBlend, 18},
        {"Output is automatable", output, 1},
        {"Colour is an automatable list", colour, 9},
        {"Tone is automatable", tone, 1},
        {"Low Guard is automatable", lowGuard, 1},
        {"Compensate is automatable", compensate, 1},
        {"Bypass is the automatable bypass", bypass, 0x10001},
        {"Oversampling is automatable", oversampling, 1},
        {"Low Cut switch is read-only and hidden", lowCut, 18},
        {"High Cut switch is read-only and hidden", highCut, 18},
        {"Low Mix is automatable", lowMix, 1},
        {"Mid Mix is automatable", midMix, 1},
        {"High Mix is automatable", highMix, 1},
        {"Boost is automatable", boost, 1},
        {"Cutoff Edit Target is an automatable list", cutoffEditTarget, 9},
        {"Low Cut Frequency is automatable", lowCutFrequency, 1},
        {"High Cut Frequency is automatable", highCutFrequency, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(paramFlags[c.param], c.want) << c.name;
}

// Feeds the table's own defaults through plain, so a default edited in normalized form must still
// mean the intended setting: 0.22 * 30 is 6.6 dB, 0.5 on Output is 0 dB, and 2/3 on Oversampling
// is path 2, hence 4x.
TEST(ParamTable, DefaultsAreSaneAndReadAsTheirPlainDefaults) {
    const MappingCase cases[] = {
        {"Drive defaults to 6.6 dB", drive, defaults[drive], 6.6, 1e-12},
        {"Legacy Wet Blend defaults to 100 %", legacyWetBlend, defaults[legacyWetBlend], 100.0, 0.0},
        {"Output defaults to 0 dB", output, defaults[output], 0.0, 0.0},
        {"Colour defaults to Round", colour, defaults[colour], 0.0, 0.0},
        {"Tone defaults to 0 %", tone, defaults[tone], 0.0, 0.0},
        {"Oversampling defaults to 4x", oversampling, defaults[oversampling], 4.0, 0.0},
        {"Mixes default to 100 %", midMix, defaults[midMix], 100.0, 0.0},
        {"Low Cut Frequency defaults to off", lowCutFrequency, defaults[lowCutFrequency], 0.0, 0.0},
        {"High Cut Frequency defaults to off", highCutFrequency, defaults[highCutFrequency], 0.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(plain(c.param, c.x), c.want, c.tolerance) << c.name;
    // A default that normal leaves unchanged is finite and inside 0..1.
    for (const Param p : allParams) EXPECT_EQ(normal(defaults[p]), defaults[p]) << "default of index " << p;
}

}  // namespace
}  // namespace saturate
