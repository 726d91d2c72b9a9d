// Small helpers for driving the engine frame by frame in tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "dsp/engine.h"
#include "tests/params/param_print.h"

namespace saturate::test {

// The list is applied in order over a copy of the defaults, so a parameter named twice ends with
// its later value.
inline ParamSet withValues(std::initializer_list<std::pair<Param, double>> changes) {
    ParamSet values = defaults;
    for (auto [param, value] : changes) values[param] = value;
    return values;
}

// Each call builds a new engine, so two engines prepared with the same values start level and can
// be compared sample for sample.
inline std::unique_ptr<Engine> preparedEngine(double fs, const ParamSet& values) {
    auto engine = std::make_unique<Engine>();
    engine->prepare(fs, values);
    return engine;
}

struct Rendered {
    std::vector<Frame> out, dry;
};

// Engine state carries over between calls, so a signal may be fed in pieces through several runs.
inline Rendered run(Engine& engine, const std::vector<Frame>& input, bool stereo = true,
                    VoiceMeter* meter = nullptr) {
    Rendered r;
    r.out.reserve(input.size());
    r.dry.reserve(input.size());
    for (const Frame& x : input) {
        Frame dry{};
        r.out.push_back(engine.tick(x, stereo, meter, &dry));
        r.dry.push_back(dry);
    }
    return r;
}

// Deterministic uniform noise in -amplitude..amplitude, independent per channel.
inline std::vector<Frame> noise(std::size_t frames, double amplitude, std::uint64_t seed = 1) {
    std::vector<Frame> out(frames);
    // A xorshift state of 0 would stay 0 for good; the + 1 turns seed 0 into state 1.
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits times 2^-52 lie in 0..2 with 2 excluded, so after the - 1 the value can
        // reach -amplitude but not +amplitude.
        return (static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0) * amplitude;
    };
    for (Frame& f : out) f = {next(), next()};
    return out;
}

inline std::vector<Frame> sine(std::size_t frames, double hz, double fs, double amplitude) {
    std::vector<Frame> out(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / fs);
        out[n] = {v, v};
    }
    return out;
}

// Paths 0 to 3 map to 0, 1/3, 2/3 and 1.
inline double oversamplingValue(int path) { return path / 3.0; }

}  // namespace saturate::test
