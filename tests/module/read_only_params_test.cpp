// The three hidden, read-only parameters (Legacy Wet Blend, Low Cut, High Cut) exist only so that
// old saved states can be read. Some hosts list them anyway and send them as parameter changes; the
// processor must not follow (a Legacy Wet Blend of 0 used to turn the output into the dry input, a
// cut switch took effect after the next reset and was saved), and the controller must keep reporting
// what the state says.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/host/memory_stream.h"
#include "tests/host/process_data.h"
#include "tests/module/module_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr ParamID base = 0x56530100u;
constexpr ParamID driveId = base + 0, legacyWetBlendId = base + 1, lowCutId = base + 9, highCutId = base + 10;
constexpr int32 blockSize = 256;

struct Point {
    ParamID id;
    int32 offset;
    double value;
};

struct Rendering {
    std::vector<double> output;  // both channels of every block, in order
    std::vector<std::uint8_t> state;
};

class ReadOnlyParameters : public ModuleTest {
protected:
    // Six blocks of noise, with a reset (setActive false, true) after the third; `points` are sent
    // with blocks 0 and 3 and in a block without samples before block 4.
    Rendering render(const std::vector<Point>& points) {
        Rendering run;
        IPtr<IComponent> component = module->create<IComponent>(componentId);
        IPtr<IAudioProcessor> audio = query<IAudioProcessor>(component.get());
        EXPECT_TRUE(component && audio);
        if (!component || !audio) return run;
        ProcessSetup setup{0, kSample64, 4096, 48000.0};
        SpeakerArrangement in = kStereo, out = kStereo;
        EXPECT_EQ(audio->setupProcessing(&setup), kResultOk);
        EXPECT_EQ(audio->setBusArrangements(&in, 1, &out, 1), kResultOk);
        EXPECT_EQ(component->setActive(true), kResultOk);
        EXPECT_EQ(audio->setProcessing(true), kResultOk);

        std::uint32_t seed = 12345;
        auto noise = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 1.6;
        };
        auto send = [&](testhost::ProcessBlock& block) {
            for (const Point& p : points) block.changes().add(p.id).point(p.offset, p.value);
        };
        for (int b = 0; b < 6; ++b) {
            if (b == 3) {
                EXPECT_EQ(audio->setProcessing(false), kResultOk);
                EXPECT_EQ(component->setActive(false), kResultOk);
                EXPECT_EQ(component->setActive(true), kResultOk);
                EXPECT_EQ(audio->setProcessing(true), kResultOk);
            }
            if (b == 4) {
                testhost::ProcessBlock empty({kSample64, 2, 2, blockSize});
                empty.setSamples(0);
                send(empty);
                EXPECT_EQ(audio->process(empty.data()), kResultOk);
            }
            testhost::ProcessBlock block({kSample64, 2, 2, blockSize});
            for (int c = 0; c < 2; ++c)
                for (int32 k = 0; k < blockSize; ++k) block.setInput(c, k, noise());
            if (b == 0 || b == 3) send(block);
            EXPECT_EQ(audio->process(block.data()), kResultOk);
            for (int c = 0; c < 2; ++c) {
                const std::vector<double> samples = block.output(c);
                run.output.insert(run.output.end(), samples.begin(), samples.end());
            }
        }
        auto stream = testhost::MemoryStream::create();
        EXPECT_EQ(component->getState(stream.get()), kResultOk);
        run.state = stream->bytes();
        return run;
    }
};

TEST_F(ReadOnlyParameters, HostPointsForThemChangeNeitherTheSoundNorTheSavedState) {
    const Rendering reference = render({});
    ASSERT_FALSE(reference.output.empty());
    const std::vector<Point> legacy[] = {
        {{legacyWetBlendId, 0, 0.0}},
        {{legacyWetBlendId, 0, 0.3}, {legacyWetBlendId, 100, 0.0}},
        {{lowCutId, 0, 1.0}},
        {{highCutId, 17, 1.0}},
        {{legacyWetBlendId, 0, 0.0}, {lowCutId, 5, 1.0}, {highCutId, 9, 1.0}},
    };
    for (const auto& points : legacy) {
        const Rendering run = render(points);
        EXPECT_EQ(run.output, reference.output) << "parameter " << (points.front().id - base);
        EXPECT_EQ(run.state, reference.state) << "parameter " << (points.front().id - base);
    }
}

// The same harness does deliver points: a writable parameter changes both.
TEST_F(ReadOnlyParameters, APointForAWritableParameterStillChangesSoundAndState) {
    const Rendering reference = render({});
    const Rendering driven = render({{driveId, 0, 0.9}});
    EXPECT_NE(driven.output, reference.output);
    EXPECT_NE(driven.state, reference.state);
}

// A saved state whose Legacy Wet Blend is 0.5: a host writing 1 changes nothing the controller
// reports or saves, while a writable parameter is still taken.
TEST_F(ReadOnlyParameters, TheControllerKeepsReportingWhatTheStateSays) {
    IPtr<IEditController> controller = module->create<IEditController>(controllerId);
    ASSERT_TRUE(controller);
    std::vector<std::uint8_t> block{'S', 'A', 'T', '5'};
    const float values[18] = {0.22f, 0.5f, 0.5f, 0, 0.5f, 0, 0, 0, 2.0f / 3, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    for (float v : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &v, 4);
        block.insert(block.end(), bytes, bytes + 4);
    }
    auto stream = testhost::MemoryStream::create(block);
    ASSERT_EQ(controller->setComponentState(stream.get()), kResultOk);
    for (ParamID id : {legacyWetBlendId, lowCutId, highCutId}) {
        const double before = controller->getParamNormalized(id);
        EXPECT_EQ(controller->setParamNormalized(id, before == 0.0 ? 1.0 : 0.0), kResultFalse) << id - base;
        EXPECT_EQ(controller->getParamNormalized(id), before) << id - base;
    }
    EXPECT_EQ(controller->getParamNormalized(legacyWetBlendId), 0.5);
    EXPECT_EQ(controller->setParamNormalized(driveId, 0.75), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(driveId), 0.75);
    auto saved = testhost::MemoryStream::create();
    ASSERT_EQ(controller->getState(saved.get()), kResultOk);
    ASSERT_GE(saved->bytes().size(), 12u);
    float wet = 0;
    std::memcpy(&wet, saved->bytes().data() + 8, 4);
    EXPECT_EQ(wet, 0.5f);
}

}  // namespace
}  // namespace saturate::test
