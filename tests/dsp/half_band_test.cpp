/*
 * Checks a 2x half-band resampler from the inside out: first the 64-sample window and its weighted
 * sum, then the interpolator that turns one sample into a pair, then the decimator that turns a
 * pair into one sample, and last the two chained at 2x, 4x and 8x. Objects keep state between
 * calls, so the call number n doubles as the clock in which delays are stated. Exact tests compare
 * bits with a twin object or with a value rebuilt from the taps, while sine tests bound the error
 * against the ideal delayed wave.
 */
#include "dsp/half_band.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using vesk::core::HalfBandOversampler2x;
using History = HalfBandOversampler2x::History;
using Interpolator = HalfBandOversampler2x::Interpolator;
using Decimator = HalfBandOversampler2x::Decimator;
using SamplePair = HalfBandOversampler2x::SamplePair;

// A reference to the class's own table, so expected values follow it. Its 32 entries are one half
// of a symmetric row of 64.
constexpr const auto& taps = HalfBandOversampler2x::coefficients;
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float quietNaN = std::numeric_limits<float>::quiet_NaN();

// The odd-phase tap that meets a sample pushed `age` calls ago (age < 64).
double tapForAge(unsigned age) { return taps[age < 32 ? age : 63 - age]; }

// The time n is a double so that callers can ask for points between samples, such as n - 31.5.
double sine(double amplitude, double cyclesPerSample, double n) {
    return amplitude * std::sin(2.0 * std::numbers::pi * cyclesPerSample * n);
}

// Magnitudes stay within 0.25..1, so no sample is zero or subnormal unless a test puts one in. The
// fixed seed makes every run use the same signal.
std::vector<float> randomSignal(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> magnitude(0.25f, 1.0f);
    std::bernoulli_distribution negative(0.5);
    std::vector<float> signal(count);
    for (float& x : signal) x = negative(generator) ? -magnitude(generator) : magnitude(generator);
    return signal;
}

// Unlike ==, this tells 0.0 from -0.0 and accepts a NaN that has the same bit pattern.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// ---------------------------------------------------------------------------------------------
// History

TEST(HalfBandTaps, TableSumsToAQuarterSoTheFilterHasUnityGainAtDc) {
    // The table is used twice, once per half, so the full row sums to 0.5. The interpolator
    // doubles that to 1, and the decimator adds its 0.5 centre tap to reach 1.
    long double sum = 0.0L;
    for (double c : taps) sum += c;
    EXPECT_NEAR(static_cast<double>(sum), 0.25, 1e-15);
}

// 300 pushes go round the 64-sample window more than four times. The values n + 1 are distinct and
// never 0, so a stale or unwritten slot cannot pass for the right one.
TEST(HalfBandHistory, NewestSampleLeadsTheWindowAcrossManyWraps) {
    History history;
    std::vector<float> pushed;
    for (int n = 0; n < 300; ++n) {
        const float x = static_cast<float>(n + 1);
        history.push(x);
        pushed.push_back(x);
        const unsigned available = static_cast<unsigned>(std::min<std::size_t>(pushed.size(), 64));
        for (unsigned age = 0; age < available; ++age)
            ASSERT_EQ(history.at(age), pushed[pushed.size() - 1 - age]) << "call " << n << " age " << age;
        // Until 64 samples have been pushed, the older ages must read as 0.
        for (unsigned age = available; age < 64; ++age) ASSERT_EQ(history.at(age), 0.0f);
    }
}

TEST(HalfBandHistory, OddPhaseSumPairsEachSampleWithItsMirror) {
    History history;
    const std::vector<float> signal = randomSignal(400, 7);
    for (std::size_t n = 0; n < signal.size(); ++n) {
        history.push(signal[n]);
        long double reference = 0.0L;
        for (unsigned j = 0; j < 32; ++j) {
            // Samples from before the first push count as 0. The guards also keep the unsigned
            // index from wrapping: at n = 10, j = 11 would point before the start.
            const long double newer = n >= j ? signal[n - j] : 0.0f;
            const long double older = n >= 63 - j ? signal[n - (63 - j)] : 0.0f;
            reference += static_cast<long double>(taps[j]) * (newer + older);
        }
        ASSERT_NEAR(history.oddPhaseSum(), static_cast<double>(reference), 1e-15) << "call " << n;
    }
}

