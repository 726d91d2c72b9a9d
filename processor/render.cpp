// process(): parameter points applied at their sample offsets, the engine run over the frames
// between them, output, silence flags, trace, route word and meter publication. Nothing here
// allocates or locks.
#include <algorithm>
#include <cmath>
#include <span>

#include "meter/meter_word.h"
#include "processor/param_cursor.h"
#include "processor/processor.h"

namespace saturate {

using namespace vst;

namespace {

// Frames the engine takes per call at most; runs also end at every parameter point.
constexpr std::size_t runFrames = 256;

// Picks the member of the bus's buffer union that matches the sample type; process() has already
// checked symbolicSampleSize, so the other member is never read.
template <class Sample>
Sample** channels(AudioBusBuffers& bus) noexcept {
    if constexpr (sizeof(Sample) == sizeof(float))
        return bus.channelBuffers32;
    else
        return bus.channelBuffers64;
}

// Input sample k of one channel: 0 when the buffer is missing, the channel is flagged silent or the
// sample is not finite.
template <class Sample>
double inputSample(const Sample* buffer, bool silent, int32 k) noexcept {
    if (!buffer || silent) return 0.0;
    const double x = static_cast<double>(buffer[k]);
    return std::isfinite(x) ? x : 0.0;
}

}  // namespace

void Processor::applyValue(int param, double value) noexcept {
    // The stored value is refreshed on each call, but the engine hears of it only when it differs
    // from what it was last given, so repeated points cost it nothing.
    const double v = normal(value);
    paramValues[param].store(v, std::memory_order_relaxed);
    if (v != appliedValues[param]) {
        appliedValues[param] = v;
        engine.applyParam(param, v);
    }
}

// A block without samples only carries parameter changes: the last point of each queue is kept for
// the next block. Read-only parameters ignore the host's points here as in render().
void Processor::flushParameters(IParameterChanges* changes) noexcept {
    // The engine is left alone here: the next render() loads the stored values and passes on those
    // that differ from appliedValues.
    const int32 queues = changes ? changes->getParameterCount() : 0;
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue) continue;
        const int param = index(queue->getParameterId());
        const int32 points = queue->getPointCount();
        if (!hostWritable(param) || points <= 0) continue;
        int32 offset = 0;
        double value = 0.0;
        // If the last point cannot be read, the stored value stays; earlier points are not tried.
        if (queue->getPoint(points - 1, offset, value) == kResultOk)
            paramValues[param].store(normal(value), std::memory_order_relaxed);
    }
}

tresult Processor::process(ProcessData* data) {
    if (!data || data->numSamples < 0) return kInvalidArgument;
    if (data->symbolicSampleSize != kSample32 && data->symbolicSampleSize != kSample64)
        return kInvalidArgument;
    // Comes before the active and processing checks, so that parameter changes get through even
    // while no audio runs.
    if (data->numSamples == 0) {
        flushParameters(data->inputParameterChanges);
        return kResultOk;
    }
    if (!active.load(std::memory_order_relaxed) || !processing.load(std::memory_order_relaxed))
        return kResultFalse;
    const int32 outputChannels = outputArrangement == kStereo ? 2 : 1;
    if (!data->outputs || data->numOutputs != 1 || data->outputs[0].numChannels != outputChannels)
        return kResultFalse;

    // Zero means no usable input bus; the block is still rendered, with zeros as input.
    int inputChannels = 0;
    if (data->inputs && data->numInputs == 1) {
        inputChannels = data->inputs[0].numChannels;
        if (inputChannels > 2 || inputChannels < 0) return kInvalidArgument;
    }
    return data->symbolicSampleSize == kSample32 ? render<float>(*data, inputChannels)
                                                 : render<double>(*data, inputChannels);
}

