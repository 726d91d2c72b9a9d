#include "dsp/linear_gain_ramp.h"

#include <cmath>

namespace vesk::core {

void LinearGainRamp::setTarget(float newTarget, std::uint32_t steps) noexcept {
    if (!std::isfinite(newTarget)) return;
    if (steps == 0) {
        current = target = newTarget;
        length = count = 0;
        return;
    }
    // Float equality: +0 and -0 count as the same target, so re-sending it keeps the ramp going.
    if (newTarget == target) return;
    start = static_cast<double>(current);
    target = newTarget;
    step = (static_cast<double>(newTarget) - start) / static_cast<double>(steps);
    length = steps;
    count = 0;
}

}  // namespace vesk::core
