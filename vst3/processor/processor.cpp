/*
 * Answers the host's setup, bus, state and connection calls and passes their effects to the audio
 * core. The host gives a rate to setupProcessing, then calls setActive and setProcessing; the two
 * flags these set decide whether process() renders. The bus arrangements stored here determine the
 * channel counts reported to the host and the output count process() demands. Parameter values
 * live in the core, so saving and loading copy them out of it and into it.
 */
#include "vst3/processor/processor.h"

#include <cmath>
#include <cstring>

#include "vst3/module/class_ids.h"
#include "vst3/module/state_stream.h"

namespace saturate {

using namespace vst;

namespace {

bool validBus(MediaType type, BusDirection dir, int32 index) noexcept {
    return type == kAudio && index == 0 && (dir == kInput || dir == kOutput);
}

bool supportedArrangement(SpeakerArrangement a) noexcept { return a == kStereo || a == kMono; }

}  // namespace

Processor::Processor() noexcept = default;

tresult Processor::queryInterface(const char* queried, void** obj) {
    auto* component = static_cast<IComponent*>(this);
    return answerQuery(queried, obj,
                       {{FUnknown::iid, component},
                        {IPluginBase::iid, component},
                        {IComponent::iid, component},
                        {IAudioProcessor::iid, static_cast<IAudioProcessor*>(this)},
                        {IProcessContextRequirements::iid, static_cast<IProcessContextRequirements*>(this)},
                        {IConnectionPoint::iid, static_cast<IConnectionPoint*>(this)}});
}

tresult Processor::initialize(FUnknown* context) {
    // Empty when the context offers no host application; initialize still succeeds, and notify
    // then answers kResultFalse.
    hostApplication = query<IHostApplication>(context);
    return kResultOk;
}

tresult Processor::terminate() {
    active = false;
    processing = false;
    core.resetMeters();
    peer.reset();
    hostApplication.reset();
    return kResultOk;
}

tresult Processor::getControllerClassId(char* classId) {
    if (!classId) return kInvalidArgument;
    std::memcpy(classId, identity::controller.data(), 16);
    return kResultOk;
}

tresult Processor::setIoMode(int32) { return kResultOk; }

int32 Processor::getBusCount(MediaType type, BusDirection dir) {
    // One audio bus in each direction; any other media type or direction has none.
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult Processor::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) {
    if (!validBus(type, dir, index) || !bus) return kInvalidArgument;
    *bus = BusInfo{};
    bus->mediaType = kAudio;
    bus->direction = dir;
    // Anything other than stereo is mono here, because setBusArrangements accepts just those two.
    bus->channelCount = (dir == kInput ? inputArrangement : outputArrangement) == kStereo ? 2 : 1;
    copy(bus->name, dir == kInput ? u"Input" : u"Output");
    bus->busType = kMainBus;
    bus->flags = kDefaultActive;
    return kResultOk;
}

tresult Processor::getRoutingInfo(RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

tresult Processor::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
    return validBus(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult Processor::setActive(TBool state) {
    // A call in either direction also stops processing, so the host must call setProcessing(true)
    // again before process() renders a block.
    processing = false;
    active = state != 0;
    if (state) core.prepare();
    core.resetMeters();
    return kResultOk;
}

tresult Processor::setState(IBStream* stream) {
    ParamSet loaded = defaults;
    if (saturate::state(stream, loaded, false) != kResultOk) return kResultFalse;
    // Reached only after the whole block was read and decoded, so a bad stream leaves the core's
    // values as they were.
    for (const Param p : allParams) core.setValue(p, loaded[p]);
    return kResultOk;
}

tresult Processor::getState(IBStream* stream) {
    ParamSet current = core.currentValues();
    return saturate::state(stream, current, true);
}

tresult Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
    if (!inputs || !outputs || numIns != 1 || numOuts != 1) return kResultFalse;
    if (!supportedArrangement(inputs[0]) || !supportedArrangement(outputs[0])) return kResultFalse;
    // Both sides are checked before either is stored, so a refused call changes nothing. Input and
    // output may differ: mono in with stereo out is accepted.
    inputArrangement = inputs[0];
    outputArrangement = outputs[0];
    return kResultOk;
}

tresult Processor::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arrangement) {
    if (index != 0 || (dir != kInput && dir != kOutput) || !arrangement) return kInvalidArgument;
    *arrangement = dir == kInput ? inputArrangement : outputArrangement;
    return kResultOk;
}

tresult Processor::canProcessSampleSize(int32 size) {
    return size == kSample32 || size == kSample64 ? kResultTrue : kResultFalse;
}

uint32 Processor::getLatencySamples() { return latencySamples; }

tresult Processor::setupProcessing(ProcessSetup* setup) {
    if (!setup) return kInvalidArgument;
    const double rate = setup->sampleRate;
    // Both limits are accepted. The finite test is needed for NaN, which would pass the two range
    // comparisons.
    if (!std::isfinite(rate) || rate < 8000.0 || rate > 192000.0) return kInvalidArgument;
    if (setup->symbolicSampleSize != kSample32 && setup->symbolicSampleSize != kSample64)
        return kInvalidArgument;
    core.setSampleRate(rate);
    return kResultOk;
}

tresult Processor::setProcessing(TBool state) {
    processing = state != 0;
    if (!state) core.resetMeters();
    return kResultOk;
}

// The fraction is cut off: at 48000 Hz the first part is 10560 samples, or 0.22 seconds, and the
// latency is added on top.
uint32 Processor::getTailSamples() { return static_cast<uint32>(0.22 * core.sampleRate()) + latencySamples; }

uint32 Processor::getProcessContextRequirements() { return 0; }

tresult Processor::connect(IConnectionPoint* other) {
    // One peer at a time: a second connect is refused until disconnect or terminate clears the
    // first.
    if (!other || peer) return kResultFalse;
    peer = IPtr<IConnectionPoint>(other);
    return kResultOk;
}

tresult Processor::disconnect(IConnectionPoint* other) {
    if (!other || other != peer.get()) return kResultFalse;
    peer.reset();
    return kResultOk;
}

}  // namespace saturate
