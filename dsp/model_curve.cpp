/*
 * Computes one output value from one input and the parameter set, holding no state: drive, clip,
 * blend with the input, then compensation, output gain and bypass.
 */
#include "dsp/model_curve.h"

#include <algorithm>
#include <cmath>

#include "dsp/gain.h"
#include "dsp/voicing.h"

namespace saturate {
namespace {

double clip(double knee, double v) noexcept { return knee * v / std::hypot(knee, v); }

}  // namespace

// Every value is read through normal(), so a stray NaN in a parameter set cannot reach the curve.
double modelCurve(double x, const ParamSet& values) noexcept {
    const auto at = [&](Param param) { return normal(values[param]); };

    const double driveDb = 30.0 * at(drive);
    double d = gain(driveDb) * x;
    const Voicing& voicing = voicings[style(values[colour])];
    if (d < 0.0) d *= voicing.negativeGain;
    const double knee = voicing.knee, bias = voicing.bias;
    // Subtracting the clipped bias keeps zero input at zero output.
    const double shaped = clip(knee, d + bias) - clip(knee, bias);

    // Reaches 1 at a drive of 0.25; at drive 0 it is 0, so boosted equals x and compensation is 1.
    const double fadeIn = std::min(4.0 * at(drive), 1.0);
    const double boosted = x + (shaped - x) * gain(12.0 * at(boost)) * fadeIn;
    const double compensation = lerp(1.0, gain(-0.3 * driveDb), fadeIn * at(compensate));
    const bool mixesEqual = at(lowMix) == at(midMix) && at(midMix) == at(highMix);
    const double mix = mixesEqual ? at(midMix) : 1.0;
    const double outputGain = gain(36.0 * at(output) - 18.0);

    // A bypass of 1 returns x exactly, without the output gain.
    return lerp(lerp(x, boosted, mix * at(legacyWetBlend)) * compensation * outputGain, x, at(bypass));
}

}  // namespace saturate
