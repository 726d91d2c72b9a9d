// process() calls that must be refused: when the processor is not running, when the record does not
// describe what was arranged, or when the record is broken. A refused call renders nothing, applies
// none of its parameter changes and leaves the engine where it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::BlockLayout;
using testhost::ProcessBlock;

constexpr double marker = 7.25;

struct Refusal {
    const char* label;
    bool active, processing;
    SpeakerArrangement outputArrangement;
    BlockLayout layout;
    void (*breakRecord)(ProcessBlock&);
    tresult result;
};

void keep(ProcessBlock&) {}

class ProcessorRefusal : public ProcessorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ProcessorRefusal, AnswersTheCodeAndChangesNothing) {
    const Refusal& c = GetParam();
    if (c.active) {
        start(kStereo, c.outputArrangement);
        ASSERT_EQ(processor->setProcessing(c.processing), kResultOk);
    } else {
        SpeakerArrangement in = kStereo, out = c.outputArrangement;
        ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultOk);
    }
    const Bytes before = savedBytes();

    ProcessBlock block(c.layout);
    const Frames input = noise(static_cast<std::size_t>(c.layout.samples), 0.5, 3);
    for (int ch = 0; ch < c.layout.inputChannels && ch < 2; ++ch)
        for (int32 k = 0; k < c.layout.samples; ++k)
            block.setInput(ch, k, input[static_cast<std::size_t>(k)][static_cast<std::size_t>(ch)]);
    block.fillOutput(marker);
    block.setOutputSilence(0xF0);
    block.changes().add(idOf(drive)).point(0, 0.9);
    c.breakRecord(block);

    EXPECT_EQ(processor->process(block.data()), c.result);
    for (int ch = 0; ch < c.layout.outputChannels; ++ch)
        for (int32 k = 0; k < block.capacity(); ++k) ASSERT_EQ(block.output(ch, k), marker) << ch << " " << k;
    EXPECT_EQ(block.outputSilence(), 0xF0u);
    EXPECT_EQ(savedBytes(), before) << "a refused block must not apply its parameter changes";

    // The engine did not move: a running processor renders as if the refused call never happened.
    if (!(c.active && c.processing)) start(kStereo, c.outputArrangement);
    const Frames fresh = noise(300, 0.5, 4);
    const bool monoOut = c.outputArrangement == kMono;
    const Frames rendered = run(fresh, {kSample64, 2, monoOut ? 1 : 2, 128});
    Frames want = reference(fresh);
    if (monoOut)
        for (Frame& f : want) f = {(f[0] + f[1]) / 2.0, (f[0] + f[1]) / 2.0};
    EXPECT_EQ(rendered, want);
}

constexpr BlockLayout stereo64{kSample64, 2, 2, 64};
constexpr BlockLayout stereo32{kSample32, 2, 2, 64};

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorRefusal,
    ::testing::Values(
        Refusal{"NeverActivated", false, false, kStereo, stereo64, keep, kResultFalse},
        Refusal{"ActiveButNotProcessing", true, false, kStereo, stereo64, keep, kResultFalse},
        Refusal{"NegativeSampleCount", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.setSamples(-1); }, kInvalidArgument},
        Refusal{"NegativeSampleCountWhileStopped", false, false, kStereo, stereo64,
                [](ProcessBlock& b) { b.setSamples(-64); }, kInvalidArgument},
        Refusal{"SampleSizeTwo", true, true, kStereo, stereo32,
                [](ProcessBlock& b) { b.data()->symbolicSampleSize = 2; }, kInvalidArgument},
        Refusal{"SampleSizeMinusOne", true, true, kStereo, stereo32,
                [](ProcessBlock& b) { b.data()->symbolicSampleSize = -1; }, kInvalidArgument},
        Refusal{"ThreeInputChannels", true, true, kStereo, {kSample64, 3, 2, 64}, keep, kInvalidArgument},
        Refusal{"NoOutputArray", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.data()->outputs = nullptr; }, kResultFalse},
        Refusal{"NoOutputBus", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.data()->numOutputs = 0; }, kResultFalse},
        Refusal{"TwoOutputBuses", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.data()->numOutputs = 2; }, kResultFalse},
        Refusal{"MonoOutputBufferForStereo", true, true, kStereo, {kSample64, 2, 1, 64}, keep, kResultFalse},
        Refusal{"StereoOutputBufferForMono", true, true, kMono, stereo64, keep, kResultFalse},
        Refusal{"ThreeOutputChannels", true, true, kStereo, {kSample64, 2, 3, 64}, keep, kResultFalse},
        Refusal{"NoOutputChannelArray", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.outputBus().channelBuffers64 = nullptr; }, kInvalidArgument},
        Refusal{"NullFirstOutputChannel", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.outputBus().channelBuffers64[0] = nullptr; }, kInvalidArgument},
        Refusal{"NullSecondOutputChannel", true, true, kStereo, stereo64,
                [](ProcessBlock& b) { b.outputBus().channelBuffers64[1] = nullptr; }, kInvalidArgument},
        Refusal{"NullOutputChannel32Bit", true, true, kStereo, stereo32,
                [](ProcessBlock& b) { b.outputBus().channelBuffers32[1] = nullptr; }, kInvalidArgument},
        Refusal{"NullMonoOutputChannel",
                true,
                true,
                kMono,
                {kSample64, 2, 1, 64},
                [](ProcessBlock& b) { b.outputBus().channelBuffers64[0] = nullptr; },
                kInvalidArgument}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

using ProcessorRefusals = ProcessorTest;

TEST_F(ProcessorRefusals, NullProcessDataIsInvalidArgument) {
    EXPECT_EQ(processor->process(nullptr), kInvalidArgument);
    start();
    EXPECT_EQ(processor->process(nullptr), kInvalidArgument);
}

// Stopping processing or deactivating each stop process() again.
TEST_F(ProcessorRefusals, StoppingOrDeactivatingEndsProcessing) {
    ProcessBlock block({kSample32, 2, 2, 32});
    start();
    ASSERT_EQ(processor->process(block.data()), kResultOk);
    ASSERT_EQ(processor->setProcessing(false), kResultOk);
    EXPECT_EQ(processor->process(block.data()), kResultFalse);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    ASSERT_EQ(processor->process(block.data()), kResultOk);
    ASSERT_EQ(component->setActive(false), kResultOk);
    EXPECT_EQ(processor->process(block.data()), kResultFalse);
    // Activation alone does not restart processing.
    ASSERT_EQ(component->setActive(true), kResultOk);
    EXPECT_EQ(processor->process(block.data()), kResultFalse);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    EXPECT_EQ(processor->process(block.data()), kResultOk);
    ASSERT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(processor->process(block.data()), kResultFalse);
}

}  // namespace
}  // namespace saturate::test
