// What a block renders for each bus layout and sample size, what is read as input, and the output
// silence flags a host relies on to skip work.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::BlockLayout;
using testhost::ProcessBlock;

SpeakerArrangement arrangementOf(int channels) { return channels == 1 ? kMono : kStereo; }

// What the engine gives for a layout: stereo input runs the stereo path, mono (or no) input the
// mono path on channel 0; a mono output carries the mean of the two engine outputs.
Frames expected(const Frames& input, int inputChannels, int outputChannels,
                const ParamSet& values = defaults) {
    Frames source = input;
    if (inputChannels == 0)
        for (Frame& f : source) f = {0.0, 0.0};
    Frames out = reference(source, {}, values, inputChannels == 2);
    if (outputChannels == 1)
        for (Frame& f : out) f = {(f[0] + f[1]) / 2.0, (f[0] + f[1]) / 2.0};
    return out;
}

struct Layout {
    const char* label;
    int in, out;
};

const Layout layouts[] = {{"StereoToStereo", 2, 2}, {"MonoToMono", 1, 1},      {"MonoToStereo", 1, 2},
                          {"StereoToMono", 2, 1},   {"NoInputToStereo", 0, 2}, {"NoInputToMono", 0, 1}};

class ProcessorLayout : public ProcessorTest, public ::testing::WithParamInterface<Layout> {
protected:
    void startLayout(int32 sampleSize = kSample64) {
        start(arrangementOf(GetParam().in == 0 ? 2 : GetParam().in), arrangementOf(GetParam().out), 48000.0,
              sampleSize);
    }
};

TEST_P(ProcessorLayout, RendersWhatTheEngineGivesForThatLayout) {
    const Layout& c = GetParam();
    startLayout();
    const Frames input = noise(1200, 0.7);
    EXPECT_EQ(run(input, {kSample64, c.in, c.out, 256}), expected(input, c.in, c.out));
}

// 32-bit samples are widened on the way in and narrowed on the way out, nothing else.
TEST_P(ProcessorLayout, ThirtyTwoBitRenderingIsTheSixtyFourBitOneRounded) {
    const Layout& c = GetParam();
    Frames input = noise(1200, 0.7);
    for (Frame& f : input) f = {stored(f[0]), stored(f[1])};
    startLayout(kSample64);
    const Frames wide = run(input, {kSample64, c.in, c.out, 256});
    ASSERT_EQ(component->setActive(false), kResultOk);
    startLayout(kSample32);
    const Frames narrow = run(input, {kSample32, c.in, c.out, 256});
    ASSERT_EQ(narrow.size(), wide.size());
    for (std::size_t k = 0; k < wide.size(); ++k)
        for (std::size_t ch = 0; ch < 2; ++ch) ASSERT_EQ(narrow[k][ch], stored(wide[k][ch])) << k;
}

