/*
 * Folds frames into min/max points on one thread and lets another copy the newest ones without a
 * lock. record() widens the open point, stores it in the ring when full and then advances
 * published; snapshotInto() copies slots and compares published before and after, retrying if it
 * moved. reset() sets the point length and starts the count again.
 */
#include "meter/wave_trace.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "meter/meter_word.h"

namespace saturate {
namespace {

float sanitised(double v) noexcept {
    // NaN would pass through std::clamp, so non-finite samples become 0 first.
    if (!std::isfinite(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -4.0, 4.0));
}

// (min, max) of a pair, or of its first value alone.
std::pair<float, float> range(Frame frame, bool stereo) noexcept {
    const float a = sanitised(frame[0]);
    if (!stereo) return {a, a};
    const float b = sanitised(frame[1]);
    return {std::min(a, b), std::max(a, b)};
}

constexpr int attempts = 3;

}  // namespace

void WaveTrace::record(Frame dry, Frame output, bool stereo) noexcept {
    const auto [dryMin, dryMax] = range(dry, stereo);
    const auto [outMin, outMax] = range(output, stereo);
    // The first frame replaces the old extremes, so nothing carries over from the previous point.
    if (pending == 0) {
        dryLow = dryMin;
        dryHigh = dryMax;
        outLow = outMin;
        outHigh = outMax;
    } else {
        dryLow = std::min(dryLow, dryMin);
        dryHigh = std::max(dryHigh, dryMax);
        outLow = std::min(outLow, outMin);
        outHigh = std::max(outHigh, outMax);
    }
    if (++pending < bucketLength) return;
    // Slot before count: a reader that sees the new count must also find the point in place.
    buckets[written % ringSize].store(packTracePoint(dryLow, dryHigh, outLow, outHigh),
                                      std::memory_order_release);
    ++written;
    published.store(written, std::memory_order_release);
    pending = 0;
}

void WaveTrace::reset(double sampleRate) noexcept {
    const double rate =
        std::isfinite(sampleRate) && sampleRate > 0.0 ? std::clamp(sampleRate, 1.0, 1e9) : 48000.0;
    // At 44100 Hz, 88.2 rounds to 88 samples, which last 1995 microseconds.
    const double length = std::max(1.0, std::round(0.002 * rate));
    bucketLength = static_cast<std::uint32_t>(length);
    bucketMicros.store(static_cast<std::uint32_t>(std::round(length * 1e6 / rate)),
                       std::memory_order_relaxed);
    written = 0;
    pending = 0;
    dryLow = dryHigh = outLow = outHigh = 0.0f;
    published.store(0, std::memory_order_release);
}

bool WaveTrace::snapshotInto(ScopeBlock& out) const noexcept {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::uint64_t p = published.load(std::memory_order_acquire);
        out = ScopeBlock{};
        out.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(p, scopePoints));
        out.bucketMicros = bucketMicros.load(std::memory_order_relaxed);
        // With p = 300, count is 108 and first is 192: the copy reads slots 192..255, then 0..43.
        const std::uint64_t first = p - out.count;
        for (std::uint32_t k = 0; k < out.count; ++k)
            out.points[k] = buckets[(first + k) % ringSize].load(std::memory_order_acquire);
        // A slot overwritten during the copy was written after `published` passed p; the acquire
        // loads above make that store visible here.
        if (published.load(std::memory_order_acquire) == p) return true;
    }
    out = ScopeBlock{};
    return false;
}

// A failed copy shows only as an all-zero block; an empty trace also has count 0 but keeps its
// bucketMicros.
ScopeBlock WaveTrace::snapshot() const noexcept {
    ScopeBlock block;
    snapshotInto(block);
    return block;
}

}  // namespace saturate
