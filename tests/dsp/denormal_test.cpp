// Silence after loud input: every decaying state of the signal path must come to rest at exactly 0
// instead of sitting on a subnormal value (x - c x rounds back to x there), which would keep the
// output a hair off zero and cost many times the normal arithmetic for as long as the silence lasts.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr double fs = 48000.0;

struct QuietCase {
    const char* name;
    ParamSet values;
};

// Settings whose stages pass their states to the output: Tone away from flat, band weights, both
// cuts, the Tape voicing's darkening, Low Guard.
const QuietCase quietCases[] = {
    {"tone and cuts, 1x",
     withValues({{tone, 0.8}, {lowCutFrequency, 0.2}, {highCutFrequency, 0.4}, {oversampling, 0.0}})},
    {"bands, tape and guard, 8x",
     withValues({{colour, 2.0 / 6.0}, {lowMix, 0.3}, {highMix, 0.6}, {lowGuard, 0.7}, {oversampling, 1.0}})},
};

TEST(EngineSilence, SilenceAfterLoudInputSettlesToExactZeroInsteadOfSubnormals) {
    for (const QuietCase& c : quietCases) {
        auto engine = preparedEngine(fs, c.values);
        run(*engine, noise(static_cast<std::size_t>(fs / 2), 4.0, 3));
        const std::vector<Frame> quiet(8 * static_cast<std::size_t>(fs));
        std::vector<Frame> out(quiet.size());
        engine->process(quiet, out, {}, true, nullptr);
        std::size_t offZero = 0;
        for (std::size_t n = out.size() - 48000; n < out.size(); ++n)
            offZero += (out[n][0] != 0.0) + (out[n][1] != 0.0);
        EXPECT_EQ(offZero, 0u) << c.name;
    }
}

}  // namespace
}  // namespace saturate::test
