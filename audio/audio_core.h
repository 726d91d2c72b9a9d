// The audio side of one plug-in instance, as every format drives it: the eighteen parameter values
// shared with the host's other threads, the engine run in runs between parameter points at their
// sample offsets, Output moving in straight lines between its points, mono and stereo routing, the
// trace recorder, the route word and the meter publication. A format adapts its buffers to
// AudioBlock and its parameter queues to ParamChanges (audio/param_points.h). Nothing here allocates
// or locks after construction.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>

#include "audio/param_points.h"
#include "dsp/engine.h"
#include "meter/scope_block.h"
#include "meter/wave_trace.h"
#include "params/parameters.h"

namespace saturate {

// One block's audio. Input channel c reads as silence when its buffer is null or bit c of
// inputSilence is set; every output channel must have a buffer.
template <class Sample>
struct AudioBlock {
    std::int32_t frames = 0;
    int inputChannels = 0;  // 0 (no input: silence in), 1 or 2
    std::array<const Sample*, 2> input{};
    std::uint64_t inputSilence = 0;
    int outputChannels = 2;  // 1 or 2
    std::array<Sample*, 2> output{};
};

class AudioCore {
public:
    // Starts at the defaults, with the engine usable at 48 kHz even before the first prepare().
    AudioCore() noexcept;

    // Any thread. The latest normalized value of each parameter; setValue stores what it is given.
    double value(Param param) const noexcept { return values[param].load(std::memory_order_relaxed); }
    void setValue(Param param, double v) noexcept { values[param].store(v, std::memory_order_relaxed); }
    ParamSet currentValues() const noexcept;

    // While no block runs: the rate the next prepare() and meter reset use.
    void setSampleRate(double rate) noexcept { currentRate = rate; }
    double sampleRate() const noexcept { return currentRate; }
    // Engine cleared for the sample rate and jumped to the current values (no ramps).
    void prepare() noexcept;
    // Zeroes the levels, the trace and the route word, and publishes the zero meter word.
    void resetMeters() noexcept;

    // Audio thread. A block without samples: the last point of each queue becomes the parameter's
    // value, taken up at the next block. Read-only parameters ignore the host's points.
    template <ParamChanges Changes>
    void flush(const Changes& changes) noexcept;

    // Renders a block with its parameter points: a point at offset k takes effect before frame k, a
    // point at or beyond the block's end after its last frame. Returns the output silence flags
    // (bit c set: output channel c holds only zeros).
    template <class Sample, ParamChanges Changes>
    std::uint64_t render(const AudioBlock<Sample>& block, const Changes& changes) noexcept;

    // Any thread: the meter publication. Read meterSerial before meterWord: a word published
    // after the serial was read is only newer.
    std::uint64_t meterSerial() const noexcept { return serial.load(); }
    std::uint64_t meterWord() const noexcept { return word.load(std::memory_order_relaxed); }
    std::uint64_t route() const noexcept { return routeBits.load(std::memory_order_relaxed); }
    // The newest trace points; false, with out all zero, when the writer kept moving.
    bool traceSnapshot(ScopeBlock& out) const noexcept { return trace.snapshotInto(out); }

private:
    // Frames the engine takes per call at most; runs also end at every parameter point.
    static constexpr std::size_t runFrames = 256;

    void applyValue(Param param, double value) noexcept;
    void publish(int inputChannels, bool monoOutput) noexcept;
    void publishMeters() noexcept;
    template <class Sample>
    void renderRun(const AudioBlock<Sample>& block, std::int32_t from, std::int32_t to,
                   std::uint64_t& silence) noexcept;

