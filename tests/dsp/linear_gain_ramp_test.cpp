/*
 * Steps a linear ramp one value at a time and pins how it starts, is re-aimed, jumps, ignores
 * unusable targets and comes to rest. A typical test aims the ramp with setTarget, advances it
 * with next, then reads value, targetValue or ramping. Where a call must have no effect, the ramp
 * is copied just before it and both copies are stepped side by side, so a disturbed later course
 * shows as well as a changed value.
 */
#include "dsp/linear_gain_ramp.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using vesk::core::LinearGainRamp;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

// Compares representations, because == treats 0.0f and -0.0f as equal and never finds a NaN equal
// to itself.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Steps both ramps and requires bit-identical values, so a hidden restart or re-aim shows up.
void expectSameCourse(LinearGainRamp& actual, LinearGainRamp& expected, int steps) {
    for (int k = 0; k < steps; ++k) {
        const float a = actual.next();
        const float e = expected.next();
        ASSERT_TRUE(sameBits(a, e)) << "step " << k << ": " << a << " vs " << e;
    }
    EXPECT_EQ(actual.ramping(), expected.ramping());
}

TEST(LinearGainRamp, FreshRampRestsAtZero) {
    LinearGainRamp ramp;
    EXPECT_FALSE(ramp.ramping());
    EXPECT_EQ(ramp.next(), 0.0f);
    EXPECT_EQ(ramp.value(), 0.0f);
}

TEST(LinearGainRamp, HalfOver720StepsPassesAQuarterAtTheMidpointAndLandsExactly) {
    LinearGainRamp ramp;
    ramp.setTarget(0.5f, 720);
    EXPECT_TRUE(ramp.ramping());
    EXPECT_EQ(ramp.value(), 0.0f);  // setTarget alone does not move the value
    // Half of the 720 steps covers half the distance: 0.5 * 360 / 720 = 0.25.
    for (int k = 0; k < 360; ++k) ramp.next();
    EXPECT_EQ(ramp.value(), 0.25f);
    for (int k = 0; k < 360; ++k) ramp.next();
    EXPECT_EQ(ramp.value(), 0.5f);
    EXPECT_FALSE(ramp.ramping());
    for (int k = 0; k < 100; ++k) ASSERT_EQ(ramp.next(), 0.5f);
}

TEST(LinearGainRamp, ResendingTheRunningTargetDoesNotRestartTheRamp) {
    // The same, a shorter and a longer length must all be ignored while the target is unchanged.
    // Zero is left out because it means a jump even then.
    for (const std::uint32_t resentLength : {720u, 1u, 5000u}) {
        LinearGainRamp ramp;
        ramp.setTarget(0.5f, 720);
        for (int k = 0; k < 360; ++k) ramp.next();
        LinearGainRamp untouched = ramp;
        ramp.setTarget(0.5f, resentLength);
        expectSameCourse(ramp, untouched, 400);
        EXPECT_EQ(ramp.value(), 0.5f) << "resent length " << resentLength;
    }
}

TEST(LinearGainRamp, ResendingTheReachedTargetKeepsTheValueStill) {
    LinearGainRamp ramp;
    ramp.setTarget(0.75f, 10);
    for (int k = 0; k < 10; ++k) ramp.next();
    // The ramp is at rest here, and a ramp of zero distance must not make it report ramping again.
    ramp.setTarget(0.75f, 10);
    EXPECT_FALSE(ramp.ramping());
    EXPECT_EQ(ramp.next(), 0.75f);
}

// A target to be refused and the length sent with it. Lengths above 0 and of 0 are both needed,
// since ramping and jumping are different outcomes of setTarget.
struct NonFiniteCase {
    const char* name;
    float value;
    std::uint32_t length;
};
// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

