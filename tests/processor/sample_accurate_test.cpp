// Parameter points take effect at their sample: each rendering is compared bit for bit with an
// engine driven here that receives the same values at the same frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::BlockLayout;
using testhost::ProcessBlock;

constexpr BlockLayout stereo512{kSample64, 2, 2, 512};

class ProcessorDrivePoint : public ProcessorTest, public ::testing::WithParamInterface<int32> {};

TEST_P(ProcessorDrivePoint, TakesEffectAtItsOffsetNotOneSampleLater) {
    const int32 offset = GetParam();
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [&](int b, ProcessBlock& block) {
        if (b == 0) block.changes().add(idOf(drive)).point(offset, 0.9);
    });
    EXPECT_EQ(rendered, reference(input, {{offset, drive, 0.9}}));
    EXPECT_NE(rendered, reference(input, {{offset + 1, drive, 0.9}}));
    EXPECT_FLOAT_EQ(static_cast<float>(saved()[drive]), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ProcessorDrivePoint, ::testing::Values(0, 1, 37, 255, 510, 511));

using ProcessorPoints = ProcessorTest;

// A point beyond the block is applied when the block ends: neither dropped nor carried over.
TEST_F(ProcessorPoints, APointBeyondTheBlockIsAppliedAtTheBlockEnd) {
    start();
    const Frames input = noise(1536, 0.6);
    const Frames rendered = run(input, stereo512, [](int b, ProcessBlock& block) {
        if (b == 0) block.changes().add(idOf(drive)).point(2000, 0.9);
    });
    EXPECT_EQ(rendered, reference(input, {{512, drive, 0.9}}));
    EXPECT_NE(rendered, reference(input));
    EXPECT_NE(rendered, reference(input, {{2000, drive, 0.9}}));
}

// All points at or before a frame are applied before it, in queue order.
TEST_F(ProcessorPoints, SeveralPointsOfOneQueueApplyInOrderAtTheirOffsets) {
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [](int b, ProcessBlock& block) {
        if (b == 0) block.changes().add(idOf(drive)).point(10, 0.3).point(10, 0.6).point(300, 0.95);
    });
    EXPECT_EQ(rendered, reference(input, {{10, drive, 0.3}, {10, drive, 0.6}, {300, drive, 0.95}}));
}

// A host that sends a queue out of order gets the later point at the earlier one's frame.
TEST_F(ProcessorPoints, AnOutOfOrderPointTakesEffectRightAfterThePointBeforeIt) {
    start();
    const Frames input = noise(512, 0.6);
    const Frames rendered = run(input, stereo512, [](int, ProcessBlock& block) {
        block.changes().add(idOf(drive)).point(300, 0.9).point(100, 0.4);
    });
    EXPECT_EQ(rendered, reference(input, {{300, drive, 0.9}, {300, drive, 0.4}}));
}

TEST_F(ProcessorPoints, QueuesOfSeveralParametersEachKeepTheirOwnOffsets) {
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [](int b, ProcessBlock& block) {
        if (b != 0) return;
        block.changes().add(idOf(tone)).point(200, 0.9);
        block.changes().add(idOf(drive)).point(50, 0.7);
        block.changes().add(idOf(colour)).point(120, 0.5);
    });
    EXPECT_EQ(rendered, reference(input, {{50, drive, 0.7}, {120, colour, 0.5}, {200, tone, 0.9}}));
}

// Output moves along a straight line from its block-start value (at offset -1) through its points.
struct RampCase {
    const char* label;
    std::vector<std::pair<int32, double>> points;  // sent in this order
    std::vector<int32> failing;                    // indices whose getPoint fails
    std::vector<std::pair<int32, double>> knots;   // the line the Output value must follow
};

class ProcessorOutputRamp : public ProcessorTest, public ::testing::WithParamInterface<RampCase> {};

// The value the line gives at frame k, starting from (−1, 0.5) and holding after the last knot.
double along(const std::vector<std::pair<int32, double>>& knots, int32 k) {
    std::pair<int32, double> previous{-1, 0.5};
    for (const auto& knot : knots) {
        if (k < knot.first) {
            if (previous.second == knot.second) return previous.second;
            const double t =
                static_cast<double>(k - previous.first) / static_cast<double>(knot.first - previous.first);
            return previous.second + (knot.second - previous.second) * t;
        }
        previous = knot;
    }
    return previous.second;
}

