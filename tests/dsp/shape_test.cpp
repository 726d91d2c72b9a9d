// The voicing blend: anti-aliased clippers, asymmetry, DC removal and re-seeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/shape.h"

namespace saturate {
namespace {

double clipper(double k, double v) { return k * v / std::sqrt(v * v + k * k); }

// Mean of the clipper between two inputs from the antiderivative k sqrt(v^2 + k^2), the textbook form.
double segmentMean(double k, double from, double to) {
    if (from == to) return clipper(k, to);
    return (k * std::sqrt(to * to + k * k) - k * std::sqrt(from * from + k * k)) / (to - from);
}

VoicingWeights only(int voicing) {
    VoicingWeights w{};
    w[voicing] = 1.0;
    return w;
}

TEST(Shape, ConstantInputConvergesToTheClipperMinusTheInput) {
    struct Case {
        int voicing;
        float x;
        double drive;
    };
    const Case cases[] = {{0, 0.5f, 1.0}, {0, -0.3f, 4.0}, {2, 0.9f, 2.0}, {4, 0.2f, 10.0}, {6, -0.7f, 1.5}};
    for (const Case& c : cases) {
        Shape shape;
        shape.reset(48000.0);
        float y = 0.0f;
        for (int n = 0; n < 4; ++n) y = shape.sample(c.x, c.drive, only(c.voicing));
        const double k = voicings[c.voicing].knee;
        EXPECT_NEAR(y, clipper(k, c.drive * c.x) - c.x, 1e-6) << "voicing " << c.voicing;
    }
}

TEST(Shape, RoundApproachesItsKneeForLargeInput) {
    Shape shape;
    shape.reset(48000.0);
    float y = 0.0f;
    for (int n = 0; n < 3; ++n) y = shape.sample(16.0f, 31.6, only(0));
    EXPECT_NEAR(y + 16.0, 1.12, 1e-4);
}

TEST(Shape, FirstOutputIsTheSegmentMeanOfTheTextbookForm) {
    struct Case {
        int voicing;
        float x;
        double drive;
    };
    // Tube and Diode scale negative driven input before the bias; Round and Warm do not.
    const Case cases[] = {{1, -0.5f, 1.0}, {5, -0.5f, 1.0}, {1, 0.5f, 1.0}, {3, -0.4f, 2.0}, {0, 0.8f, 3.0}};
    for (const Case& c : cases) {
        Shape shape;
        shape.reset(48000.0);
        const Voicing& v = voicings[c.voicing];
        const double driven = c.drive * c.x;
        const double u = driven < 0.0 ? driven * v.negativeGain : driven;
        const double k = v.knee;
        const double mean = segmentMean(k, static_cast<float>(v.bias), static_cast<float>(u + v.bias));
        double expected = mean - shape.dcOffset(c.voicing);
        if (v.bias != 0.0) {
            const double a = (1 - std::tan(std::numbers::pi * 12 / 48000.0)) /
                             (1 + std::tan(std::numbers::pi * 12 / 48000.0));
            expected *= (1 + a) / 2;  // first step of the 12 Hz high-pass from rest
        }
        const float y = shape.sample(c.x, c.drive, only(c.voicing));
        EXPECT_NEAR(y, expected - c.x / 2.0, 2e-6) << "voicing " << c.voicing << " x " << c.x;
    }
}

TEST(Shape, DcOffsetsOfTheBiasedVoicingsMatchTheClipperAtTheBias) {
    Shape shape;
    shape.reset(48000.0);
    EXPECT_EQ(shape.dcOffset(1), 0.43250349164009094f);
    EXPECT_EQ(shape.dcOffset(3), 0.22298789024353027f);
    EXPECT_EQ(shape.dcOffset(5), 0.14197653532028198f);
    for (int unbiased : {0, 2, 4, 6}) EXPECT_EQ(shape.dcOffset(unbiased), 0.0f);
}

TEST(Shape, BiasedVoicingsSettleToSilenceAfterSignalStops) {
    for (int voicing : {1, 3, 5}) {
        Shape shape;
        shape.reset(48000.0);
        for (int n = 0; n < 4800; ++n)
            shape.sample(0.8f * static_cast<float>(std::sin(n * 0.05)), 6.0, only(voicing));
        float y = 1.0f;
        for (int n = 0; n < 48000; ++n) y = shape.sample(0.0f, 6.0, only(voicing));
        EXPECT_LT(std::abs(y), 1e-6f) << "voicing " << voicing;
    }
}

// Blocks of samples take the blockers' fast path (no test per step) unless an output falls below
// the smallest normal float; the decay after loud input does. A blocker output there is 0, so in
// the silence no output is ever a subnormal float, and blocks give every sample exactly as one call
// per sample does, down to the exact 0 they settle on.
TEST(Shape, BlocksMatchSingleSamplesWhileTheBlockersDecayThroughTheSmallestFloats) {
    constexpr std::size_t block = Shape::maxRun;
    for (int voicing : {1, 3, 5}) {
        Shape single, blocked;
        single.reset(48000.0);
        blocked.reset(48000.0);
        const double drive = 6.0;
        const VoicingWeights weights = only(voicing);
        std::vector<float> input(24000 + 4 * 48000, 0.0f);
        for (std::size_t n = 0; n < 24000; ++n)
            input[n] = 0.9f * static_cast<float>(std::sin(static_cast<double>(n) * 0.031));
        std::vector<float> one(input.size()), many(input.size());
        for (std::size_t n = 0; n < input.size(); ++n) one[n] = single.sample(input[n], drive, weights);
        for (std::size_t n = 0; n < input.size(); n += block)
            blocked.run(input.data() + n, std::min(block, input.size() - n), 0, &drive, &weights, true,
                        many.data() + n);

        std::size_t differing = 0, tiny = 0, subnormal = 0;
        for (std::size_t n = 0; n < input.size(); ++n) {
            differing += std::memcmp(&one[n], &many[n], sizeof(float)) != 0;
            tiny += one[n] != 0.0f && std::abs(one[n]) < 1e-30f;
            subnormal +=
                (std::fpclassify(one[n]) == FP_SUBNORMAL) + (std::fpclassify(many[n]) == FP_SUBNORMAL);
        }
        EXPECT_EQ(differing, 0u) << "voicing " << voicing;
        EXPECT_EQ(subnormal, 0u) << "voicing " << voicing;
        EXPECT_GT(tiny, 0u) << "voicing " << voicing << ": the decay never reached the smallest floats";
        EXPECT_EQ(many.back(), 0.0f) << "voicing " << voicing;
    }
}

// A zero-weight voicing that comes in must start its segment at the previous driven input, not at 0.
TEST(Shape, VoicingThatBecomesActiveStartsFromThePreviousDrivenInput) {
    Shape shape;
    shape.reset(48000.0);
    VoicingWeights none{};
    shape.sample(0.5f, 1.0, none);
    const float y = shape.sample(0.8f, 1.0, only(0));
    const double k = voicings[0].knee;
    EXPECT_NEAR(y, segmentMean(k, 0.5, static_cast<float>(0.8f)) - (0.5 + 0.8f) / 2.0, 1e-6);
}

TEST(Shape, CompensationDelayReturnsWhatWasWrittenThatManyCallsEarlier) {
    for (unsigned length : {0u, 1u, 16u, 48u, 111u}) {
        Shape shape;
        shape.reset(48000.0);
        for (unsigned n = 0; n < 300; ++n) {
            const float out = shape.delay(static_cast<float>(n + 1), length);
            ASSERT_EQ(out, n >= length ? static_cast<float>(n + 1 - length) : 0.0f) << length << " " << n;
        }
    }
}

}  // namespace
}  // namespace saturate