template <class Sample>
tresult Processor::render(ProcessData& data, int inputChannels) noexcept {
    AudioBusBuffers& outBus = data.outputs[0];
    const bool stereoOut = outBus.numChannels == 2;
    Sample** out = channels<Sample>(outBus);
    // Checked before any parameter is touched, so a refused block leaves the stored values as they
    // were.
    if (!out || !out[0] || (stereoOut && !out[1])) return kInvalidArgument;

    const Sample* in[2] = {nullptr, nullptr};
    std::uint64_t inputSilence = 0;
    if (inputChannels > 0) {
        AudioBusBuffers& inBus = data.inputs[0];
        inputSilence = inBus.silenceFlags;
        if (Sample** buffers = channels<Sample>(inBus))
            for (int c = 0; c < inputChannels; ++c) in[c] = buffers[c];
    }

    // One snapshot serves both the start of the Output ramp and the values applied below, so they
    // agree even if a stored value changes meanwhile.
    ParamSet local;
    for (int i = 0; i < paramCount; ++i) local[i] = paramValues[i].load(std::memory_order_relaxed);

    const int32 samples = data.numSamples;
    std::array<ParamCursor, paramCount> cursors{};
    OutputRamp outputRamp;
    bool outputMoves = false;
    IParameterChanges* changes = data.inputParameterChanges;
    const int32 queues = changes ? changes->getParameterCount() : 0;
    // A second queue for the same parameter replaces the first, because starting again resets the
    // cursor or ramp.
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        const int param = queue ? index(queue->getParameterId()) : -1;
        if (!hostWritable(param)) continue;
        if (param == output)
            outputMoves = outputRamp.start(normal(local[output]), queue, samples);
        else
            cursors[param].start(queue);
    }

    // Brings the engine to the block-start values before the first point is applied.
    for (int i = 0; i < paramCount; ++i) applyValue(i, local[i]);

    // One bit per output channel, 3 for two channels and 1 for one; the first non-zero sample
    // clears its channel's bit.
    std::uint64_t silence = stereoOut ? 3 : 1;
    const bool stereoIn = inputChannels == 2;
    std::array<Frame, runFrames> inFrames, outFrames, dryFrames;
    for (int32 k = 0; k < samples;) {
        for (int i = 0; i < paramCount; ++i) {
            ParamCursor& cursor = cursors[i];
            // Takes all points due by k, so the last of several at one offset wins. Afterwards an
            // active cursor lies beyond k, which guarantees that the run below has at least one
            // frame.
            while (cursor.active() && cursor.offset() <= k) {
                applyValue(i, cursor.value());
                cursor.advance();
            }
        }
        if (outputMoves) applyValue(output, outputRamp.valueAt(k));

        // The run ends where the next point is due; a moving Output changes at every sample.
        int32 end = std::min(samples, k + static_cast<int32>(runFrames));
        // Once the ramp has passed its last point, moving() is false and runs grow long again.
        if (outputMoves && outputRamp.moving()) end = k + 1;
        // In a block of 600 samples with one point at 300, the runs are 0-256, 256-300, 300-556
        // and 556-600.
        for (const ParamCursor& cursor : cursors)
            if (cursor.active() && cursor.offset() < end) end = cursor.offset();
        const auto frames = static_cast<std::size_t>(end - k);

        // The whole run is copied before any of its output is written, so input and output buffers
        // may be the same memory. A single input channel feeds both sides of the frame.
        for (std::size_t n = 0; n < frames; ++n) {
            const int32 at = k + static_cast<int32>(n);
            const double x0 = inputSample(in[0], inputSilence & 1, at);
            inFrames[n] = {x0, stereoIn ? inputSample(in[1], inputSilence & 2, at) : x0};
        }
        engine.process(std::span(inFrames.data(), frames), std::span(outFrames.data(), frames),
                       std::span(dryFrames.data(), frames), stereoIn, &voiceMeter);

        for (std::size_t n = 0; n < frames; ++n, ++k) {
            const Frame& y = outFrames[n];
            const Frame& dry = dryFrames[n];
            if (stereoOut) {
                out[0][k] = static_cast<Sample>(y[0]);
                out[1][k] = static_cast<Sample>(y[1]);
                trace.record(dry, y, true);
                // Tests the sample as stored: a double too small for a float has become 0 and
                // counts as silence.
                if (out[1][k] != 0) silence &= ~std::uint64_t{2};
            } else if (stereoIn) {
                // Two channels in and one out are averaged: 0.4 and 0.2 give 0.3.
                const double mean = (y[0] + y[1]) / 2.0;
                out[0][k] = static_cast<Sample>(mean);
                trace.record({(dry[0] + dry[1]) / 2.0, dry[1]}, {mean, y[1]}, false);
            } else {
                out[0][k] = static_cast<Sample>(y[0]);
                trace.record(dry, y, false);
            }
            if (out[0][k] != 0) silence &= ~std::uint64_t{1};
        }
    }
    outBus.silenceFlags = silence;

    // Points at or beyond the block's end still take effect, in queue order.
    for (int i = 0; i < paramCount; ++i) {
        // Output has no started cursor, so this loop passes it by; its ramp has already ignored
        // points outside the block.
        ParamCursor& cursor = cursors[i];
        while (cursor.active()) {
            applyValue(i, cursor.value());
            cursor.advance();
        }
    }

    // Built after the late points, so it reflects the values now in force.
    route.store(routeWord(appliedValues, inputChannels, !stereoOut), std::memory_order_relaxed);
    publishMeters();
    return kResultOk;
}

}  // namespace saturate