TEST_P(ProcessorOutputRamp, FollowsTheLineSampleBySample) {
    const RampCase& c = GetParam();
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [&](int b, ProcessBlock& block) {
        if (b != 0) return;
        auto& queue = block.changes().add(idOf(output));
        for (const auto& [offset, value] : c.points) queue.point(offset, value);
        for (int32 i : c.failing) queue.failPoint(i);
    });
    // The engine hears a value only when it changes.
    std::vector<Change> changes;
    double last = 0.5;
    for (int32 k = 0; k < 512; ++k) {
        const double v = along(c.knots, k);
        if (v != last) changes.push_back({k, output, v});
        last = v;
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(rendered, reference(input, changes));
    // One frame late is wrong.
    for (Change& change : changes) ++change.at;
    EXPECT_NE(rendered, reference(input, changes));
    EXPECT_FLOAT_EQ(static_cast<float>(saved()[output]), static_cast<float>(last));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorOutputRamp,
    ::testing::Values(RampCase{"OnePointAt63", {{63, 1.0}}, {}, {{63, 1.0}}},
                      RampCase{"UpThenDown", {{63, 1.0}, {127, 0.0}}, {}, {{63, 1.0}, {127, 0.0}}},
                      RampCase{"PointAtZeroJumps", {{0, 0.8}}, {}, {{0, 0.8}}},
                      RampCase{"LastFrame", {{511, 0.2}}, {}, {{511, 0.2}}},
                      RampCase{"PointBeyondTheBlockIgnored", {{600, 0.0}, {63, 1.0}}, {}, {{63, 1.0}}},
                      RampCase{"NegativeOffsetIgnored", {{-5, 0.0}, {63, 1.0}}, {}, {{63, 1.0}}},
                      RampCase{"NonFiniteIgnored",
                               {{10, std::numeric_limits<double>::quiet_NaN()},
                                {20, std::numeric_limits<double>::infinity()},
                                {63, 1.0}},
                               {},
                               {{63, 1.0}}},
                      RampCase{"ValuesClamped", {{63, 2.0}, {127, -1.0}}, {}, {{63, 1.0}, {127, 0.0}}},
                      RampCase{
                          "EarlierPointAfterAReachedOneIgnored", {{63, 1.0}, {20, 0.0}}, {}, {{63, 1.0}}},
                      RampCase{"UnreadablePointSkipped", {{30, 0.0}, {63, 1.0}}, {0}, {{63, 1.0}}}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// A block of no samples only carries parameter values: they are stored (saved state shows them)
// and reach the engine at the start of the next block.
TEST_F(ProcessorPoints, AFlushStoresTheLastPointAndTheNextBlockStartsWithIt) {
    start();
    const Frames input = noise(1024, 0.6);
    Frames rendered = run(Frames(input.begin(), input.begin() + 512), stereo512);

    ProcessBlock flush({kSample64, 2, 2, 512});
    flush.setSamples(0);
    flush.fillOutput(7.25);
    flush.changes().add(idOf(drive)).point(0, 0.3).point(5, 0.8);
    flush.changes().add(idOf(output)).point(100, 0.25);
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    for (int32 k = 0; k < 512; ++k) ASSERT_EQ(flush.output(0, k), 7.25);
    const ParamSet values = saved();
    EXPECT_EQ(values[drive], stored(0.8));
    EXPECT_EQ(values[output], stored(0.25));

    const Frames rest = run(Frames(input.begin() + 512, input.end()), stereo512);
    rendered.insert(rendered.end(), rest.begin(), rest.end());
    EXPECT_EQ(rendered, reference(input, {{512, drive, 0.8}, {512, output, 0.25}}));
}

// The flush also works while stopped; the next activation prepares the engine with the values.
TEST_F(ProcessorPoints, AFlushWhileStoppedIsPickedUpByTheNextActivation) {
    ProcessBlock flush({kSample32, 2, 2, 64});
    flush.setSamples(0);
    flush.changes().add(idOf(colour)).point(0, 0.5);
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    EXPECT_EQ(saved()[colour], stored(0.5));
    start();
    const Frames input = noise(512, 0.6);
    EXPECT_EQ(run(input, {kSample64, 2, 2, 128}), reference(input, {}, with({{colour, 0.5}})));
}

}  // namespace
}  // namespace saturate::test