class LinearGainRampNonFinite : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(LinearGainRampNonFinite, NonFiniteTargetChangesNothing) {
    LinearGainRamp ramp;
    ramp.setTarget(-2.0f, 100);
    for (int k = 0; k < 30; ++k) ramp.next();
    LinearGainRamp untouched = ramp;
    ramp.setTarget(GetParam().value, GetParam().length);
    EXPECT_TRUE(sameBits(ramp.value(), untouched.value()));
    EXPECT_TRUE(sameBits(ramp.targetValue(), untouched.targetValue()));
    EXPECT_TRUE(ramp.ramping());
    // Covers the 70 steps left and 50 more at rest.
    expectSameCourse(ramp, untouched, 120);
    EXPECT_EQ(ramp.value(), -2.0f);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, LinearGainRampNonFinite,
                         ::testing::Values(NonFiniteCase{"nanRamped", quietNaN, 50},
                                           NonFiniteCase{"nanJump", quietNaN, 0},
                                           NonFiniteCase{"infinityRamped", infinity, 50},
                                           NonFiniteCase{"infinityJump", infinity, 0},
                                           NonFiniteCase{"negativeInfinityRamped", -infinity, 50},
                                           NonFiniteCase{"negativeInfinityJump", -infinity, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LinearGainRamp, LengthZeroJumpsAndEndsARunningRamp) {
    LinearGainRamp ramp;
    ramp.setTarget(1.0f, 100);
    for (int k = 0; k < 40; ++k) ramp.next();
    ramp.setTarget(-0.3f, 0);
    EXPECT_EQ(ramp.value(), -0.3f);
    EXPECT_EQ(ramp.targetValue(), -0.3f);
    EXPECT_FALSE(ramp.ramping());
    for (int k = 0; k < 100; ++k) ASSERT_EQ(ramp.next(), -0.3f);
}

TEST(LinearGainRamp, LengthZeroToTheRunningTargetStillJumps) {
    LinearGainRamp ramp;
    ramp.setTarget(1.0f, 100);
    for (int k = 0; k < 40; ++k) ramp.next();
    // With a non-zero length this repeated target would be ignored. Length 0 must take precedence
    // over that rule, or the value would stay near 0.4.
    ramp.setTarget(1.0f, 0);
    EXPECT_EQ(ramp.value(), 1.0f);
    EXPECT_FALSE(ramp.ramping());
    EXPECT_EQ(ramp.next(), 1.0f);
}

TEST(LinearGainRamp, NegativeZeroTargetEqualsTheInitialPositiveZero) {
    LinearGainRamp ramp;
    // -0.0f == 0.0f holds, so the target counts as reached and the stored zero keeps its positive
    // sign.
    ramp.setTarget(-0.0f, 100);
    EXPECT_FALSE(ramp.ramping());
    EXPECT_TRUE(sameBits(ramp.targetValue(), 0.0f));
    EXPECT_TRUE(sameBits(ramp.next(), 0.0f));
}

TEST(LinearGainRamp, SignOfZeroDoesNotRestartARampHeadingToZero) {
    for (const float first : {0.0f, -0.0f}) {
        LinearGainRamp ramp;
        ramp.setTarget(1.0f, 0);
        ramp.setTarget(first, 100);
        for (int k = 0; k < 37; ++k) ramp.next();
        LinearGainRamp untouched = ramp;
        // Sends the zero of the other sign. The bitwise comparison would also show a changed sign
        // in the landing value, which the == check after it cannot.
        ramp.setTarget(std::signbit(first) ? 0.0f : -0.0f, 100);
        expectSameCourse(ramp, untouched, 100);
        EXPECT_EQ(ramp.value(), 0.0f);
    }
}

TEST(LinearGainRamp, NewTargetMidRampStartsFromTheCurrentValue) {
    LinearGainRamp ramp;
    ramp.setTarget(1.0f, 100);
    for (int k = 0; k < 50; ++k) ramp.next();
    const float reached = ramp.value();
    ASSERT_FLOAT_EQ(reached, 0.5f);
    ramp.setTarget(0.0f, 10);
    EXPECT_EQ(ramp.value(), reached);  // no jump when re-aimed
    // The new slope runs from the current value to 0 in 10 steps: about -0.05 a step, so step 3
    // gives about 0.35. The last step is checked apart because it must be the target itself, not a
    // computed sum.
    const double step = (0.0 - static_cast<double>(reached)) / 10.0;
    for (int k = 1; k < 10; ++k)
        EXPECT_EQ(ramp.next(), static_cast<float>(static_cast<double>(reached) + k * step)) << "step " << k;
    EXPECT_EQ(ramp.next(), 0.0f);
    EXPECT_FALSE(ramp.ramping());
}

struct RampCase {
    const char* name;
    float from;
    float to;
    std::uint32_t length;
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class LinearGainRampCourse : public ::testing::TestWithParam<RampCase> {};

// Every value is computed from the start and the step count (no accumulated drift), moves
// monotonically without overshoot, and the last one is the target exactly.
TEST_P(LinearGainRampCourse, EachStepIsComputedFromTheStartAndLandsExactly) {
    const RampCase& c = GetParam();
    LinearGainRamp ramp;
    ramp.setTarget(c.from, 0);
    ramp.setTarget(c.to, c.length);
    const double start = c.from;
    // Subtracts in double, because the distance across the whole float range is about 6.8e38, more
    // than a float can hold.
    const double step = (static_cast<double>(c.to) - start) / c.length;
    const float low = std::min(c.from, c.to);
    const float high = std::max(c.from, c.to);
    float previous = c.from;
    for (std::uint32_t k = 1; k <= c.length; ++k) {
        const float v = ramp.next();
        const float expected =
            k == c.length ? c.to : static_cast<float>(start + static_cast<double>(k) * step);
        ASSERT_TRUE(sameBits(v, expected)) << "step " << k << ": " << v << " vs " << expected;
        ASSERT_TRUE(v >= low && v <= high) << "step " << k;
        ASSERT_TRUE(c.to >= c.from ? v >= previous : v <= previous) << "step " << k;
        // Ramping must end with the step that lands, not one call later.
        ASSERT_EQ(ramp.ramping(), k < c.length);
        previous = v;
    }
    EXPECT_TRUE(sameBits(ramp.next(), c.to));
    EXPECT_TRUE(sameBits(ramp.next(), c.to));
}

// tinyDistance spans two neighbouring floats, so the first 32 of its 64 values round to 1.0 and
// the rest to the target, which is why equal successive values are allowed. The million steps
// would expose the rounding errors of a running sum.
INSTANTIATE_TEST_SUITE_P(Cases, LinearGainRampCourse,
                         ::testing::Values(RampCase{"singleStep", 0.0f, 1.0f, 1},
                                           RampCase{"threeStepsDown", 1.0f, -1.0f, 3},
                                           RampCase{"fifteenMsAt48k", 0.2f, 0.9f, 720},
                                           RampCase{"longRampNoDrift", 0.1f, 0.7f, 1000000},
                                           RampCase{"wholeFloatRangeDoesNotOverflow",
                                                    -std::numeric_limits<float>::max(),
                                                    std::numeric_limits<float>::max(), 1000},
                                           RampCase{"tinyDistance", 1.0f, std::nextafter(1.0f, 2.0f), 64}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LinearGainRamp, ClearReturnsToRestAtZero) {
    LinearGainRamp ramp;
    ramp.setTarget(0.9f, 100);
    for (int k = 0; k < 10; ++k) ramp.next();
    // Cleared with 90 steps to go, the ramp must drop value and target at once, without fading.
    ramp.clear();
    EXPECT_FALSE(ramp.ramping());
    EXPECT_EQ(ramp.value(), 0.0f);
    EXPECT_EQ(ramp.targetValue(), 0.0f);
    EXPECT_EQ(ramp.next(), 0.0f);
}

}  // namespace
