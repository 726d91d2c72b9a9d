// Processing setup: the accepted sample rates and sizes, the tail and latency the host is told, and
// when a new rate takes effect.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The tail tells the stored rate: truncation of 0.22 s plus the 111 samples of latency.
constexpr uint32 tailAt44100 = 9813;

using ProcessorSetup = ProcessorTest;

TEST_F(ProcessorSetup, FreshProcessorAssumes48kHz) { EXPECT_EQ(processor->getTailSamples(), 10560u + 111u); }

struct SetupCase {
    const char* label;
    double rate;
    int32 sampleSize;
    tresult result;
    uint32 tail;  // after the call
};

class ProcessorSetupLimits : public ProcessorTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(ProcessorSetupLimits, AcceptsFiniteRatesFrom8To192kHzAndKeepsTheRateOtherwise) {
    const SetupCase& c = GetParam();
    ProcessSetup previous{0, kSample32, 512, 44100.0};
    ASSERT_EQ(processor->setupProcessing(&previous), kResultOk);
    ASSERT_EQ(processor->getTailSamples(), tailAt44100);
    ProcessSetup setup{0, c.sampleSize, 512, c.rate};
    EXPECT_EQ(processor->setupProcessing(&setup), c.result);
    EXPECT_EQ(processor->getTailSamples(), c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessorSetupLimits,
    ::testing::Values(
        SetupCase{"Below8k", 7999.0, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"JustBelow8k", std::nextafter(8000.0, 0.0), kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"At8k", 8000.0, kSample32, kResultOk, 1760 + 111},
        SetupCase{"At96k64Bit", 96000.0, kSample64, kResultOk, 21120 + 111},
        SetupCase{"At192k", 192000.0, kSample64, kResultOk, 42240 + 111},
        SetupCase{"Above192k", 192001.0, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"JustAbove192k", std::nextafter(192000.0, 1e9), kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"NaN", nan, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"Infinity", inf, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"MinusInfinity", -inf, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"Zero", 0.0, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"Negative", -48000.0, kSample32, kInvalidArgument, tailAt44100},
        SetupCase{"SampleSizeTwo", 48000.0, 2, kInvalidArgument, tailAt44100},
        SetupCase{"SampleSizeMinusOne", 48000.0, -1, kInvalidArgument, tailAt44100}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(ProcessorSetup, NullSetupIsRefused) {
    EXPECT_EQ(processor->setupProcessing(nullptr), kInvalidArgument);
    EXPECT_EQ(processor->getTailSamples(), 10671u);
}

struct Factor {
    const char* label;
    double oversampling;
};

class ProcessorLatency : public ProcessorTest, public ::testing::WithParamInterface<Factor> {};

// Reported and real: with Bypass on, the output is the input delayed by exactly the latency the
// host is told, at every oversampling factor.
TEST_P(ProcessorLatency, Is111SamplesAndBypassDelaysTheInputByExactlyThat) {
    load(with({{bypass, 1.0}, {oversampling, GetParam().oversampling}}));
    start();
    const Frames input = noise(1024, 0.8);
    const Frames rendered = run(input, {kSample64, 2, 2, 256});
    EXPECT_EQ(processor->getLatencySamples(), 111u);
    for (std::size_t k = 0; k < rendered.size(); ++k) {
        const Frame want = k < 111 ? Frame{0.0, 0.0} : input[k - 111];
        ASSERT_EQ(rendered[k], want) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ProcessorLatency,
                         ::testing::Values(Factor{"x1", 0.0}, Factor{"x2", 1.0 / 3.0},
                                           Factor{"x4", 2.0 / 3.0}, Factor{"x8", 1.0}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// A new rate is stored at once but reaches the engine only through the next activation, which
// also clears everything the engine remembered. Tone and Low Guard make the sound depend on the rate
// (at the defaults it does not).
TEST_F(ProcessorSetup, ANewRateTakesEffectAtTheNextActivationWithAClearedEngine) {
    const ParamSet values = with({{tone, 1.0}, {lowGuard, 0.5}});
    load(values);
    start(kStereo, kStereo, 48000.0);
    const Frames first = noise(700, 0.7, 1);
    run(first, {kSample64, 2, 2, 256});
    ASSERT_EQ(processor->setProcessing(false), kResultOk);
    ASSERT_EQ(component->setActive(false), kResultOk);
    start(kStereo, kStereo, 96000.0);
    const Frames second = noise(1500, 0.7, 2);
    const Frames rendered = run(second, {kSample64, 2, 2, 256});
    EXPECT_EQ(rendered, reference(second, {}, values, true, 96000.0));
    EXPECT_NE(rendered, reference(second, {}, values, true, 48000.0));
}

}  // namespace
}  // namespace saturate::test