// A window holding a subnormal is summed from the float copy; where the subnormal is absorbed by
// its mirror partner the sum must carry the same bits as the double copy (which stores 0 there).
TEST(HalfBandHistory, FloatAndDoublePathsGiveBitIdenticalSums) {
    const std::vector<float> signal = randomSignal(300, 11);
    const float subnormal = std::numeric_limits<float>::denorm_min() * 12345.0f;
    ASSERT_EQ(std::fpclassify(subnormal), FP_SUBNORMAL);
    History floatPath;
    History doublePath;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        // The marked sample is in the window for calls 100 to 163. Its size is about 1.7e-41 while
        // its partner is at least 0.25, so adding it changes no bit.
        const bool marked = n == 100;
        floatPath.push(marked ? subnormal : signal[n]);
        doublePath.push(marked ? 0.0f : signal[n]);
        ASSERT_TRUE(sameBits(floatPath.oddPhaseSum(), doublePath.oddPhaseSum())) << "call " << n;
    }
}

struct SubnormalCase {
    const char* name;
    float value;
};
// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const SubnormalCase& c, std::ostream* os) { *os << c.name; }

class HalfBandSubnormal : public ::testing::TestWithParam<SubnormalCase> {};

// The double copy stores subnormals as 0, so a non-zero sum proves the float copy was read.
TEST_P(HalfBandSubnormal, SubnormalIsSummedFromTheFloatCopy) {
    const float x = GetParam().value;
    ASSERT_EQ(std::fpclassify(x), FP_SUBNORMAL);
    History history;
    history.push(x);
    // The sum is checked before the next push, so at the top of the loop the subnormal is exactly
    // `age` calls old. Zeros surround it, which leaves a single product in the sum.
    for (unsigned age = 0; age < 64; ++age) {
        const double expected = tapForAge(age) * static_cast<double>(x);
        // The double product has room far below the float range, so even the smallest float
        // subnormal times a tap stays non-zero.
        ASSERT_NE(expected, 0.0);
        ASSERT_TRUE(sameBits(history.oddPhaseSum(), expected)) << "age " << age;
        history.push(0.0f);
    }
    // After 64 zeros the subnormal has left the window and the sum must be exactly 0 again.
    EXPECT_EQ(history.oddPhaseSum(), 0.0);
}

