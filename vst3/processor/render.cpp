// process(): the host's record checked and handed to the audio core as buses and parameter queues.
// Nothing here allocates or locks.
#include "vst3/processor/host_changes.h"
#include "vst3/processor/processor.h"

namespace saturate {

using namespace vst;

namespace {

// The sample type must match the block's symbolicSampleSize, since it alone decides which pointer
// array is read.
template <class Sample>
Sample** channels(AudioBusBuffers& bus) noexcept {
    if constexpr (sizeof(Sample) == sizeof(float))
        return bus.channelBuffers32;
    else
        return bus.channelBuffers64;
}

}  // namespace

tresult Processor::process(ProcessData* data) {
    if (!data || data->numSamples < 0) return kInvalidArgument;
    if (data->symbolicSampleSize != kSample32 && data->symbolicSampleSize != kSample64)
        return kInvalidArgument;
    // Placed before the flag checks, so parameter changes sent without audio reach the core even
    // when processing is off.
    if (data->numSamples == 0) {
        core.flush(HostChanges{data->inputParameterChanges});
        return kResultOk;
    }
    if (!active.load(std::memory_order_relaxed) || !processing.load(std::memory_order_relaxed))
        return kResultFalse;
    // The output must match the arrangement agreed in setBusArrangements: with stereo set, a
    // 1-channel bus is refused.
    const int32 outputChannels = outputArrangement == kStereo ? 2 : 1;
    if (!data->outputs || data->numOutputs != 1 || data->outputs[0].numChannels != outputChannels)
        return kResultFalse;

    // Input is optional. With no bus, or more than one, the count stays 0 and the block renders
    // without input; otherwise the bus's own count of 0, 1 or 2 is used, not inputArrangement's.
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
    AudioBlock<Sample> block;
    block.frames = data.numSamples;
    block.outputChannels = outBus.numChannels;
    Sample** out = channels<Sample>(outBus);
    // Null output pointers are refused before the core sees them; out[1] is looked at just for two
    // channels, as a mono array need not have it.
    if (!out || !out[0] || (block.outputChannels == 2 && !out[1])) return kInvalidArgument;
    block.output = {out[0], block.outputChannels == 2 ? out[1] : nullptr};

    block.inputChannels = inputChannels;
    if (inputChannels > 0) {
        AudioBusBuffers& inBus = data.inputs[0];
        block.inputSilence = inBus.silenceFlags;
        if (Sample** buffers = channels<Sample>(inBus))
            for (int c = 0; c < inputChannels; ++c) block.input[c] = buffers[c];
    }
    // The core reports which output channels are silent; VST 3 uses one bit per channel, so a
    // fully silent stereo bus is 3.
    outBus.silenceFlags = core.render(block, HostChanges{data.inputParameterChanges});
    return kResultOk;
}

}  // namespace saturate
