// The plain values hosts see: hosts that build their controls from plain values take plain(0) and
// plain(1) as the range and convert every slider position back. A plain value that fell with the
// normalized value (High Cut Frequency in Hz) cut such a host's range short and made most settings
// unreachable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "params/host_text.h"
#include "params/parameters.h"
#include "tests/params/param_print.h"

namespace saturate {
namespace {

constexpr int grid = 20000;

double at(int k) { return static_cast<double>(k) / grid; }

// Settings that several normalized values share: the steps of a stepped parameter, the off range
// of a cut. Elsewhere the round trip must give back the very value.
bool sharedSetting(Param param, double a) {
    if (stepCounts[param] > 0) return true;
    return (param == lowCutFrequency || param == highCutFrequency) && a < 0.025;
}

TEST(HostPlain, EveryParameterRisesFromPlainZeroToPlainOneSoAHostRangeHoldsEverySetting) {
    for (const Param p : allParams) {
        const double low = hostPlain(p, 0.0), high = hostPlain(p, 1.0);
        EXPECT_LT(low, high) << "index " << p;
        double previous = low;
        for (int k = 0; k <= grid; ++k) {
            const double x = hostPlain(p, at(k));
            ASSERT_GE(x, previous) << "index " << p << " falls at " << at(k);
            ASSERT_LE(x, high) << "index " << p << " leaves the range at " << at(k);
            previous = x;
        }
    }
}

TEST(HostPlain, ConvertingBackGivesTheSameSettingAndOffTheStepsTheSameValue) {
    for (const Param p : allParams)
        for (int k = 0; k <= grid; ++k) {
            const double a = at(k), x = hostPlain(p, a), back = hostNormalized(p, x);
            ASSERT_NEAR(hostPlain(p, back), x, 1e-9 * (1.0 + std::abs(x))) << "index " << p << " at " << a;
            if (!sharedSetting(p, a)) { ASSERT_NEAR(back, a, 1e-12) << "index " << p << " at " << a; }
        }
}

TEST(HostPlain, StepValuesComeBackExactly) {
    for (const Param p : allParams)
        for (int k = 0; k <= stepCounts[p] && stepCounts[p] > 0; ++k) {
            const double a = static_cast<double>(k) / stepCounts[p];
            EXPECT_EQ(hostNormalized(p, hostPlain(p, a)), a) << "index " << p << " step " << k;
        }
}

struct PlainCase {
    const char* name;
    Param param;
    double a, want;
};

// High Cut Frequency's plain value is its cut travel, the scale its "%" input already uses; a
// stepped parameter shows its step index; every other parameter keeps its plain value in its unit.
TEST(HostPlain, HighCutShowsItsCutTravelStepsTheirIndexAndTheOthersTheirUnit) {
    const PlainCase cases[] = {
        {"High Cut off is 0", highCutFrequency, 0.0, 0.0},
        {"High Cut just below on is still off", highCutFrequency, 0.0249, 0.0},
        {"High Cut at 20 kHz, the mildest cut, is 1", highCutFrequency, 0.025, 1.0},
        {"High Cut half way is 50.5", highCutFrequency, 0.5125, 50.5},
        {"High Cut at 2 kHz, the strongest cut, is 100", highCutFrequency, 1.0, 100.0},
        {"High Cut NaN is off", highCutFrequency, std::nan(""), 0.0},
        {"Low Cut stays in Hz: 1000 Hz", lowCutFrequency, 1.0, 1000.0},
        {"Low Cut stays in Hz: 25 Hz", lowCutFrequency, 0.025, 25.0},
        {"Drive stays in dB", drive, 0.5, 15.0},
        {"Output stays in dB", output, 0.0, -18.0},
        {"Oversampling 1x is step 0", oversampling, 0.0, 0.0},
        {"Oversampling 2x is step 1", oversampling, 1.0 / 3.0, 1.0},
        {"Oversampling 4x is step 2", oversampling, 2.0 / 3.0, 2.0},
        {"Oversampling 8x is step 3", oversampling, 1.0, 3.0},
        {"Oversampling NaN is step 0", oversampling, std::nan(""), 0.0},
        {"Colour Edge is step 6", colour, 1.0, 6.0},
        {"Cutoff Edit Target High Cut is step 1", cutoffEditTarget, 0.5, 1.0},
        {"Bypass on is step 1", bypass, 0.5, 1.0},
    };
    for (const PlainCase& c : cases) EXPECT_NEAR(hostPlain(c.param, c.a), c.want, 1e-12) << c.name;
    for (const Param p : allParams) {
        if (p == highCutFrequency) continue;
        for (int k = 0; k <= 100; ++k) {
            const double a = k / 100.0;
            const double want = stepCounts[p] > 0 ? std::round(stepCounts[p] * a) : plain(p, a);
            EXPECT_EQ(hostPlain(p, a), want) << p;
        }
    }
    // The editor, the sound and the texts keep the factor.
    EXPECT_EQ(plain(oversampling, 1.0 / 3.0), 2.0);
}

// A host that builds a stepped parameter's control from its step count places stepCount + 1 stops
// evenly between plain(0) and plain(1); each stop must be its own step, in order. Oversampling's
// factors 1 .. 8 put the stops at 1, 3.33, 5.67 and 8, which read 1x, 4x, 4x and 8x.
TEST(HostPlain, EvenlySpacedStopsOfEverySteppedParameterMeetEveryStepInOrder) {
    for (const Param p : allParams) {
        const int steps = stepCounts[p];
        if (steps == 0) continue;
        const double low = hostPlain(p, 0.0), high = hostPlain(p, 1.0);
        for (int k = 0; k <= steps; ++k) {
            const double stop = low + (high - low) * k / steps;
            EXPECT_EQ(hostNormalized(p, stop), static_cast<double>(k) / steps)
                << "index " << p << " stop " << k;
        }
    }
}

// Between the stops a host's slider lands on the nearest step; out of range and NaN stay inside.
// Here `a` is the plain value and `want` the normalized step.
TEST(HostPlain, SteppedPlainValuesBetweenAndBeyondTheStopsGoToTheNearestStep) {
    const PlainCase cases[] = {
        {"0.4 is 1x", oversampling, 0.4, 0.0},
        {"0.6 is 2x", oversampling, 0.6, 1.0 / 3.0},
        {"1.5 is 4x, halves round up", oversampling, 1.5, 2.0 / 3.0},
        {"2.49 is 4x", oversampling, 2.49, 2.0 / 3.0},
        {"8, the old factor, is 8x", oversampling, 8.0, 1.0},
        {"-1 is 1x", oversampling, -1.0, 0.0},
        {"NaN is 1x", oversampling, std::nan(""), 0.0},
        {"Colour 2.6 is Warm", colour, 2.6, 0.5},
        {"Cutoff Edit Target 7 is Legacy Both", cutoffEditTarget, 7.0, 1.0},
        {"Compensate 0.5 is on", compensate, 0.5, 1.0},
    };
    for (const PlainCase& c : cases) EXPECT_EQ(hostNormalized(c.param, c.a), c.want) << c.name;
}

TEST(HostPlain, AHostSliderBetween200HzAnd2kHzNoLongerSnapsTo2kHz) {
    for (double hz : {2000.0, 2500.0, 3000.0, 5000.0, 12000.0, 19000.0}) {
        const double a = cutoffValue(highCutFrequency, hz);
        const double back = hostNormalized(highCutFrequency, hostPlain(highCutFrequency, a));
        EXPECT_NEAR(plain(highCutFrequency, back), hz, 1e-6 * hz) << hz;
    }
}

// The texts keep the frequency both ways: only the host's plain scale changed.
TEST(HostPlain, HighCutTextsStillSpeakHertz) {
    char16_t text[64];
    ASSERT_GT(valueText(highCutFrequency, 0.025, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"20.00 kHz");
    ASSERT_GT(hostValueText(highCutFrequency, 1.0, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"2000.00");
    EXPECT_NEAR(*parseTypedValue(highCutFrequency, u"12000"), 0.24130253087594747, 1e-12);
    EXPECT_EQ(*parseTypedValue(highCutFrequency, u"1%"), 0.025);
    EXPECT_EQ(*parseTypedValue(highCutFrequency, u"100 %"), 1.0);
    EXPECT_EQ(*parseTypedValue(highCutFrequency, u"0%"), 0.0);
}

}  // namespace
}  // namespace saturate