    ParamTable<std::atomic<double>> values;
    ParamSet appliedValues = defaults;  // what the engine was last handed; audio thread only
    double currentRate = 48000.0;
    Engine engine;
    VoiceMeter voiceMeter;
    WaveTrace trace;
    // Written by the audio thread, read by the meter's readers: atomics with relaxed order, which
    // cost the same plain stores and loads while keeping the sharing well defined.
    std::atomic<std::uint64_t> word{0};
    std::atomic<std::uint64_t> serial{0};
    std::atomic<std::uint64_t> routeBits{0};
};

template <ParamChanges Changes>
void AudioCore::flush(const Changes& changes) noexcept {
    const std::int32_t queues = changes.queueCount();
    for (std::int32_t q = 0; q < queues; ++q) {
        const auto queue = changes.queue(q);
        const std::optional<Param> param = queue.param();
        const std::int32_t points = queue.pointCount();
        if (!param || !hostWritable(*param) || points <= 0) continue;
        std::int32_t offset = 0;
        double v = 0.0;
        if (queue.point(points - 1, offset, v)) values[*param].store(normal(v), std::memory_order_relaxed);
    }
}

template <class Sample, ParamChanges Changes>
std::uint64_t AudioCore::render(const AudioBlock<Sample>& block, const Changes& changes) noexcept {
    using Queue = decltype(changes.queue(0));
    ParamSet local;
    for (int i = 0; i < paramCount; ++i) local[i] = values[i].load(std::memory_order_relaxed);

    const std::int32_t samples = block.frames;
    ParamTable<ParamCursor<Queue>> cursors{};
    OutputRamp<Queue> outputRamp;
    bool outputMoves = false;
    const std::int32_t queues = changes.queueCount();
    for (std::int32_t q = 0; q < queues; ++q) {
        const Queue queue = changes.queue(q);
        const std::optional<Param> param = queue.param();
        if (!param || !hostWritable(*param)) continue;
        if (param == output)
            outputMoves = outputRamp.start(normal(local[output]), queue, samples);
        else
            cursors[*param].start(queue);
    }

    for (const Param p : allParams) applyValue(p, local[p]);

    std::uint64_t silence = block.outputChannels == 2 ? 3 : 1;
    for (std::int32_t k = 0; k < samples;) {
        for (const Param p : allParams) {
            ParamCursor<Queue>& cursor = cursors[p];
            while (cursor.active() && cursor.offset() <= k) {
                applyValue(p, cursor.value());
                cursor.advance();
            }
        }
        if (outputMoves) applyValue(output, outputRamp.valueAt(k));

        // The run ends where the next point is due; a moving Output changes at every sample.
        std::int32_t end = std::min(samples, k + static_cast<std::int32_t>(runFrames));
        if (outputMoves && outputRamp.moving()) end = k + 1;
        for (const ParamCursor<Queue>& cursor : cursors)
            if (cursor.active() && cursor.offset() < end) end = cursor.offset();
        renderRun(block, k, end, silence);
        k = end;
    }

    // Points at or beyond the block's end still take effect, in queue order.
    for (const Param p : allParams) {
        ParamCursor<Queue>& cursor = cursors[p];
        while (cursor.active()) {
            applyValue(p, cursor.value());
            cursor.advance();
        }
    }

    publish(block.inputChannels, block.outputChannels != 2);
    return silence;
}

namespace coredetail {

// Input sample k of one channel: 0 when the buffer is missing, the channel is flagged silent or the
// sample is not finite.
template <class Sample>
double inputSample(const Sample* buffer, bool silent, std::int32_t k) noexcept {
    if (!buffer || silent) return 0.0;
    const double x = static_cast<double>(buffer[k]);
    return std::isfinite(x) ? x : 0.0;
}

}  // namespace coredetail

template <class Sample>
void AudioCore::renderRun(const AudioBlock<Sample>& block, std::int32_t from, std::int32_t to,
                          std::uint64_t& silence) noexcept {
    const bool stereoIn = block.inputChannels == 2;
    const bool stereoOut = block.outputChannels == 2;
    const Sample* in0 = block.inputChannels > 0 ? block.input[0] : nullptr;
    const Sample* in1 = stereoIn ? block.input[1] : nullptr;
    Sample* const out0 = block.output[0];
    Sample* const out1 = block.output[1];

    std::array<Frame, runFrames> inFrames, outFrames, dryFrames;
    const auto frames = static_cast<std::size_t>(to - from);
    for (std::size_t n = 0; n < frames; ++n) {
        const std::int32_t at = from + static_cast<std::int32_t>(n);
        const double x0 = coredetail::inputSample(in0, block.inputSilence & 1, at);
        inFrames[n] = {x0, stereoIn ? coredetail::inputSample(in1, block.inputSilence & 2, at) : x0};
    }
    engine.process(std::span(inFrames.data(), frames), std::span(outFrames.data(), frames),
                   std::span(dryFrames.data(), frames), stereoIn, &voiceMeter);

    std::int32_t k = from;
    for (std::size_t n = 0; n < frames; ++n, ++k) {
        const Frame& y = outFrames[n];
        const Frame& dry = dryFrames[n];
        if (stereoOut) {
            out0[k] = static_cast<Sample>(y[0]);
            out1[k] = static_cast<Sample>(y[1]);
            trace.record(dry, y, true);
            if (out1[k] != 0) silence &= ~std::uint64_t{2};
        } else if (stereoIn) {
            const double mean = (y[0] + y[1]) / 2.0;
            out0[k] = static_cast<Sample>(mean);
            trace.record({(dry[0] + dry[1]) / 2.0, dry[1]}, {mean, y[1]}, false);
        } else {
            out0[k] = static_cast<Sample>(y[0]);
            trace.record(dry, y, false);
        }
        if (out0[k] != 0) silence &= ~std::uint64_t{1};
    }
}

}  // namespace saturate
