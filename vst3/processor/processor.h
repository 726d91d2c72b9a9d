// The audio processor component: the VST 3 door to the audio core (audio/audio_core.h). It answers
// the host's component and processing calls, hands the host's buses and parameter queues to the
// core, saves and loads the parameter values, and answers the controller's meter requests.
// process() allocates nothing and takes no lock.
#pragma once

#include <atomic>

#include "audio/audio_core.h"
#include "vst3/vst/ref.h"

namespace saturate {

// One object serves as component, audio processor and connection point, with a single reference
// count from Ref<Processor>. Setup calls write the arrangements and flags, and process() reads
// them.
class Processor final : public vst::IComponent,
                        public vst::IAudioProcessor,
                        public vst::IProcessContextRequirements,
                        public vst::IConnectionPoint,
                        public vst::Ref<Processor> {
public:
    Processor() noexcept;

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult initialize(vst::FUnknown* context) override;
    vst::tresult terminate() override;

    vst::tresult getControllerClassId(char* classId) override;
    vst::tresult setIoMode(vst::int32 mode) override;
    vst::int32 getBusCount(vst::MediaType type, vst::BusDirection dir) override;
    vst::tresult getBusInfo(vst::MediaType type, vst::BusDirection dir, vst::int32 index,
                            vst::BusInfo* bus) override;
    vst::tresult getRoutingInfo(vst::RoutingInfo* inInfo, vst::RoutingInfo* outInfo) override;
    vst::tresult activateBus(vst::MediaType type, vst::BusDirection dir, vst::int32 index,
                             vst::TBool state) override;
    vst::tresult setActive(vst::TBool state) override;
    vst::tresult setState(vst::IBStream* stream) override;
    vst::tresult getState(vst::IBStream* stream) override;

    vst::tresult setBusArrangements(vst::SpeakerArrangement* inputs, vst::int32 numIns,
                                    vst::SpeakerArrangement* outputs, vst::int32 numOuts) override;
    vst::tresult getBusArrangement(vst::BusDirection dir, vst::int32 index,
                                   vst::SpeakerArrangement* arr) override;
    vst::tresult canProcessSampleSize(vst::int32 symbolicSampleSize) override;
    vst::uint32 getLatencySamples() override;
    vst::tresult setupProcessing(vst::ProcessSetup* setup) override;
    vst::tresult setProcessing(vst::TBool state) override;
    // A valid non-empty block gives kResultFalse unless setActive(true) and then
    // setProcessing(true) came before; a block of 0 samples just delivers parameter changes.
    vst::tresult process(vst::ProcessData* data) override;
    vst::uint32 getTailSamples() override;

    vst::uint32 getProcessContextRequirements() override;

    vst::tresult connect(vst::IConnectionPoint* other) override;
    vst::tresult disconnect(vst::IConnectionPoint* other) override;
    vst::tresult notify(vst::IMessage* message) override;

private:
    friend class vst::Ref<Processor>;
    ~Processor() = default;

    // Sample is float or double, chosen by process(), which has already checked the output bus and
    // kept inputChannels within 0 to 2.
    template <class Sample>
    vst::tresult render(vst::ProcessData& data, int inputChannels) noexcept;

    // Holds the parameter values and the sample rate; the methods here read them back from it
    // instead of keeping copies.
    AudioCore core;
    // Mono or stereo and nothing else, as setBusArrangements refuses the rest. process() demands
    // an output bus of exactly outputArrangement's channel count.
    vst::SpeakerArrangement inputArrangement = vst::kStereo;
    vst::SpeakerArrangement outputArrangement = vst::kStereo;
    // Atomic because the host's control calls may write them while process() reads them on the
    // audio thread. process() loads them with relaxed order, so they must not be used to publish
    // other data.
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    // Used by notify to make the response message; held from initialize to terminate.
    vst::IPtr<vst::IHostApplication> hostApplication;
    // The connected counterpart that receives the meter responses.
    vst::IPtr<vst::IConnectionPoint> peer;
};

}  // namespace saturate
