// Aliasing: a hard-driven 15 kHz sine at 48 kHz has no harmonic below Nyquist, so every spectral line
// other than 15 kHz (and DC) is an alias. Oversampling must push that energy down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr double fs = 48000.0;
constexpr std::size_t window = 4800;  // 10 Hz bins: 15 kHz and every alias fall on a bin
constexpr std::size_t skip = 4000;    // past the ramps, the latency and the DC blockers' start

// Power of each bin 0..window/2 of a rectangular-window DFT (the signal is periodic in the window).
std::vector<double> powerSpectrum(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<double> cosTable(n), sinTable(n), power(n / 2 + 1);
    for (std::size_t i = 0; i < n; ++i) {
        cosTable[i] = std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        sinTable[i] = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    }
    for (std::size_t k = 0; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t phase = (k * i) % n;
            re += x[i] * cosTable[phase];
            im -= x[i] * sinTable[phase];
        }
        power[k] = re * re + im * im;
    }
    return power;
}

// Energy off the 15 kHz line (and off DC) relative to the 15 kHz line, in dB.
double aliasLevel(int path) {
    auto engine = preparedEngine(fs, withValues({{drive, 1.0}, {oversampling, oversamplingValue(path)}}));
    const auto r = run(*engine, sine(skip + window, 15000.0, fs, 0.5));
    std::vector<double> out(window);
    for (std::size_t n = 0; n < window; ++n) out[n] = r.out[skip + n][0];
    const auto power = powerSpectrum(out);
    const std::size_t line = 1500;
    double alias = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
        if (k != line) alias += power[k];
    return 10.0 * std::log10(alias / power[line]);
}

TEST(AntiAliasing, OversamplingLowersTheAliasesOfAHardDriven15kHzSine) {
    double level[4];
    for (int path = 0; path < 4; ++path) {
        level[path] = aliasLevel(path);
        std::printf("aliases at %dx: %.1f dB below the 15 kHz line\n", 1 << path, -level[path]);
    }
    // Measured with Round: about 20, 27, 55 and 63 dB. At 2x only the third harmonic's alias goes;
    // from 4x on the fifth and seventh go too.
    EXPECT_LT(level[0], -15.0);
    EXPECT_LT(level[1], level[0] - 5.0);
    EXPECT_LT(level[2], level[1] - 20.0);
    EXPECT_LT(level[3], level[2] - 5.0);
}

}  // namespace
}  // namespace saturate::test
