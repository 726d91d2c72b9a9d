// Hostile samples and values: non-finite input, huge input, non-finite parameter values, mono frames.
#include <gtest/gtest.h>

#include <limits>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Two engines with equal settings run side by side, one on the bad samples and one on zeros in
// their place. Comparing with exact equality shows that a bad sample acts as 0 at once and leaves
// nothing behind in filters, delay or meter.
TEST(EngineInput, NonFiniteSamplesReadAsZeroAndNeverPoisonLaterOutput) {
    auto input = noise(3000, 0.8, 11);
    auto zeroed = input;
    // The positions cover neighbours (5 and 6), a run of three (1200 to 1202) and the last frame
    // (2999).
    const std::size_t holes[] = {5, 6, 300, 1200, 1201, 1202, 2999};
    const double bad[] = {nan, inf, -inf, nan, -nan, inf, nan};
    for (std::size_t i = 0; i < std::size(holes); ++i) {
        // For odd i only the first channel is bad and the second keeps 0.1, so replacing the whole
        // frame with zeros would fail the comparison.
        input[holes[i]] = {bad[i], i % 2 ? 0.1 : bad[i]};
        zeroed[holes[i]] = {0.0, i % 2 ? 0.1 : 0.0};
    }
    for (int path = 0; path < 4; ++path) {
        const auto values = withValues({{drive, 0.9},
                                        {colour, 0.5},
                                        {oversampling, oversamplingValue(path)},
                                        {lowCutFrequency, 0.2},
                                        {lowMix, 0.3}});
        auto engine = preparedEngine(48000.0, values);
        auto reference = preparedEngine(48000.0, values);
        VoiceMeter meter{.decay = 0.999f}, referenceMeter{.decay = 0.999f};
        const auto r = run(*engine, input, true, &meter);
        const auto ref = run(*reference, zeroed, true, &referenceMeter);
        for (std::size_t n = 0; n < input.size(); ++n) {
            ASSERT_EQ(r.out[n], ref.out[n]) << "path " << path << " n " << n;
            ASSERT_EQ(r.dry[n], ref.dry[n]) << "path " << path << " n " << n;
        }
        EXPECT_EQ(meter.input, referenceMeter.input);
        EXPECT_EQ(meter.output, referenceMeter.output);
    }
}

// The reference is fed 16 directly, while the tested engine has to limit 20 by itself on the way
// to the shaper.
TEST(EngineInput, SampleOf20PassesDryUnchangedShapesAs16AndMetersAs4) {
    std::vector<Frame> loud(300, Frame{0.0, 0.0}), clamped(300, Frame{0.0, 0.0});
    loud[10] = {20.0, -20.0};
    clamped[10] = {16.0, -16.0};
    auto engine = preparedEngine(48000.0, withValues({{drive, 0.5}}));
    auto reference = preparedEngine(48000.0, withValues({{drive, 0.5}}));
    // A decay of 1 holds peaks without loss, so the caps can be read after all 300 frames.
    VoiceMeter meter{.decay = 1.0f};
    const auto r = run(*engine, loud, true, &meter);
    const auto ref = run(*reference, clamped);

    // Input frame 10 leaves the dry path at 10 + 111 = 121, still at its full 20.
    EXPECT_EQ(r.dry[10 + latencySamples][0], 20.0);
    EXPECT_EQ(r.dry[10 + latencySamples][1], -20.0);
    for (std::size_t n = 0; n < loud.size(); ++n) {
        // The dry parts differ, 20 against 16, so each engine's own dry signal is subtracted
        // first. That subtraction rounds differently at the two levels, hence a tolerance instead
        // of equality.
        const double added = r.out[n][0] - r.dry[n][0], referenceAdded = ref.out[n][0] - ref.dry[n][0];
        ASSERT_NEAR(added, referenceAdded, 1e-12) << "the shaper must see 16, n " << n;
    }
    EXPECT_EQ(meter.input, 4.0f);
    EXPECT_EQ(meter.output, 4.0f);
    EXPECT_EQ(meter.overload, 4.0f);
}

// The bad values arrive after prepare and before the first frame. Had one of them become a ramp
// target, the output would leave the reference within the 2000 frames.
TEST(EngineInput, NonFiniteParameterValuesAreIgnoredByTheRamps) {
    const auto input = noise(2000, 0.5, 5);
    auto engine = preparedEngine(48000.0, withValues({{drive, 0.6}}));
    auto reference = preparedEngine(48000.0, withValues({{drive, 0.6}}));
    for (const Param param : {drive, output, tone, bypass, boost}) {
        engine->applyParam(param, nan);
        engine->applyParam(param, inf);
    }
    const auto r = run(*engine, input);
    const auto ref = run(*reference, input);
    for (std::size_t n = 0; n < input.size(); ++n) ASSERT_EQ(r.out[n], ref.out[n]) << n;
}

// The second input channel holds independent noise, so averaging or mixing it in would show. The
// reference runs in stereo with that channel silenced, and only its first channel is compared.
TEST(EngineInput, MonoTickUsesOnlyTheFirstChannelAndCopiesIt) {
    auto input = noise(1500, 0.7, 9);
    auto leftOnly = input;
    for (Frame& f : leftOnly) f[1] = 0.0;
    auto engine = preparedEngine(48000.0, withValues({{drive, 0.7}}));
    auto reference = preparedEngine(48000.0, withValues({{drive, 0.7}}));
    const auto r = run(*engine, input, false);
    const auto ref = run(*reference, leftOnly, true);
    for (std::size_t n = 0; n < input.size(); ++n) {
        ASSERT_EQ(r.out[n][0], ref.out[n][0]) << n;
        ASSERT_EQ(r.out[n][1], r.out[n][0]) << n;
        ASSERT_EQ(r.dry[n][1], r.dry[n][0]) << n;
    }
}

// One engine and one meter take the signal in three pieces of 1, 111 and 1888 frames, so the meter
// can be read between them.
TEST(EngineMeter, HoldsPeaksDecaysThemAndFloorsTinyValues) {
    std::vector<Frame> input(2000, Frame{0.0, 0.0});
    input[0] = {0.5, -0.8};
    auto engine = preparedEngine(48000.0, withValues({{drive, 0.0}}));
    VoiceMeter meter{.decay = 0.99f};
    run(*engine, std::vector<Frame>(input.begin(), input.begin() + 1), true, &meter);
    // The peak is the larger magnitude of both channels: |-0.8| wins over 0.5.
    EXPECT_EQ(meter.input, 0.8f);
    EXPECT_EQ(meter.output, 0.0f);  // the output is 111 samples late
    // Frames 1 to 111 go in here; the impulse from frame 0 comes out on the last of them.
    run(*engine, std::vector<Frame>(input.begin() + 1, input.begin() + 112), true, &meter);
    EXPECT_FLOAT_EQ(meter.output, 0.8f);
    EXPECT_EQ(meter.difference, 0.0f);  // drive 0: nothing is added
    // Over 1888 more frames 0.8 decays to 0.8 * 0.99^1888, about 5e-9, far under the floor.
    run(*engine, std::vector<Frame>(input.begin() + 112, input.end()), true, &meter);
    EXPECT_EQ(meter.input, 0.0f) << "a held value below 1e-5 becomes 0";
    EXPECT_EQ(meter.output, 0.0f);
}

}  // namespace
}  // namespace saturate::test