// Each channel's flag is set exactly when every sample written to it is zero: after a burst, the
// flags come back once the delay line and the filters have run dry.
TEST_P(ProcessorLayout, SilenceFlagsMarkExactlyTheAllZeroChannels) {
    const Layout& c = GetParam();
    startLayout();
    const Frames burst = noise(256, 0.7);
    const std::uint64_t allSilent = c.out == 2 ? 3 : 1;
    int silentBlocks = 0, loudBlocks = 0;
    for (int b = 0; b < 12; ++b) {
        ProcessBlock block({kSample64, c.in, c.out, 256});
        if (b == 0)
            for (int32 k = 0; k < 256; ++k)
                for (int ch = 0; ch < c.in; ++ch)
                    block.setInput(ch, k, burst[static_cast<std::size_t>(k)][static_cast<std::size_t>(ch)]);
        block.setOutputSilence(b % 2 ? 0 : 0xFF);  // whatever the host left there is overwritten
        ASSERT_EQ(processor->process(block.data()), kResultOk);
        std::uint64_t want = 0;
        for (int ch = 0; ch < c.out; ++ch) {
            bool zero = true;
            for (double v : block.output(ch)) zero = zero && v == 0.0;
            if (zero) want |= std::uint64_t{1} << ch;
        }
        EXPECT_EQ(block.outputSilence(), want) << "block " << b;
        silentBlocks += want == allSilent;
        loudBlocks += want == 0;
    }
    EXPECT_EQ(loudBlocks > 0, c.in > 0);
    EXPECT_GT(silentBlocks, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProcessorLayout, ::testing::ValuesIn(layouts),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

using ProcessorRendering = ProcessorTest;

TEST_F(ProcessorRendering, OnlyTheLoudChannelLosesItsSilenceFlag) {
    start();
    ProcessBlock block({kSample64, 2, 2, 512});
    const Frames input = noise(512, 0.7);
    for (int32 k = 0; k < 512; ++k) block.setInput(1, k, input[static_cast<std::size_t>(k)][1]);
    ASSERT_EQ(processor->process(block.data()), kResultOk);
    EXPECT_EQ(block.outputSilence(), 1u);

    ProcessBlock left({kSample64, 2, 2, 512});
    for (int32 k = 0; k < 512; ++k) left.setInput(0, k, input[static_cast<std::size_t>(k)][0]);
    left.setInputSilence(2);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
    ASSERT_EQ(processor->process(left.data()), kResultOk);
    EXPECT_EQ(left.outputSilence(), 2u);
}

// Bypass passes the input through exactly, so negative zeros come out as negative zeros; they
// compare equal to zero and leave the flags set.
TEST_F(ProcessorRendering, NegativeZeroOutputKeepsTheSilenceFlags) {
    load(with({{bypass, 1.0}}));
    start();
    ProcessBlock block({kSample32, 2, 2, 512});
    for (int ch = 0; ch < 2; ++ch)
        for (int32 k = 0; k < 512; ++k) block.setInput(ch, k, -0.0);
    ASSERT_EQ(processor->process(block.data()), kResultOk);
    ASSERT_TRUE(std::signbit(block.output(0, 300)) && std::signbit(block.output(1, 300)))
        << "the case needs negative zeros in the output";
    EXPECT_EQ(block.outputSilence(), 3u);
}

// Flagged input channels and samples that are not finite are read as zeros.
TEST_F(ProcessorRendering, FlaggedChannelsAndNonFiniteSamplesAreReadAsZero) {
    start();
    Frames input = noise(512, 0.7);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    ProcessBlock block({kSample64, 2, 2, 512});
    for (int32 k = 0; k < 512; ++k)
        for (int ch = 0; ch < 2; ++ch)
            block.setInput(ch, k, input[static_cast<std::size_t>(k)][static_cast<std::size_t>(ch)]);
    for (auto [k, ch, v] : {std::tuple{3, 0, nan}, std::tuple{100, 1, inf}, std::tuple{101, 0, -inf},
                            std::tuple{400, 1, -nan}}) {
        block.setInput(ch, k, v);
        input[static_cast<std::size_t>(k)][static_cast<std::size_t>(ch)] = 0.0;
    }
    ASSERT_EQ(processor->process(block.data()), kResultOk);
    Frames rendered;
    for (int32 k = 0; k < 512; ++k) rendered.push_back({block.output(0, k), block.output(1, k)});
    EXPECT_EQ(rendered, reference(input));

    // Now channel 0 is flagged silent although it carries a signal.
    ProcessBlock flagged({kSample64, 2, 2, 512});
    const Frames next = noise(512, 0.7, 9);
    Frames heard = next;
    for (int32 k = 0; k < 512; ++k) {
        flagged.setInput(0, k, next[static_cast<std::size_t>(k)][0]);
        flagged.setInput(1, k, next[static_cast<std::size_t>(k)][1]);
        heard[static_cast<std::size_t>(k)][0] = 0.0;
    }
    flagged.setInputSilence(1);
    ASSERT_EQ(processor->process(flagged.data()), kResultOk);
    for (int32 k = 0; k < 512; ++k) rendered.push_back({flagged.output(0, k), flagged.output(1, k)});
    input.insert(input.end(), heard.begin(), heard.end());
    EXPECT_EQ(rendered, reference(input));
}

// Inputs a host may send instead of audio: each is a block of silence, never a crash.
struct AbsentInput {
    const char* label;
    void (*breakInput)(ProcessBlock&);
};

class ProcessorAbsentInput : public ProcessorTest, public ::testing::WithParamInterface<AbsentInput> {};

TEST_P(ProcessorAbsentInput, IsRenderedAsSilence) {
    start();
    const Frames input = noise(512, 0.7);
    const Frames rendered =
        run(input, {kSample64, 2, 2, 256}, [](int, ProcessBlock& block) { GetParam().breakInput(block); });
    EXPECT_EQ(rendered, expected(input, 0, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorAbsentInput,
    ::testing::Values(AbsentInput{"NoChannels", [](ProcessBlock& b) { b.inputBus().numChannels = 0; }},
                      AbsentInput{"TwoInputBuses", [](ProcessBlock& b) { b.data()->numInputs = 2; }},
                      AbsentInput{"NoInputBuses", [](ProcessBlock& b) { b.data()->numInputs = 0; }},
                      AbsentInput{"NullInputArray", [](ProcessBlock& b) { b.data()->inputs = nullptr; }},
                      AbsentInput{"NullChannelArray",
                                  [](ProcessBlock& b) { b.inputBus().channelBuffers64 = nullptr; }},
                      AbsentInput{"NullChannels",
                                  [](ProcessBlock& b) {
                                      b.inputBus().channelBuffers64[0] = b.inputBus().channelBuffers64[1] =
                                          nullptr;
                                  }},
                      AbsentInput{"BothChannelsFlagged", [](ProcessBlock& b) { b.setInputSilence(3); }}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// The engine runs on across blocks: how the host cuts the signal into blocks changes nothing.
class ProcessorBlockSize : public ProcessorTest, public ::testing::WithParamInterface<int32> {};

TEST_P(ProcessorBlockSize, TheRenderingDoesNotDependOnTheBlockSize) {
    start();
    const Frames input = noise(1500, 0.7);
    EXPECT_EQ(run(input, {kSample64, 2, 2, GetParam()}), reference(input));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProcessorBlockSize, ::testing::Values(1, 7, 64, 111, 1024, 4096));

}  // namespace
}  // namespace saturate::test
