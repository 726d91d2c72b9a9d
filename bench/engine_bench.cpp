// Cost of the signal path per frame at each oversampling factor, for the default setting and a heavy
// one (Edge, band weights and both cuts), and of silence: from the start, and after loud input has
// left the filters decaying (which must cost no more). "x_realtime" is how many seconds of 48 kHz
// audio one second of this machine's time renders. The same source builds against an engine that
// only has tick(), so an older tree can be measured with it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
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

std::vector<Frame> testBlock(double amplitude) {
    std::vector<Frame> block(blockFrames);
    std::uint32_t state = 12345;
    for (Frame& f : block) {
        state = state * 1664525u + 1013904223u;
        const double x = (static_cast<double>(state >> 8) / 8388608.0 - 1.0) * amplitude;
        f = {x, -0.8 * x};
    }
    return block;
}

// One block through the engine: in runs where the engine has them, else frame by frame.
template <class E>
void render(E& engine, const std::vector<Frame>& in, std::vector<Frame>& out, bool stereo) {
    if constexpr (requires {
                      engine.process(std::span(in), std::span(out), std::span<Frame>(), stereo, nullptr);
                  }) {
        engine.process(std::span(in), std::span(out), std::span<Frame>(), stereo, nullptr);
    } else {
        for (std::size_t n = 0; n < in.size(); ++n) out[n] = engine.tick(in[n], stereo, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(out.data());
}

void report(benchmark::State& state, int path) {
    const auto frames = static_cast<double>(state.iterations() * blockFrames);
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter(frames / fs, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(1 << path) + "x");
}

std::unique_ptr<Engine> engineAt(int path, bool heavy) {
    ParamSet values = heavy ? heavySetting() : defaults;
    values[oversampling] = path / 3.0;
    auto engine = std::make_unique<Engine>();
    engine->prepare(fs, values);
    return engine;
}

void engineFrames(benchmark::State& state, bool heavy, bool stereo) {
    const int path = static_cast<int>(state.range(0));
    auto engine = engineAt(path, heavy);
    const std::vector<Frame> block = testBlock(0.7);
    std::vector<Frame> out(blockFrames);
    for (auto _ : state) render(*engine, block, out, stereo);
    report(state, path);
}

// Silence, either from the start or after a second of loud input followed by five seconds of
// silence (long enough for every decaying state to have reached the smallest magnitudes).
void silence(benchmark::State& state, bool afterLoud) {
    const int path = static_cast<int>(state.range(0));
    auto engine = engineAt(path, false);
    const std::vector<Frame> loud = testBlock(4.0), quiet(blockFrames);
    std::vector<Frame> out(blockFrames);
    if (afterLoud) {
        for (std::size_t n = 0; n < static_cast<std::size_t>(fs) / blockFrames; ++n)
            render(*engine, loud, out, true);
        for (std::size_t n = 0; n < 5 * static_cast<std::size_t>(fs) / blockFrames; ++n)
            render(*engine, quiet, out, true);
    }
    for (auto _ : state) render(*engine, quiet, out, true);
    report(state, path);
}

void BM_DefaultStereo(benchmark::State& s) { engineFrames(s, false, true); }
void BM_DefaultMono(benchmark::State& s) { engineFrames(s, false, false); }
void BM_HeavyStereo(benchmark::State& s) { engineFrames(s, true, true); }
void BM_HeavyMono(benchmark::State& s) { engineFrames(s, true, false); }
void BM_Silence(benchmark::State& s) { silence(s, false); }
void BM_SilenceAfterLoud(benchmark::State& s) { silence(s, true); }

BENCHMARK(BM_DefaultStereo)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DefaultMono)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeavyStereo)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeavyMono)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Silence)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SilenceAfterLoud)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
