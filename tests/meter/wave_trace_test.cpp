// The trace recorder on one thread: point boundaries, sanitising, ranges, the ring and the reset.
#include "meter/wave_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "meter/meter_word.h"

namespace saturate {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();

// A sample value that packs as the 16-bit code q.
double valueOf(int q) { return static_cast<double>(q) / 8191.75; }

// Records `frames` identical mono frames.
void hold(WaveTrace& trace, double dry, double output, std::uint32_t frames) {
    // The 0.0 in each pair is filler: with the last argument false, the trace ignores the second
    // value.
    for (std::uint32_t i = 0; i < frames; ++i) trace.record({dry, 0.0}, {output, 0.0}, false);
}

// Point n of a numbered run: dry holds +n, output -n (codes), so each point is recognisable.
void recordNumberedPoints(WaveTrace& trace, int from, int to) {
    // Filling a whole point with one value makes its low and high codes equal. This needs a trace
    // with no open samples; otherwise every point would straddle two numbers and match neither.
    for (int n = from; n < to; ++n) hold(trace, valueOf(n), valueOf(-n), trace.samplesPerPoint());
}

// The unpacked form of a point from recordNumberedPoints, in the order dry low, dry high, output
// low, output high: numbered(5) is {5, 5, -5, -5}. n must stay within 32767 to fit the 16-bit
// codes.
TracePoint numbered(int n) {
    const auto q = static_cast<std::int16_t>(n);
    return {q, q, static_cast<std::int16_t>(-q), static_cast<std::int16_t>(-q)};
}

TEST(WaveTrace, FreshTraceUsesPointsOf96SamplesLasting2000MicrosAndIsEmpty) {
    const auto trace = std::make_unique<WaveTrace>();
    EXPECT_EQ(trace->samplesPerPoint(), 96u);
    EXPECT_EQ(trace->pointMicros(), 2000u);
    EXPECT_EQ(trace->publishedPoints(), 0u);
    EXPECT_EQ(trace->pointsWritten(), 0u);
    EXPECT_EQ(trace->openSamples(), 0u);
    ScopeBlock expected;
    expected.bucketMicros = 2000;
    EXPECT_EQ(trace->snapshot(), expected);
}

// Call 95 leaves 0 points and 95 open samples; call 96 gives 1 point and 0 open samples. Checking
// after every call catches a point that closes one frame early or late.
TEST(WaveTrace, APointIsPublishedOnEvery96thCallAndNotBefore) {
    const auto trace = std::make_unique<WaveTrace>();
    for (std::uint64_t call = 1; call <= 3 * 96; ++call) {
        trace->record({0.1, 0.1}, {0.2, 0.2}, true);
        ASSERT_EQ(trace->publishedPoints(), call / 96) << "after call " << call;
        ASSERT_EQ(trace->pointsWritten(), call / 96);
        ASSERT_EQ(trace->openSamples(), call % 96);
    }
}

// 300 points less the 108 that a snapshot holds leaves 192 as the oldest, in slot 0; slot 107
// holds point 299.
TEST(WaveTrace, After300PointsASnapshotHoldsPoints192To299OldestFirst) {
    const auto trace = std::make_unique<WaveTrace>();
    recordNumberedPoints(*trace, 0, 300);
    ScopeBlock block;
    ASSERT_TRUE(trace->snapshotInto(block));
    EXPECT_EQ(block.count, 108u);
    EXPECT_EQ(block.bucketMicros, 2000u);
    for (std::uint32_t k = 0; k < 108; ++k)
        EXPECT_EQ(unpackTracePoint(block.points[k]), numbered(192 + static_cast<int>(k))) << "slot " << k;
}

TEST(WaveTrace, FewerThan108PointsGiveThemAllFromPointZeroAndZeroesBeyond) {
    const auto trace = std::make_unique<WaveTrace>();
    recordNumberedPoints(*trace, 1, 6);  // numbers 1..5, so no point is all zero
    const ScopeBlock block = trace->snapshot();
    ASSERT_EQ(block.count, 5u);
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(unpackTracePoint(block.points[k]), numbered(1 + static_cast<int>(k)));
    for (std::uint32_t k = 5; k < scopePoints; ++k) EXPECT_EQ(block.points[k], 0u) << "slot " << k;
}

// Totals of 107, 108 and 109 surround the step from a partly filled snapshot to one that drops its
// oldest point. The larger totals make the recorder reuse its storage, up to 20000 points in one
// run.
TEST(WaveTrace, TheRingKeepsTheNewestPointsAcrossManyWrapArounds) {
    const auto trace = std::make_unique<WaveTrace>();
    trace->reset(500.0);  // one sample per point
    ASSERT_EQ(trace->samplesPerPoint(), 1u);
    for (const int total : {107, 108, 109, 255, 256, 257, 364, 1000, 20000}) {
        // Starts each total at point 0 again, so the expected numbers do not depend on the totals
        // before it.
        trace->reset(500.0);
        for (int n = 0; n < total; ++n) hold(*trace, valueOf(n % 30000), valueOf(-(n % 30000)), 1);
        const ScopeBlock block = trace->snapshot();
        // Slot k holds point total - count + k. With a total of 109 the count is 108, so slot 0
        // holds point 1; with 107 the count is 107 and slot 0 holds point 0.
        const int count = total < 108 ? total : 108;
        ASSERT_EQ(block.count, static_cast<std::uint32_t>(count)) << total;
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(unpackTracePoint(block.points[static_cast<std::size_t>(k)]),
                      numbered((total - count + k) % 30000))
                << "total " << total << " slot " << k;
    }
}

// The value is recorded as both dry and output for a whole point, so the one code is expected in
// all four fields.
struct SanitiseCase {
    const char* fault;
    double value;
    std::int16_t code;
};

TEST(WaveTrace, MonoFramesWithDryMinus5AndOutputNaNGiveDryBottomCodesAndOutputZero) {
    const auto trace = std::make_unique<WaveTrace>();
    hold(*trace, -5.0, quietNaN, 96);
    EXPECT_EQ(unpackTracePoint(trace->snapshot().points[0]), (TracePoint{-32767, -32767, 0, 0}));
}

TEST(WaveTrace, EachValueIsSanitisedBeforeItCounts) {
    // The codes are value * 8191.75, rounded: 4 gives 32767 and 0.5 gives 4095.875, hence 4096.
    // Infinity has to be caught before the clamp, which would otherwise turn it into full scale.
    const SanitiseCase cases[] = {
        {"below -4 clamps to -4", -5.0, -32767},
        {"above 4 clamps to 4", 5.0, 32767},
        {"a huge value clamps instead of overflowing the float", 1e300, 32767},
        {"NaN is 0", quietNaN, 0},
        {"positive infinity is 0, not full scale", infinity, 0},
        {"negative infinity is 0", -infinity, 0},
        {"an in-range value passes", 0.5, 4096},
    };
    for (const auto& c : cases) {
        const auto trace = std::make_unique<WaveTrace>();
        hold(*trace, c.value, c.value, 96);
        EXPECT_EQ(unpackTracePoint(trace->snapshot().points[0]), (TracePoint{c.code, c.code, c.code, c.code}))
            << c.fault;
    }
}

TEST(WaveTrace, StereoFramesContributeTheMinimumAndMaximumOfBothChannels) {
    const auto trace = std::make_unique<WaveTrace>();
    // Each extreme comes from a different place: the dry low from the second channel and its high
    // from the first, the output the other way round. Reading one channel alone would miss one of
    // each pair.
    trace->record({0.5, -0.25}, {-1.0, 2.0}, true);
    // Starts at 1 because the frame above is the first of the 96. Silence lies between the
    // extremes, so it completes the point without changing them.
    for (int i = 1; i < 96; ++i) trace->record({0.0, 0.0}, {0.0, 0.0}, true);
    EXPECT_EQ(
        unpackTracePoint(trace->snapshot().points[0]),
        (TracePoint{traceQuantum(-0.25f), traceQuantum(0.5f), traceQuantum(-1.0f), traceQuantum(2.0f)}));
}

TEST(WaveTrace, MonoFramesIgnoreTheSecondValueOfEachPair) {
    const auto trace = std::make_unique<WaveTrace>();
    // If the second values counted, the dry low would become -3.0 and the output high 3.0.
    for (int i = 0; i < 96; ++i) trace->record({0.25, -3.0}, {-0.5, 3.0}, false);
    EXPECT_EQ(
        unpackTracePoint(trace->snapshot().points[0]),
        (TracePoint{traceQuantum(0.25f), traceQuantum(0.25f), traceQuantum(-0.5f), traceQuantum(-0.5f)}));
}

TEST(WaveTrace, ExtremesSpanTheWholePointAndStartAfreshWithTheNext) {
    const auto trace = std::make_unique<WaveTrace>();
    // Point 0: the extremes sit in the middle frames, not at its start or end.
    hold(*trace, 0.1, -0.1, 40);
    hold(*trace, 3.0, -3.0, 1);
    hold(*trace, -2.5, 2.5, 1);
    // 40 + 1 + 1 + 54 = 96 frames, so the point closes here and the next hold starts a new one.
    hold(*trace, 0.1, -0.1, 54);
    // Point 1: small values only; a carried-over extreme would show up here.
    hold(*trace, 0.2, 0.3, 96);
    const ScopeBlock block = trace->snapshot();
    ASSERT_EQ(block.count, 2u);
    EXPECT_EQ(unpackTracePoint(block.points[0]),
              (TracePoint{traceQuantum(-2.5f), traceQuantum(3.0f), traceQuantum(-3.0f), traceQuantum(2.5f)}));
    // Point 1 holds only positive values, so its low codes also show that the extremes start from
    // the first frame: starting them from 0 would give lows of 0 instead of 0.2 and 0.3.
    EXPECT_EQ(unpackTracePoint(block.points[1]),
              (TracePoint{traceQuantum(0.2f), traceQuantum(0.2f), traceQuantum(0.3f), traceQuantum(0.3f)}));
}

struct RateCase {
    double rate;
    std::uint32_t length;
    std::uint32_t micros;
};

TEST(WaveTrace, ResetSizesPointsTo2MillisecondsAtTheSampleRate) {
    // The duration is worked out from the rounded length, not from the 2 ms aimed at. At 11025 Hz,
    // 22.05 samples round to 22, and 22e6 / 11025 = 1995.46 gives 1995.
    const RateCase cases[] = {
        {44100.0, 88, 1995},  // round(88.2) = 88; round(88e6 / 44100) = round(1995.46)
        {48000.0, 96, 2000},   {8000.0, 16, 2000},    {11025.0, 22, 1995},
        {22050.0, 44, 1995},   {32000.0, 64, 2000},   {88200.0, 176, 1995},
        {96000.0, 192, 2000},  {176400.0, 353, 2001},  // round(352.8) = 353 rounds the duration up
        {192000.0, 384, 2000}, {100.0, 1, 10000},      // round(0.2) = 0: at least one sample per point
    };
    for (const auto& c : cases) {
        const auto trace = std::make_unique<WaveTrace>();
        trace->reset(c.rate);
        EXPECT_EQ(trace->samplesPerPoint(), c.length) << c.rate;
        EXPECT_EQ(trace->pointMicros(), c.micros) << c.rate;
        EXPECT_EQ(trace->snapshot().bucketMicros, c.micros) << c.rate;
        // At 100 Hz the length is 1, so this records nothing and the single frame below completes
        // the point.
        hold(*trace, 0.0, 0.0, c.length - 1);
        EXPECT_EQ(trace->publishedPoints(), 0u) << c.rate;
        hold(*trace, 0.0, 0.0, 1);
        EXPECT_EQ(trace->publishedPoints(), 1u) << c.rate;
    }
}

TEST(WaveTrace, ResetWithAnUnusableRateFallsBackTo48kHzInsteadOfZeroOrHugeBuckets) {
    for (const double rate : {0.0, -44100.0, quietNaN, infinity, -infinity}) {
        const auto trace = std::make_unique<WaveTrace>();
        // Moves the trace off its defaults first. A reset that merely ignored the bad rate would
        // leave 88 samples and 1995 microseconds, which the checks below tell apart from the 48
        // kHz fallback.
        trace->reset(44100.0);
        trace->reset(rate);
        EXPECT_EQ(trace->samplesPerPoint(), 96u) << rate;
        EXPECT_EQ(trace->pointMicros(), 2000u) << rate;
    }
    const auto trace = std::make_unique<WaveTrace>();
    trace->reset(1e300);  // held at 1 GHz: both values still fit 32 bits
    EXPECT_EQ(trace->samplesPerPoint(), 2000000u);
    EXPECT_EQ(trace->pointMicros(), 2000u);
    // At 1 Hz, 2 ms is 0.002 samples, which rounds to 0 and is raised to 1. That one sample lasts
    // a full second, hence 1000000 microseconds.
    trace->reset(1e-300);  // held at 1 Hz
    EXPECT_EQ(trace->samplesPerPoint(), 1u);
    EXPECT_EQ(trace->pointMicros(), 1000000u);
}

TEST(WaveTrace, ResetClearsPublishedPointsAndThePartlyFilledPoint) {
    const auto trace = std::make_unique<WaveTrace>();
    recordNumberedPoints(*trace, 0, 130);
    hold(*trace, 3.5, -3.5, 50);  // an open point with large extremes
    trace->reset(44100.0);
    EXPECT_EQ(trace->publishedPoints(), 0u);
    EXPECT_EQ(trace->pointsWritten(), 0u);
    EXPECT_EQ(trace->openSamples(), 0u);
    ScopeBlock empty;
    empty.bucketMicros = 1995;
    EXPECT_EQ(trace->snapshot(), empty);
    // The first point after the reset takes a full 88 frames and none of the old extremes.
    hold(*trace, 0.25, -0.25, 87);
    // Had the 50 open frames survived the reset, the point would have closed after 38 more (88 -
    // 50), and this count would already be 1.
    EXPECT_EQ(trace->publishedPoints(), 0u);
    hold(*trace, 0.25, -0.25, 1);
    const ScopeBlock block = trace->snapshot();
    ASSERT_EQ(block.count, 1u);
    EXPECT_EQ(unpackTracePoint(block.points[0]), (TracePoint{traceQuantum(0.25f), traceQuantum(0.25f),
                                                             traceQuantum(-0.25f), traceQuantum(-0.25f)}));
}

TEST(WaveTrace, ASnapshotDoesNotChangeTheTrace) {
    const auto trace = std::make_unique<WaveTrace>();
    recordNumberedPoints(*trace, 0, 10);
    // Leaves a point open, so the checks below also show that taking a snapshot neither closes nor
    // discards it.
    hold(*trace, 0.5, 0.5, 10);
    const ScopeBlock first = trace->snapshot();
    const ScopeBlock second = trace->snapshot();
    EXPECT_EQ(first, second);
    EXPECT_EQ(trace->openSamples(), 10u);
    EXPECT_EQ(trace->publishedPoints(), 10u);
}

}  // namespace
}  // namespace saturate
