// The snapshot runs on another thread than the recorder, without locks. A snapshot that stands must
// never mix points of two laps of the ring: it is always a run of consecutive points, oldest first.
#include "meter/wave_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "meter/meter_word.h"

namespace saturate {
namespace {

// Pins the calling thread to one CPU (Linux), so the scheduler preempts the reader in the middle of a
// copy now and then and lets the writer lap the ring meanwhile: the case the re-check must catch.
// Elsewhere the threads run as scheduled. The destructor restores the thread's previous set.
class OneCpu {
public:
#ifdef __linux__
    explicit OneCpu(int cpu) {
        saved = sched_getaffinity(0, sizeof(previous), &previous) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (cpu >= 0) sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneCpu() {
        if (saved) sched_setaffinity(0, sizeof(previous), &previous);
    }
    // The first CPU this thread may run on, or -1.
    static int first() {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof(set), &set) != 0) return -1;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) return cpu;
        return -1;
    }

private:
    cpu_set_t previous{};
    bool saved = false;
#else
    explicit OneCpu(int) {}
    static int first() { return -1; }
#endif
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;
};

// Point n carries the low 15 bits of n in its dry codes and the next 15 bits in its output codes.
Frame dryOf(std::uint32_t n) { return {static_cast<double>(n & 0x7FFF) / 8191.75, 0.0}; }
Frame outputOf(std::uint32_t n) { return {static_cast<double>((n >> 15) & 0x7FFF) / 8191.75, 0.0}; }

// The point number, or -1 if the point is not a well-formed numbered point.
std::int64_t numberOf(std::uint64_t point) {
    const TracePoint p = unpackTracePoint(point);
    if (p.dryLow != p.dryHigh || p.outLow != p.outHigh || p.dryLow < 0 || p.outLow < 0) return -1;
    return static_cast<std::int64_t>(p.dryLow) | static_cast<std::int64_t>(p.outLow) << 15;
}

TEST(WaveTraceConcurrency, SnapshotsAreConsistentWhileTheWriterRuns) {
    constexpr std::uint32_t totalPoints = 400000;
    const auto trace = std::make_unique<WaveTrace>();
    trace->reset(500.0);  // one frame per point: the writer laps the ring as fast as it can
    ASSERT_EQ(trace->samplesPerPoint(), 1u);

    const int cpu = OneCpu::first();
    const OneCpu readerCpu(cpu);
    std::atomic<bool> readerReady{false};
    std::atomic<bool> writerDone{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread writer([&] {
        const OneCpu writerCpu(cpu);
        while (!readerReady.load(std::memory_order_acquire)) std::this_thread::yield();
        for (std::uint32_t n = 0; n < totalPoints; ++n) {
            trace->record(dryOf(n), outputOf(n), false);
            // Hands the CPU to the reader now and then; the reader runs until the scheduler preempts it,
            // most likely in the middle of a copy.
            if (n % 16384 == 16383) std::this_thread::yield();
        }
        writerDone.store(true, std::memory_order_release);
    });

    std::uint64_t stood = 0, refused = 0, inconsistent = 0;
    std::int64_t newestSeen = -1;
    ScopeBlock block;
    readerReady.store(true, std::memory_order_release);
    while (!writerDone.load(std::memory_order_acquire)) {
        if (!trace->snapshotInto(block)) {
            ++refused;
            if (block != ScopeBlock{}) ++inconsistent;  // a refused snapshot must be all zero
            continue;
        }
        ++stood;
        if (block.count == 0) continue;
        const std::int64_t first = numberOf(block.points[0]);
        bool run = first >= 0 && block.bucketMicros == 2000;
        if (block.count < scopePoints) run = run && first == 0;  // fewer points: all of them, from 0
        for (std::uint32_t k = 1; run && k < block.count; ++k) run = numberOf(block.points[k]) == first + k;
        for (std::uint32_t k = block.count; run && k < scopePoints; ++k) run = block.points[k] == 0;
        const std::int64_t newest = first + block.count - 1;
        run = run && newest >= newestSeen;  // the writer only moves forward
        if (!run) {
            ++inconsistent;
            ADD_FAILURE() << "snapshot of " << block.count << " points from " << first << " is not a run";
            break;
        }
        newestSeen = newest;
    }
    writer.join();
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(inconsistent, 0u);
    EXPECT_GT(stood, 0u);
    // How long it took is recorded, not judged: the machine may be shared. A reader that held the
    // writer back for good would end here by the test's timeout.
    RecordProperty("milliseconds",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    RecordProperty("stood", static_cast<int>(stood));
    RecordProperty("refused", static_cast<int>(refused));

    // Once the writer has stopped, the snapshot is exactly the newest 108 points.
    ASSERT_TRUE(trace->snapshotInto(block));
    ASSERT_EQ(block.count, scopePoints);
    for (std::uint32_t k = 0; k < scopePoints; ++k)
        EXPECT_EQ(numberOf(block.points[k]), static_cast<std::int64_t>(totalPoints - scopePoints + k));
}

}  // namespace
}  // namespace saturate
