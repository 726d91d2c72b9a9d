// Cost of the signal path per frame at each oversampling factor, for the default setting and a heavy
// one (Edge, band weights and both cuts). "x_realtime" is how many seconds of 48 kHz audio one
// second of this machine's time renders.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/engine.h"

namespace {

using namespace saturate;

constexpr double fs = 48000.0;
constexpr std::size_t blockFrames = 4096;

ParamSet heavySetting() {
    ParamSet v = defaults;
    v[colour] = 1.0;
    v[drive] = 0.8;
    v[lowMix] = 0.5;
    v[highMix] = 0.7;
    v[lowCutFrequency] = 0.3;
    v[highCutFrequency] = 0.3;
    v[tone] = 0.7;
    v[compensate] = 1.0;
    return v;
}

std::vector<Frame> testBlock() {
    std::vector<Frame> block(blockFrames);
    std::uint32_t state = 12345;
    for (Frame& f : block) {
        state = state * 1664525u + 1013904223u;
        const double x = (static_cast<double>(state >> 8) / 8388608.0 - 1.0) * 0.7;
        f = {x, -0.8 * x};
    }
    return block;
}

void engineFrames(benchmark::State& state, bool heavy, bool stereo) {
    const int path = static_cast<int>(state.range(0));
    ParamSet values = heavy ? heavySetting() : defaults;
    values[oversampling] = path / 3.0;
    auto engine = std::make_unique<Engine>();
    engine->prepare(fs, values);
    const std::vector<Frame> block = testBlock();
    for (auto _ : state) {
        for (const Frame& f : block) benchmark::DoNotOptimize(engine->tick(f, stereo, nullptr, nullptr));
    }
    const auto frames = static_cast<double>(state.iterations() * blockFrames);
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter(frames / fs, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(1 << path) + "x");
}

void BM_DefaultStereo(benchmark::State& s) { engineFrames(s, false, true); }
void BM_DefaultMono(benchmark::State& s) { engineFrames(s, false, false); }
void BM_HeavyStereo(benchmark::State& s) { engineFrames(s, true, true); }
void BM_HeavyMono(benchmark::State& s) { engineFrames(s, true, false); }

BENCHMARK(BM_DefaultStereo)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DefaultMono)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeavyStereo)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeavyMono)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
