// A single-precision value moved to a target in a fixed number of equal steps.
#pragma once

#include <cstdint>

// vesk::core: the plug-in-neutral DSP building blocks (see dsp/half_band.h).
namespace vesk::core {

class LinearGainRamp {
public:
    // Non-finite targets are ignored. Length 0 jumps. Re-targeting the running target keeps the ramp going.
    void setTarget(float newTarget, std::uint32_t steps) noexcept;

    // Advances one step and returns the current value; exact at the last step and stays there.
    float next() noexcept {
        if (count < length) {
            ++count;
            // Each value comes from start and count, so rounding never accumulates; the last is exact.
            current =
                count == length ? target : static_cast<float>(start + static_cast<double>(count) * step);
        }
        return current;
    }

    float value() const noexcept { return current; }
    float targetValue() const noexcept { return target; }
    bool ramping() const noexcept { return count < length; }
    void clear() noexcept { *this = LinearGainRamp{}; }

private:
    float current = 0.0f;
    float target = 0.0f;
    double start = 0.0;  // value when the present ramp began; each step is computed from it
    double step = 0.0;
    std::uint32_t length = 0;
    std::uint32_t count = 0;
};

}  // namespace vesk::core
