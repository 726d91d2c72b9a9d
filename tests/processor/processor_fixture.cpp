#include "tests/processor/processor_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "params/state_codec.h"

namespace saturate::test {

using namespace vst;

Frames noise(std::size_t frames, double amplitude, std::uint64_t seed) {
    Frames out(frames);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0) * amplitude;
    };
    for (Frame& f : out) f = {next(), next()};
    return out;
}

Bytes blockOf(const ParamSet& values) {
    const auto block = encodeParamBlock(values);
    return Bytes(block.begin(), block.end());
}

ParamSet with(std::initializer_list<std::pair<Param, double>> changes, ParamSet base) {
    for (auto [param, value] : changes) base[static_cast<std::size_t>(param)] = value;
    return base;
}

Frames reference(const Frames& input, const std::vector<Change>& changes, const ParamSet& values, bool stereo,
                 double rate) {
    auto engine = std::make_unique<Engine>();
    engine->prepare(rate, values);
    Frames out;
    out.reserve(input.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < input.size(); ++k) {
        for (; next < changes.size() && changes[next].at <= static_cast<std::int64_t>(k); ++next)
            engine->applyParam(changes[next].param, changes[next].value);
        const Frame x = stereo ? input[k] : Frame{input[k][0], input[k][0]};
        out.push_back(engine->tick(x, stereo, nullptr, nullptr));
    }
    return out;
}

double maxDifference(const Frames& a, const Frames& b) {
    if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k)
        for (int c = 0; c < 2; ++c) {
            const double d = std::abs(a[k][static_cast<std::size_t>(c)] - b[k][static_cast<std::size_t>(c)]);
            if (!(d <= worst)) worst = d;  // NaN counts as worse than anything
        }
    return worst;
}

void ProcessorTest::SetUpTestSuite() {
    module = std::make_unique<testhost::LoadedModule>(VANTORIX_MODULE_PATH);
}

void ProcessorTest::TearDownTestSuite() { module.reset(); }

void ProcessorTest::SetUp() {
    ASSERT_TRUE(module->ok()) << module->error();
    const auto cid = module->classId(0);
    ASSERT_TRUE(cid);
    component = module->create<IComponent>(*cid);
    ASSERT_TRUE(component);
    processor = query<IAudioProcessor>(component.get());
    ASSERT_TRUE(processor);
}

void ProcessorTest::start(SpeakerArrangement in, SpeakerArrangement out, double rate, int32 sampleSize) {
    ProcessSetup setup{0, sampleSize, 4096, rate};
    ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
    ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
}

void ProcessorTest::load(const ParamSet& values) {
    auto stream = testhost::MemoryStream::create(blockOf(values));
    ASSERT_EQ(component->setState(stream.get()), kResultOk);
}

Bytes ProcessorTest::savedBytes() {
    auto stream = testhost::MemoryStream::create();
    EXPECT_EQ(component->getState(stream.get()), kResultOk);
    return stream->bytes();
}

ParamSet ProcessorTest::saved() {
    const Bytes bytes = savedBytes();
    ParamSet values{};
    values.fill(-1.0);
    if (bytes.size() != paramBlockSize) {
        ADD_FAILURE() << "state of " << bytes.size() << " bytes";
        return values;
    }
    const std::span<const std::uint8_t, paramTagSize> tag(bytes.data(), paramTagSize);
    EXPECT_TRUE(decodeParamValues(tag, std::span(bytes).subspan(paramTagSize), values));
    return values;
}

Frames ProcessorTest::run(const Frames& input, testhost::BlockLayout layout,
                          const std::function<void(int, testhost::ProcessBlock&)>& edit) {
    Frames out;
    const auto blockSize = static_cast<std::size_t>(layout.samples);
    for (std::size_t first = 0, b = 0; first < input.size(); first += blockSize, ++b) {
        const std::size_t count = std::min(blockSize, input.size() - first);
        testhost::ProcessBlock block(layout);
        block.setSamples(static_cast<int32>(count));
        for (std::size_t k = 0; k < count; ++k)
            for (int c = 0; c < layout.inputChannels; ++c)
                block.setInput(c, static_cast<int32>(k), input[first + k][static_cast<std::size_t>(c)]);
        if (edit) edit(static_cast<int>(b), block);
        EXPECT_EQ(processor->process(block.data()), kResultOk) << "block " << b;
        const int right = layout.outputChannels > 1 ? 1 : 0;
        for (std::size_t k = 0; k < count; ++k)
            out.push_back(
                {block.output(0, static_cast<int32>(k)), block.output(right, static_cast<int32>(k))});
    }
    return out;
}

}  // namespace saturate::test
