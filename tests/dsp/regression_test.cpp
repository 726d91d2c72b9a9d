// The sound must not change unnoticed: fixed noise and a sweep through a few settings at every factor,
// compared with stored output. After an intended change of the sound, regenerate the stored file with
// VANTORIX_REGENERATE_FIXTURES=1 and say why in the commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr std::size_t frames = 2048;
constexpr std::size_t changeAt = 1024;
const std::string fixturePath = std::string(VANTORIX_FIXTURE_DIR) + "/engine_regression.f32";

// The initializer_list only refers to its elements. They live as long as the settings array
// because that array is brace-initialised in place; a Setting built inside a function and returned
// would be left with a dangling list.
struct Setting {
    ParamSet start;
    std::initializer_list<std::pair<Param, double>> changes;  // applied at changeAt
};

// The stored file has no labels, so its contents are matched by position. Adding, removing or
// reordering settings shifts the data and calls for regeneration.
const Setting settings[] = {
    {defaults, {{colour, 1.0 / 6.0}, {drive, 0.5}}},
    {withValues({{colour, 1.0 / 6.0}, {drive, 0.7}, {tone, 0.8}, {compensate, 1.0}, {boost, 0.3}}),
     {{colour, 2.0 / 6.0}, {tone, 0.1}, {lowGuard, 0.8}}},
    {withValues({{colour, 1.0},
                 {drive, 0.9},
                 {lowMix, 0.3},
                 {midMix, 0.8},
                 {highMix, 0.6},
                 {lowCutFrequency, 0.3},
                 {highCutFrequency, 0.4},
                 {lowGuard, 0.5},
                 {legacyWetBlend, 0.7},
                 {output, 0.4}}),
     {{colour, 5.0 / 6.0}, {highCutFrequency, 0.0}, {bypass, 1.0}}},
};

std::vector<Frame> noiseAndSweep() {
    auto input = noise(frames, 0.4, 42);
    // The sweep's phase grows exponentially, so its frequency 50 * exp(80 t) climbs from 50 Hz to
    // about 1.5 kHz over the 2048 frames.
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / 48000.0;
        const double sweep =
            0.5 * std::sin(2.0 * std::numbers::pi * 50.0 * (std::exp(t * 80.0) - 1.0) / 80.0);
        // The channels get different mixtures, so swapped or merged channels would change the
        // output.
        input[n] = {input[n][0] + sweep, sweep - 0.5 * input[n][1]};
    }
    return input;
}

std::vector<float> renderAll() {
    const auto input = noiseAndSweep();
    std::vector<float> out;
    // Samples follow the order setting, oversampling path, frame, channel: 3 * 4 * 2048 * 2 =
    // 49152 floats. The failure message of the test decodes this order, so both must change
    // together.
    for (const Setting& setting : settings) {
        for (int path = 0; path < 4; ++path) {
            ParamSet start = setting.start;
            start[oversampling] = oversamplingValue(path);
            auto engine = preparedEngine(48000.0, start);
            for (std::size_t n = 0; n < frames; ++n) {
                // The changes reach a running engine just before frame 1024 is rendered, so the
                // stored sound includes the transition.
                if (n == changeAt)
                    for (auto [param, value] : setting.changes) engine->applyParam(param, value);
                const Frame y = engine->tick(input[n], true, nullptr, nullptr);
                out.push_back(static_cast<float>(y[0]));
                out.push_back(static_cast<float>(y[1]));
            }
        }
    }
    return out;
}

TEST(EngineRegression, OutputMatchesTheStoredRendering) {
    const std::vector<float> rendered = renderAll();
    if (const char* regenerate = std::getenv("VANTORIX_REGENERATE_FIXTURES");
        regenerate && *regenerate == '1') {
        std::ofstream file(fixturePath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(rendered.data()),
                   static_cast<std::streamsize>(rendered.size() * sizeof(float)));
        ASSERT_TRUE(file.good()) << "cannot write " << fixturePath;
        // Skipped rather than passed, since this run compared nothing.
        GTEST_SKIP() << "regenerated " << fixturePath;
    }

    std::ifstream file(fixturePath, std::ios::binary);
    ASSERT_TRUE(file.good()) << "missing " << fixturePath;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A mismatch must stop the test here: the copy below writes bytes.size() bytes into a buffer
    // sized from the rendering.
    ASSERT_EQ(bytes.size(), rendered.size() * sizeof(float));
    std::vector<float> stored(rendered.size());
    std::memcpy(stored.data(), bytes.data(), bytes.size());

    double worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const double error = std::abs(static_cast<double>(stored[i]) - rendered[i]);
        if (!(error <= worst)) {
            worst = error;
            worstAt = i;
        }
    }
    const std::size_t perRender = 2 * frames;
    // Index 20000, for example, falls in render 4 at 4096 floats each: setting 1, factor 1, frame
    // 3616 / 2 = 1808.
    EXPECT_LE(worst, 1e-6) << "setting " << worstAt / perRender / 4 << ", factor "
                           << (1 << (worstAt / perRender % 4)) << ", frame " << worstAt % perRender / 2;
}

}  // namespace
}  // namespace saturate::test
