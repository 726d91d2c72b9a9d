// process() runs on the host's audio thread, where a heap allocation or a mutex can wait on another
// thread and miss the block's deadline. These tests arm a hook around every process() call of the
// loaded module (every oversampling factor, switches between factors, parameter ramps, bypass,
// flushes and the meter publication that ends each block) and fail on any allocation or mutex lock,
// printing where it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <locale>
#include <memory>
#include <vector>

#include "tests/processor/allocation_hook.h"
#include "tests/processor/processor_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

class AudioThreadSafety : public ProcessorTest {
protected:
    void SetUp() override {
        if (!RealtimeGuard::available()) GTEST_SKIP() << RealtimeGuard::unavailableReason();
        ProcessorTest::SetUp();
    }
};

// The hook must see what the module allocates, or the tests below would pass vacuously.
TEST_F(AudioThreadSafety, HookSeesAllocationsMadeInsideTheModule) {
    const auto cid = module->classId(0);
    ASSERT_TRUE(cid);
    IPtr<IComponent> made;
    std::size_t seen = 0;
    {
        RealtimeGuard guard;
        made = module->create<IComponent>(*cid);  // the factory's new, inside the module
        seen = RealtimeGuard::allocations();
    }
    ASSERT_TRUE(made);
    EXPECT_GT(seen, 0u) << "creating a processor inside the module went unseen";
}

TEST_F(AudioThreadSafety, HookSeesCAllocationsMadeInsideSharedLibraries) {
    const char* volatile source = "text";
    char* copy = nullptr;
    std::size_t seen = 0;
    {
        RealtimeGuard guard;
        copy = strdup(source);  // malloc called from inside the C library
        seen = RealtimeGuard::allocations();
    }
    std::free(copy);
    EXPECT_GT(seen, 0u);
}

TEST_F(AudioThreadSafety, HookSeesMutexLocksTakenInsideSharedLibraries) {
    std::size_t seen = 0;
    {
        RealtimeGuard guard;
        std::locale::global(std::locale::classic());  // the C++ library locks its locale mutex
        seen = RealtimeGuard::locks();
    }
    EXPECT_GT(seen, 0u);
}

TEST_F(AudioThreadSafety, HookIsQuietWhenNothingAllocatesOrLocks) {
    std::size_t seen = 0;
    uint32 latency = 0;
    {
        RealtimeGuard guard;
        latency = processor->getLatencySamples();
        seen = RealtimeGuard::allocations() + RealtimeGuard::locks();
    }
    EXPECT_EQ(latency, 111u);
    EXPECT_EQ(seen, 0u) << RealtimeGuard::firstReport();
}

struct Route {
    const char* label;
    SpeakerArrangement in, out;
    int32 sampleSize;
    double oversampling;  // the factor loaded before activation
};

class AudioThreadSafetyInProcess : public AudioThreadSafety, public ::testing::WithParamInterface<Route> {};

constexpr int blockCount = 48;
constexpr int32 blockFrames = 512;

// The next Oversampling value, cycling 1x, 2x, 4x, 8x.
double nextFactor(double value) { return value >= 1.0 ? 0.0 : value + 1.0 / 3.0; }

// Blocks of noise with parameter changes built in advance (building them allocates): ramps of every
// continuous parameter, voicing changes, bypass toggles, a switch of Oversampling every eight blocks,
// a short block and two flushes (no samples, only changes).
std::vector<std::unique_ptr<testhost::ProcessBlock>> script(testhost::BlockLayout layout, double factor) {
    std::vector<std::unique_ptr<testhost::ProcessBlock>> blocks;
    const Frames input = noise(static_cast<std::size_t>(blockCount * blockFrames), 0.9);
    for (int b = 0; b < blockCount; ++b) {
        auto block = std::make_unique<testhost::ProcessBlock>(layout);
        const int32 frames = b == 17 ? 37 : b == 23 || b == 40 ? 0 : blockFrames;
        block->setSamples(frames);
        for (int32 k = 0; k < frames; ++k)
            for (int c = 0; c < layout.inputChannels; ++c)
                block->setInput(c, k, input[static_cast<std::size_t>(b * blockFrames + k)][c]);
        const double t = b / double(blockCount);
        auto& changes = block->changes();
        if (b % 8 == 4) {
            factor = nextFactor(factor);
            changes.add(idOf(oversampling)).point(b % 16 == 4 ? 0 : 300, factor);
        }
        if (b > 0) {
            changes.add(idOf(drive)).point(0, t).point(200, 1.0 - t).point(frames > 0 ? frames - 1 : 0, t);
            changes.add(idOf(output)).point(100, 0.3 + 0.4 * t);
            changes.add(idOf(tone)).point(50, 1.0 - t);
            changes.add(idOf(boost)).point(10, t);
            changes.add(idOf(lowGuard)).point(400, t);
            changes.add(idOf(lowMix)).point(0, 1.0 - t).point(256, t);
            changes.add(idOf(lowCutFrequency)).point(0, t);
            changes.add(idOf(highCutFrequency)).point(0, 1.0 - t);
        }
        if (b % 5 == 2) changes.add(idOf(colour)).point(128, (b % 7) / 6.0);
        if (b % 11 == 6) changes.add(idOf(bypass)).point(64, 1.0).point(450, 0.0);
        if (b % 13 == 9) changes.add(idOf(compensate)).point(0, b % 2);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

TEST_P(AudioThreadSafetyInProcess, ProcessNeitherAllocatesNorLocks) {
    const Route& r = GetParam();
    load(with({{oversampling, r.oversampling}, {lowCut, 1.0}}));
    start(r.in, r.out, 48000.0, r.sampleSize);
    const testhost::BlockLayout layout{r.sampleSize, r.in == kStereo ? 2 : 1, r.out == kStereo ? 2 : 1,
                                       blockFrames};
    auto blocks = script(layout, r.oversampling);
    for (int b = 0; b < blockCount; ++b) {
        tresult result = kResultFalse;
        std::size_t seen = 0;
        {
            RealtimeGuard guard;
            result = processor->process(blocks[static_cast<std::size_t>(b)]->data());
            seen = RealtimeGuard::allocations() + RealtimeGuard::locks();
        }
        ASSERT_EQ(result, kResultOk) << "block " << b;
        ASSERT_EQ(seen, 0u) << "block " << b << ": " << RealtimeGuard::firstReport();
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, AudioThreadSafetyInProcess,
                         ::testing::Values(Route{"Stereo32At1x", kStereo, kStereo, kSample32, 0.0},
                                           Route{"Stereo64At2x", kStereo, kStereo, kSample64, 1.0 / 3.0},
                                           Route{"Mono32At4x", kMono, kMono, kSample32, 2.0 / 3.0},
                                           Route{"MonoToStereo64At8x", kMono, kStereo, kSample64, 1.0},
                                           Route{"Stereo32At8x", kStereo, kStereo, kSample32, 1.0}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace saturate::test
