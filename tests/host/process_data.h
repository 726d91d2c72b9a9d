// A process() call as a host builds it: the ProcessData record with its input and output bus,
// the sample buffers (32- or 64-bit), the channel pointer arrays and optional parameter changes,
// all owned here. Every field stays reachable, so a test can break the record the way a hostile
// host would (wrong counts, null pointers) after building a valid one.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/host/param_changes.h"
#include "vst3/vst/types.h"

namespace saturate::testhost {

struct BlockLayout {
    vst::int32 sampleSize = vst::kSample32;  // kSample32 or kSample64 (other values are stored as 32-bit)
    int inputChannels = 2;                   // 0: no input bus at all (numInputs 0, inputs null)
    int outputChannels = 2;
    vst::int32 samples = 512;  // also the capacity of every buffer
};

class ProcessBlock {
public:
    explicit ProcessBlock(BlockLayout layout);
    ProcessBlock(const ProcessBlock&) = delete;
    ProcessBlock& operator=(const ProcessBlock&) = delete;

    // The record to hand to process(); its pointers point into this object.
    vst::ProcessData* data() noexcept { return &record; }
    vst::AudioBusBuffers& inputBus() noexcept { return inBus; }
    vst::AudioBusBuffers& outputBus() noexcept { return outBus; }

    vst::int32 samples() const noexcept { return record.numSamples; }
    // Sets numSamples; the buffers keep their capacity, so only 0..capacity is safe to process.
    void setSamples(vst::int32 count) noexcept { record.numSamples = count; }
    vst::int32 capacity() const noexcept { return frames; }

    // Input sample k of a channel, stored in the block's sample size (narrowed for 32-bit).
    void setInput(int channel, vst::int32 k, double value);
    // A whole channel from the start; extra values are ignored.
    void setInput(int channel, const std::vector<double>& values);
    // Input as stored, widened to double.
    double input(int channel, vst::int32 k) const;
    void setInputSilence(std::uint64_t flags) noexcept { inBus.silenceFlags = flags; }

    double output(int channel, vst::int32 k) const;
    // The first samples() output values of a channel.
    std::vector<double> output(int channel) const;
    // Every output sample of every channel, e.g. a marker to see that nothing was rendered.
    void fillOutput(double value);
    std::uint64_t outputSilence() const noexcept { return outBus.silenceFlags; }
    void setOutputSilence(std::uint64_t flags) noexcept { outBus.silenceFlags = flags; }

    // The changes sent with the block; created and attached on first use.
    ParameterChanges& changes();
    // Sends no changes (inputParameterChanges null); the next changes() starts empty.
    void detachChanges() noexcept;

private:
    template <class Sample>
    struct Channels {
        std::vector<std::vector<Sample>> buffers;
        std::vector<Sample*> pointers;
        void resize(int channels, vst::int32 frames);
    };

    bool wide() const noexcept { return record.symbolicSampleSize == vst::kSample64; }

    vst::int32 frames;
    Channels<float> in32, out32;
    Channels<double> in64, out64;
    vst::AudioBusBuffers inBus{};
    vst::AudioBusBuffers outBus{};
    vst::ProcessData record{};
    vst::IPtr<ParameterChanges> parameterChanges;
};

}  // namespace saturate::testhost
