// Peak-envelope trace of the dry and the output signal. The audio thread folds frames into points of
// bucketLength samples (the minimum and maximum of each signal) and publishes them through a ring of
// 256 points; another thread copies the newest 108 points without locking.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "meter/scope_block.h"

namespace saturate {

using Frame = std::array<double, 2>;  // the same alias as the engine's

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the trace must not lock on the audio thread");

class WaveTrace {
public:
    static constexpr std::size_t ringSize = 256;
    static constexpr std::uint32_t initialBucketLength = 96;  // 2 ms at 48 kHz
    static constexpr std::uint32_t initialBucketMicros = 2000;

    // Audio thread, once per frame: folds one frame in and publishes a point every bucketLength frames.
    // Without stereo only the first value of each pair counts.
    void record(Frame dry, Frame output, bool stereo) noexcept;

    // Clears the trace for a sample rate: points of max(1, round(0.002 * rate)) samples lasting
    // round(length * 1e6 / rate) microseconds. A non-finite or non-positive rate counts as 48000 Hz;
    // other rates are held within 1 Hz..1 GHz so both values fit 32 bits. Call only while record() is
    // not running; a concurrent snapshot sees published move and retries.
    void reset(double sampleRate) noexcept;

    // Any thread: the newest min(published, 108) points, oldest first. Returns false, with out all zero,
    // when the writer moved on during each of three attempts.
    bool snapshotInto(ScopeBlock& out) const noexcept;
    ScopeBlock snapshot() const noexcept;

    std::uint64_t publishedPoints() const noexcept { return published.load(std::memory_order_acquire); }
    std::uint64_t pointsWritten() const noexcept { return written; }
    std::uint32_t samplesPerPoint() const noexcept { return bucketLength; }
    std::uint32_t pointMicros() const noexcept { return bucketMicros.load(std::memory_order_relaxed); }
    std::uint32_t openSamples() const noexcept { return pending; }

private:
    // The slots are read by the snapshot while the audio thread may overwrite them, so each one is an
    // atomic: a release store pairs with the reader's acquire load, which makes an overwritten value
    // imply a moved `published` on the reader's re-check (no torn snapshot stands, and no data race).
    // On x86-64 both compile to plain moves.
    std::array<std::atomic<std::uint64_t>, ringSize> buckets{};
    std::atomic<std::uint64_t> published{0};  // points completed; release store after the point
    std::atomic<std::uint32_t> bucketMicros{initialBucketMicros};  // read by the snapshot
    std::uint64_t written = 0;                                     // audio thread's own count
    std::uint32_t bucketLength = initialBucketLength;
    std::uint32_t pending = 0;  // frames folded into the open point
    float dryLow = 0.0f, dryHigh = 0.0f, outLow = 0.0f, outHigh = 0.0f;
};

}  // namespace saturate
