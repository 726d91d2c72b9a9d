// Changing the oversampling factor while audio runs: no gap, no jump in delay, cancellation.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr double fs = 48000.0;
constexpr std::size_t switchAt = 3000;

double largestStep(const std::vector<Frame>& out, std::size_t from, std::size_t to) {
    double step = 0.0;
    for (std::size_t n = std::max<std::size_t>(from, 1); n < to; ++n)
        step = std::max(step, std::abs(out[n][0] - out[n - 1][0]));
    return step;
}

struct SwitchRun {
    Rendered r;
    int qualityAfter;
};

// Runs a sine at 4x, requests `first` at switchAt and, if given, `second` some frames later.
SwitchRun runSwitch(const std::vector<Frame>& input, int first, int second = -1,
                    std::size_t secondAfter = 0) {
    auto engine = preparedEngine(fs, withValues({{drive, 0.4}, {oversampling, oversamplingValue(2)}}));
    SwitchRun s;
    for (std::size_t n = 0; n < input.size(); ++n) {
        if (n == switchAt) engine->applyParam(oversampling, oversamplingValue(first));
        if (second >= 0 && n == switchAt + secondAfter)
            engine->applyParam(oversampling, oversamplingValue(second));
        Frame dry{};
        s.r.out.push_back(engine->tick(input[n], true, nullptr, &dry));
        s.r.dry.push_back(dry);
    }
    s.qualityAfter = engine->currentQuality();
    return s;
}

TEST(OversamplingSwitch, FourToOneHasNoGapNoStepAndEndsOnTheNewPath) {
    const auto input = sine(9000, 997.0, fs, 0.5);
    const auto s = runSwitch(input, 0);
    EXPECT_EQ(s.qualityAfter, 0);

    const double steadyStep = largestStep(s.r.out, 1000, switchAt);
    const double switchStep = largestStep(s.r.out, switchAt, input.size());
    EXPECT_LT(switchStep, 1.05 * steadyStep) << "a click or a jump in delay during the switch";

    // No gap: every 48-sample window keeps its level through settle and crossfade.
    auto rms = [&](std::size_t from) {
        double e = 0.0;
        for (std::size_t n = from; n < from + 48; ++n) e += s.r.out[n][0] * s.r.out[n][0];
        return std::sqrt(e / 48.0);
    };
    const double steadyRms = rms(switchAt - 48);
    for (std::size_t from = switchAt; from + 48 < input.size(); from += 48)
        ASSERT_NEAR(rms(from), steadyRms, 0.05 * steadyRms) << "window at " << from;

    // Once the crossfade is over the output is the 1x rendering, in time with it.
    auto reference = preparedEngine(fs, withValues({{drive, 0.4}, {oversampling, 0.0}}));
    const auto ref = run(*reference, input);
    const std::size_t settled = switchAt + Engine::settleSamples + reference->rampSteps() + 2000;
    for (std::size_t n = settled; n < input.size(); ++n) ASSERT_NEAR(s.r.out[n][0], ref.out[n][0], 1e-6) << n;
}

TEST(OversamplingSwitch, NewPathIsUnheardWhileSettlingThenFadesInOverTheRampLength) {
    const auto input = sine(6000, 440.0, fs, 0.7);
    const auto s = runSwitch(input, 0);
    auto steady = preparedEngine(fs, withValues({{drive, 0.4}, {oversampling, oversamplingValue(2)}}));
    const auto ref = run(*steady, input);
    // Settling: the output is still exactly the 4x rendering.
    for (std::size_t n = 0; n < switchAt + Engine::settleSamples; ++n) ASSERT_EQ(s.r.out[n], ref.out[n]) << n;
    // Fading: it departs from the 4x rendering right after.
    double departed = 0.0;
    for (std::size_t n = switchAt + Engine::settleSamples; n < switchAt + Engine::settleSamples + 720; ++n)
        departed = std::max(departed, std::abs(s.r.out[n][0] - ref.out[n][0]));
    EXPECT_GT(departed, 0.0);
}

TEST(OversamplingSwitch, ReturningWithinTheSettleTimeCancelsTheSwitch) {
    const auto input = sine(5000, 1500.0, fs, 0.6);
    const auto s = runSwitch(input, 0, 2, 100);
    EXPECT_EQ(s.qualityAfter, 2);
    auto steady = preparedEngine(fs, withValues({{drive, 0.4}, {oversampling, oversamplingValue(2)}}));
    const auto ref = run(*steady, input);
    for (std::size_t n = 0; n < input.size(); ++n) ASSERT_EQ(s.r.out[n], ref.out[n]) << n;
}

TEST(OversamplingSwitch, RequestDuringTheSwitchWaitsForItToFinish) {
    const auto input = sine(8000, 1000.0, fs, 0.5);
    const auto s = runSwitch(input, 0, 3, 100);  // 4x -> 1x, then 8x while settling
    EXPECT_EQ(s.qualityAfter, 3);
    EXPECT_LT(largestStep(s.r.out, switchAt, input.size()), 1.05 * largestStep(s.r.out, 1000, switchAt));
}

}  // namespace
}  // namespace saturate::test
