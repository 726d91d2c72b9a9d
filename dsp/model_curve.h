// Static transfer curve of the whole effect: the steady-state output for a constant input amplitude,
// without the frequency-dependent stages (Low Guard, Tone, Tape darkening, bands, cuts).
#pragma once

#include "params/parameters.h"

namespace saturate {

double modelCurve(double x, const ParamSet& values) noexcept;

}  // namespace saturate
