#include "tools/test_signal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace saturate::tools {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

// Small deterministic noise source (xorshift), uniform in -1..1.
class Noise {
public:
    double next() noexcept {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};

struct Hit {
    double kick, snare, hat;  // gains of the three sounds starting at this step
};

// One bar of sixteenths at 120 BPM.
constexpr Hit pattern[16] = {
    {1, 0, .6}, {0, 0, .3}, {0, 0, .5},  {0, 0, .3}, {0, 1, .6}, {0, 0, .3}, {0, 0, .5},  {.7, 0, .3},
    {1, 0, .6}, {0, 0, .3}, {.6, 0, .5}, {0, 0, .3}, {0, 1, .6}, {0, 0, .3}, {0, .4, .5}, {0, 0, .8},
};

}  // namespace

std::vector<double> drumsAndSweep(double fs, double seconds) {
    const auto frames = static_cast<std::size_t>(fs * seconds);
    std::vector<double> out(2 * frames, 0.0);
    Noise noise;
    const double stepSeconds = 60.0 / 120.0 / 4.0;
    const double sweepLow = 40.0, sweepHigh = 16000.0, sweepRatio = std::log(sweepHigh / sweepLow);
    double hatState = 0.0, kickPhase = 0.0;

    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / fs;
        const auto step = static_cast<std::size_t>(t / stepSeconds);
        const Hit& hit = pattern[step % 16];
        const double age = t - static_cast<double>(step) * stepSeconds;  // time since this step began

        // Kick: a sine falling from 120 to 45 Hz under a fast exponential decay.
        kickPhase += twoPi * (45.0 + 75.0 * std::exp(-age * 30.0)) / fs;
        const double kick = hit.kick * 0.9 * std::exp(-age * 9.0) * std::sin(kickPhase);
        // Snare: a noise burst over a 190 Hz body. Hat: high-passed noise, very short.
        const double white = noise.next();
        const double snare =
            hit.snare * std::exp(-age * 22.0) * (0.45 * white + 0.3 * std::sin(twoPi * 190.0 * age));
        hatState += 0.6 * (white - hatState);
        const double hat = hit.hat * 0.25 * std::exp(-age * 60.0) * (white - hatState);

        // Logarithmic sweep across the whole signal at -12 dBFS.
        const double sweepPhase =
            twoPi * sweepLow * seconds / sweepRatio * (std::exp(t / seconds * sweepRatio) - 1.0);
        const double sweep = 0.25 * std::sin(sweepPhase);

        // Mixed to peak about -4 dBFS, so the settings, not the input, decide how hot the output is.
        out[2 * n] = 0.55 * (kick + snare + 0.8 * hat + sweep);
        out[2 * n + 1] = 0.55 * (kick + 0.9 * snare + 1.2 * hat + sweep);
    }
    return out;
}

}  // namespace saturate::tools
