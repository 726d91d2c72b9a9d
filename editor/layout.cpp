/*
 * Picks the parameter a shared knob edits: the centre knob's from the scope, the cut knob's from
 * the stored edit target.
 */
#include "editor/layout.h"

#include <algorithm>
#include <cmath>

namespace saturate {

Param mixParam(int scope) noexcept { return mixParams[static_cast<std::size_t>(std::clamp(scope, 0, 3))]; }

Param cutoffParam(const ParamSet& values) noexcept {
    const double v = values[cutoffEditTarget];
    if (!std::isfinite(v) || v < 0.0 || v > 1.0) return lowCutFrequency;
    // High Cut from 0.25 up to, not including, 0.75.
    return std::round(2.0 * v) == 1.0 ? highCutFrequency : lowCutFrequency;
}

}  // namespace saturate