// The cases take both signs and both ends of the subnormal range, where a wrong threshold would
// show first.
INSTANTIATE_TEST_SUITE_P(
    Values, HalfBandSubnormal,
    ::testing::Values(SubnormalCase{"smallest", std::numeric_limits<float>::denorm_min()},
                      SubnormalCase{"negativeSmallest", -std::numeric_limits<float>::denorm_min()},
                      SubnormalCase{"largest", std::nextafter(std::numeric_limits<float>::min(), 0.0f)},
                      SubnormalCase{"negativeHalfOfMin", -std::numeric_limits<float>::min() / 2.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The other side of the threshold: this is the smallest value that is not subnormal. Being a power
// of two, it scales the tap without rounding.
TEST(HalfBandHistory, SmallestNormalIsSummedExactly) {
    const float x = std::numeric_limits<float>::min();
    History history;
    history.push(x);
    EXPECT_TRUE(sameBits(history.oddPhaseSum(), taps[0] * static_cast<double>(x)));
}

// ---------------------------------------------------------------------------------------------
// Interpolator

class HalfBandConstant : public ::testing::TestWithParam<float> {};

// The second output is a plain copy of the sample from 31 calls ago, so it is exact from call 31.
// The first is a sum over 64 samples, so it needs call 63 and may differ by rounding.
TEST_P(HalfBandConstant, InterpolatorPassesAConstantOnceTheHistoryIsFull) {
    const float c = GetParam();
    Interpolator up;
    for (int n = 0; n < 200; ++n) {
        const SamplePair out = up.upsample(c);
        if (n >= 31) { ASSERT_EQ(out.second, c) << "call " << n; }
        if (n >= 63) { ASSERT_FLOAT_EQ(out.first, c) << "call " << n; }
    }
}

// The second elements need only 32 calls to come through, but the first elements fill a 64-sample
// window, so the output settles at call 63. Each half then contributes 0.5 * c.
TEST_P(HalfBandConstant, DecimatorPassesAConstantPairOnceBothHistoriesAreFull) {
    const float c = GetParam();
    Decimator down;
    for (int n = 0; n < 200; ++n) {
        const float out = down.downsample({c, c});
        if (n >= 63) { ASSERT_FLOAT_EQ(out, c) << "call " << n; }
    }
}

// The smallest level, -1e-30, is still a normal float, so these cases do not involve subnormals.
INSTANTIATE_TEST_SUITE_P(Levels, HalfBandConstant, ::testing::Values(1.0f, -0.75f, 1e-3f, 12345.5f, -1e-30f));

// With a lone 1 in the window the first output is twice the tap it meets. The taps run up to call
// 31 and back down: calls 31 and 32 both meet entry 31, call 63 meets entry 0 again.
TEST(HalfBandInterpolator, ImpulseReachesSecondOutputAfter31CallsAndFirstOutputsFollowTheTaps) {
    Interpolator up;
    for (unsigned n = 0; n < 130; ++n) {
        const SamplePair out = up.upsample(n == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(out.second, n == 31 ? 1.0f : 0.0f) << "call " << n;
        const float expected = n < 64 ? static_cast<float>(2.0 * tapForAge(n)) : 0.0f;
        EXPECT_EQ(out.first, expected) << "call " << n;
    }
}

TEST(HalfBandInterpolator, SineIsInterpolatedAtTheHalfSampleAndWholeSampleTimes) {
    // Measured worst error is 7.8e-6 at 20 kHz; the bound keeps a margin of about 2.5.
    for (const double hz : {100.0, 1000.0, 10000.0, 20000.0}) {
        const double cycles = hz / 48000.0;
        Interpolator up;
        double worstFirst = 0.0;
        double worstSecond = 0.0;
        for (int n = 0; n < 3000; ++n) {
            const SamplePair out = up.upsample(static_cast<float>(sine(0.5, cycles, n)));
            // Skips the start, where the window still holds zeros from before the sine.
            if (n < 200) continue;
            // The first output lies half an input sample before the second: at call 200 the pair
            // stands for times 168.5 and 169.
            worstFirst = std::max(worstFirst, std::abs(out.first - sine(0.5, cycles, n - 31.5)));
            worstSecond = std::max(worstSecond, std::abs(out.second - sine(0.5, cycles, n - 31.0)));
        }
        EXPECT_LT(worstFirst, 2e-5) << hz << " Hz";
        // The second output is a stored input sample, so only the rounding of the sine to float is
        // left as error, hence the much tighter bound.
        EXPECT_LT(worstSecond, 1e-7) << hz << " Hz";
    }
}

struct IrregularCase {
    const char* name;
    float value;
};
void PrintTo(const IrregularCase& c, std::ostream* os) { *os << c.name; }

class HalfBandNonFinite : public ::testing::TestWithParam<IrregularCase> {};

// Compares against a twin fed 0 in place of the bad sample: once it has left the 64-sample window
// both must agree bit for bit, so nothing of it may linger.
TEST_P(HalfBandNonFinite, InterpolatorIsNonFiniteFor64CallsThenRecoversExactly) {
    const float bad = GetParam().value;
    const std::vector<float> signal = randomSignal(400, 3);
    constexpr std::size_t at = 150;
    Interpolator poisoned;
    Interpolator clean;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        const SamplePair out = poisoned.upsample(n == at ? bad : signal[n]);
        const SamplePair ref = clean.upsample(n == at ? 0.0f : signal[n]);
        // The bad sample enters at call 150 and is summed through call 213; call 214 must already
        // match the twin.
        const bool inWindow = n >= at && n < at + 64;
        if (inWindow) {
            EXPECT_FALSE(std::isfinite(out.first)) << "call " << n;
        } else {
            EXPECT_TRUE(sameBits(out.first, ref.first)) << "call " << n;
        }
        // At call 181 the bad sample itself passes through the second output as an unchanged copy.
        // On every other call that output is untouched, because it takes no part in the sum.
        if (n == at + 31) {
            EXPECT_TRUE(sameBits(out.second, bad)) << "call " << n;
        } else {
            EXPECT_TRUE(sameBits(out.second, ref.second)) << "call " << n;
        }
    }
}

// First elements go through the 64-tap window, so one bad value spreads over 64 outputs, calls 150
// to 213.
TEST_P(HalfBandNonFinite, DecimatorFirstElementIsNonFiniteFor64CallsThenRecoversExactly) {
    const float bad = GetParam().value;
    const std::vector<float> signal = randomSignal(800, 5);
    constexpr std::size_t at = 150;
    Decimator poisoned;
    Decimator clean;
    for (std::size_t n = 0; n < signal.size() / 2; ++n) {
        const float second = signal[2 * n + 1];
        const float out = poisoned.downsample({n == at ? bad : signal[2 * n], second});
        // Both decimators get the same second element, so any difference comes from the first one
        // alone.
        const float ref = clean.downsample({n == at ? 0.0f : signal[2 * n], second});
        if (n >= at && n < at + 64) {
            EXPECT_FALSE(std::isfinite(out)) << "call " << n;
        } else {
            EXPECT_TRUE(sameBits(out, ref)) << "call " << n;
        }
    }
}

// Second elements skip the window and meet just one tap after their delay, so only call 182 is
// spoiled and the calls on either side stay equal to the twin.
TEST_P(HalfBandNonFinite, DecimatorSecondElementSpoilsExactlyOneOutput32CallsLater) {
    const float bad = GetParam().value;
    const std::vector<float> signal = randomSignal(800, 9);
    constexpr std::size_t at = 150;
    Decimator poisoned;
    Decimator clean;
    for (std::size_t n = 0; n < signal.size() / 2; ++n) {
        const float first = signal[2 * n];
        const float out = poisoned.downsample({first, n == at ? bad : signal[2 * n + 1]});
        const float ref = clean.downsample({first, n == at ? 0.0f : signal[2 * n + 1]});
        if (n == at + 32) {
            EXPECT_FALSE(std::isfinite(out)) << "call " << n;
        } else {
            EXPECT_TRUE(sameBits(out, ref)) << "call " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, HalfBandNonFinite,
                         ::testing::Values(IrregularCase{"positiveInfinity", infinity},
                                           IrregularCase{"negativeInfinity", -infinity},
                                           IrregularCase{"notANumber", quietNaN}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HalfBandInterpolator, SubnormalImpulseFollowsTheTapsInsteadOfVanishing) {
    const float x = std::numeric_limits<float>::min() / 16.0f;  // 2^-130
    ASSERT_EQ(std::fpclassify(x), FP_SUBNORMAL);
    Interpolator up;
    int nonZero = 0;
    for (unsigned n = 0; n < 100; ++n) {
        const SamplePair out = up.upsample(n == 0 ? x : 0.0f);
        const float expected =
            n < 64 ? static_cast<float>(2.0 * tapForAge(n) * static_cast<double>(x)) : 0.0f;
        EXPECT_TRUE(sameBits(out.first, expected)) << "call " << n;
        EXPECT_TRUE(sameBits(out.second, n == 31 ? x : 0.0f)) << "call " << n;
        // Small taps can round the float result to 0, and an output of nothing but zeros would
        // then match many expected values. Counting the non-zero outputs shows that the impulse
        // really came through.
        if (out.first != 0.0f) ++nonZero;
    }
    EXPECT_GT(nonZero, 10);
}

// The double sum is doubled and rounded to float once; an early float rounding would lose bits.
TEST(HalfBandInterpolator, FirstOutputIsTheDoubledSumRoundedOnce) {
    const std::vector<float> signal = randomSignal(300, 19);
    Interpolator up;
    // A bare History fed the same samples exposes the double sum that the interpolator only
    // returns after rounding.
    History mirror;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        const SamplePair out = up.upsample(signal[n]);
        mirror.push(signal[n]);
        ASSERT_TRUE(sameBits(out.first, static_cast<float>(2.0 * mirror.oddPhaseSum()))) << "call " << n;
        ASSERT_TRUE(sameBits(out.second, mirror.at(31))) << "call " << n;
    }
}

// The NaN would spoil the next 63 calls if it stayed in the window. Comparing with a fresh object
// from the first call on catches any leftover sample.
TEST(HalfBandInterpolator, ClearForgetsEverythingIncludingBadSamples) {
    const std::vector<float> signal = randomSignal(200, 13);
    Interpolator used;
    for (float x : signal) used.upsample(x);
    used.upsample(quietNaN);
    used.upsample(std::numeric_limits<float>::denorm_min());
    used.clear();
    Interpolator fresh;
    // 200 samples are enough to replace the whole 64-sample window, so this also covers the time
    // after the first refill.
    for (float x : signal) {
        const SamplePair a = used.upsample(x);
        const SamplePair b = fresh.upsample(x);
        ASSERT_TRUE(sameBits(a.first, b.first));
        ASSERT_TRUE(sameBits(a.second, b.second));
    }
}

// ---------------------------------------------------------------------------------------------
// Decimator

TEST(HalfBandDecimator, FirstElementImpulseFollowsTheTapsWithoutAFactorOfTwo) {
    // The tap is used as it stands because the second element supplies the other half of the gain.
    Decimator down;
    for (unsigned n = 0; n < 130; ++n) {
        const float out = down.downsample({n == 0 ? 1.0f : 0.0f, 0.0f});
        const float expected = n < 64 ? static_cast<float>(tapForAge(n)) : 0.0f;
        EXPECT_EQ(out, expected) << "call " << n;
    }
}

// The window's centre lies 63 higher-rate samples before the newest first element, at time 2n -
// 63. The second element from 32 calls ago was taken at 2(n - 32) + 1, which is that same time, so
// a delay of 31 calls would be off centre.
TEST(HalfBandDecimator, SecondElementMeetsTheHalfCentreTapExactly32CallsLater) {
    Decimator down;
    for (unsigned n = 0; n < 130; ++n) {
        const float out = down.downsample({0.0f, n == 0 ? 1.0f : 0.0f});
        EXPECT_EQ(out, n == 32 ? 0.5f : 0.0f) << "call " << n;
    }
}

TEST(HalfBandDecimator, OutputAddsHalfTheDelayedSecondInDoubleAndRoundsOnce) {
    const std::vector<float> signal = randomSignal(600, 23);
    Decimator down;
    History mirror;
    for (std::size_t n = 0; n < signal.size() / 2; ++n) {
        const float out = down.downsample({signal[2 * n], signal[2 * n + 1]});
        mirror.push(signal[2 * n]);
        // At call 32 this reads index 1, the second element of the very first pair; earlier calls
        // get 0 from the empty delay line.
        const double delayed = n >= 32 ? signal[2 * (n - 32) + 1] : 0.0;
        ASSERT_TRUE(sameBits(out, static_cast<float>(0.5 * delayed + mirror.oddPhaseSum()))) << "call " << n;
    }
}

// Call n takes in times 2n and 2n + 1, and its output stands for time 2n - 63, the 2(n - 31.5)
// used below. At call 200 that is time 337.
TEST(HalfBandDecimator, SineIsReconstructedAtTheFirstElementMinus31AndAHalf) {
    for (const double hz : {100.0, 1000.0, 10000.0, 20000.0}) {
        const double cycles = hz / 96000.0;  // per higher-rate sample
        Decimator down;
        double worst = 0.0;
        for (int n = 0; n < 3000; ++n) {
            const SamplePair pair{static_cast<float>(sine(0.5, cycles, 2.0 * n)),
                                  static_cast<float>(sine(0.5, cycles, 2.0 * n + 1.0))};
            const float out = down.downsample(pair);
            if (n >= 200) worst = std::max(worst, std::abs(out - sine(0.5, cycles, 2.0 * (n - 31.5))));
        }
        EXPECT_LT(worst, 2e-5) << hz << " Hz";
    }
}

// Above 0.28 cycles per higher-rate sample the filter's response stays below 2.15e-5 (-93.4 dB);
// measured peaks reach 1.3e-5. A bound of 3e-5 (-90.5 dB) catches any broken tap or pairing.
TEST(HalfBandDecimator, StopbandAboveTheQuarterRateIsRejectedBy90Decibels) {
    // After dropping to half the rate these frequencies would fold back: 0.28 cycles per
    // higher-rate sample becomes 0.56 per output sample and appears at 0.44. Whatever remains in
    // the output is therefore an alias.
    for (double cycles = 0.28; cycles <= 0.5; cycles += 0.005) {
        Decimator down;
        double peak = 0.0;
        for (int n = 0; n < 1500; ++n) {
            const SamplePair pair{static_cast<float>(sine(1.0, cycles, 2.0 * n)),
                                  static_cast<float>(sine(1.0, cycles, 2.0 * n + 1.0))};
            const float out = down.downsample(pair);
            if (n >= 100) peak = std::max(peak, static_cast<double>(std::abs(out)));
        }
        EXPECT_LT(peak, 3e-5) << cycles << " cycles per sample";
    }
}

// A half-band response is symmetric about the quarter rate, where it passes exactly half.
TEST(HalfBandDecimator, QuarterRateComesOutAtHalfAmplitude) {
    // At a quarter of the rate the first elements sit at sin(pi * n), which is 0 for each n.
    // Shifting by 0.3 samples gives them a magnitude of about 0.45, so both halves of the filter
    // are exercised.
    const double offset = 0.3;  // keeps the samples off the zero crossings
    Decimator down;
    double worst = 0.0;
    for (int n = 0; n < 1500; ++n) {
        const SamplePair pair{static_cast<float>(sine(1.0, 0.25, 2.0 * n + offset)),
                              static_cast<float>(sine(1.0, 0.25, 2.0 * n + 1.0 + offset))};
        const float out = down.downsample(pair);
        // The offset is in higher-rate samples, so it is added after the doubling and not inside
        // it.
        if (n >= 100) worst = std::max(worst, std::abs(out - sine(0.5, 0.25, 2.0 * (n - 31.5) + offset)));
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(HalfBandDecimator, ClearResetsTheDelayLineAndItsPosition) {
    const std::vector<float> signal = randomSignal(400, 17);
    Decimator used;
    // This makes 38 calls and the bad pair makes 39, past the 32-call delay but not a multiple of
    // it. The delay position is then away from its start, and a clear that only zeroed the samples
    // would not be enough if the position mattered.
    for (std::size_t n = 0; n + 1 < 77; n += 2) used.downsample({signal[n], signal[n + 1]});
    used.downsample({infinity, quietNaN});
    used.clear();
    Decimator fresh;
    for (std::size_t n = 0; n + 1 < signal.size(); n += 2) {
        const SamplePair pair{signal[n], signal[n + 1]};
        ASSERT_TRUE(sameBits(used.downsample(pair), fresh.downsample(pair))) << "pair " << n / 2;
    }
}

// ---------------------------------------------------------------------------------------------
// Cascades: the delays the engine relies on to align the wet path with the dry one.

double worstDelayError(const std::vector<float>& output, double cycles, int delay) {
    double worst = 0.0;
    // The first 300 outputs are left out because the chained filters are still filling; the
    // longest delay measured here is 111.
    for (std::size_t n = 300; n < output.size(); ++n)
        worst = std::max(worst, std::abs(output[n] - sine(0.5, cycles, static_cast<double>(n) - delay)));
    return worst;
}

TEST(HalfBandCascade, TwoTimesRoundTripDelaysTheInputBy63Samples) {
    // Measured worst errors: 1.8e-6 at 1 kHz, 8e-6 at 20 kHz.
    for (const double hz : {100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0}) {
        // The interpolator's first output stands for time n - 31.5 and the decimator takes off
        // another 31.5, which gives n - 63.
        const double cycles = hz / 48000.0;
        Interpolator up;
        Decimator down;
        std::vector<float> output;
        for (int n = 0; n < 3000; ++n) {
            const SamplePair pair = up.upsample(static_cast<float>(sine(0.5, cycles, n)));
            output.push_back(down.downsample(pair));
        }
        EXPECT_LT(worstDelayError(output, cycles, 63), hz <= 1000.0 ? 5e-6 : 2e-5) << hz << " Hz";
    }
}

TEST(HalfBandCascade, FourTimesCascadeWithPendingPairingDelaysBy95Samples) {
    const double cycles = 1000.0 / 48000.0;
    Interpolator up1, up2;
    Decimator down1, down2;
    // Holds the second inner result of the previous input sample. The outer round trip takes 63
    // samples and the inner one, at twice the rate, 31.5, together 94.5. Pairing one half-sample
    // late brings this to the whole number 95, which a plain dry delay can match.
    float pending = 0.0f;
    std::vector<float> output;
    for (int n = 0; n < 3000; ++n) {
        const SamplePair u = up1.upsample(static_cast<float>(sine(0.5, cycles, n)));
        // u.first is the earlier of the two and has to go in first, since both calls share the
        // history of up2.
        const SamplePair q01 = up2.upsample(u.first);
        const SamplePair q23 = up2.upsample(u.second);
        const float a = down2.downsample(q01);
        const float b = down2.downsample(q23);
        // pending stands for time n - 63.5 and a for n - 63, so the pair is in time order and half
        // a sample apart, as the decimator expects.
        output.push_back(down1.downsample({pending, a}));
        pending = b;
    }
    EXPECT_LT(worstDelayError(output, cycles, 95), 1e-5);
}

TEST(HalfBandCascade, EightTimesCascadeWithPendingPairingDelaysBy111Samples) {
    const double cycles = 1000.0 / 48000.0;
    Interpolator up1, up2, up3;
    Decimator down1, down2, down3;
    // Three nested round trips take 63, 31.5 and 15.75 samples, 110.25 in all. Holding back one
    // value at twice the rate adds 0.5 and one at four times the rate adds 0.25, which makes 111.
    float pending1 = 0.0f;
    float pending2 = 0.0f;
    std::vector<float> output;
    for (int n = 0; n < 3000; ++n) {
        const SamplePair u = up1.upsample(static_cast<float>(sine(0.5, cycles, n)));
        const SamplePair q01 = up2.upsample(u.first);
        const float g1 = down3.downsample(up3.upsample(q01.first));
        const float g2 = down3.downsample(up3.upsample(q01.second));
        // The pairs straddle the calls: h1 joins the last g4 with g1, and h2 below joins g2 with
        // g3. pending2 must therefore be updated after each use, twice per input sample.
        const float h1 = down2.downsample({pending2, g1});
        pending2 = g2;
        const SamplePair q23 = up2.upsample(u.second);
        const float g3 = down3.downsample(up3.upsample(q23.first));
        const float g4 = down3.downsample(up3.upsample(q23.second));
        const float h2 = down2.downsample({pending2, g3});
        pending2 = g4;
        // h1 is paired with the h2 of the previous input sample, so pending1 may only be
        // overwritten after this call.
        output.push_back(down1.downsample({pending1, h1}));
        pending1 = h2;
    }
    EXPECT_LT(worstDelayError(output, cycles, 111), 1e-5);
}

}  // namespace
