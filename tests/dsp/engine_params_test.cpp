// Parameter handling inside the engine: legacy cut switches, cut fades, band weights.
#include <gtest/gtest.h>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

// Both engines start fresh and get the same noise. Frames are compared for equality on both
// channels, so the two settings must lead to identical arithmetic, not just a similar sound.
void expectSameOutput(const ParamSet& a, const ParamSet& b, const char* what) {
    const auto input = noise(4000, 0.6, 21);
    auto first = preparedEngine(48000.0, a);
    auto second = preparedEngine(48000.0, b);
    const auto ra = run(*first, input), rb = run(*second, input);
    for (std::size_t n = 0; n < input.size(); ++n) ASSERT_EQ(ra.out[n], rb.out[n]) << what << ", n " << n;
}

TEST(EngineParams, LegacyCutSwitchesBecomeTheFrequenciesTheyStoodFor) {
    // Parameter values are derived from the frequencies in Hz, so the expected side follows the
    // engine's own frequency mapping.
    const double low80 = cutoffValue(lowCutFrequency, 80.0), high12k = cutoffValue(highCutFrequency, 12000.0);
    expectSameOutput(withValues({{drive, 0.7}, {lowCut, 1.0}}),
                     withValues({{drive, 0.7}, {lowCutFrequency, low80}}), "low switch");
    // The tested side also sets a frequency of 0.9, which the expected side lacks; they match only
    // if the switch overrides it.
    expectSameOutput(withValues({{drive, 0.7}, {highCut, 0.5}, {highCutFrequency, 0.9}}),
                     withValues({{drive, 0.7}, {highCutFrequency, high12k}}),
                     "high switch replaces the frequency");
    expectSameOutput(withValues({{drive, 0.7}, {lowCut, 1.0}, {highCut, 1.0}}),
                     withValues({{drive, 0.7}, {lowCutFrequency, low80}, {highCutFrequency, high12k}}),
                     "both");
}

// The uncut engine runs alongside from frame 0 with the same drive, so its state matches what the
// other must reach once the cut is out of the path.
TEST(EngineParams, CutMovedBelowItsRangeFadesOutOverTheRampThenIsGone) {
    const auto input = noise(6000, 0.6, 4);
    auto engine = preparedEngine(48000.0, withValues({{drive, 0.8}, {lowCutFrequency, 0.8}}));
    auto uncut = preparedEngine(48000.0, withValues({{drive, 0.8}}));
    Rendered r, ref;
    for (std::size_t n = 0; n < input.size(); ++n) {
        // The change lands before frame 1000 is processed, so that frame is already part of the
        // fade. With a ramp of 720 steps at 48 kHz, frame 1720 is the first that must be equal
        // again.
        if (n == 1000) engine->applyParam(lowCutFrequency, 0.02);
        r.out.push_back(engine->tick(input[n], true, nullptr, nullptr));
        ref.out.push_back(uncut->tick(input[n], true, nullptr, nullptr));
    }
    EXPECT_NE(r.out[1000], ref.out[1000]) << "the cut is still fading";
    const std::size_t faded = 1000 + engine->rampSteps();
    for (std::size_t n = faded; n < input.size(); ++n) ASSERT_EQ(r.out[n], ref.out[n]) << n;
}

// Drive is high so that there would be plenty of added signal to hear. With the three mixes at 0
// the output must fall back to the dry signal, up to rounding.
TEST(EngineParams, AllMixesZeroRemoveTheWholeAddedSignal) {
    const auto input = noise(3000, 0.6, 8);
    auto engine =
        preparedEngine(48000.0, withValues({{drive, 0.9}, {lowMix, 0.0}, {midMix, 0.0}, {highMix, 0.0}}));
    const auto r = run(*engine, input);
    for (std::size_t n = 0; n < input.size(); ++n) ASSERT_NEAR(r.out[n][0], r.dry[n][0], 1e-12) << n;
}

// 44100 * 0.015 is 661.5, which tells truncation (661) from rounding (662); 96000 * 0.015 is 1440.
TEST(EngineParams, RampLengthIsFifteenMillisecondsTruncated) {
    auto engine = preparedEngine(44100.0, defaults);
    EXPECT_EQ(engine->rampSteps(), 661u);
    auto at96k = preparedEngine(96000.0, defaults);
    EXPECT_EQ(at96k->rampSteps(), 1440u);
}

}  // namespace
}  // namespace saturate::test
