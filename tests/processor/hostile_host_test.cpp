// A careless or hostile host: values outside 0..1 or not numbers, null queue slots, unknown
// parameter IDs, points that fail to read. None of it may crash or reach the engine unsanitised.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::BlockLayout;
using testhost::ProcessBlock;

constexpr BlockLayout stereo512{kSample64, 2, 2, 512};
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Unsanitised {
    const char* label;
    double sent, applied;
};

class ProcessorUnsanitisedValue : public ProcessorTest, public ::testing::WithParamInterface<Unsanitised> {};

TEST_P(ProcessorUnsanitisedValue, ReachesTheEngineAndTheStateSanitised) {
    const Unsanitised& c = GetParam();
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [&](int b, ProcessBlock& block) {
        if (b == 0) block.changes().add(idOf(drive)).point(100, c.sent);
    });
    EXPECT_EQ(rendered, reference(input, {{100, drive, c.applied}}));
    EXPECT_EQ(saved()[drive], stored(c.applied));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ProcessorUnsanitisedValue,
    ::testing::Values(Unsanitised{"NaN", nan, 0.0}, Unsanitised{"NegativeNaN", -nan, 0.0},
                      Unsanitised{"Infinity", inf, 0.0}, Unsanitised{"MinusInfinity", -inf, 0.0},
                      Unsanitised{"Negative", -0.25, 0.0}, Unsanitised{"AboveOne", 1.5, 1.0},
                      Unsanitised{"Huge", 1e300, 1.0}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

using ProcessorHostileHost = ProcessorTest;

TEST_F(ProcessorHostileHost, NullQueueSlotsAreSkipped) {
    start();
    const Frames input = noise(512, 0.6);
    const Frames rendered = run(input, stereo512, [](int, ProcessBlock& block) {
        block.changes().addNull();
        block.changes().add(idOf(drive)).point(40, 0.8);
        block.changes().addNull();
    });
    EXPECT_EQ(rendered, reference(input, {{40, drive, 0.8}}));
}

// Queues of IDs outside the eighteen parameters, next to real ones, change nothing.
TEST_F(ProcessorHostileHost, UnknownParameterIdsAreSkipped) {
    start();
    const Bytes before = savedBytes();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [](int, ProcessBlock& block) {
        for (ParamID id : {ParamID{0}, paramIdBase - 1, paramIdBase + paramCount, ParamID{0xFFFFFFFF},
                           ParamID{0x80000000}, static_cast<ParamID>(drive), static_cast<ParamID>(output)})
            block.changes().add(id).point(0, 0.9).point(200, 0.1);
    });
    EXPECT_EQ(rendered, reference(input));
    EXPECT_EQ(savedBytes(), before);

    ProcessBlock flush(stereo512);
    flush.setSamples(0);
    flush.changes().add(paramIdBase + paramCount).point(0, 0.9);
    flush.changes().add(0).point(0, 0.9);
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    EXPECT_EQ(savedBytes(), before);
}

struct FailingPoints {
    const char* label;
    std::vector<std::pair<int32, double>> points;
    std::vector<int32> failing;
    std::vector<Change> applied;
};

class ProcessorUnreadablePoints : public ProcessorTest,
                                  public ::testing::WithParamInterface<FailingPoints> {};

TEST_P(ProcessorUnreadablePoints, AreSkippedAndTheReadableOnesApply) {
    const FailingPoints& c = GetParam();
    start();
    const Frames input = noise(1024, 0.6);
    const Frames rendered = run(input, stereo512, [&](int b, ProcessBlock& block) {
        if (b != 0) return;
        auto& queue = block.changes().add(idOf(drive));
        for (const auto& [offset, value] : c.points) queue.point(offset, value);
        for (int32 i : c.failing) queue.failPoint(i);
    });
    EXPECT_EQ(rendered, reference(input, c.applied));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorUnreadablePoints,
    ::testing::Values(FailingPoints{"First", {{10, 0.9}, {200, 0.4}}, {0}, {{200, drive, 0.4}}},
                      FailingPoints{"Middle",
                                    {{10, 0.9}, {100, 0.1}, {200, 0.4}},
                                    {1},
                                    {{10, drive, 0.9}, {200, drive, 0.4}}},
                      FailingPoints{"Last", {{10, 0.9}, {200, 0.4}}, {1}, {{10, drive, 0.9}}},
                      FailingPoints{"All", {{10, 0.9}, {200, 0.4}}, {0, 1}, {}},
                      FailingPoints{"LastBeyondTheBlock", {{10, 0.9}, {900, 0.4}}, {1}, {{10, drive, 0.9}}},
                      FailingPoints{"ReadableBeyondTheBlock",
                                    {{10, 0.9}, {600, 0.1}, {900, 0.4}},
                                    {1},
                                    {{10, drive, 0.9}, {512, drive, 0.4}}}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// A flush reads only the last point of a queue; when that one cannot be read nothing is stored.
TEST_F(ProcessorHostileHost, AFlushWithAnUnreadableLastPointStoresNothing) {
    const Bytes before = savedBytes();
    ProcessBlock flush(stereo512);
    flush.setSamples(0);
    flush.changes().add(idOf(drive)).point(0, 0.9).point(5, 0.4).failPoint(1);
    flush.changes().add(idOf(tone));  // no points
    flush.changes().addNull();
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    EXPECT_EQ(savedBytes(), before);

    flush.changes().clear();
    flush.changes().add(idOf(tone)).point(0, nan);
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    EXPECT_EQ(saved()[tone], 0.0);
}

TEST_F(ProcessorHostileHost, AFlushWithoutAChangesObjectIsHarmless) {
    const Bytes before = savedBytes();
    ProcessBlock flush(stereo512);
    flush.setSamples(0);
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    start();
    ASSERT_EQ(processor->process(flush.data()), kResultOk);
    EXPECT_EQ(savedBytes(), before);
}

}  // namespace
}  // namespace saturate::test
