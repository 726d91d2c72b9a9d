// Every oversampling factor and sample rate must keep the dry path and the added signal 111 samples late.
#include <gtest/gtest.h>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr double rates[] = {44100.0, 48000.0, 96000.0};

struct Impulse {
    std::vector<Frame> out, dry;
};

Impulse impulseThrough(double fs, const ParamSet& values, double amplitude) {
    auto engine = preparedEngine(fs, values);
    std::vector<Frame> input(400, Frame{0.0, 0.0});
    input[0] = {amplitude, -amplitude};
    auto r = run(*engine, input);
    return {r.out, r.dry};
}

TEST(EngineLatency, DryImpulseComesOutExactly111SamplesLateAtEveryFactorAndRate) {
    for (double fs : rates) {
        for (int path = 0; path < 4; ++path) {
            const auto r = impulseThrough(fs, withValues({{oversampling, oversamplingValue(path)}}), 0.25);
            for (std::size_t n = 0; n < r.dry.size(); ++n) {
                const double expected = n == latencySamples ? 0.25 : 0.0;
                ASSERT_EQ(r.dry[n][0], expected) << "fs " << fs << " path " << path << " n " << n;
                ASSERT_EQ(r.dry[n][1], -expected) << "fs " << fs << " path " << path << " n " << n;
            }
        }
    }
}

// A tiny impulse stays in the clippers' linear region, so the added signal is (drive - 1) times the
// impulse through the path's filters. The averaging clipper is centred half a sample of the path's rate
// late, so the centre of the response sits at 111 + 0.5 / factor.
TEST(EngineLatency, AddedSignalIsCentred111SamplesLateAtEveryFactorAndRate) {
    for (double fs : rates) {
        for (int path = 0; path < 4; ++path) {
            const auto values = withValues({{oversampling, oversamplingValue(path)}, {drive, 0.5}});
            const auto r = impulseThrough(fs, values, 1e-4);
            double moment = 0.0, area = 0.0;
            for (std::size_t n = 0; n < r.out.size(); ++n) {
                const double added = r.out[n][0] - r.dry[n][0];
                moment += added * static_cast<double>(n);
                area += added;
            }
            ASSERT_GT(area, 0.0);
            const double expectedCentre = 111.0 + 0.5 / static_cast<double>(1 << path);
            EXPECT_NEAR(moment / area, expectedCentre, 0.01) << "fs " << fs << " path " << path;
            // Nothing of the response may arrive before the dry impulse's own filter window.
            for (std::size_t n = 0; n < 111 - 64; ++n)
                ASSERT_NEAR(r.out[n][0], 0.0, 1e-12) << "early output, path " << path << " n " << n;
        }
    }
}

TEST(EngineLatency, BypassOutputsTheInputDelayedBy111SamplesAtEveryFactor) {
    const auto input = noise(2000, 0.9, 7);
    for (int path = 0; path < 4; ++path) {
        auto engine = preparedEngine(
            48000.0,
            withValues(
                {{bypass, 1.0}, {drive, 1.0}, {colour, 1.0}, {oversampling, oversamplingValue(path)}}));
        const auto r = run(*engine, input);
        for (std::size_t n = 0; n < input.size(); ++n) {
            const Frame expected = n < latencySamples ? Frame{0.0, 0.0} : input[n - latencySamples];
            ASSERT_EQ(r.out[n], expected) << "path " << path << " n " << n;
        }
    }
}

TEST(EngineLatency, DriveZeroGivesTheDelayedInputScaledByOutputGain) {
    const auto input = noise(1000, 0.9, 3);
    auto engine = preparedEngine(
        48000.0,
        withValues({{drive, 0.0}, {output, 0.75}, {legacyWetBlend, 0.3}, {lowMix, 0.0}, {colour, 0.5}}));
    const auto r = run(*engine, input);
    const double outputGain = std::exp2(9.0 / 6.020599913279624);
    for (std::size_t n = latencySamples; n < input.size(); ++n)
        ASSERT_NEAR(r.out[n][0], input[n - latencySamples][0] * outputGain, 1e-12) << n;
}

}  // namespace
}  // namespace saturate::test
