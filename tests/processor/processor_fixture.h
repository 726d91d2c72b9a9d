// The processor as a host drives it: the module is loaded once per test suite, every test gets a
// fresh processor component (and its audio part) from the factory. Reference renderings come from
// an Engine driven here frame by frame with the parameter changes the processor is expected to make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/engine.h"
#include "params/parameters.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"
#include "tests/params/param_print.h"

namespace saturate::test {

using Frames = std::vector<Frame>;
using Bytes = std::vector<std::uint8_t>;

// Deterministic noise in -amplitude..amplitude, independent per channel.
Frames noise(std::size_t frames, double amplitude, std::uint64_t seed = 1);

// Host parameter ID of a parameter index.
constexpr vst::ParamID idOf(Param param) { return paramId(param); }

// A value as the saved state stores it (single precision).
inline double stored(double v) { return static_cast<double>(static_cast<float>(v)); }

// The saved block of a parameter set, and a set with some values changed.
Bytes blockOf(const ParamSet& values);
ParamSet with(std::initializer_list<std::pair<Param, double>> changes, ParamSet base = defaults);

// One call engine.applyParam(param, value) just before frame `at` (counted from the first frame).
struct Change {
    std::int64_t at;
    Param param;
    double value;
};

// The frames an engine prepared with (rate, values) gives for input, applying the changes in the
// order given, each just before its frame. stereo false runs the engine's mono path on channel 0.
Frames reference(const Frames& input, const std::vector<Change>& changes = {},
                 const ParamSet& values = defaults, bool stereo = true, double rate = 48000.0);

// Largest absolute difference of two renderings over both channels (infinity if the sizes differ).
double maxDifference(const Frames& a, const Frames& b);

class ProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // setupProcessing, setBusArrangements, setActive(true), setProcessing(true); each must succeed.
    void start(vst::SpeakerArrangement in = vst::kStereo, vst::SpeakerArrangement out = vst::kStereo,
               double rate = 48000.0, vst::int32 sampleSize = vst::kSample64);
    // setState with the saved block of values; must succeed.
    void load(const ParamSet& values);
    // getState's bytes, and the values they hold.
    Bytes savedBytes();
    ParamSet saved();

    // Feeds input through process() in blocks of layout.samples frames (the last may be shorter),
    // letting edit(block index, block) add parameter changes first. Each call must answer kResultOk.
    // A mono output comes back in both channels of the frames.
    Frames run(const Frames& input, testhost::BlockLayout layout,
               const std::function<void(int, testhost::ProcessBlock&)>& edit = {});

    static inline std::unique_ptr<testhost::LoadedModule> module;
    vst::IPtr<vst::IComponent> component;
    vst::IPtr<vst::IAudioProcessor> processor;
};

}  // namespace saturate::test
