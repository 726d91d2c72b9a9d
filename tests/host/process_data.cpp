/*
 * Builds a process record whose pointers lead into the block's own buses, channel arrays and
 * sample buffers. The constructor fills either the 32-bit or the 64-bit set, and the accessors
 * choose between them by reading the sample size from the record each time. Values cross the
 * interface as double, whatever the storage. The capacity is fixed at construction, while the
 * record's sample count can change later.
 */
#include "tests/host/process_data.h"

#include <algorithm>

namespace saturate::testhost {

using namespace vst;

template <class Sample>
void ProcessBlock::Channels<Sample>::resize(int channels, int32 count) {
    buffers.assign(static_cast<std::size_t>(channels), std::vector<Sample>(static_cast<std::size_t>(count)));
    pointers.clear();
    // Collected after all buffers exist. Resizing a buffer later could move its samples and leave
    // these pointers dangling.
    for (auto& buffer : buffers) pointers.push_back(buffer.data());
}

// Only the capacity is clamped. A layout with -1 samples gets empty buffers, while the record
// still carries -1.
ProcessBlock::ProcessBlock(BlockLayout layout) : frames(std::max<int32>(layout.samples, 0)) {
    record.processMode = 0;
    record.symbolicSampleSize = layout.sampleSize;
    record.numSamples = layout.samples;
    const int ins = std::max(layout.inputChannels, 0);
    const int outs = std::max(layout.outputChannels, 0);
    // wide() reads the record, so symbolicSampleSize has to be set before this point.
    if (wide()) {
        in64.resize(ins, frames);
        out64.resize(outs, frames);
        inBus.channelBuffers64 = in64.pointers.data();
        outBus.channelBuffers64 = out64.pointers.data();
    } else {
        in32.resize(ins, frames);
        out32.resize(outs, frames);
        inBus.channelBuffers32 = in32.pointers.data();
        outBus.channelBuffers32 = out32.pointers.data();
    }
    inBus.numChannels = ins;
    outBus.numChannels = outs;
    // Without inputs the record keeps its zeroed numInputs and null inputs. The output bus is
    // attached even with 0 channels.
    if (ins > 0) {
        record.numInputs = 1;
        record.inputs = &inBus;
    }
    record.numOutputs = 1;
    record.outputs = &outBus;
}

void ProcessBlock::setInput(int channel, int32 k, double value) {
    const auto c = static_cast<std::size_t>(channel);
    const auto i = static_cast<std::size_t>(k);
    if (wide())
        in64.buffers.at(c).at(i) = value;
    else
        in32.buffers.at(c).at(i) = static_cast<float>(value);
}

void ProcessBlock::setInput(int channel, const std::vector<double>& values) {
    const auto count = std::min<std::size_t>(values.size(), static_cast<std::size_t>(frames));
    for (std::size_t k = 0; k < count; ++k) setInput(channel, static_cast<int32>(k), values[k]);
}

double ProcessBlock::input(int channel, int32 k) const {
    const auto c = static_cast<std::size_t>(channel);
    const auto i = static_cast<std::size_t>(k);
    return wide() ? in64.buffers.at(c).at(i) : static_cast<double>(in32.buffers.at(c).at(i));
}

double ProcessBlock::output(int channel, int32 k) const {
    const auto c = static_cast<std::size_t>(channel);
    const auto i = static_cast<std::size_t>(k);
    return wide() ? out64.buffers.at(c).at(i) : static_cast<double>(out32.buffers.at(c).at(i));
}

std::vector<double> ProcessBlock::output(int channel) const {
    std::vector<double> out;
    // The record's count may have been set outside the buffers: with a capacity of 512, a count of
    // 600 yields 512 values and -1 yields none.
    const int32 count = std::clamp<int32>(record.numSamples, 0, frames);
    for (int32 k = 0; k < count; ++k) out.push_back(output(channel, k));
    return out;
}

void ProcessBlock::fillOutput(double value) {
    // Both sets are filled without asking wide(), because the one not in use has no buffers.
    for (auto& buffer : out64.buffers) std::fill(buffer.begin(), buffer.end(), value);
    for (auto& buffer : out32.buffers) std::fill(buffer.begin(), buffer.end(), static_cast<float>(value));
}

ParameterChanges& ProcessBlock::changes() {
    if (!parameterChanges) parameterChanges = ParameterChanges::create();
    // Attached on every call, so a pointer that was cleared in the record is restored.
    record.inputParameterChanges = parameterChanges.get();
    return *parameterChanges.get();
}

void ProcessBlock::detachChanges() noexcept {
    parameterChanges.reset();
    record.inputParameterChanges = nullptr;
}

}  // namespace saturate::testhost
