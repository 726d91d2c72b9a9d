// The static transfer curve drawn by the editor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/model_curve.h"
#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

// Turns decibels into an amplitude factor: about 6.02 dB doubles the amplitude, so db(9.0) is
// about 2.82.
double db(double decibels) { return std::exp2(decibels / 6.020599913279624); }

TEST(ModelCurve, MatchesTheClosedFormsAtItsCorners) {
    struct Case {
        const char* what;
        double x;
        ParamSet values;
        double expected;
    };
    // The Round case raises x = 10 by 30 dB to about 316 and expects k * v / hypot(k, v) with k =
    // 1.12, which lands just under 1.12.
    const Case cases[] = {
        {"silence in, silence out", 0.0, defaults, 0.0},
        {"bypass passes the input", 0.7, withValues({{bypass, 1.0}, {drive, 1.0}}), 0.7},
        {"drive 0 is the output gain", 0.5, withValues({{drive, 0.0}, {output, 0.75}}), 0.5 * db(9.0)},
        {"drive 0 ignores compensate", -0.25, withValues({{drive, 0.0}, {compensate, 1.0}}), -0.25},
        {"Round at full drive clips at its knee", 10.0, withValues({{drive, 1.0}, {output, 0.5}}),
         1.12 * 10 * db(30) / std::hypot(1.12, 10 * db(30))},
    };
    for (const Case& c : cases) EXPECT_NEAR(modelCurve(c.x, c.values), c.expected, 1e-6) << c.what;
}

TEST(ModelCurve, EqualMixesScaleTheAddedPartAndUnequalOnesDoNot) {
    const double x = 0.4;
    const auto full = withValues({{drive, 0.6}});
    // The added part is the curve minus its input. Three equal mixes of 0.5 must halve it, while
    // unequal mixes must give exactly the curve of the default mixes.
    const double added = modelCurve(x, full) - x;
    const auto half = withValues({{drive, 0.6}, {lowMix, 0.5}, {midMix, 0.5}, {highMix, 0.5}});
    EXPECT_NEAR(modelCurve(x, half) - x, 0.5 * added, 1e-12);
    const auto mixed = withValues({{drive, 0.6}, {lowMix, 0.2}, {midMix, 0.5}, {highMix, 0.9}});
    EXPECT_EQ(modelCurve(x, mixed), modelCurve(x, full));
}

TEST(ModelCurve, TubeAndDiodeAreAsymmetricAndRemoveTheirBias) {
    for (int voicing : {1, 5}) {
        const auto values = withValues({{drive, 0.5}, {colour, voicing / 6.0}});
        // A biased clipper gives a constant output at zero input. That constant must be
        // subtracted, or the curve would miss the origin.
        EXPECT_NEAR(modelCurve(0.0, values), 0.0, 1e-15) << voicing;
        EXPECT_NE(modelCurve(0.3, values), -modelCurve(-0.3, values)) << voicing;
    }
    const auto round = withValues({{drive, 0.5}});
    EXPECT_DOUBLE_EQ(modelCurve(0.3, round), -modelCurve(-0.3, round));
}

TEST(ModelCurve, NonFiniteParameterValuesAreReadAsSanitised) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto values = withValues({{drive, 0.5}});
    for (const Param i : allParams) {
        ParamSet broken = values;
        // One value at a time is made NaN, so a failure names the parameter that let it through.
        // The check asks for a finite result, not a particular one.
        broken[i] = nan;
        EXPECT_TRUE(std::isfinite(modelCurve(0.5, broken))) << "parameter " << i;
    }
}

}  // namespace
}  // namespace saturate::test
