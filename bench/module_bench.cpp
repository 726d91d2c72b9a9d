// process() through the loaded module, as a host calls it: 32-bit stereo blocks of 32, 512 and
// 4096 frames at 48 kHz, default settings, at each oversampling factor; also mono. "x_realtime" is
// how many seconds of audio one second of this machine's time renders.
// Usage: module_bench [--module PATH] [benchmark options]   (default: the module of this build)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "params/parameters.h"
#include "params/state_codec.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"

namespace {

using namespace saturate;
using namespace saturate::vst;

constexpr double fs = 48000.0;
std::string modulePath = VANTORIX_MODULE_PATH;

struct Plugin {
    testhost::LoadedModule module{modulePath};
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;

    bool start(int path, SpeakerArrangement arrangement, int32 blockSize) {
        const auto cid = module.ok() ? module.classId(0) : std::nullopt;
        if (!cid) return false;
        component = module.create<IComponent>(*cid);
        processor = query<IAudioProcessor>(component.get());
        if (!processor) return false;
        ParamSet values = defaults;
        values[oversampling] = path / 3.0;
        const auto block = encodeParamBlock(values);
        auto stream =
            testhost::MemoryStream::create(testhost::MemoryStream::Bytes(block.begin(), block.end()));
        ProcessSetup setup{0, kSample32, blockSize, fs};
        SpeakerArrangement in = arrangement, out = arrangement;
        return component->setState(stream.get()) == kResultOk &&
               processor->setupProcessing(&setup) == kResultOk &&
               processor->setBusArrangements(&in, 1, &out, 1) == kResultOk &&
               component->setActive(true) == kResultOk && processor->setProcessing(true) == kResultOk;
    }
    ~Plugin() {
        if (processor) processor->setProcessing(false);
        if (component) component->setActive(false);
        processor = {};
        component = {};
    }
};

void moduleProcess(benchmark::State& state, SpeakerArrangement arrangement) {
    const int path = static_cast<int>(state.range(0));
    const auto blockSize = static_cast<int32>(state.range(1));
    const int channels = arrangement == kStereo ? 2 : 1;
    Plugin plugin;
    if (!plugin.start(path, arrangement, blockSize)) {
        state.SkipWithError(("cannot load or start " + modulePath).c_str());
        return;
    }
    testhost::ProcessBlock block({kSample32, channels, channels, blockSize});
    std::uint32_t seed = 12345;
    for (int32 k = 0; k < blockSize; ++k)
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1664525u + 1013904223u;
            block.setInput(c, k, (static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * 0.7);
        }
    for (auto _ : state) benchmark::DoNotOptimize(plugin.processor->process(block.data()));
    const auto frames = static_cast<double>(state.iterations() * blockSize);
    state.counters["x_realtime"] = benchmark::Counter(frames / fs, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(1 << path) + "x, " + std::to_string(blockSize) + " frames");
}

void BM_ModuleStereo(benchmark::State& s) { moduleProcess(s, kStereo); }
void BM_ModuleMono(benchmark::State& s) { moduleProcess(s, kMono); }

BENCHMARK(BM_ModuleStereo)->ArgsProduct({{0, 1, 2, 3}, {32, 512, 4096}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModuleMono)->ArgsProduct({{0, 1, 2, 3}, {32, 512, 4096}})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--module") == 0) {
            modulePath = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
